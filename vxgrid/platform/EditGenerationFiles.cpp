// Edit generations kept as one small file per lock: 20 decimal digits and a line feed.
//
//   Current   opens the file read-only (O_NOFOLLOW), takes a shared lock (flock) and reads the
//             number; a missing directory or file is generation 0. Nothing is created.
//   Raise     creates the file if it is new (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600), or opens
//             the existing one (O_NOFOLLOW); under an exclusive lock it reads the number and
//             writes it plus one in place. A new file starts at a random number, so that a file
//             lost with the temporary directory's cleaning does not bring back a number that
//             pages made before it still carry.
// The lock serialises raisers of every process; a reader never sees half a number.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "vxgrid/platform/EditGenerationStore.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/PrivateFiles.h"

namespace vx {

std::string EditGenerationFileName(const std::string& Lock) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (unsigned char c : Lock) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    std::string readable;
    for (unsigned char c : Lock.size() > 48 ? Lock.substr(Lock.size() - 48) : Lock)
        readable += (std::isalnum(c) && c < 128) || c == '.' || c == '-' ? static_cast<char>(c) : '_';
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "gen-" + readable + "-" + hex;
}

namespace {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    int Fd() const { return FFd; }

private:
    int FFd;
};

class TEditGenerationFiles : public TEditGenerationStore {
public:
    explicit TEditGenerationFiles(std::string Directory)
        : FPrivate(Directory.empty()), FDirectory(Directory.empty() ? OwnTempDirectory() : std::move(Directory)) {
        if (FDirectory.back() != '/') FDirectory += '/';
    }

    std::uint64_t Current(const std::string& Lock) override {
        std::string error;
        const TDirectoryHandle dir = OpenFileDirectory(FDirectory, FPrivate, false, error);
        if (!dir) {
            if (error.empty()) return 0;  // nothing raised yet
            throw EFileError(error);
        }
        const std::string name = EditGenerationFileName(Lock);
        const TFileDescriptor file(::openat(dir.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (file.Fd() < 0) {
            if (errno == ENOENT) return 0;
            throw Failure(name, "cannot be read");
        }
        CheckRegular(file.Fd(), name);
        ::flock(file.Fd(), LOCK_SH);
        return ReadNumber(file.Fd(), name);
    }

    std::uint64_t Raise(const std::string& Lock) override {
        std::string error;
        const TDirectoryHandle dir = OpenFileDirectory(FDirectory, FPrivate, true, error);
        if (!dir) throw EFileError(error);
        const std::string name = EditGenerationFileName(Lock);
        int fd = ::openat(dir.Fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) fd = ::openat(dir.Fd(), name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        const TFileDescriptor file(fd);
        if (fd < 0) throw Failure(name, "cannot be written");
        CheckRegular(fd, name);
        if (::flock(fd, LOCK_EX) != 0) throw Failure(name, "cannot be locked");
        struct stat st {};
        std::uint64_t next = 0;
        if (::fstat(fd, &st) == 0 && st.st_size == 0) {
            std::random_device random;
            next = ((static_cast<std::uint64_t>(random()) << 32) ^ random()) >> 2;
            if (next == 0) next = 1;
        } else {
            next = ReadNumber(fd, name) + 1;
        }
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%020llu\n", static_cast<unsigned long long>(next));
        if (::pwrite(fd, text, static_cast<std::size_t>(length), 0) != length) throw Failure(name, "cannot be written");
        return next;
    }

private:
    EFileError Failure(const std::string& Name, const std::string& What) const {
        const std::string why = errno == ELOOP ? "is a link, which is never followed" : What;
        return EFileError("The edit lock's file \"" + FDirectory + Name + "\" " + why + ". " + std::strerror(errno));
    }

    void CheckRegular(int Fd, const std::string& Name) const {
        struct stat st {};
        if (::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode))
            throw EFileError("The edit lock's file \"" + FDirectory + Name + "\" is not a plain file");
    }

    std::uint64_t ReadNumber(int Fd, const std::string& Name) const {
        char text[32] = {};
        const ssize_t got = ::pread(Fd, text, sizeof text - 1, 0);
        std::uint64_t value = 0;
        int digits = 0;
        for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (digits == 0 || digits > 20)
            throw EFileError("The edit lock's file \"" + FDirectory + Name + "\" holds no generation number");
        return value;
    }

    bool FPrivate;
    std::string FDirectory;  // ending in "/"
};

}  // namespace

std::shared_ptr<TEditGenerationStore> MakeEditGenerationFiles(const std::string& Directory) {
    return std::make_shared<TEditGenerationFiles>(Directory);
}

}  // namespace vx
