// The key tables of the configuration file. Each row names a key and the property it holds;
// the makers below give each encoding its one way of writing and reading.
#include "vxgrid/grid/ConfigKeys.h"

#include <numeric>

#include "vxgrid/persist/OrdinalText.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// The grid whose font and glyph conversions an object uses.
TVXHTMLGrid& GridOf(TVXHTMLGrid& Grid) {
    return Grid;
}
template <class T>
TVXHTMLGrid& GridOf(T& Object) {
    return *Object.Grid();
}

template <class T, class G, class S>
TConfigKey<T> Text(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadString(s, Name, (o.*Get)())); }};
}

template <class T, class G, class S>
TConfigKey<T> Integer(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadInteger(s, Name, (o.*Get)())); }};
}

// An integer that sets how much the grid holds: a value in the file above Max is refused.
template <class T, class G, class S>
TConfigKey<T> Count(const char* Name, int Max, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                const int value = ini.ReadInteger(s, Name, (o.*Get)());
                if (value > Max && ini.ValueExists(s, Name))
                    throw EConvertError(std::string(Name) + " " + IntToStr(value) + " is more than " + IntToStr(Max) +
                                        ", the most a configuration file may set");
                (o.*Set)(value);
            }};
}

// A text written out for every value it formats: a longer one in the file is refused.
template <class T, class G, class S>
TConfigKey<T> ShortText(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                const std::string value = ini.ReadString(s, Name, (o.*Get)());
                if (value.size() > kConfigMaxTextBytes && ini.ValueExists(s, Name))
                    throw EConvertError(std::string(Name) + " is longer than " + IntToStr(kConfigMaxTextBytes) +
                                        " bytes, the most a configuration file may set");
                (o.*Set)(value);
            }};
}

template <class T, class G, class S>
TConfigKey<T> Boolean(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteBool(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadBool(s, Name, (o.*Get)())); }};
}

template <class T, class E, class G, class S>
TConfigKey<T> Ordinal(const char* Name, E Last, G Get, S Set) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, static_cast<int>((o.*Get)())); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                (o.*Set)(OrdinalFromInt<E>(ini.ReadInteger(s, Name, static_cast<int>((o.*Get)())), Last));
            }};
}

template <class T, class G, class S>
TConfigKey<T> Colour(const char* Name, G Get, S Set) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, ColorToString((o.*Get)())); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                (o.*Set)(StringToColor(ini.ReadString(s, Name, ColorToString((o.*Get)()))));
            }};
}

// The name of a font text read from a file goes into the page's style sheet. The sheet writes
// it escaped; a name that holds what only an attack on the sheet needs is refused here, so
// that the file's author learns of it.
void CheckFontName(const std::string& FontText) {
    const std::size_t comma = FontText.find(',');
    if (comma == std::string::npos) return;  // StringToFont refuses it as a whole
    const std::string name = FontText.substr(0, comma);
    if (name.find_first_of("<>{};\"'") != std::string::npos)
        throw EConvertError("A font name may not hold < > { } ; or quotes: " + name);
    // Every cell of a column keeps a copy of the column's font.
    if (name.size() > kConfigMaxTextBytes)
        throw EConvertError("A font name is longer than " + IntToStr(kConfigMaxTextBytes) + " bytes");
}

// A font object of the owner, read in place with StringToFont. Only a name the file holds is
// checked: a key missing from it leaves the font as the program set it.
template <class T, class G>
TConfigKey<T> Font(const char* Name, G Get) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) {
                ini.WriteString(s, Name, GridOf(o).FontToString((o.*Get)()));
            },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                TFont* font = (o.*Get)();
                const std::string text = ini.ReadString(s, Name, GridOf(o).FontToString(font));
                if (ini.ValueExists(s, Name)) CheckFontName(text);
                GridOf(o).StringToFont(text, font);
            }};
}

