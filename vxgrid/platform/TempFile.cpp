// Temporary directory lookup and exclusive creation of uniquely named temporary files.
#include "vxgrid/platform/TempFile.h"

#include <cstdlib>
#include <unistd.h>

namespace vx {

std::string TempDirectory() {
    const char* env = std::getenv("TMPDIR");
    std::string dir = env && *env ? env : "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string CreateTempFile(const std::string& Directory, const std::string& Prefix) {
    if (Directory.empty()) return "";
    std::string name = Directory;
    if (name.back() != '/') name += '/';
    name += Prefix + "XXXXXX.tmp";
    // mkstemps picks the name and creates the file in one step (O_CREAT | O_EXCL), so no other
    // process can slip in a file or link under a name that was only checked to be free.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return "";
    ::close(fd);
    return name;
}

}  // namespace vx
