// The program's private directory and checked opens of directories for the edit lock's files.
#include "vxgrid/platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vxgrid/platform/TempFile.h"

namespace vx {

std::string OwnTempDirectory() {
    return TempDirectory() + "vxgrid-" + std::to_string(::geteuid()) + "/";
}

TDirectoryHandle& TDirectoryHandle::operator=(TDirectoryHandle&& Other) noexcept {
    if (this != &Other) {
        if (FFd >= 0) ::close(FFd);
        FFd = Other.FFd;
        Other.FFd = -1;
    }
    return *this;
}

TDirectoryHandle::~TDirectoryHandle() {
    if (FFd >= 0) ::close(FFd);
}

TDirectoryHandle OpenFileDirectory(const std::string& Directory, bool Private, bool Create, std::string& Error) {
    std::string dir = Directory.empty() ? "." : Directory;
    // Without the trailing "/": a path ending in one is resolved through a link at its end
    // even with O_NOFOLLOW.
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (Private && Create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        Error = "Cannot create the directory \"" + dir + "\". " + std::strerror(errno);
        return {};
    }
    // O_NOFOLLOW: a link planted under the private directory's name is not entered.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (Private ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT && !Create) {
            Error.clear();  // not made yet
            return {};
        }
        Error = "Cannot open the directory \"" + dir + "\". " + std::strerror(errno);
        return {};
    }
    TDirectoryHandle handle(fd);
    if (Private) {
        // Checked on the open descriptor, so the directory checked is the one used.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            Error = "The directory \"" + dir +
                    "\" is not this user's own with mode 0700; it is not used (remove it, and it is made anew)";
            return {};
        }
    }
    return handle;
}

bool IsPlainFileName(const std::string& Name) {
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
           Name.find('\0') == std::string::npos;
}

}  // namespace vx