template <class G, class S>
TConfigKey<TVXColumn> List(const char* Name, G Get, S Set) {
    return {
        Name,
        [=](TVXColumn& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, (o.*Get)()->CommaText()); },
        [=](TVXColumn& o, const TIniFile& ini, const std::string& s) {
            TStringList list;
            list.SetCommaText(ini.ReadString(s, Name, (o.*Get)()->CommaText()));
            (o.*Set)(&list);
        }};
}

TConfigKey<TVXColumn> Glyph(const char* Name) {
    return {Name,
            [=](TVXColumn& o, TIniFile& ini, const std::string& s) {
                ini.WriteString(s, Name, GridOf(o).GlyphToString(o.Glyph()));
            },
            [=](TVXColumn& o, const TIniFile& ini, const std::string& s) {
                GridOf(o).StringToGlyph(ini.ReadString(s, Name, GridOf(o).GlyphToString(o.Glyph())), o.Glyph());
            }};
}

// 0-based positions First to Last of the 1-based key numbers.
void AppendRange(std::vector<int>& Order, int First, int Last) {
    for (int k = First; k <= Last; ++k) Order.push_back(k - 1);
}

using G = TVXHTMLGrid;
using C = TVXColumn;

}  // namespace

const std::vector<TConfigKey<TVXHTMLGrid>>& GridKeys() {
    static const std::vector<TConfigKey<G>> keys = {
        Text<G>("Header", &G::Header, &G::SetHeader),
        Font<G>("HeaderFont", &G::HeaderFont),
        Colour<G>("HeaderColor", &G::HeaderColor, &G::SetHeaderColor),
        Ordinal<G>("HeaderFontStyle", fsSerif, &G::HeaderFontStyle, &G::SetHeaderFontStyle),
        Ordinal<G>("HeaderHAlign", alChar, &G::HeaderHAlign, &G::SetHeaderHAlign),
        Ordinal<G>("HeaderVAlign", alBaseline, &G::HeaderVAlign, &G::SetHeaderVAlign),
        Boolean<G>("GlobalSorting", &G::GlobalSorting, &G::SetGlobalSorting),
        Count<G>("MaxCols", kConfigMaxColumns, &G::MaxCols, &G::SetMaxCols),
        Count<G>("RowCount", kConfigMaxRows, &G::RowCount, &G::SetRowCount),
        Count<G>("ColCount", kConfigMaxColumns, &G::ColCount, &G::SetColCount),
        Integer<G>("FixedRows", &G::FixedRows, &G::SetFixedRows),
        Integer<G>("FixedCols", &G::FixedCols, &G::SetFixedCols),
        Count<G>("RowsPerPage", kConfigMaxRows, &G::RowsPerPage, &G::SetRowsPerPage),
        Integer<G>("Width", &G::Width, &G::SetWidth),
        Boolean<G>("WidthPercent", &G::WidthPercent, &G::SetWidthPercent),
        Integer<G>("Height", &G::Height, &G::SetHeight),
        Boolean<G>("HeightPercent", &G::HeightPercent, &G::SetHeightPercent),
        Text<G>("ImagesURL", &G::ImagesURL, &G::SetImagesURL),
        Colour<G>("Background", &G::Background, &G::SetBackground),
        Colour<G>("BorderColor", &G::BorderColor, &G::SetBorderColor),
        Integer<G>("BorderWidth", &G::BorderWidth, &G::SetBorderWidth),
        Colour<G>("ToolbarColor", &G::ToolbarColor, &G::SetToolbarColor),
        Font<G>("ToolbarFont", &G::ToolbarFont),
        Ordinal<G>("ToolbarFontStyle", fsSerif, &G::ToolbarFontStyle, &G::SetToolbarFontStyle),
        Ordinal<G>("ToolbarHAlign", alChar, &G::ToolbarHAlign, &G::SetToolbarHAlign),
        Ordinal<G>("ToolbarVAlign", alBaseline, &G::ToolbarVAlign, &G::SetToolbarVAlign),
        Boolean<G>("ShowTopToolBar", &G::ShowTopToolBar, &G::SetShowTopToolBar),
        Boolean<G>("ShowBottomToolBar", &G::ShowBottomToolBar, &G::SetShowBottomToolBar),
        Boolean<G>("ShowVerticalToolbar", &G::ShowVerticalToolbar, &G::SetShowVerticalToolbar),
        Boolean<G>("ShowGlyphs", &G::ShowGlyphs, &G::SetShowGlyphs),
        Boolean<G>("ShowSelectors", &G::ShowSelectors, &G::SetShowSelectors),
        Boolean<G>("ShowMemos", &G::ShowMemos, &G::SetShowMemos),
        Boolean<G>("ShowBlobs", &G::ShowBlobs, &G::SetShowBlobs),
        Boolean<G>("CacheBitmaps", &G::CacheBitmaps, &G::SetCacheBitmaps),
        Boolean<G>("UseControlStyles", &G::UseControlStyles, &G::SetUseControlStyles),
        Boolean<G>("UpdatByEnter", &G::UpdatByEnter, &G::SetUpdatByEnter),
        Boolean<G>("Selectable", &G::Selectable, &G::SetSelectable),
        Boolean<G>("WordWrap", &G::WordWrap, &G::SetWordWrap),
        Integer<G>("TextIndent", &G::TextIndent, &G::SetTextIndent),
        Ordinal<G>("CSSUnits", cuPixels, &G::CSSUnits, &G::SetCSSUnits),
        Boolean<G>("ShowRowNumber", &G::ShowRowNumber, &G::SetShowRowNumber),
        Text<G>("TextPage", &G::TextPage, &G::SetTextPage),
        Text<G>("TextOf", &G::TextOf, &G::SetTextOf),
        Text<G>("TextRows", &G::TextRows, &G::SetTextRows),
        Text<G>("TextSaveAs", &G::TextSaveAs, &G::SetTextSaveAs),
        Text<G>("TextAverage", &G::TextAverage, &G::SetTextAverage),
        Text<G>("TextSum", &G::TextSum, &G::SetTextSum),
        Text<G>("TextConfirmDelete", &G::TextConfirmDelete, &G::SetTextConfirmDelete),
        Text<G>("TextUpdateError", &G::TextUpdateError, &G::SetTextUpdateError),
        Text<G>("TextNumber", &G::TextNumber, &G::SetTextNumber),
        Count<G>("MaxRows", kConfigMaxRows, &G::MaxRows, &G::SetMaxRows),
        Boolean<G>("SmallToolbar", &G::SmallToolbar, &G::SetSmallToolbar),
        Boolean<G>("DoMadeSA", &G::DoMadeSA, &G::SetDoMadeSA),
        Boolean<G>("DoMadeSum", &G::DoMadeSum, &G::SetDoMadeSum),
        ShortText<G>("DateFormat", &G::DateFormat, &G::SetDateFormat),
        ShortText<G>("DateTimeFormat", &G::DateTimeFormat, &G::SetDateTimeFormat),
        ShortText<G>("TimeFormat", &G::TimeFormat, &G::SetTimeFormat),
        Ordinal<G>("EditStyle", CurrentRow, &G::EditStyle, &G::SetEditStyle),
        Colour<G>("CalcRowColor", &G::CalcRowColor, &G::SetCalcRowColor),
        Colour<G>("CurrentRowColor", &G::CurrentRowColor, &G::SetCurrentRowColor),
        Colour<G>("EvenRowColor", &G::EvenRowColor, &G::SetEvenRowColor),
        Colour<G>("OddRowColor", &G::OddRowColor, &G::SetOddRowColor),
        Colour<G>("EvenColColor", &G::EvenColColor, &G::SetEvenColColor),
        Colour<G>("OddColColor", &G::OddColColor, &G::SetOddColColor),
        Text<G>("AltFirstPage", &G::AltFirstPage, &G::SetAltFirstPage),
        Text<G>("AltPreviousPage", &G::AltPreviousPage, &G::SetAltPreviousPage),
        Text<G>("AltNextPage", &G::AltNextPage, &G::SetAltNextPage),
        Text<G>("AltLastPage", &G::AltLastPage, &G::SetAltLastPage),
        Text<G>("AltOK", &G::AltOK, &G::SetAltOK),
        Text<G>("AltSave", &G::AltSave, &G::SetAltSave),
        Text<G>("AltPrint", &G::AltPrint, &G::SetAltPrint),
        Text<G>("AltSelectColumns", &G::AltSelectColumns, &G::SetAltSelectColumns),
        Text<G>("AltShowAllColumns", &G::AltShowAllColumns, &G::SetAltShowAllColumns),
        Text<G>("AltShowSelectedColumns", &G::AltShowSelectedColumns, &G::SetAltShowSelectedColumns),
        Text<G>("AltSortAscending", &G::AltSortAscending, &G::SetAltSortAscending),
        Text<G>("AltSortDescending", &G::AltSortDescending, &G::SetAltSortDescending),
        Text<G>("AltCurrentRecord", &G::AltCurrentRecord, &G::SetAltCurrentRecord),
        Text<G>("AltGotoRecord", &G::AltGotoRecord, &G::SetAltGotoRecord),
        Text<G>("AltClearSorting", &G::AltClearSorting, &G::SetAltClearSorting),
        Text<G>("AltSA", &G::AltSA, &G::SetAltSA),
        Text<G>("AltSum", &G::AltSum, &G::SetAltSum),
        Text<G>("AltGraph", &G::AltGraph, &G::SetAltGraph),
        Text<G>("AltUpdate", &G::AltUpdate, &G::SetAltUpdate),
        Text<G>("AltCancelUpdate", &G::AltCancelUpdate, &G::SetAltCancelUpdate),
        Text<G>("AltAddRecord", &G::AltAddRecord, &G::SetAltAddRecord),
        Text<G>("AltDeleteRecord", &G::AltDeleteRecord, &G::SetAltDeleteRecord),
        Text<G>("AltHideSortGlyphs", &G::AltHideSortGlyphs, &G::SetAltHideSortGlyphs),
        Text<G>("AltShowSortGlyphs", &G::AltShowSortGlyphs, &G::SetAltShowSortGlyphs),
    };
    return keys;
}

