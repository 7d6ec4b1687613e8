// Whole-file replacement: temporary file, flush, rename.
#include "vxgrid/platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "vxgrid/platform/TempFile.h"

namespace vx {

namespace {

// Puts new content in place of a file by filling a temporary file and renaming it over the target.
// Each step runs only if those before it succeeded, and the target is untouched until the rename,
// so a failure needs no more than removing the temporary file.
bool WriteAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t n = ::write(Fd, Data.data(), Data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is chosen for the caller to report.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        Data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int ReplaceFileContent(const std::string& FileName, std::string_view Data) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = FileName;
    if (fs::is_symlink(target, ec)) target = fs::weakly_canonical(target, ec);
    const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";

    mode_t mode = 0;
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::string temp = CreateTempFile(directory, "." + target.filename().string() + ".");
    if (temp.empty()) return errno ? errno : EIO;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0 && ::fchmod(fd, mode) == 0 && WriteAll(fd, Data) && ::fsync(fd) == 0;
    // The error is saved here because close and unlink below may overwrite errno.
    int error = ok ? 0 : errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return error ? error : EIO;
    }
    // The rename itself reaches the disk with the directory; a failure here loses nothing.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace vx
