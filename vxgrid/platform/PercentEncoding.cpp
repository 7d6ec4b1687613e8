// Percent encoding of a text, byte by byte.
#include "vxgrid/platform/PercentEncoding.h"

namespace vx {

// Keep is asked first, so a blank it accepts stays a blank even under TBlank::Plus. A two-byte
// UTF-8 letter such as C3 A9, if not kept, becomes "%C3%A9".
std::string PercentEncode(std::string_view Text, bool (*Keep)(unsigned char), TBlank Blank) {
    std::string out;
    out.reserve(Text.size());
    for (const char ch : Text) {
        const auto c = static_cast<unsigned char>(ch);
        if (Keep(c)) {
            out += ch;
        } else if (c == ' ' && Blank == TBlank::Plus) {
            out += '+';
        } else {
            char encoded[3];
            WritePercentByte(encoded, c);
            out.append(encoded, 3);
        }
    }
    return out;
}

}  // namespace vx
