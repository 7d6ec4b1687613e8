// The download formats a grid can send, as a host that delivers downloads itself needs them.
#include "hosts/app/ExportKinds.h"

namespace vx::host {

ExportKind ExportKindOf(TExportType Type) {
    switch (Type) {
    case TabbedText: return {"text/plain", ".txt"};
    case Excel: return {"application/x-msexcel", ".xls"};
    case Access: return {"application/msaccess", ".mdb"};
    case dBase: return {"application/octet-stream", ".dbf"};
    case Paradox: return {"application/octet-stream", ".db"};
    }
    return {"application/octet-stream", ""};
}

std::string SafeFileName(const std::string& Name) {
    std::string out;
    for (char c : Name) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '/') ? '_' : c;
    }
    return out.empty() ? "grid" : out;
}

}  // namespace vx::host