// Keys 1-31; Selectable, WordWrap, TextIndent (37-39); ShowMemos to UpdatByEnter (32-36);
// 40 and 42-79; AltSum (81) before AltSA (80); 82-88. MaxCols so comes before ColCount, which it
// limits. ShowRowNumber (41) is not among them: LoadConfig reads it before all others, as
// ColCount counts the number column of the grid that was saved. Read again after ColCount, it
// would add a number column to a grid saved without any column.
const std::vector<int>& GridLoadOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o;
        AppendRange(o, 1, 31);
        AppendRange(o, 37, 39);
        AppendRange(o, 32, 36);
        AppendRange(o, 40, 40);
        AppendRange(o, 42, 79);
        AppendRange(o, 81, 81);
        AppendRange(o, 80, 80);
        AppendRange(o, 82, 88);
        return o;
    }();
    return order;
}

const std::vector<TConfigKey<TVXColumn>>& ColumnKeys() {
    static const std::vector<TConfigKey<C>> keys = {
        Text<C>("Caption", &C::Caption, &C::SetCaption),
        Colour<C>("CaptionColor", &C::CaptionColor, &C::SetCaptionColor),
        Font<C>("CaptionFont", &C::CaptionFont),
        Ordinal<C>("CaptionFontStyle", fsSerif, &C::CaptionFontStyle, &C::SetCaptionFontStyle),
        Ordinal<C>("CaptionHAlign", alChar, &C::CaptionHAlign, &C::SetCaptionHAlign),
        Ordinal<C>("CaptionVAlign", alBaseline, &C::CaptionVAlign, &C::SetCaptionVAlign),
        Integer<C>("CaptionWidth", &C::CaptionWidth, &C::SetCaptionWidth),
        Integer<C>("CaptionHeight", &C::CaptionHeight, &C::SetCaptionHeight),
        Glyph("CaptionGlyph"),
        Boolean<C>("ShowGlyph", &C::ShowGlyph, &C::SetShowGlyph),
        Boolean<C>("Selectable", &C::Selectable, &C::SetSelectable),
        Boolean<C>("ShowSelector", &C::ShowSelector, &C::SetShowSelector),
        Boolean<C>("WordWrap", &C::WordWrap, &C::SetWordWrap),
        Integer<C>("Width", &C::Width, &C::SetWidth),
        Integer<C>("Height", &C::Height, &C::SetHeight),
        Ordinal<C>("HAlign", alChar, &C::HAlign, &C::SetHAlign),
        Ordinal<C>("VAlign", alBaseline, &C::VAlign, &C::SetVAlign),
        Colour<C>("Color", &C::Color, &C::SetColor),
        Font<C>("Font", &C::Font),
        Ordinal<C>("FontStyle", fsSerif, &C::FontStyle, &C::SetFontStyle),
        Ordinal<C>("SortOrder", soNone, &C::SortOrder, &C::SetSortOrder),
        Boolean<C>("Visible", &C::Visible, &C::SetVisible),
        List("PickList", &C::PickList, &C::SetPickList),
        List("ValueList", &C::ValueList, &C::SetValueList),
        Boolean<C>("LimitToPickList", &C::LimitToPickList, &C::SetLimitToPickList),
        Text<C>("AlignmentChar", &C::AlignmentChar, &C::SetAlignmentChar),
        Boolean<C>("EditMode", &C::EditMode, &C::SetEditMode),
        Ordinal<C>("DataType", ftDataSet, &C::DataType, &C::SetDataType),
        Integer<C>("DataSize", &C::DataSize, &C::SetDataSize),
        Text<C>("CSS", &C::CSS, &C::SetCSS),
        Text<C>("HTML", &C::HTML, &C::SetHTML),
    };
    return keys;
}

