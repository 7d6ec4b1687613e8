// The one-line texts of a font and of a sort-button glyph used in the configuration file.
#pragma once

#include <string>

#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/platform/Font.h"

namespace vx {

// "Name,Size,BIUS,Colour": the four style flags each "1" or "0", the colour as colour text.
std::string FontText(const TFont& Font);
// Reads such a text into Font; "Invalid font info" (EConvertError) where it is not one.
void ReadFontText(const std::string& S, TFont& Font);
// The ten values of a glyph's two buttons, comma-separated; its own HTML is not part of it.
std::string GlyphText(const TVXGlyph& Glyph);
// Reads such a text into Glyph; "Invalid glyph info" where a comma is missing (what was set
// before it stays set).
void ReadGlyphText(const std::string& S, TVXGlyph& Glyph);

}  // namespace vx
