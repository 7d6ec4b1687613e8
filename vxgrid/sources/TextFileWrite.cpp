// The lock of a text file's edit and the replacement of the file.
#include "vxgrid/sources/TextFileWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

// Serialises edits of one file through an flock on a sibling file, and writes the file's lines
// back in its codec's encoding. The lock lasts as long as the TTextFileLock object, so it has to
// be built before the file is read and destroyed only after WriteTextFile returns.
TTextFileLock::TTextFileLock(const std::string& FileName) {
    const std::size_t slash = FileName.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : FileName.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    // "data/a.csv" is locked through "data/.a.csv.lock".
    const std::string path = dir + "." + name + ".lock";
    // Never through a link in its place (O_NOFOLLOW), and made exclusively when new.
    FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd < 0 && errno == EEXIST) FFd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (FFd < 0) throw EFileError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    while (::flock(FFd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(FFd);
        throw EFileError("Cannot lock file \"" + path + "\". " + std::strerror(e));
    }
}

// Closing releases the flock; the lock file stays, since unlinking it could leave a waiter and a
// newcomer holding locks on different inodes.
TTextFileLock::~TTextFileLock() {
    ::close(FFd);
}

void WriteTextFile(const std::string& FileName, const TStringList& Lines, const TTextCodec& Codec) {
    if (Codec.Name() == "UTF-8") {
        Lines.SaveToFile(FileName);
        return;
    }
    TStringList encoded;
    for (int i = 0; i < Lines.Count(); ++i) encoded.Add(Codec.Encode(Lines.Strings(i)));
    // Added after encoding, so Encode never sees the mark; an empty list gets none.
    if (Codec.WritesBOM() && encoded.Count() > 0) encoded.SetStrings(0, std::string(Utf8BOM) + encoded.Strings(0));
    encoded.SaveToFile(FileName);
}

}  // namespace vx
