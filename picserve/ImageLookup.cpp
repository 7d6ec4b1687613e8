// Finding the requested image among the entries of its folder.
#include "picserve/ImageLookup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "vxgrid/platform/SysUtils.h"

namespace vx {

TImageFile::~TImageFile() {
    if (FFolder) closedir(FFolder);
}

int TImageFile::FolderFd() const {
    return FFolder ? dirfd(FFolder) : -1;
}

bool FindImageFile(const std::string& Path, TImageFile& File) {
    const std::string::size_type Slash = Path.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Path.substr(0, Slash + 1);
    const std::string Leaf = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    // An empty name would be the folder itself (or, with a prefix lacking its "/", a sibling of it).
    if (Leaf.empty()) return false;

    DIR* Dir = opendir(Folder.c_str());
    if (!Dir) return false;
    std::string Best;
    while (const dirent* Entry = readdir(Dir)) {
        const std::string Name = Entry->d_name;
        // Letter case is ignored as everywhere else: full Unicode case folding, so that "STRASSE.JPG"
        // finds "straße.jpg".
        if (Name == "." || Name == ".." || !SameText(Name, Leaf)) continue;
        struct stat Info;
        if (fstatat(dirfd(Dir), Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Info.st_mode)) continue;
        if (Best.empty() || Name < Best) Best = Name;
    }
    if (Best.empty()) {
        closedir(Dir);
        return false;
    }
    File.FFolder = Dir;
    File.FEntry = Best;
    File.FPath = Folder + Best;
    return true;
}

}  // namespace vx
