// The grid's font and glyph texts: those of the configuration file (persist/FontGlyphText.cpp).
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/FontGlyphText.h"

namespace vx {

std::string TVXHTMLGrid::FontToString(const TFont* Font) {
    return FontText(*Font);
}

void TVXHTMLGrid::StringToFont(const std::string& S, TFont* Font) {
    ReadFontText(S, *Font);
}

std::string TVXHTMLGrid::GlyphToString(const TVXGlyph* Glyph) {
    return GlyphText(*Glyph);
}

void TVXHTMLGrid::StringToGlyph(const std::string& S, TVXGlyph* Glyph) {
    ReadGlyphText(S, *Glyph);
}

}  // namespace vx
