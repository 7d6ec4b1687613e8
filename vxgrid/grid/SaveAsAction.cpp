// The download step of the Save As action: export into a temporary file, send it, delete it.
#include "vxgrid/grid/SaveAsAction.h"

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/TempFile.h"

namespace vx {

TDownloadKind DownloadKind(TExportType T) {
    switch (T) {
        case TabbedText:
            return {"text/plain", ".txt"};
        case Excel:
            return {"application/x-msexcel", ".xls"};
        case Access:
            return {"application/msaccess", ".mdb"};
        case dBase:
            return {"application/octet-stream", ".dbf"};
        case Paradox:
            return {"application/octet-stream", ".db"};
        case Csv:
            return {"text/csv; charset=utf-8", ".csv"};
        case Xlsx:
            return {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ".xlsx"};
    }
    return {"text/plain", ".txt"};
}

std::string DownloadFileName(const TVXHTMLGrid& Grid) {
    const std::string base = Grid.Header().empty() ? Grid.Name() : Grid.Header();
    std::string name;
    for (char ch : base) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b != 0x7F) name += ch;
    }
    return name + DownloadKind(Grid.SaveAsType()).Extension;
}

namespace {

// Deletes the file when the scope ends. unlink, not remove: should the name ever be a
// directory (the fallback of a failed temporary-file request), nothing is deleted.
class TTempFile {
public:
    explicit TTempFile(std::string Path) : FPath(std::move(Path)) {}
    ~TTempFile() {
        if (!FPath.empty()) ::unlink(FPath.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

}  // namespace

void SendDownload(TVXHTMLGrid& Grid) {
    // All rows, read again from the source (vxgrid/grid/AllRowsDownload.cpp); a grid that reads
    // a text file or was filled by its host holds all it has on the page.
    if (Grid.SaveAllRows() && Grid.DownloadSource() && Grid.Dataset() && Grid.FileName().empty()) {
        Grid.SendAllRowsDownload();
        return;
    }
    const TDownloadKind kind = DownloadKind(Grid.SaveAsType());
    const std::string name = DownloadFileName(Grid);
    // A new file of its own in the temporary directory, created exclusively. When none can be
    // made the grid names the current directory, which cannot be opened as a file.
    TTempFile file(Grid.GetOwnTempFileName());
    std::fstream stream(file.Path(), std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) throw EFileError("Cannot create a temporary file in " + TempDirectory());
    // A table with its memo file comes as one .zip holding both.
    if (Grid.SaveDownload(Grid.SaveAsType(), stream))
        Grid.SendFile("application/zip", stream, name.substr(0, name.size() - std::strlen(kind.Extension)) + ".zip");
    else
        Grid.SendFile(kind.ContentType, stream, name);
}

}  // namespace vx
