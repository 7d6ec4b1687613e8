// The one-line texts of a font and of a sort-button glyph used in the configuration file.
#include "vxgrid/persist/FontGlyphText.h"

#include "vxgrid/persist/OrdinalText.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Font text: "Name,Size,BIUS,Colour", the four flags each "1" or "0" (bold, italic, underline,
// strike-out), the colour as colour text.
std::string FontText(const TFont& Font) {
    const TFontStyles style = Font.Style();
    std::string flags;
    for (TFontStyleFlag flag : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) flags += style.Contains(flag) ? '1' : '0';
    return Font.Name() + "," + IntToStr(Font.Size()) + "," + flags + "," + ColorToString(Font.Color());
}

// Reading it:
//  1. The name runs to the first comma, the size to the next; each is set once split off.
//  2. The flag field must be exactly four characters, ended by a comma ("Invalid font info"
//     otherwise); "1" sets a flag, any other character leaves it off.
//  3. The rest is the colour text.
void ReadFontText(const std::string& S, TFont& Font) {
    const std::size_t nameEnd = S.find(',');
    if (nameEnd == std::string::npos) throw EConvertError("Invalid font info");
    Font.SetName(S.substr(0, nameEnd));
    std::string rest = S.substr(nameEnd + 1);
    const std::size_t sizeEnd = rest.find(',');
    if (sizeEnd == std::string::npos) throw EConvertError("Invalid font info");
    Font.SetSize(StrToInt(rest.substr(0, sizeEnd)));
    rest.erase(0, sizeEnd + 1);
    if (rest.find(',') != 4) throw EConvertError("Invalid font info");
    TFontStyles style;
    const TFontStyleFlag flags[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (int i = 0; i < 4; ++i)
        if (rest[static_cast<std::size_t>(i)] == '1') style.Include(flags[i]);
    Font.SetStyle(style);
    Font.SetColor(StringToColor(rest.substr(5)));
}

// Glyph text: "URLASC,WidthASC,HeightASC,BorderASC,AlignASC,URLDSC,WidthDSC,HeightDSC,BorderDSC,
// AlignDSC", the alignments as ordinals. The glyph's own HTML is not part of it.
std::string GlyphText(const TVXGlyph& g) {
    return g.URLASC() + "," + IntToStr(g.WidthASC()) + "," + IntToStr(g.HeightASC()) + "," + IntToStr(g.BorderASC()) +
           "," + IntToStr(g.AlignASC()) + "," + g.URLDSC() + "," + IntToStr(g.WidthDSC()) + "," +
           IntToStr(g.HeightDSC()) + "," + IntToStr(g.BorderDSC()) + "," + IntToStr(g.AlignDSC());
}

// Reading it: the nine values that end in a comma are split off and set one after the other,
// the rest is AlignDSC. A missing comma stops with "Invalid glyph info"; what was set stays set.
void ReadGlyphText(const std::string& S, TVXGlyph& Glyph) {
    std::string rest = S;
    const auto next = [&rest]() {
        const std::size_t comma = rest.find(',');
        if (comma == std::string::npos) throw EConvertError("Invalid glyph info");
        std::string value = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        return value;
    };
    Glyph.SetURLASC(next());
    Glyph.SetWidthASC(StrToInt(next()));
    Glyph.SetHeightASC(StrToInt(next()));
    Glyph.SetBorderASC(StrToInt(next()));
    Glyph.SetAlignASC(OrdinalFromInt<VAlignment>(StrToInt(next()), alBaseline));
    Glyph.SetURLDSC(next());
    Glyph.SetWidthDSC(StrToInt(next()));
    Glyph.SetHeightDSC(StrToInt(next()));
    Glyph.SetBorderDSC(StrToInt(next()));
    Glyph.SetAlignDSC(OrdinalFromInt<VAlignment>(StrToInt(rest), alBaseline));
}

}  // namespace vx
