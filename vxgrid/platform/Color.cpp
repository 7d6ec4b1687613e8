// Colour identifiers, the fixed system-colour table, and colour text in both directions.
#include "vxgrid/platform/Color.h"

#include <cstdio>
#include <iterator>

#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

struct NamedColor {
    TColor Value;
    const char* Name;
};

// Writing takes the first entry with a matching value, so the list holds each value once.
constexpr NamedColor kNamedColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

constexpr TColor Rgb(int R, int G, int B) {
    return R | (G << 8) | (B << 16);
}

// The classic desktop scheme, indexed by the low byte of a system colour; it matches the grid's
// default grey 0x00C8D0D4 for button faces.
constexpr TColor kSystemColors[] = {
    Rgb(212, 208, 200),  // clScrollBar
    Rgb(58, 110, 165),   // clBackground
    Rgb(10, 36, 106),    // clActiveCaption
    Rgb(128, 128, 128),  // clInactiveCaption
    Rgb(212, 208, 200),  // clMenu
    Rgb(255, 255, 255),  // clWindow
    Rgb(0, 0, 0),        // clWindowFrame
    Rgb(0, 0, 0),        // clMenuText
    Rgb(0, 0, 0),        // clWindowText
    Rgb(255, 255, 255),  // clCaptionText
    Rgb(212, 208, 200),  // clActiveBorder
    Rgb(212, 208, 200),  // clInactiveBorder
    Rgb(128, 128, 128),  // clAppWorkSpace
    Rgb(10, 36, 106),    // clHighlight
    Rgb(255, 255, 255),  // clHighlightText
    Rgb(212, 208, 200),  // clBtnFace
    Rgb(128, 128, 128),  // clBtnShadow
    Rgb(128, 128, 128),  // clGrayText
    Rgb(0, 0, 0),        // clBtnText
    Rgb(212, 208, 200),  // clInactiveCaptionText
    Rgb(255, 255, 255),  // clBtnHighlight
    Rgb(64, 64, 64),     // cl3DDkShadow
    Rgb(212, 208, 200),  // cl3DLight
    Rgb(0, 0, 0),        // clInfoText
    Rgb(255, 255, 225),  // clInfoBk
};

}  // namespace

bool IsSystemColor(TColor Color) {
    return (static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0x80000000u;
}

TColor ColorToRGBValue(TColor Color) {
    if (!IsSystemColor(Color)) return Color;
    const unsigned index = static_cast<std::uint32_t>(Color) & 0xFFu;
    // An index outside the palette has no colour of its own; black keeps the result defined.
    return index < std::size(kSystemColors) ? kSystemColors[index] : clBlack;
}

std::string ColorToString(TColor Color) {
    for (const auto& c : kNamedColors)
        if (c.Value == Color) return c.Name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(static_cast<std::uint32_t>(Color)));
    return buf;
}

TColor StringToColor(const std::string& S) {
    for (const auto& c : kNamedColors)
        if (SameText(S, c.Name)) return c.Value;
    return static_cast<TColor>(StrToInt(S));
}

}  // namespace vx
