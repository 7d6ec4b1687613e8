// Decoding of form-encoded text ("+" for blanks, "%" and two hexadecimal digits for a byte).
#pragma once

#include <string>

namespace vx {

// "+" becomes a blank; "%" with two hexadecimal digits becomes that byte when its value is 1 to
// 255. A "%" whose two characters (fewer at the end of the text) are no such number yields
// nothing, and both characters are consumed. Bytes are kept as they are: no character-set change.
std::string DecodeFormText(const std::string& Text);

// Pages are UTF-8, so a browser posts UTF-8: decoded request lines ("name=value", one per line)
// holding anything else did not come from a page of ours. EEncodingError naming the first such
// field; the request is refused before anything of it is used or written.
void CheckPostedText(const std::string& Lines);

}  // namespace vx
