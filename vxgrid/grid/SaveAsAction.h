// The Save As action of the dispatch: the grid's data sent to the browser as a file download.
#pragma once

#include <string>

#include "vxgrid/model/VXTypes.h"

namespace vx {

class TVXHTMLGrid;

// Content type and file extension of a download of type T.
struct TDownloadKind {
    const char* ContentType;
    const char* Extension;
};
TDownloadKind DownloadKind(TExportType T);

// The download's file name: Header, or the component's Name when Header is empty, followed by
// the extension. Control characters are left out: the name goes into a response header, where a
// line break would end the header early.
std::string DownloadFileName(const TVXHTMLGrid& Grid);

// Writes the export into a fresh temporary file and sends it (SaveAs, SendFile); the file is
// closed and deleted afterwards, also when either step raises. A dBase or Paradox table that
// needs its memo file is sent as NAME.zip (application/zip) holding both files.
void SendDownload(TVXHTMLGrid& Grid);

}  // namespace vx
