// The font: name, size in points, height in pixels at 96 dots per inch, colour and style set.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Persistent.h"

namespace vx {

// One flag of a font's style set.
enum TFontStyleFlag { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// The set of style flags of a font.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(std::initializer_list<TFontStyleFlag> Flags) {
        for (auto f : Flags) Include(f);
    }
    bool Contains(TFontStyleFlag F) const { return (FBits >> F) & 1u; }
    void Include(TFontStyleFlag F) { FBits |= 1u << F; }
    void Exclude(TFontStyleFlag F) { FBits &= ~(1u << F); }
    bool Empty() const { return FBits == 0; }
    bool operator==(const TFontStyles&) const = default;

private:
    unsigned FBits = 0;
};

// A font. Every change calls OnChange (the owner keeps its cells in step through it).
// Defaults: "Arial", size 8 (height -11), black, no style.
class TFont : public TPersistent {
public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    std::string ClassName() const override { return "TFont"; }
    // Copies name, size, colour and style from another font, then notifies once.
    void Assign(const TPersistent* Source) override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    // Size in points; Height = -round(Size * 96 / 72).
    int Size() const;
    void SetSize(int Value);
    // Height in pixels, negative for the character height.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    // Same name, height, colour and style.
    bool SameAs(const TFont& Other) const;

    std::function<void(TFont* Sender)> OnChange;

private:
    void Changed();

    std::string FName = "Arial";
    int FHeight = -11;
    TColor FColor = clBlack;
    TFontStyles FStyle;
};

}  // namespace vx
