// Colour text of generated markup, shared by every renderer.
#pragma once

#include <string>

#include "vxgrid/platform/Color.h"

namespace vx {

// A colour value 0x00RRGGBB (as TVXHTMLGrid::ColorToRGB gives it) as six upper-case hex digits.
std::string HexRGB(int RGB);
// The same six digits appended to Out.
void AppendHexRGB(std::string& Out, int RGB);

// The HTML text of a colour: its three low bytes in red-green-blue order, as six upper-case hex
// digits. The high byte is ignored, so clNone reads FFFFFF.
std::string ColorHex(TColor C);

// C as 0x00RRGGBB: its three low bytes in red-green-blue order.
int ColorRGB(TColor C);
// C with Delta added to each channel, each kept within 0 .. 255 (the bevel shades).
TColor Brighter(TColor C, int Delta);
// The mix of a row's and a cell's colour: each channel the mean, an exact half rounded to even;
// white is neutral and a missing colour (clNone) gives way to the other.
TColor MixedColor(TColor A, TColor B);

}  // namespace vx
