// The button images, read once from a folder and served by name.
#pragma once

#include <map>
#include <string>

namespace vx::host {

class ImageStore {
public:
    // Reads every regular file of Dir (up to 1 MiB each); false when Dir cannot be read.
    bool Load(const std::string& Dir);
    // The file of that name; when there is none, the one whose name differs only in letter case
    // (the grids' templates spell some names differently from the files). nullptr when absent.
    const std::string* Find(const std::string& Name) const;
    std::size_t Count() const { return FFiles.size(); }

    // "image/gif" and friends by the name's extension.
    static const char* ContentType(const std::string& Name);

private:
    std::map<std::string, std::string> FFiles;  // exact name -> bytes
    std::map<std::string, std::string> FLower;  // lower-case name -> exact name
};

}  // namespace vx::host
