// The key tables of the configuration file. Each row names a key and the property it holds;
// the makers (ConfigKeys.h) give each encoding its one way of writing and reading. The grid's
// own keys are the configured rows of its property table (GridProperties.cpp).
#include "vxgrid/grid/ConfigKeys.h"

#include <cstring>
#include <numeric>

#include "vxgrid/grid/GridProperties.h"
#include "vxgrid/persist/OrdinalText.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace keys {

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

}  // namespace keys

namespace {

using namespace keys;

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

// The configured rows of the grid's property table, in its order.
const std::vector<TConfigKey<TVXHTMLGrid>>& GridKeys() {
    static const std::vector<TConfigKey<G>> keys = [] {
        std::vector<TConfigKey<G>> k;
        for (const TGridProperty& p : GridProperties())
            if (p.Configured()) k.push_back(p.Key);
        return k;
    }();
    return keys;
}

// Each key in table order, preceded by those that are read before it; a key read first is left
// to LoadConfig.
const std::vector<int>& GridLoadOrder() {
    static const std::vector<int> order = [] {
        std::vector<const TGridProperty*> configured;
        for (const TGridProperty& p : GridProperties())
            if (p.Configured()) configured.push_back(&p);
        std::vector<int> o;
        for (std::size_t i = 0; i < configured.size(); ++i) {
            if (configured[i]->ReadBefore) continue;
            for (std::size_t k = 0; k < configured.size(); ++k)
                if (configured[k]->ReadBefore && std::strcmp(configured[k]->ReadBefore, configured[i]->Name) == 0)
                    o.push_back(static_cast<int>(k));
            o.push_back(static_cast<int>(i));
        }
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
