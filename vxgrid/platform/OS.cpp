// Environment variables, standard input, the library's own file name and GUID creation on POSIX.
#include "vxgrid/platform/OS.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

std::string GetEnvVar(const std::string& Name) {
    if (Name.empty() || Name.find('=') != std::string::npos) return "";
    const char* value = std::getenv(Name.c_str());
    return value ? value : "";
}

std::string ReadStandardInput(std::size_t Count) {
    // Grown block by block, so a body that is announced but never sent costs no memory.
    constexpr std::size_t kBlock = 64 * 1024;
    std::string result;
    while (result.size() < Count) {
        const std::size_t want = std::min(kBlock, Count - result.size());
        const std::size_t have = result.size();
        result.resize(have + want);
        const ssize_t got = ::read(STDIN_FILENO, result.data() + have, want);
        if (got < 0 && errno == EINTR) {
            result.resize(have);
            continue;
        }
        if (got < 0) throw EInOutError(std::string("Cannot read standard input: ") + std::strerror(errno));
        result.resize(have + static_cast<std::size_t>(got));
        if (got == 0) throw EInOutError("Read beyond end of file");
    }
    return result;
}

namespace {

// The file of the mapping that holds Address, as the kernel lists it in /proc/self/maps:
// "start-end perms offset dev inode path", the path absolute. "" when there is none.
std::string MappedFileAt(const void* Address) {
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(Address);
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string perms, offset, dev, inode;
        if (!(in >> std::hex >> start >> dash >> end >> perms >> offset >> dev >> inode)) continue;
        if (at < start || at >= end) continue;
        std::string path;
        std::getline(in >> std::ws, path);
        // A file replaced on disk while mapped is still the module's file name.
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return !path.empty() && path[0] == '/' ? path : std::string();
    }
    return "";
}

}  // namespace

// dladdr reports a module by the name it was loaded under: for the program that is argv[0],
// for a library a path from the search list, either of which may be relative and then points
// elsewhere once the working directory changes. The kernel's list of mappings always holds the
// full path, so it is asked first.
std::string ModuleFileNameAt(const void* Address) {
    std::string name = MappedFileAt(Address);
    if (name.empty()) {
        Dl_info info{};
        if (!dladdr(Address, &info) || !info.dli_fname || !*info.dli_fname) return "";
        name = info.dli_fname;
        if (char* full = realpath(info.dli_fname, nullptr)) {
            name = full;
            std::free(full);
        }
    }
    return name;
}

std::string LibraryFileName() {
    return ModuleFileNameAt(reinterpret_cast<const void*>(&LibraryFileName)).substr(0, 999);
}

// Fills Buffer from the kernel's random source; /dev/urandom where getrandom() is missing.
static void RandomBytes(unsigned char* Buffer, std::size_t Size) {
    std::size_t done = 0;
    while (done < Size) {
        const ssize_t got = getrandom(Buffer + done, Size - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    if (done == Size) return;
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Exception("Cannot create a GUID: no random source");
    while (done < Size) {
        const ssize_t got = ::read(fd, Buffer + done, Size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            throw Exception("Cannot create a GUID: no random source");
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
}

std::string CreateGUIDString() {
    unsigned char b[16];
    RandomBytes(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the standard variant
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 0x0F];
    }
    s += '}';
    return s;
}

bool IsGUIDText(const std::string& S) {
    if (S.size() != 36) return false;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace vx
