// Loading the image folder and looking names up in it.
#include "hosts/serve/ImageStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vxgrid/platform/SysUtils.h"

namespace vx::host {

// Reads a folder's files into memory once and answers every lookup from there. Load fills two
// maps, exact name to bytes and lower-case name to exact name; Find tries them in that order and
// returns a pointer into the first, which stays valid while the store lives and that name is not
// loaded again.
bool ImageStore::Load(const std::string& Dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(Dir, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        if (!it->is_regular_file(ec) || it->file_size(ec) > 1024 * 1024) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = it->path().filename().string();
        FFiles[name] = bytes.str();
        // emplace keeps the first entry: of "Add.gif" and "ADD.GIF", the one listed first answers
        // for other spellings.
        FLower.emplace(LowerCase(name), name);
    }
    return true;
}

const std::string* ImageStore::Find(const std::string& Name) const {
    if (auto it = FFiles.find(Name); it != FFiles.end()) return &it->second;
    if (auto it = FLower.find(LowerCase(Name)); it != FLower.end()) return &FFiles.at(it->second);
    return nullptr;
}

const char* ImageStore::ContentType(const std::string& Name) {
    const std::string lower = LowerCase(Name);
    auto ends = [&](const char* ext) {
        const std::string e(ext);
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".gif")) return "image/gif";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

}  // namespace vx::host
