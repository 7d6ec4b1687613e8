// Sending one found image to standard output, then deleting it.
#include "picserve/ImageSender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace vx {

namespace {

// The file travels in blocks of this size and is never held whole in memory.
constexpr std::size_t BlockSize = 10001;
const char Header[] = "Content-type: image/jpeg\r\n\r\n";
const char NotFound[] = "Status: 404 Not Found\r\n\r\n";

bool WriteAll(const char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t Written = write(STDOUT_FILENO, Data, Size);
        if (Written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Data += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

// Header, then blocks until a read returns no bytes; false on the first read or write error.
bool Copy(int Fd) {
    if (!WriteAll(Header, sizeof Header - 1)) return false;
    std::vector<char> Block(BlockSize);
    while (true) {
        const ssize_t Got = read(Fd, Block.data(), Block.size());
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return false;
        if (Got == 0) return true;
        if (!WriteAll(Block.data(), static_cast<std::size_t>(Got))) return false;
    }
}

// The first bytes of a JPEG, PNG or GIF file.
bool StartsLikeAnImage(int Fd) {
    unsigned char Head[8] = {};
    ssize_t Got;
    do {
        Got = pread(Fd, Head, sizeof Head, 0);
    } while (Got < 0 && errno == EINTR);
    if (Got < 0) return false;
    const auto Is = [&](const char* Magic, std::size_t Size) {
        return static_cast<std::size_t>(Got) >= Size && std::memcmp(Head, Magic, Size) == 0;
    };
    return Is("\xFF\xD8\xFF", 3) || Is("\x89PNG\r\n\x1A\n", 8) || Is("GIF87a", 6) || Is("GIF89a", 6);
}

void Report(const char* What, const TImageFile& File, int Error) {
    std::cerr << "picserve: " << What << " " << File.Path() << ": " << std::strerror(Error) << '\n';
}

}  // namespace

void SendNotFound() {
    WriteAll(NotFound, sizeof NotFound - 1);
}

TSendResult SendImage(const TImageFile& File) {
    // Others may still read and write the file; O_NOFOLLOW and O_NONBLOCK keep a link or a pipe that
    // replaced it since the lookup from being followed or from hanging the request.
    const int Fd = openat(File.FolderFd(), File.Entry().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        // Gone already (another request deleted it) or now a link: as if it was never there.
        if (errno != ENOENT && errno != ELOOP) Report("cannot open", File, errno);
        return TSendResult::NotFound;
    }
    // A second link would make any file of the system that the web server can read one request
    // away (a hard link needs no rights on its target), and only images are shown.
    struct stat Info;
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_nlink != 1 || !StartsLikeAnImage(Fd)) {
        close(Fd);
        return TSendResult::NotFound;
    }

    const bool Sent = Copy(Fd);
    const int CopyError = errno;
    close(Fd);
    // The image is shown once only, so it goes also when sending failed.
    if (unlinkat(File.FolderFd(), File.Entry().c_str(), 0) != 0) Report("cannot delete", File, errno);
    if (!Sent) Report("cannot send", File, CopyError);
    return Sent ? TSendResult::Sent : TSendResult::Failed;
}

}  // namespace vx
