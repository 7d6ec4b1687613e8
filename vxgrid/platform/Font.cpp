// Font attributes with the fixed 96 dots-per-inch link between points and pixels.
#include "vxgrid/platform/Font.h"

#include <cmath>

namespace vx {

namespace {

// Rounds half away from zero, as the platform's multiply-and-divide does.
int RoundedRatio(int Value, int Mul, int Div) {
    return static_cast<int>(std::lround(static_cast<double>(Value) * Mul / Div));
}

}  // namespace

void TFont::Assign(const TPersistent* Source) {
    const auto* src = dynamic_cast<const TFont*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Copy silently and report once; an unchanged font reports nothing, which also stops an
    // owner that re-assigns its own font from its change handler.
    const bool changed = !SameAs(*src);
    FName = src->FName;
    FHeight = src->FHeight;
    FColor = src->FColor;
    FStyle = src->FStyle;
    if (changed) Changed();
}

void TFont::SetName(const std::string& Value) {
    // A font always has a face name; an empty one is ignored.
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

int TFont::Size() const {
    return -RoundedRatio(FHeight, 72, PixelsPerInch);
}

void TFont::SetSize(int Value) {
    SetHeight(-RoundedRatio(Value, PixelsPerInch, 72));
}

void TFont::SetHeight(int Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

bool TFont::SameAs(const TFont& Other) const {
    return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor && FStyle == Other.FStyle;
}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

}  // namespace vx
