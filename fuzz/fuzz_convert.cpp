// Conversions of text from configuration files, posted cells and data: integers, floating-point
// numbers, Booleans, dates and times (and date formats), colours, fonts and sort-button glyphs.
// The first byte picks the conversion. Checks: what reads, written again, reads back to the same
// value or text; a refused text raises the named conversion error.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/Font.h"
#include "vxgrid/platform/SysUtils.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

namespace {

void Integers(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    int v = 0;
    if (TryStrToInt(S, v)) {
        Require(StrToInt(S) == v && StrToInt(IntToStr(v)) == v, "an integer reads back");
        // Hexadecimal text wraps around in 32 bits ("$FFFFFFFF" is -1) but not in 64.
        if (S.find('$') == std::string::npos) Require(StrToInt64(S) == v, "the 64-bit reader agrees");
    } else {
        Require(StrToIntDef(S, 12345) == 12345, "a refused integer gives the default");
    }
    try {
        const long long w = StrToInt64(S);
        Require(StrToInt64(IntToStr(w)) == w, "a 64-bit integer reads back");
    } catch (const EConvertError&) {
    }
}

void Floats(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    double v = 0;
    if (!TryStrToFloat(S, v)) return;
    Require(StrToFloat(S) == v || (std::isnan(v) && std::isnan(StrToFloat(S))), "both float readers agree");
    if (!std::isfinite(v)) return;
    // Fifteen digits: the text reads back to itself, the value to within the last digit.
    const std::string text = FloatToStr(v);
    const double back = StrToFloat(text);
    Require(FloatToStr(back) == text, "a float's text reads back to itself");
    Require(std::fabs(back - v) <= std::fabs(v) * 1e-14, "a float reads back to 15 digits");
    FloatToStrF(v, 2);
}

void Dates(vx::fuzz::Input& In) {
    const std::string s = In.Text();
    const std::string format = In.Text();
    TDateTime d = 0;
    if (TryStrToDateTime(s, d)) {
        const std::string text = DateTimeToStr(d);
        Require(DateTimeToStr(StrToDateTime(text)) == text, "a date's text reads back to itself");
        FormatDateTime(format, d);
    }
    for (auto reader : {StrToDate, StrToTime}) {
        try {
            reader(s);
        } catch (const EConvertError&) {
        }
    }
}

void Colors(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    try {
        const TColor c = StringToColor(S);
        Require(StringToColor(ColorToString(c)) == c, "a colour reads back");
    } catch (const EConvertError&) {
    }
}

void Booleans(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    bool b = false;
    if (TryStrToBool(S, b)) Require(StrToBool(BoolToStr(b)) == b, "a Boolean reads back");
}

// Text that reads into First (or raises EConvertError) is written back, read into Second and
// written again: both texts are the same.
template <class T, class ReadFn, class WriteFn>
void TextReadsBack(const std::string& S, T* First, T* Second, ReadFn Read, WriteFn Write, const char* What) {
    try {
        Read(S, First);
    } catch (const EConvertError&) {
        return;
    }
    const std::string text = Write(First);
    Read(text, Second);
    Require(Write(Second) == text, What);
}

void Fonts(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    TVXHTMLGrid grid;
    TextReadsBack(
        S, grid.HeaderFont(), grid.ToolbarFont(), [&](const std::string& T, TFont* F) { grid.StringToFont(T, F); },
        [&](const TFont* F) { return grid.FontToString(F); }, "a font reads back");
}

void Glyphs(vx::fuzz::Input& In) {
    const std::string S = In.Rest();
    TVXHTMLGrid grid;
    grid.SetColCount(2);
    TextReadsBack(
        S, grid.Columns(1)->Glyph(), grid.Columns(0)->Glyph(),
        [&](const std::string& T, TVXGlyph* G) { grid.StringToGlyph(T, G); },
        [&](const TVXGlyph* G) { return grid.GlyphToString(G); }, "a glyph reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    vx::fuzz::Input in(Data, Size);
    void (*const conversions[])(vx::fuzz::Input&) = {Integers, Floats, Dates, Colors, Booleans, Fonts, Glyphs};
    conversions[in.Byte() % std::size(conversions)](in);
    return 0;
}
