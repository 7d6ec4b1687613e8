// Pages everyone can use: what the AccessibleMarkup and PhoneLayout switches change in the grid's
// markup and add to its style sheet. With both off every function gives the grid's own text.
//
// What the switches do, and where:
//  1. AccessibleMarkup: captions become column headers (CaptionCellOpening) with their sort, the
//     data table gets a caption (TableCaption), layout tables the presentation role
//     (LayoutTable), pictures a text (Decorative, the Boolean images, the buttons), controls a
//     name (Label), the error box a live region (GetErrorBox), lengths a unit (Length) and the
//     page a link that skips to the first record (GetSkipLink, FirstRecordId). The style rules
//     keep the look of the lenient layout in standards mode and show the focus.
//  2. PhoneLayout: the grid table scrolls in a box of its own (ScrollBoxOpening) in which the
//     captions and the record-button column stay in view, the toolbars wrap (ToolbarClass); on a
//     narrow or touch screen targets grow to 24 px and each class's text to 12 px (AddStyleRules).
#include "vxgrid/grid/AccessibleMarkup.h"

#include <set>

#include "vxgrid/model/Paging.h"
#include "vxgrid/model/VXColumn.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

// The first line of the rules, by which a style sheet that has them is known.
constexpr std::string_view RulesMarker = "/* vxgrid: pages everyone can use */";
// A narrow screen or a touch screen, as the phone rules take it.
constexpr std::string_view NarrowScreen = "@media (max-width: 700px), (pointer: coarse) {";
// The start of a line of text-size rules for narrow screens.
constexpr std::string_view TextSizeLine = "@media (max-width: 700px), (pointer: coarse) { .GS";

// Style rules of the accessible markup: decorative pictures outside line boxes and buttons in
// the middle of their line, as the lenient layout placed them; headers in the look of cells;
// the caption and the skip link out of sight until the link takes the focus; a focus always seen.
constexpr std::string_view AccessibleRules[] = {
    ".VXGrid .VXPic { display: block; }",
    ".VXGrid IMG, .VXGrid INPUT[type=\"image\"] { vertical-align: middle; }",
    ".VXGrid FORM { margin: 0; }",
    // The lenient layout gives a line that holds pictures alone no room for text below them.
    ".VXGrid .VXGlyphs TD, .VXGrid .VXToolbar TD:has(> INPUT[type=\"image\"]:only-child) { line-height: 0; }",
    ".VXGrid TH { font-weight: normal; text-align: left; }",
    ".VXGrid CAPTION, .VXSkip:not(:focus) { position: absolute; width: 1px; height: 1px; margin: -1px; "
    "padding: 0; overflow: hidden; clip: rect(0 0 0 0); white-space: nowrap; border: 0; }",
    ".VXSkip:focus { display: inline-block; margin: 0 0 4px 0; padding: 2px 6px; background-color: #FFFFFF; "
    "color: #0033AA; font-family: Arial, sans-serif; font-size: 10pt; }",
    ".VXGrid :focus-visible, .VXSkip:focus-visible { outline: 2px solid #0B57D0; outline-offset: 1px; }",
};

// Style rules of the phone layout: the scroll box, then what a narrow screen changes.
constexpr std::string_view PhoneRules[] = {
    ".VXScroll { overflow: auto; max-width: calc(100vw - 24px); }",
    NarrowScreen,
    "  .VXScroll { max-height: 80vh; }",
    "  .VXScroll .VXHead { position: sticky; top: 0; z-index: 2; }",
    "  .VXScroll .VXFix { position: sticky; left: 0; z-index: 1; }",
    "  .VXScroll .VXHead.VXFix { z-index: 3; }",
    "  .VXToolbar, .VXToolbar > TBODY { display: block; }",
    "  .VXToolbar TR { display: flex; flex-wrap: wrap; align-items: center; }",
    "  .VXGrid INPUT[type=\"image\"], .VXGrid INPUT[type=\"checkbox\"] { min-width: 24px; min-height: 24px; "
    "object-fit: contain; }",
    "  .VXGrid SELECT, .VXGrid INPUT[type=\"text\"], .VXSkip { min-height: 24px; }",
    "}",
};

