// Where the images wait: the INI file beside the program, or a folder of the temporary directory.
#include "picserve/ImageDirectory.h"

#include <unistd.h>

#include <cstdlib>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/IniFile.h"

namespace vx {

namespace {

// The running program's own file, links resolved; "" when the system does not tell.
std::string ProgramPath() {
    std::string Buffer(4096, '\0');
    const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length <= 0 || static_cast<std::string::size_type>(Length) >= Buffer.size()) return "";
    Buffer.resize(static_cast<std::string::size_type>(Length));
    return Buffer;
}

std::string TempDirectory() {
    const char* Env = std::getenv("TMPDIR");
    std::string Dir = Env && *Env ? Env : "/tmp";
    if (Dir.back() != '/') Dir += '/';
    return Dir;
}

// The program's file name with its extension replaced by ".ini", or ".ini" appended when the name
// has none (as usual for programs here).
std::string IniFileNameFor(const std::string& ProgramPath) {
    const std::string::size_type Slash = ProgramPath.rfind('/');
    const std::string::size_type Dot = ProgramPath.rfind('.');
    const bool HasExtension = Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
    return (HasExtension ? ProgramPath.substr(0, Dot) : ProgramPath) + ".ini";
}

// Path in [Settings] of the INI file; "" when the file, the section or the key is missing or the
// file cannot be read.
std::string IniPath(const std::string& Program) {
    if (Program.empty()) return "";
    try {
        return TIniFile(IniFileNameFor(Program)).ReadString("Settings", "Path", "");
    } catch (const EFileError&) {
        return "";
    }
}

}  // namespace

std::string ImageDirectory() {
    const std::string Path = IniPath(ProgramPath());
    // An empty Path would make names relative to the working directory, usually the program's own
    // folder, so that counts as no setting at all. The temporary directory itself holds other
    // programs' files (their sessions, say): only a folder of its own there is used.
    return Path.empty() ? TempDirectory() + "vxgrid-images/" : Path;
}

}  // namespace vx
