// Colour arithmetic of the markup: HTML colour values, bevel shades and the mix of row and cell colours.
#include "vxgrid/render/Colors.h"

#include <algorithm>

namespace vx {

namespace {

int Red(TColor C) {
    return C & 0xFF;
}
int Green(TColor C) {
    return (C >> 8) & 0xFF;
}
int Blue(TColor C) {
    return (C >> 16) & 0xFF;
}

TColor FromChannels(int R, int G, int B) {
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    return clamp(R) + clamp(G) * 256 + clamp(B) * 65536;
}

// (A + B) / 2 rounded to the nearest integer, an exact half going to the even neighbour.
int HalfToEven(int A, int B) {
    int sum = A + B;
    int half = sum / 2;
    if (sum % 2 != 0 && half % 2 != 0) ++half;
    return half;
}

}  // namespace

void AppendHexRGB(std::string& Out, int RGB) {
    static const char digits[] = "0123456789ABCDEF";
    char out[6];
    unsigned v = static_cast<unsigned>(RGB) & 0xFFFFFFu;
    for (int i = 5; i >= 0; --i, v >>= 4) out[i] = digits[v & 0xF];
    Out.append(out, 6);
}

std::string HexRGB(int RGB) {
    std::string out;
    AppendHexRGB(out, RGB);
    return out;
}

std::string ColorHex(TColor C) {
    return HexRGB(ColorRGB(C));
}

// System colours are not resolved here: the three low bytes are reordered whatever C is.
int ColorRGB(TColor C) {
    return Red(C) * 65536 + Green(C) * 256 + Blue(C);
}

TColor Brighter(TColor C, int Delta) {
    return FromChannels(Red(C) + Delta, Green(C) + Delta, Blue(C) + Delta);
}

// White is neutral, and a missing colour gives way to the other one.
TColor MixedColor(TColor A, TColor B) {
    if (A == clNone && B == clNone) return clNone;
    if (A == clNone) return B;
    if (B == clNone) return A;
    if (B == clWhite) return A;
    if (A == clWhite) return B;
    return FromChannels(HalfToEven(Red(A), Red(B)), HalfToEven(Green(A), Green(B)), HalfToEven(Blue(A), Blue(B)));
}

}  // namespace vx
