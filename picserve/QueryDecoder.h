// Decoding of the CGI query string into plain 8-bit text.
#pragma once

#include <string>

namespace vx {

// "+" becomes a blank; "%" and the (up to) two characters after it become the character with that
// hexadecimal code, or vanish when they are not hexadecimal or give code 0.
std::string DecodeQuery(const std::string& Query);

}  // namespace vx
