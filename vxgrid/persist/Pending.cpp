// Placeholders for the export and download that this build does not have yet. Each refuses with
// a clear error, so a requested download never ends as an empty success. Replace a placeholder
// by deleting it here when its real definition arrives.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

void TVXHTMLGrid::SaveAs(TExportType ExportType, std::iostream& Stream) {
    throw Exception("Saving the data as a file is not available in this build");
}

void TVXHTMLGrid::SendFile(const std::string& ContentType, std::iostream& Stream, const std::string& FileName) {
    throw Exception("Sending a file is not available in this build");
}

}  // namespace vx
