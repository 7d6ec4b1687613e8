// Small helpers the writers share: little-endian integers into a byte buffer, and bytes as
// hexadecimal text (how formats without a binary type store a bytes column).
#pragma once

#include <cstdint>
#include <string>

namespace vx::fmt {

inline void PutU16(char* P, std::uint32_t V) {
    P[0] = static_cast<char>(V & 0xFF);
    P[1] = static_cast<char>((V >> 8) & 0xFF);
}

inline void PutU32(char* P, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) P[i] = static_cast<char>((V >> (8 * i)) & 0xFF);
}

inline std::string HexText(const std::string& Data) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(Data.size() * 2);
    for (unsigned char c : Data) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

}  // namespace vx::fmt
