// Record counts kept in files of a private directory (see KeptCounts.h).
#include "vxgrid/platform/KeptCounts.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vxgrid/platform/DataSet.h"

namespace vx {

namespace {

// Remembers record counts from one process to the next, one small file per key, in a directory
// whose name is guarded by a mutex. Storing and looking up both go through PrivateDirectory, which
// checks the directory again on each call, and FileName, which turns the key into a path. Contents
// fixes the layout that one side writes and the other compares. While the directory name is empty,
// nothing is stored and lookups find nothing. Failures are silent: a lookup reports false and a
// store leaves no new count.
std::mutex DirectoryMutex;
std::string Directory;  // "" : counts are not kept across processes

std::string CurrentDirectory() {
    const std::lock_guard<std::mutex> hold(DirectoryMutex);
    return Directory;
}

// The directory when it is ours alone (made when missing); "" otherwise.
std::string PrivateDirectory() {
    std::string dir = CurrentDirectory();
    if (dir.empty()) return "";
    // EEXIST is accepted because the checks below judge whatever already bears the name.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st {};
    // lstat looks at a link itself, so a symbolic link fails S_ISDIR even when it points to a
    // directory. Mode 0750 leaves 050 after the mask and is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return "";
    return dir;
}

std::string FileName(const std::string& Dir, const std::string& Key) {
    // FNV-1a, 64 bits: names the file; the file itself holds the whole key.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : Key) h = (h ^ c) * 1099511628211ULL;
    char name[32];
    std::snprintf(name, sizeof name, "/count-%016llx", static_cast<unsigned long long>(h));
    return Dir + name;
}

// "vxgrid-count 1\n" KEY "\n" STAMP "\n" COUNT "\n"; keys and stamps hold no line break.
std::string Contents(const std::string& Key, const std::string& Stamp, long long Count) {
    return "vxgrid-count 1\n" + Key + "\n" + Stamp + "\n" + std::to_string(Count) + "\n";
}

constexpr std::size_t MaxFile = 64 * 1024;

}  // namespace

void SetKeptCountDirectory(const std::string& Dir) {
    const std::lock_guard<std::mutex> hold(DirectoryMutex);
    Directory = Dir;
}

std::string KeptCountDirectory() {
    return CurrentDirectory();
}

namespace {

// The text of Key's file ("" when there is none, or no directory).
std::string KeptFile(const std::string& Key) {
    const std::string dir = PrivateDirectory();
    // A line break in the key would blur the layout's lines, so such a key counts as having no
    // file.
    if (dir.empty() || Key.find('\n') != std::string::npos) return "";
    const int fd = ::open(FileName(dir, Key).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0 || text.size() + static_cast<std::size_t>(n) > MaxFile) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

bool KnowsKeptCount(const std::string& Key) {
    const std::string lead = "vxgrid-count 1\n" + Key + "\n";
    const std::string text = KeptFile(Key);
    // The line break that ends the lead keeps key "ab" from matching a file for "abc". The stamp
    // is not compared.
    return text.size() > lead.size() && text.compare(0, lead.size(), lead) == 0;
}

std::string HashedCountKey(const std::string& Prefix, const std::string& Parts) {
    // FNV-1a, 128 bits: a collision would need two names that hash alike under the same stamp.
    using u128 = unsigned __int128;
    const u128 prime = (static_cast<u128>(1) << 88) + 0x13B;
    u128 h = (static_cast<u128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
    for (unsigned char c : Parts) h = (h ^ c) * prime;
    char hex[40];
    // Each 64-bit half is padded to 16 digits, so the key's width stays the same when a half
    // starts with zeros.
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(h >> 64),
                  static_cast<unsigned long long>(h));
    return Prefix + " " + hex;
}

bool FindKeptCount(const std::string& Key, const std::string& Stamp, long long& Count) {
    if (Stamp.find('\n') != std::string::npos) return false;
    const std::string text = KeptFile(Key);
    if (text.empty()) return false;
    const std::string lead = Contents(Key, Stamp, 0);
    // With a count of 1234 the file is this prefix followed by "1234\n", which leaves "1234" as
    // the digits.
    const std::string prefix = lead.substr(0, lead.size() - 2);  // without "0\n"
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0 || text.back() != '\n')
        return false;
    const std::string digits = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    // Eighteen digits stay below the limit of long long, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 18) return false;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    Count = n;
    return true;
}

void StoreKeptCount(const std::string& Key, const std::string& Stamp, long long Count) {
    const std::string dir = PrivateDirectory();
    if (dir.empty() || Count < 0 || Key.find('\n') != std::string::npos || Stamp.find('\n') != std::string::npos)
        return;
    const std::string text = Contents(Key, Stamp, Count);
    if (text.size() > MaxFile) return;
    const std::string target = FileName(dir, Key);
    // The process number keeps two processes storing the same key from sharing a temporary file.
    const std::string fresh = target + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A short write counts as failure, so a partial text is removed and not renamed over the old
    // count.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(fresh.c_str(), target.c_str()) != 0) ::unlink(fresh.c_str());
}

}  // namespace vx
