// Percent encoding ("%" and two upper-case hexadecimal digits for a byte), the one encoder that
// addresses, header parameters, form fields and the hosts' record files share; each caller
// names the bytes it keeps as they are.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Writes "%XX" for C into Out[0..2].
inline void WritePercentByte(char* Out, unsigned char C) {
    constexpr char kHex[] = "0123456789ABCDEF";
    Out[0] = '%';
    Out[1] = kHex[C >> 4];
    Out[2] = kHex[C & 15];
}

// Letters, digits and "-", "_", ".": the bytes every encoder here keeps.
inline bool IsUnreservedByte(unsigned char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '-' || C == '_' ||
           C == '.';
}

enum class TBlank { Percent, Plus };

// Text with every byte for which Keep is false written as "%XX". With TBlank::Plus a blank that
// Keep does not keep becomes "+" (form encoding).
std::string PercentEncode(std::string_view Text, bool (*Keep)(unsigned char), TBlank Blank = TBlank::Percent);

}  // namespace vx
