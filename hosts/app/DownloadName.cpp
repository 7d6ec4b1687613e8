// Download file names for response headers.
#include "hosts/app/DownloadName.h"

namespace vx::host {

std::string SafeFileName(const std::string& Name) {
    std::string out;
    for (char c : Name) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '/') ? '_' : c;
    }
    return out.empty() ? "grid" : out;
}

}  // namespace vx::host
