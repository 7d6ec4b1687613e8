// Files of the program's own that outside input can name but never redirect: a private
// directory under the temporary directory, opened without following links, and files in it
// opened by name relative to it.
#pragma once

#include <string>

namespace vx {

// The directory the edit lock keeps its files in when it is given none: TempDirectory() +
// "vxgrid-" + the effective user id + "/". Every program of one user with one temporary
// directory (vxgrid-serve, vxgrid.cgi, a program of one's own) finds the same one.
std::string OwnTempDirectory();

// An open directory descriptor, closed with the object.
class TDirectoryHandle {
public:
    TDirectoryHandle() = default;
    explicit TDirectoryHandle(int Fd) : FFd(Fd) {}
    TDirectoryHandle(TDirectoryHandle&& Other) noexcept : FFd(Other.FFd) { Other.FFd = -1; }
    TDirectoryHandle& operator=(TDirectoryHandle&& Other) noexcept;
    TDirectoryHandle(const TDirectoryHandle&) = delete;
    TDirectoryHandle& operator=(const TDirectoryHandle&) = delete;
    ~TDirectoryHandle();
    int Fd() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

private:
    int FFd = -1;
};

// Opens Directory for files named relative to it. Private (the default directory): created with
// mode 0700 when Create and missing; refused unless it is a real directory (not a link) owned by
// this user that no one else may enter. Otherwise (a directory named by the program's settings)
// it is opened as given. An empty handle when it cannot be used, with Error saying why, or with
// Error empty when the directory does not exist and Create is false.
TDirectoryHandle OpenFileDirectory(const std::string& Directory, bool Private, bool Create, std::string& Error);

// A file name of a directory that came from outside: not empty, no "/" and no NUL, not "." or
// "..", so it names an entry of the directory and never another place.
bool IsPlainFileName(const std::string& Name);

}  // namespace vx
