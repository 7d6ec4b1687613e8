// Decoding of the CGI query string into plain 8-bit text.
#include "picserve/QueryDecoder.h"

#include "vxgrid/platform/StringReplace.h"

namespace vx {

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// Reads Digits as one hexadecimal number; -1 when it is empty or holds anything else.
int HexValue(const std::string& Digits) {
    if (Digits.empty()) return -1;
    int Value = 0;
    for (char C : Digits) {
        const int D = HexDigit(C);
        if (D < 0) return -1;
        Value = Value * 16 + D;
    }
    return Value;
}

}  // namespace

std::string DecodeQuery(const std::string& Query) {
    // Pluses go first, so an encoded "%2B" survives as a plus sign.
    const std::string Text = StringReplace(Query, "+", " ", TReplaceFlags{rfReplaceAll});
    std::string Result;
    std::string::size_type I = 0;
    while (I < Text.size()) {
        if (Text[I] != '%') {
            Result += Text[I++];
            continue;
        }
        const std::string Digits = Text.substr(I + 1, 2);
        const int Code = HexValue(Digits);
        // Code 0 is dropped too: a NUL byte would cut the file name short.
        if (Code >= 1 && Code <= 255) Result += static_cast<char>(Code);
        I += 1 + Digits.size();
    }
    return Result;
}

}  // namespace vx
