// The grid's HTML property: assembles the whole fragment (title bar, toolbars, grid table with its
// two forms, edit bar, detail grid) line by line into the grid's HTML list.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/CaptionMemo.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"
#include "vxgrid/render/PageCells.h"
#include "vxgrid/render/PageWriter.h"
#include "vxgrid/render/ReadableValues.h"

namespace vx {

namespace {

// What an edit page's data form carries besides the grid's controls, each behind a switch that
// is off by default:
//  - ProtectRecords: for each row offered for editing, its record's key and fingerprint;
//  - EnterSaves: an invisible update button at the start of the first row's first cell, so that
//    Enter pressed in an edit control presses it (a browser submits a form with its first
//    button) and never Add, Delete or a record button. It must come after the grid's hidden
//    fields in the page, or its coordinates would be posted outside the grid's section: a
//    button written between table rows is moved in front of the table by the browser.
void AddRecordKeys(TVXHTMLGrid& Grid, PageWriter& Page) {
    if (!Grid.ProtectRecords() || Grid.AddingRecord()) return;
    const int lastRow = Grid.RowCount() - 1;
    const bool calcLast = Grid.DoMadeSum() || Grid.DoMadeSA();
    for (int r = 0; r <= lastRow; ++r) {
        const TVXRow* row = Grid.Rows(r);
        if (row->Identity().empty() || row->RecNo() < 0 || (calcLast && r == lastRow)) continue;
        if (Grid.EditStyle() == CurrentRow && row->RecNo() != Grid.RecNo()) continue;
        MarkupWriter(Page.Out()) << "<INPUT TYPE=\"HIDDEN\" NAME=\"" << fields::GRecKey << row->RecNo() << "\" VALUE=\""
                                 << AsAttr(row->Identity()) << "\">";
        Page.EndEntry();
    }
}

std::string WithEnterButton(TVXHTMLGrid& Grid, std::string RowHtml) {
    const std::size_t cell = RowHtml.find("<TD");
    const std::size_t open = cell == std::string::npos ? cell : RowHtml.find('>', cell);
    if (open == std::string::npos) return RowHtml;
    std::string button;
    MarkupWriter(button) << "<INPUT TYPE=\"IMAGE\" NAME=\"" << fields::GUPDATE << "\" SRC=\"" << AsUrl(Grid.ImagesURL())
                         << "Gt.gif\" BORDER=\"0\" WIDTH=\"0\" HEIGHT=\"0\""
                         << AsMarkup(access::HiddenButton(Grid, " ALT=\"\"")) << ">";
    return RowHtml.insert(open + 1, button);
}

// Room in Page for Rows more rows of about RowBytes each, within a bound, so that a page of many
// rows grows once; a wrong guess costs a reallocation, as it would without one.
void ReserveRows(std::string& Page, std::size_t RowBytes, int Rows) {
    constexpr std::size_t most = 16u << 20;
    if (Rows <= 0 || RowBytes == 0 || RowBytes > most / static_cast<std::size_t>(Rows)) return;
    Page.reserve(Page.size() + (RowBytes + RowBytes / 8) * static_cast<std::size_t>(Rows) + 4096);
}

// About what a grid's page comes to (a row of cells is some 250 bytes a column, a toolbar some
// 8 kB), with the page of its detail grid that is appended to it, so that the text is not copied
// over and over as it grows.
std::size_t PageBytes(const TVXHTMLGrid& Grid) {
    std::size_t bytes = 0;
    const TVXHTMLGrid* g = &Grid;
    for (int depth = 0; g != nullptr && depth < 4; ++depth, g = g->DetailGrid()) {
        bytes += 8192 + static_cast<std::size_t>(std::max(g->RowCount(), 0)) * (std::max(g->ColCount(), 0) + 1) * 256;
        if (g->ShowTopToolBar()) bytes += 8192;
        if (g->ShowBottomToolBar()) bytes += 8192;
    }
    return bytes;
}

// True when any grid up the master chain is adding a record. A chain that loops back is walked
// only once.
bool UnderAddingMaster(const TVXHTMLGrid* Grid) {
    std::unordered_set<const TVXHTMLGrid*> seen{Grid};
    for (const TVXHTMLGrid* m = Grid->MasterGrid(); m != nullptr && seen.insert(m).second; m = m->MasterGrid())
        if (m->AddingRecord()) return true;
    return false;
}

// Marks a grid as being built for the time of one build.
class BuildScope {
public:
    explicit BuildScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~BuildScope() { FFlag = false; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    bool& FFlag;
};

}  // namespace

// Building the fragment, in this order (each step adds to the HTML list):
//  1. Clear the list; take the page identifier from the TVXCSS when the grid has none.
//  2. Under an adding master, switch off toolbars, sort buttons, selection and edit mode for good.
//  3. Script (edit mode, no master), anchor, image preload list (no master), outer table, title
//     bar between OnBeforeAddHeader and OnAfterAddHeader, bevel line, error box.
//  4. Top toolbar (GetToolbar), between OnBeforeAddToobar and OnAfterAddToobar.
//  5. Grid table: the column-selection form with OnAddHiddenVariables, the vertical toolbar with
//     OnAddPlugin and the header row; then the data form with the state block and the rows.
//  6. Edit bar inside the still open data form (edit mode), else a bevel line.
//  7. Bottom toolbar, the detail grid's fragment, the closing of the outer table.
//  8. After OnAfterHTMLGeneration, every byte that is not valid UTF-8 becomes U+FFFD.
// Reading HTML from an event handler during the build returns the list as it stands instead of
// starting a second build inside the first.
TStringList* TVXHTMLGrid::GetHTML() {
    if (!FBuildingHTML) BuildHTML();
    return HTMLList();
}

const std::string& TVXHTMLGrid::GetHTMLText() {
    if (!FBuildingHTML) BuildHTML();
    if (!FHTMLPending) FHTMLText = FHTML->Text();
    return FHTMLText;
}

TStringList* TVXHTMLGrid::HTMLList() const {
    if (FHTMLPending) MakeHTMLList();
    return FHTML.get();
}

void TVXHTMLGrid::MakeHTMLList() const {
    FHTMLPending = false;
    PageWriter::FillList(*FHTML, FHTMLText, FHTMLSplitTo, FHTMLEntryEnds);
    FHTMLText.clear();
    FHTMLEntryEnds.clear();
}

void TVXHTMLGrid::BuildHTML() {
    TStringList& html = *FHTML;
    BuildScope scope(FBuildingHTML);
    // The captions' shared parts, for this build alone.
    TCaptionMemo captions(ColCount());
    struct MemoScope {
        TCaptionMemo*& Slot;
        ~MemoScope() { Slot = nullptr; }
    } memoScope{FCaptionMemo};
    FCaptionMemo = &captions;

    FHTMLPending = false;
    html.Clear();
    PageWriter page;
    page.Reserve(PageBytes(*this));
    if (GUID().empty() && CSSComponent() != nullptr) SetGUID(CSSComponent()->GetGUID());

    std::string size;
    if (Width() > 0) size += " WIDTH=\"" + IntToStr(Width()) + (WidthPercent() ? "%" : "") + "\"";
    if (Height() > 0) size += " HEIGHT=\"" + IntToStr(Height()) + (HeightPercent() ? "%" : "") + "\"";

    const bool underAddingMaster = UnderAddingMaster(this);
    if (underAddingMaster) {
        for (int c = 0; c < ColCount(); ++c) Columns(c)->SetEditMode(false);
        SetShowTopToolBar(false);
        SetShowBottomToolBar(false);
        SetShowVerticalToolbar(false);
        SetShowGlyphs(false);
        SetSelectable(false);
    }

    if (OnBeforeHTMLGeneration) page.Hook(html, [&] { OnBeforeHTMLGeneration(this, &html); });

    std::string titleClass;
    ComposeClass(HeaderFont(), HeaderFontStyle(), WordWrap(), HeaderHAlign(), "", TextIndent(), titleClass);

    // The writer escapes each value for its place; EndEntry ends the list entry it wrote.
    MarkupWriter w(page.Out());
    const auto add = [&] { page.EndEntry(); };

    // With the accessible markup the fragment begins with the link that skips to the first record.
    if (MasterGrid() == nullptr)
        if (const std::string skip = GetSkipLink(); !skip.empty()) page.Add(skip);
    if (MasterGrid() == nullptr && EditMode()) page.Add(GetJavaScript());
    w << "<A NAME=\"" << Name() << "\"></A>";
    add();
    if (CacheBitmaps() && MasterGrid() == nullptr) page.Add(GetCachedBitmaps());

    const std::string& img = ImagesURL();
    std::string bevel;
    MarkupWriter(bevel) << "<IMG SRC=\"" << AsUrl(img) << "GBevel.gif\" WIDTH=\"100%\" HEIGHT=\"9\""
                        << AsMarkup(access::Decorative(*this)) << ">";
    const std::string layout = access::LayoutTable(*this);

    page.Add("<TABLE BORDER=\"0\" CELLPADDING=\"1\" CELLSPACING=\"0\"" + size + access::OuterTable(*this) +
             "><TR><TD BGCOLOR=\"#" + ColorHex(Background()) + "\">");
    page.Add("<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\"" + layout + ">");
    page.Add("<TR><TD BGCOLOR=\"" + ColorHex(HeaderColor()) + "\" CLASS=\"" + titleClass + "\">");
    if (OnBeforeAddHeader) page.Hook(html, [&] { OnBeforeAddHeader(this, &html); });
    w << "&nbsp;" << Header() << "&nbsp;";
    add();
    if (OnAfterAddHeader) page.Hook(html, [&] { OnAfterAddHeader(this, &html); });
    page.Add("</TD></TR>");
    page.Add("</TABLE>");
    page.Add(bevel);

    if (ShowErrorBox() && CSSComponent() != nullptr && !CSSComponent()->ErrorText().empty())
        page.Add(GetErrorBox(CSSComponent()->ErrorText()));

    if (ShowTopToolBar()) {
        if (OnBeforeAddToobar) page.Hook(html, [&] { OnBeforeAddToobar(this, &html); });
        page.AppendLines(GetToolbar(true));
        if (OnAfterAddToobar) page.Hook(html, [&] { OnAfterAddToobar(this, &html); });
    }

    const std::string script = GetScriptName();
    // With the phone layout the grid table scrolls in a box of its own.
    if (const std::string box = access::ScrollBoxOpening(*this); !box.empty()) page.Add(box);
    page.Add("<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"1\" WIDTH=\"100%\" HEIGHT=\"100%\"" + layout + ">");
    page.Add("<TR>");
    page.Add(" <TD BGCOLOR=\"#" + ColorHex(BorderColor()) + "\">");
    page.Add("  <TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"" + IntToStr(BorderWidth()) +
             "\" WIDTH=\"100%\" HEIGHT=\"100%\">");
    if (const std::string caption = access::TableCaption(*this); !caption.empty()) page.Add(caption);

    // Column-selection form: the vertical toolbar, the sort buttons and selection boxes post here.
    const std::string method = FormMethod();
    // The filter rows stand under the captions, inside the vertical toolbar's span.
    const bool filterRows = FilterRow() && !underAddingMaster;
    w << "<FORM NAME=\"" << Name() << "_SELECTORS\" METHOD=\"" << method << "\" ACTION=\"" << AsUrl(script) << "#"
      << AsUrl(Name()) << "\">";
    add();
    if (OnAddHiddenVariables) page.Hook(html, [&] { OnAddHiddenVariables(this, &html); });
    page.Add("   <TR>");

    if (ShowVerticalToolbar()) {
        w << "<TD WIDTH=\"24\" ROWSPAN=\"" << RowCount() + 1 + (filterRows ? 2 : 0) << "\" BGCOLOR=\""
          << ColorHex(Background()) << "\" BACKGROUND=\"" << AsUrl(img) << "GBevelV.gif\" VALIGN=\"TOP\">";
        add();
        // The glyphs-on state travels as this form's own button, the selections as the captions' fields.
        page.Add(GetSettingsHV(std::string(fields::GSel) + ";" + fields::GGLYPHON, this));
        if (RowCount() > 0) {
            auto button = [&](const char* Field, const char* File, const std::string& Alt) {
                w << "<INPUT TYPE=\"IMAGE\"  NAME=\"" << AsMarkup(Field) << "\" SRC=\"" << AsUrl(img) << AsMarkup(File)
                  << "\" WIDTH=\"24\" HEIGHT=\"24\" BORDER=\"0\" ALT=\"" << Alt << "\"><BR>";
                add();
            };
            if (SortButtonsAllowed()) {
                if (ShowGlyphs())
                    button(fields::GGLYPHOFF, "GSortOff.gif", AltHideSortGlyphs());
                else
                    button(fields::GGLYPHON, "GSortOn.gif", AltShowSortGlyphs());
            }
            if (Selectable()) {
                if (ShowSelectors()) {
                    button(fields::GCHECKDO, "GCheck.gif", AltShowSelectedColumns());
                    button(fields::GCHECKOFF, "GCheckOff.gif", AltShowAllColumns());
                } else {
                    button(fields::GCHECKON, "GCheckOn.gif", AltSelectColumns());
                }
            }
            if (SortColumn() != -1) button(fields::GSORTOFF, "GRestoreSort.gif", AltClearSorting());
        }
        if (OnAddPlugin) page.Hook(html, [&] { OnAddPlugin(this, &html); });
        page.Add("</TD>");
    }

    // The first column never shows a selection box, so the column selection cannot hide it.
    for (int c = 0; c < ColCount(); ++c) {
        TVXColumn* column = Columns(c);
        if (!column->Visible()) continue;
        if (c == 0)
            page.Add(column->GetHTML(TVXColumn::CaptionOff{true, readable::SortsNothing(*this, c)}));
        else
            page.Add(column->GetHTML());
    }
    page.Add("</FORM>");
    page.Add("   </TR>");
    if (filterRows) {
        // One entry for each of its lines, as the rows around them are written.
        const std::string rows = GetFilterRows();
        for (std::size_t from = 0; from < rows.size();) {
            const std::size_t end = rows.find(HtmlLineEnd, from);
            page.Add(std::string_view(rows).substr(from, end - from));
            from = end == std::string::npos ? rows.size() : end + 2;
        }
    }

    // Data form: edit controls, record buttons and the edit bar post here.
    w << "<FORM NAME=\"" << Name() << "_TABLE\" METHOD=\"";
    if (QueryString().empty())
        w << method << "\" ACTION=\"" << AsUrl(script);
    else  // a form sent with GET would drop the query of its action: this one stays on POST
        w << "POST\" ACTION=\"" << AsUrl(script) << "?" << AsUrl(QueryString());
    w << "#" << AsUrl(Name()) << "\">";
    add();
    page.Add(GetSettingsHV("", this));
    if (AddingRecord() && EditMode() && !AddToken().empty()) {
        std::string token;
        MarkupWriter(token) << "<INPUT TYPE=\"HIDDEN\" NAME=\"" << fields::GADDTOKEN << "\" VALUE=\""
                            << AsAttr(AddToken()) << "\">";
        page.Add(token);
    }
    if (EditMode() && !underAddingMaster) AddRecordKeys(*this, page);
    if (!underAddingMaster) {
        // Without cell and row events the rows are written into the page where they stand.
        std::optional<PageCells> cells;
        if (PageCells::Applies(*this)) cells.emplace(*this);
        for (int r = 0; r < RowCount(); ++r) {
            if (r == 0 && EnterSaves() && EditMode()) {
                page.Add(WithEnterButton(*this, Rows(r)->GetHTML()));
            } else if (cells) {
                const std::size_t before = page.Out().size();
                Rows(r)->AppendHTML(page.Out(), *cells);
                page.EndEntry();
                // Rows are mostly alike: room for the rest, as long as the first, is made once
                // rather than by doubling the page again and again.
                if (r <= 1) ReserveRows(page.Out(), page.Out().size() - before, RowCount() - r - 1);
            } else {
                page.Add(Rows(r)->GetHTML());
            }
        }
    }
    page.Add("  </TABLE>");
    page.Add(" </TD>");
    if (!EditMode()) page.Add("</FORM>");
    page.Add("</TR>");
    page.Add("</TABLE>");
    if (const std::string box = access::ScrollBoxEnd(*this); !box.empty()) page.Add(box);

    if (EditMode()) {
        const bool special = AddingRecord() || DoMadeSum() || DoMadeSA();
        const bool hasRows = RowCount() >= 1;
        std::string buttons;
        MarkupWriter b(buttons);
        auto button = [&](bool Active, const char* Field, const char* File, const std::string& Alt, bool Confirm) {
            if (Active)
                b << "<INPUT TYPE=\"IMAGE\" NAME=\"" << AsMarkup(Field) << "\" SRC=\"";
            else
                b << "<IMG SRC=\"";
            b << AsUrl(img) << AsMarkup(File) << "\" WIDTH=\"24\" HEIGHT=\"24\" BORDER=\"0\" ALT=\"" << Alt;
            b << (Active && Confirm ? AsMarkup("\" onClick=\"return CanDelete();\">") : AsMarkup("\">"));
        };
        button(!AddingRecord(), fields::GADD, "GAddRow.gif", AltAddRecord(), false);
        button(hasRows && !special, fields::GDEL, "GDelRow.gif", AltDeleteRecord(), true);
        button(hasRows, fields::GUPDATE, "GUpdate.gif", AltUpdate(), false);
        button(hasRows && special, fields::GCANCEL, "GCancel.gif", AltCancelUpdate(), false);

        // Doubled in 64 bits: any border width a file or a program sets has a double.
        page.Add("<TABLE BORDER=\"0\" CELLPADDING=\"" + std::to_string(2LL * BorderWidth()) +
                 "\" CELLSPACING=\"0\" WIDTH=\"100%\"" + layout + ">");
        page.Add("<TR>");
        w << "<TD BACKGROUND=\"" << AsUrl(img) << "GBevel.gif\">";
        add();
        if (AddingRecord())
            page.Add("<INPUT TYPE=\"HIDDEN\" NAME=\"" + std::string(fields::GUPDATEADD) + "\" VALUE=\"1\">");
        const EscapedValue picture = AsMarkup(access::Decorative(*this, false));
        w << "<IMG SRC=\"" << AsUrl(img) << "GUbar.gif\" WIDTH=\"96\" HEIGHT=\"24\" BORDER=\"0\"" << picture << ">"
          << AsMarkup(buttons);
        add();
        page.Add("</TD>");
        w << "<TD BACKGROUND=\"" << AsUrl(img) << "GBevel.gif\" ALIGN=\"RIGHT\">";
        add();
        w << AsMarkup(buttons) << "<IMG SRC=\"" << AsUrl(img) << "GUbarR.gif\" WIDTH=\"96\" HEIGHT=\"24\" BORDER=\"0\""
          << picture << ">";
        add();
        page.Add("</TD>");
        if (OnAddHiddenVariables) page.Hook(html, [&] { OnAddHiddenVariables(this, &html); });
        page.Add("</FORM>");
        page.Add("</TR>");
        page.Add("</TABLE>");
    } else {
        page.Add(bevel);
    }

    if (ShowBottomToolBar()) {
        if (OnBeforeAddToobar) page.Hook(html, [&] { OnBeforeAddToobar(this, &html); });
        page.AppendLines(GetToolbar(false));
        if (OnAfterAddToobar) page.Hook(html, [&] { OnAfterAddToobar(this, &html); });
    }
    if (TVXHTMLGrid* detail = DetailGrid(); detail != nullptr) {
        // The detail's text before its split point is known to hold no lone line break.
        const std::string& text = detail->GetHTMLText();
        page.AppendLines(text, detail->FHTMLPending ? detail->FHTMLSplitTo : 0);
    }
    page.Add("</TD></TR></TABLE>");
    access::AddStyleRules(*this);

    if (OnAfterHTMLGeneration) page.Hook(html, [&] { OnAfterHTMLGeneration(this, &html); });
    // Text from a source may hold bytes that are not UTF-8 (an SQLite file written in another
    // encoding, cells set in code); the page shows each as U+FFFD rather than sending them.
    // The list is made when it is read; a host that sends the text never needs it.
    if (IsValidUtf8(page.Text())) {
        page.MoveTo(FHTMLText, FHTMLEntryEnds, FHTMLSplitTo);
        FHTMLPending = true;
        return;
    }
    page.ToList(html);
    for (int i = 0; i < html.Count(); ++i)
        if (!IsValidUtf8(html.Strings(i))) html.SetStrings(i, Utf8Sanitize(html.Strings(i)));
}

// Writing HTML: one change notification for the whole copy.
void TVXHTMLGrid::SetHTML(const TStringList* Value) {
    if (Value == HTMLList()) return;
    FHTML->BeginUpdate();
    try {
        FHTML->Clear();
        if (Value != nullptr)
            for (int i = 0; i < Value->Count(); ++i) FHTML->AddObject(Value->Strings(i), Value->Objects(i));
    } catch (...) {
        FHTML->EndUpdate();
        throw;
    }
    FHTML->EndUpdate();
}

}  // namespace vx
