// Decoding of form-encoded text, shared by the style-sheet component and the grid.
#include "vxgrid/request/FormDecode.h"

namespace vx {

static int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

std::string DecodeFormText(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        // The "%" and up to two following characters are consumed whatever they hold.
        const std::string digits = Text.substr(i + 1, 2);
        i += digits.size();
        int value = 0;
        bool ok = !digits.empty();
        for (char d : digits) {
            const int h = HexDigit(d);
            if (h < 0) ok = false;
            value = value * 16 + (h < 0 ? 0 : h);
        }
        if (ok && value >= 1 && value <= 255) out += static_cast<char>(value);
    }
    return out;
}

}  // namespace vx