// Keys 1-15, AlignmentChar (26), 16-25, 27-31: SortOrder (which sorts at once) so comes before
// DataType, and the sort compares by the column's previous type.
const std::vector<int>& ColumnLoadOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o;
        AppendRange(o, 1, 15);
        AppendRange(o, 26, 26);
        AppendRange(o, 16, 25);
        AppendRange(o, 27, 31);
        return o;
    }();
    return order;
}

const std::vector<TConfigKey<TVXRow>>& RowKeys() {
    using R = TVXRow;
    static const std::vector<TConfigKey<R>> keys = {
        Colour<R>("Color", &R::Color, &R::SetColor),
        Boolean<R>("Visible", &R::Visible, &R::SetVisible),
        Text<R>("CSS", &R::CSS, &R::SetCSS),
        Text<R>("HTML", &R::HTML, &R::SetHTML),
    };
    return keys;
}

const std::vector<TConfigKey<TVXField>>& CellKeys() {
    using F = TVXField;
    static const std::vector<TConfigKey<F>> keys = {
        Integer<F>("Width", &F::Width, &F::SetWidth),
        Integer<F>("Height", &F::Height, &F::SetHeight),
        Colour<F>("Color", &F::Color, &F::SetColor),
        Font<F>("Font", &F::Font),
        Ordinal<F>("FontStyle", fsSerif, &F::FontStyle, &F::SetFontStyle),
        Ordinal<F>("HAlign", alChar, &F::HAlign, &F::SetHAlign),
        Ordinal<F>("VAlign", alBaseline, &F::VAlign, &F::SetVAlign),
    };
    return keys;
}

}  // namespace vx
