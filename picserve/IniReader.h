// A tiny reader for one value of an INI file.
#pragma once

#include <string>

namespace vx {

// The value of Key in [Section] of FileName (names compared ignoring letter case, blanks around
// names and values dropped, one pair of enclosing quotes removed); Default when the file, the
// section or the key is missing or the file cannot be read.
std::string ReadIniString(const std::string& FileName, const std::string& Section,
                          const std::string& Key, const std::string& Default);

}  // namespace vx
