// The files of redirected posts' outcomes and of used add tokens.
#include "hosts/app/PostRecords.h"

#include "vxgrid/platform/PrivateFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "vxgrid/platform/OS.h"
#include "vxgrid/platform/PercentEncoding.h"
#include "vxgrid/platform/TempFile.h"

namespace vx::host {

namespace {

// Keeps short-lived records as files in one directory, so that separate processes can share them.
// An outcome is written under a fresh token by Put and read back at most once by Take, which
// deletes it first. An add token is only an empty file whose existence means it was used. There is
// no background cleaning: Put and UseAddToken remove expired files of both kinds before they
// create their own.
constexpr char kOutcomePrefix[] = "vxgrid-outcome-";
constexpr char kAddPrefix[] = "vxgrid-add-";

// "%XX" for "%", control characters and the line's separators; the file holds one field a line.
std::string Escape(const std::string& Text) {
    // A newline is below 0x20 and so is escaped, which keeps a value from ending its line early.
    // Escaping '%' as well lets Unescape tell its own sequences from typed ones.
    return PercentEncode(Text, [](unsigned char c) { return !(c < 0x20 || c == '%' || c == 0x7F); });
}

// Only capital hex digits count; for a small letter the result is -1 and Unescape leaves the
// sequence as it stands.
int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

std::string Unescape(const std::string& Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A '%' without two hex digits after it is copied unchanged. "%25" gives 2 * 16 + 5 = 37,
        // the '%' itself.
        if (Text[i] == '%' && i + 2 < Text.size() && HexDigit(Text[i + 1]) >= 0 && HexDigit(Text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(Text[i + 1]) * 16 + HexDigit(Text[i + 2]));
            i += 2;
        } else {
            out += Text[i];
        }
    }
    return out;
}

// One write may take only part of the data, so the loop goes on from what was accepted.
bool WriteAll(int Fd, const std::string& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure too, or the loop could spin without progress.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates Path exclusively with Data in it; false when it exists or cannot be written.
bool CreateFile(const std::string& Path, const std::string& Data) {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, Data);
    ::close(fd);
    if (!ok) ::unlink(Path.c_str());
    return ok;
}

}  // namespace

PostRecords::PostRecords(std::string Directory)
    : FDirectory(Directory.empty() ? OwnTempDirectory() : std::move(Directory)) {
    // Paths are made by plain concatenation, so the directory must end with a slash.
    if (FDirectory.back() != '/') FDirectory += '/';
}

std::string PostRecords::NewToken() {
    const std::string braced = CreateGUIDString();
    // Drops the first and last character, the braces around the GUID.
    return braced.substr(1, braced.size() - 2);
}

bool PostRecords::IsToken(const std::string& Text) {
    return IsGUIDText(Text);
}

void PostRecords::Purge() const {
    DIR* dir = ::opendir(FDirectory.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool outcome = name.rfind(kOutcomePrefix, 0) == 0;
        // The directory may hold other files; those with neither prefix are left alone.
        if (!outcome && name.rfind(kAddPrefix, 0) != 0) continue;
        struct stat st {};
        const std::string path = FDirectory + name;
        // Another process may have removed the file since it was listed; it is then skipped.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (now - st.st_mtime > (outcome ? kOutcomeSeconds : kAddTokenSeconds)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Writes one letter, a blank and the escaped value per line: E and N once, even when empty, G per
// grid with an error, T per typed line. Returns an empty string when the file cannot be created.
std::string PostRecords::Put(const PostOutcome& Outcome) const {
    Purge();
    std::string data = "E " + Escape(Outcome.ErrorText) + "\n";
    for (const std::string& grid : Outcome.ErrorGrids) data += "G " + Escape(grid) + "\n";
    data += "N " + Escape(Outcome.Notice) + "\n";
    for (const auto& [grid, line] : Outcome.Typed) data += "T " + Escape(grid) + " " + Escape(line) + "\n";
    const std::string token = NewToken();
    return CreateFile(FDirectory + kOutcomePrefix + token, data) ? token : "";
}

std::optional<PostOutcome> PostRecords::Take(const std::string& Token) const {
    // The token becomes part of a path, so anything but a GUID stops here.
    if (!IsToken(Token)) return std::nullopt;
    const std::string path = FDirectory + kOutcomePrefix + Token;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    // Deleted before it is read: of two requests with the same address only one shows it.
    const bool mine = ::unlink(path.c_str()) == 0;
    struct stat st {};
    std::string data;
    // Take does not purge, so the age is checked again; an expired outcome is deleted but not
    // shown.
    if (mine && ::fstat(fd, &st) == 0 && std::time(nullptr) - st.st_mtime <= kOutcomeSeconds) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            // The size is tested before the append, so at most one buffer goes past 16,777,216
            // bytes.
            if (n < 0 || data.size() > (1u << 24)) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (data.empty()) return std::nullopt;
    PostOutcome outcome;
    for (std::size_t start = 0; start < data.size();) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        const std::string line = data.substr(start, end - start);
        start = end + 1;
        // An empty value still leaves "E ", two characters, and passes.
        if (line.size() < 2 || line[1] != ' ') continue;
        const std::string rest = line.substr(2);
        switch (line[0]) {
            case 'E':
                outcome.ErrorText = Unescape(rest);
                break;
            case 'G':
                outcome.ErrorGrids.push_back(Unescape(rest));
                break;
            case 'N':
                outcome.Notice = Unescape(rest);
                break;
            case 'T': {
                // Only the first blank separates grid from line; later ones belong to the line.
                const std::size_t blank = rest.find(' ');
                if (blank != std::string::npos)
                    outcome.Typed.emplace_back(Unescape(rest.substr(0, blank)), Unescape(rest.substr(blank + 1)));
                break;
            }
            default:
                break;
        }
    }
    return outcome;
}

// Exclusive creation makes test and mark one step: of two posts with the same token, one creates
// the file and the other gets false. Text that is not a token returns true and leaves no mark.
bool PostRecords::UseAddToken(const std::string& Token) const {
    if (!IsToken(Token)) return true;
    Purge();
    const std::string path = FDirectory + kAddPrefix + Token;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Only an existing file means the token was used. Other failures, such as a full disk, let the
    // add go ahead.
    return errno != EEXIST;
}

}  // namespace vx::host