// N with a comma between groups of three digits: 2500 -> "2,500".
std::string Grouped(int N) {
    std::string digits = IntToStr(N < 0 ? -static_cast<long long>(N) : N);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return N < 0 ? "-" + digits : digits;
}

}  // namespace

namespace access {

const char* LayoutTable(const TVXHTMLGrid& Grid) {
    return Grid.AccessibleMarkup() ? " ROLE=\"presentation\"" : "";
}

const char* GlyphTable(const TVXHTMLGrid& Grid) {
    return Grid.AccessibleMarkup() ? " CLASS=\"VXGlyphs\" ROLE=\"presentation\"" : "";
}

const char* Decorative(const TVXHTMLGrid& Grid, bool Block) {
    if (!Grid.AccessibleMarkup()) return "";
    return Block ? " ALT=\"\" CLASS=\"VXPic\"" : " ALT=\"\"";
}

std::string Length(const TVXHTMLGrid& Grid, std::string_view Number) {
    std::string s(Number);
    if (Grid.AccessibleMarkup()) s += "px";
    return s;
}

std::string Label(const TVXHTMLGrid& Grid, std::string_view Text) {
    std::string s;
    if (Grid.AccessibleMarkup()) MarkupWriter(s) << " ARIA-LABEL=\"" << AsAttr(Text) << "\"";
    return s;
}

std::string HiddenButton(const TVXHTMLGrid& Grid, std::string_view Classic) {
    std::string s;
    if (Grid.AccessibleMarkup())
        MarkupWriter(s) << " ALT=\"" << Grid.AltUpdate() << "\" TABINDEX=\"-1\"";
    else
        s = Classic;
    return s;
}

std::string LabelOf(std::string_view Visible) {
    std::string_view s = Visible;
    while (!s.empty() && (s.back() == ':' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

std::string OuterTable(const TVXHTMLGrid& Grid) {
    if (!Grid.AccessibleMarkup() && !Grid.PhoneLayout()) return "";
    return std::string(" CLASS=\"VXGrid\"") + LayoutTable(Grid);
}

std::string CaptionCellOpening(const TVXHTMLGrid& Grid, const TVXColumn& Column, bool AsCell) {
    const bool access = Grid.AccessibleMarkup();
    const bool phone = Grid.PhoneLayout();
    if (!access && !phone) return "<TD HEIGHT=\"100%\">";
    std::string s = access ? (AsCell ? "<TH SCOPE=\"row\" HEIGHT=\"100%\"" : "<TH SCOPE=\"col\" HEIGHT=\"100%\"")
                           : "<TD HEIGHT=\"100%\"";
    if (access && !AsCell && Column.SortOrder() != soNone)
        s += Column.SortOrder() == soAscending ? " ARIA-SORT=\"ascending\"" : " ARIA-SORT=\"descending\"";
    if (phone) {
        // Headers stay at the top of the scroll box, the record-button column at its left.
        const bool fixedColumn = Column.ColNo() < Grid.FixedCols();
        if (!AsCell)
            s += fixedColumn ? " CLASS=\"VXHead VXFix\"" : " CLASS=\"VXHead\"";
        else if (fixedColumn)
            s += " CLASS=\"VXFix\"";
    }
    return s + ">";
}

const char* CaptionCellEnd(const TVXHTMLGrid& Grid) {
    return Grid.AccessibleMarkup() ? "</TH>" : "</TD>";
}

std::string SortButtonText(const TVXHTMLGrid& Grid, const TVXColumn& Column, const std::string& Alt) {
    if (!Grid.AccessibleMarkup() || Column.Caption().empty()) return Alt;
    return Column.Caption() + ": " + Alt;
}

std::string TableCaption(TVXHTMLGrid& Grid) {
    if (!Grid.AccessibleMarkup()) return "";
    std::string text = Grid.Header();
    const auto part = [&text](const std::string& Part) {
        if (!text.empty()) text += ", ";
        text += Part;
    };
    // Every sort key in priority order ("sorted by City ascending, Amount descending").
    std::string keys;
    for (const int sorted : Grid.SortKeyColumns()) {
        if (sorted < 0 || sorted >= Grid.ColCount()) continue;
        const TVXColumn& column = *Grid.Columns(sorted);
        keys += (keys.empty() ? "" : ", ") + column.Caption() + " " +
                (column.SortOrder() == soAscending ? Grid.TextAscending() : Grid.TextDescending());
    }
    if (!keys.empty()) part(Grid.TextSortedBy() + " " + keys);
    const int pages = PagesOf(Grid.GetTotalRowCount(), Grid.RowsPerPage());
    if (pages == 0)
        part(Grid.TextCaptionNoRecords());
    else
        part(Grid.TextCaptionPage() + " " + Grouped(Grid.Page()) + " " + Grid.TextCaptionOf() + " " +
             (Grid.CountEstimated() ? Grid.TextAbout() + " " : "") + Grouped(pages));
    std::string s;
    MarkupWriter(s) << "<CAPTION>" << text << "</CAPTION>";
    return s;
}

std::string FirstRecordId(const TVXHTMLGrid& Grid) {
    return Grid.Name() + "_first";
}

const char* ToolbarClass(const TVXHTMLGrid& Grid) {
    return Grid.PhoneLayout() || Grid.AccessibleMarkup() ? " VXToolbar" : "";
}

const char* ScrollBoxOpening(const TVXHTMLGrid& Grid) {
    return Grid.PhoneLayout() ? "<DIV CLASS=\"VXScroll\">" : "";
}

const char* ScrollBoxEnd(const TVXHTMLGrid& Grid) {
    return Grid.PhoneLayout() ? "</DIV>" : "";
}

void AddStyleRules(TVXHTMLGrid& Grid) {
    if ((!Grid.AccessibleMarkup() && !Grid.PhoneLayout()) || Grid.CSSComponent() == nullptr) return;
    TStringList& sheet = *Grid.CSSComponent()->GetCSS();
    // The rules of both switches go in once, whichever grid of the page has them.
    bool hasRules = false;
    std::set<std::string> sized;                               // classes that have their narrow-screen text size
    std::vector<std::pair<std::string, std::string>> classes;  // name, font-size
    for (int i = 0; i < sheet.Count(); ++i) {
        const std::string& line = sheet.Strings(i);
        if (line == RulesMarker) hasRules = true;
        if (line.rfind(TextSizeLine, 0) == 0) {
            for (std::size_t at = line.find(" .GS"); at != std::string::npos; at = line.find(" .GS", at + 1))
                sized.insert(line.substr(at + 2, line.find(' ', at + 2) - at - 2));
            continue;
        }
        // A composed class: ".GSn   { ... font-size: 8pt; ... }".
        if (line.rfind(".GS", 0) != 0) continue;
        const std::size_t gap = line.find("   ");
        const std::size_t size = line.find(" font-size: ");
        if (gap == std::string::npos || size == std::string::npos) continue;
        const std::size_t end = line.find(';', size);
        if (end == std::string::npos) continue;
        classes.emplace_back(line.substr(1, gap - 1), line.substr(size + 12, end - size - 12));
    }
    if (!hasRules) {
        sheet.Add(std::string(RulesMarker));
        if (Grid.AccessibleMarkup())
            for (std::string_view rule : AccessibleRules) sheet.Add(std::string(rule));
        if (Grid.PhoneLayout())
            for (std::string_view rule : PhoneRules) sheet.Add(std::string(rule));
    }
    if (!Grid.PhoneLayout()) return;
    std::string line;
    for (const auto& [name, size] : classes) {
        if (sized.count(name)) continue;
        line += " ." + name + " { font-size: max(12px, " + size + "); }";
    }
    if (!line.empty()) sheet.Add(std::string(NarrowScreen) + line + " }");
}

}  // namespace access

std::string TVXHTMLGrid::GetSkipLink() {
    if (!AccessibleMarkup() || !ShowRowNumber() || FixedCols() < 1 || ColCount() < 1 || !Columns(0)->Visible())
        return "";
    // The first row carries a record button unless it is the only row and a new record or a
    // calculation row.
    if (RowCount() < 1 || (RowCount() == 1 && (AddingRecord() || DoMadeSum() || DoMadeSA()))) return "";
    std::string s;
    MarkupWriter(s) << "<A HREF=\"#" << AsUrl(access::FirstRecordId(*this)) << "\" CLASS=\"VXSkip\">"
                    << TextSkipToRecords() << "</A>";
    return s;
}

}  // namespace vx
