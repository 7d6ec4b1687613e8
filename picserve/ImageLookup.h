// Finding the requested image among the entries of its folder.
#pragma once

#include <dirent.h>

#include <string>

namespace vx {

// A regular file found in a folder: the folder stays open so that the file is opened and deleted
// through it, whatever happens to the folder's path meanwhile.
class TImageFile {
public:
    TImageFile() = default;
    ~TImageFile();
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    int FolderFd() const;
    const std::string& Entry() const { return FEntry; }
    const std::string& Path() const { return FPath; }

private:
    friend bool FindImageFile(const std::string& Path, TImageFile& File);
    DIR* FFolder = nullptr;
    std::string FEntry;
    std::string FPath;
};

// Looks for Path's last component in the folder before it. File names here are case-sensitive, so
// an entry matches when it equals that component ignoring letter case (Unicode case folding, as
// SameText); of several matches the first
// in byte order of names wins (an all-upper-case name, if present). Only regular files count: a
// directory, a symbolic link or a device is never found, so nothing outside the folder is reached.
bool FindImageFile(const std::string& Path, TImageFile& File);

}  // namespace vx
