// Cell markup: a cell becomes one table cell, drawn as a caption, as text or as an edit control.
#include "vxgrid/model/VXField.h"

#include <algorithm>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"
#include "vxgrid/render/PageCells.h"
#include "vxgrid/render/ReadableValues.h"

namespace vx {

namespace {

// Data text as it goes into the page; hosts that keep markup in their values switch escaping off.
std::string DataText(const TVXHTMLGrid* Grid, const std::string& Text) {
    return EscapeFor(Grid->EscapeValues() ? Esc::Text : Esc::Markup, Text);
}

// The cell's alignment attributes, appended to Out.
void AppendAlignAttributes(std::string& Out, HAlignment H, VAlignment V) {
    switch (H) {
        case alCenter:
            Out += " ALIGN=\"CENTER\"";
            break;
        case alRight:
            Out += " ALIGN=\"RIGHT\"";
            break;
        case alJustify:
            Out += " ALIGN=\"JUSTIFY\"";
            break;
        case alLeft:
        case alChar:
            break;
    }
    switch (V) {
        case alTop:
            Out += " VALIGN=\"TOP\"";
            break;
        case alBottom:
            Out += " VALIGN=\"BOTTOM\"";
            break;
        case alBaseline:
            Out += " VALIGN=\"BASELINE\"";
            break;
        case alMiddle:
            break;
    }
}

}  // namespace

void AppendCellOpening(std::string& Out, const CellOpening& Look, const std::string& Class) {
    // Generated parts go in as they are.
    MarkupWriter w(Out);
    w << "<TD";
    if (Look.Width >= 0) w << " WIDTH=\"" << Look.Width << "\"";
    if (Look.Height >= 0) w << " HEIGHT=\"" << Look.Height << "\"";
    if (Look.RGB >= 0) {
        w << " BGCOLOR=\"";
        AppendHexRGB(Out, Look.RGB);
        w << "\"";
    }
    w << " CLASS=\"" << AsMarkup(Class) << "\"";
    AppendAlignAttributes(Out, Look.HAlign, Look.VAlign);
    w << ">";
}

std::string TVXHTMLGrid::ProcessLine(const std::string& S, bool WordWrap) {
    const std::string with = WordWrap ? "<BR>" : " ";
    std::string out;
    out.reserve(S.size());
    std::size_t from = 0;
    for (std::size_t at; (at = S.find("\r\n", from)) != std::string::npos; from = at + 2) {
        out.append(S, from, at - from);
        out += with;
    }
    out.append(S, from, std::string::npos);
    return out;
}

// A cell asked for its markup alone finds its own position: the first place in the matrix that
// holds it.
std::string TVXField::GetHTML() {
    const TPoint pos = FGrid->Matrix()->IndexOf(this);
    return GetHTMLAt(pos.X, pos.Y);
}

std::string TVXField::GetHTMLAt(int R, int C) {
    if (!FGrid->Columns(C)->Visible()) return "";
    const int recNo = FGrid->Rows(R)->RecNo();
    if (FGrid->OnProcessCellData) FGrid->OnProcessCellData(this, R, C, recNo, FValue);

    std::string html;
    Write(html, R, C, nullptr);
    if (FGrid->OnGetCellHTML) FGrid->OnGetCellHTML(this, FGrid, R, C, recNo, html);
    return html;
}

void TVXField::AppendHTML(std::string& Out, int ARow, int ACol, PageCells& Cells) {
    if (FGrid->Columns(ACol)->Visible()) Write(Out, ARow, ACol, &Cells);
}

// The cell's own markup (its style text goes into the sheet each time), else the generated one.
void TVXField::Write(std::string& Out, int ARow, int ACol, PageCells* Cells) {
    if (FHTML.empty()) {
        if (!Cells) Out.reserve(Out.size() + 128 + FValue.size());  // a page has room made for its rows
        AppendBuilt(Out, ARow, ACol, Cells);
    } else {
        Out += FHTML;
        if (!FCSS.empty() && FGrid->CSSComponent()) FGrid->CSSComponent()->GetCSS()->Add(FCSS);
    }
}

std::string TVXField::Build(int ARow, int ACol) {
    std::string s;
    s.reserve(128 + FValue.size());
    AppendBuilt(s, ARow, ACol, nullptr);
    return s;
}

void TVXField::AppendBuilt(std::string& s, int ARow, int ACol, PageCells* Cells) {
    TVXHTMLGrid* grid = FGrid;
    TVXRow* row = grid->Rows(ARow);
    TVXColumn* column = grid->Columns(ACol);
    const std::string& img = grid->ImagesURL();
    const int lastRow = grid->RowCount() - 1;
    const bool calcRow = (grid->DoMadeSum() || grid->DoMadeSA()) && ARow == lastRow;
    const bool currentRecord = row->RecNo() == grid->RecNo();

    if (ACol < grid->FixedCols() || ARow <= grid->FixedRows() - 2) {
        // Drawn as a caption without sort buttons or selection box; column 0 of a grid with row
        // numbers shows the record button in a cell of its own.
        TVXColumn::CaptionLook look;
        std::string marker;
        if (ACol == 0 && grid->ShowRowNumber()) {
            MarkupWriter w(marker);
            if (!calcRow) {
                // An invisible image button: the browser takes it as the form's default button
                // when Enter is pressed in an edit control.
                if (grid->UpdatByEnter() && ARow == 0 && grid->EditMode())
                    w << "<INPUT TYPE=\"IMAGE\" NAME=\"" << fields::GDUMMY << "\" SRC=\"" << AsUrl(img)
                      << "Gt.gif\" BORDER=\"0\" WIDTH=\"0\" HEIGHT=\"0\"" << AsMarkup(access::HiddenButton(*grid, ""))
                      << ">";
                const bool adding = grid->AddingRecord();
                if (adding && ARow == lastRow) {
                    w << "<IMG SRC=\"";
                } else {
                    w << "<INPUT TYPE=\"IMAGE\" NAME=\"" << fields::GRecNo << row->RecNo() << "\"";
                    // The skip link's target (GetSkipLink).
                    if (ARow == 0 && grid->AccessibleMarkup())
                        w << " ID=\"" << AsAttr(access::FirstRecordId(*grid)) << "\"";
                    w << " SRC=\"";
                }
                const bool current = adding ? ARow == lastRow : currentRecord;
                w << AsUrl(img) << AsMarkup(current ? "GCurrent.gif" : "GNone.gif")
                  << "\" BORDER=\"0\" WIDTH=\"12\" HEIGHT=\"12\" ALT=\""
                  << (current ? grid->AltCurrentRecord() : grid->AltGotoRecord()) << "\">";
            }
            look.Current = true;
            look.Marker = &marker;
        }
        column->AppendBuilt(s, FValue, false, true, look);
        return;
    }

    // Background: the cell's own colour, else the column stripe, else white; then the row colour.
    TColor background = FColor;
    if (background == clNone) {
        TColor stripe = ACol % 2 != 0 ? grid->OddColColor() : grid->EvenColColor();
        if (stripe != clNone) background = stripe;
    }
    if (background == clNone) background = clWhite;
    const TColor cellColor =
        currentRecord && row->Color() != clNone ? row->Color() : grid->MixColors(row->Color(), background);

    // While a record is added only its row (the last, whose RecNo is -1) takes input, whatever
    // the edit style: under CurrentRow it would otherwise match no current record and show no controls.
    const bool editable = grid->AddingRecord() ? ARow == lastRow : !(grid->EditStyle() == CurrentRow && !currentRecord);
    // A new detail record's link fields come from the master and are not typed.
    const std::vector<int>& linked = grid->NewRecordLinkFields();
    const bool linkField = grid->AddingRecord() && ARow == lastRow &&
                           std::find(linked.begin(), linked.end(), column->FieldIndex()) != linked.end();
    const bool control = editable && column->EditMode() && !column->ReadOnly() && !calcRow && !linkField;

    const HAlignment hAlign = readable::ShownHAlign(*grid, *column, FHAlign);
    std::string ownClass;
    const std::string& cls =
        grid->ComposeClass(&FFont, FFontStyle, column->WordWrap(), hAlign, column->AlignmentChar(),
                           control ? -1 : grid->TextIndent(), ownClass, Cells ? Cells->ClassOf(ACol) : nullptr);
    const CellOpening opening{FWidth, FHeight, cellColor != clNone ? grid->ColorToRGB(cellColor) : -1, hAlign, FVAlign};
    if (Cells)
        s += Cells->Opening(ACol, opening, cls);
    else
        AppendCellOpening(s, opening, cls);

    const TStringList* picks = column->PickList();
    const TStringList* values = column->ValueList();
    if (control) {
        const std::string name = fields::GCELL_ + IntToStr(row->RecNo()) + "_" + IntToStr(column->FieldIndex());
        // With the accessible markup a control is named after its column (the attribute ends the tag).
        const std::string label = access::Label(*grid, column->Caption());
        const std::string head = "NAME=\"" + name + "\" CLASS=\"" + cls + "\" STYLE=\"";
        const TColor fontColor = FFont.Color();
        if (picks->Count() > 0 && (!grid->AddingRecord() || column->LimitToPickList())) {
            s += "<SELECT " + head + grid->ComposeSTYLE("100%", "", "", fontColor, cellColor) + "\"" + label + ">";
            // A value list shorter than the pick list offers only the entries that have a value.
            const int n = std::min(picks->Count(), values->Count());
            for (int i = 0; i < n; ++i) {
                const std::string& value = values->Strings(i);
                s += "<OPTION VALUE=\"" + DataText(grid, value) + "\"";
                if (value == FValue) s += " SELECTED";
                s += ">" + DataText(grid, picks->Strings(i));
            }
            s += "</SELECT>";
        } else if (column->DataType() == ftBoolean) {
            s += "<INPUT TYPE=\"CHECKBOX\" " + head + grid->ComposeSTYLE("", "", "", fontColor, cellColor) + "\"";
            s += (FBoolValue ? " CHECKED" : "") + label + ">";
        } else if (column->DataType() == ftMemo) {
            s += "<TEXTAREA " + head + grid->ComposeSTYLE("100%", "100%", "", fontColor, cellColor) + "\"" + label +
                 ">" + DataText(grid, FValue) + "</TEXTAREA>";
        } else {
            s += "<INPUT TYPE=\"TEXT\" NAME=\"" + name + "\" VALUE=\"" + DataText(grid, FValue) + "\" CLASS=\"" + cls +
                 "\" STYLE=\"" + grid->ComposeSTYLE("100%", "100%", "", fontColor, cellColor) + "\"" + label + ">";
        }
    } else if (column->DataType() == ftBoolean && !calcRow) {
        MarkupWriter w(s);
        w << "<IMG SRC=\"" << AsUrl(img) << AsMarkup(FBoolValue ? "GTrue.gif" : "GFalse.gif")
          << "\" WIDTH=\"12\" HEIGHT=\"12\"";
        if (grid->AccessibleMarkup()) w << " ALT=\"" << (FBoolValue ? grid->TextYes() : grid->TextNo()) << "\"";
        w << ">";
    } else if (picks->Count() > 0 && !calcRow) {
        const int i = values->IndexOf(FValue);
        const std::string& shown = i >= 0 && i < picks->Count() ? picks->Strings(i) : FValue;
        s += grid->ProcessLine(DataText(grid, shown), column->WordWrap());
    } else {
        // A readable value (ReadableValues) is the stored one for text, so it is made only for
        // the types it changes.
        const bool shownOwn = grid->ReadableValues() && readable::ChangesValue(*column);
        const std::string shownValue = shownOwn ? readable::ShownValue(*grid, *column, FValue) : std::string();
        const std::string& value = shownOwn ? shownValue : FValue;
        if (value.find("\r\n") == std::string::npos) {
            // Escaping neither makes nor takes line breaks: without one the text goes in directly.
            MarkupWriter::Append(s, grid->EscapeValues() ? Esc::Text : Esc::Markup, value);
        } else {
            s += grid->ProcessLine(DataText(grid, value), column->WordWrap());
        }
    }
    s += "</TD>";
}

}  // namespace vx
