// The toolbars above and below the grid: paging, saving, printing and calculation buttons in a
// raised frame.
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/Paging.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

// One toolbar line: Indent spaces, the markup and a line end.
void AddLine(std::string& Out, int Indent, std::string_view Markup) {
    Out.append(static_cast<std::size_t>(Indent), ' ');
    AppendLine(Out, Markup);
}

// Everything one toolbar body needs, computed once per call.
struct ToolbarParts {
    std::string tc;               // toolbar colour as RRGGBB
    std::string cls;              // class of the toolbar font
    std::string images;           // ImagesURL
    bool TodaysFormats = false;   // the save box offers CSV and .xlsx too
    bool SaveRowsChoice = false;  // a second box chooses the page or all rows
    std::string saveLabel;        // the save box's name (accessible markup), else ""
    std::string rowsLabel;        // the rows box's name (accessible markup), else ""

    std::string Cell(const std::string& Content) const { return "<TD BGCOLOR=\"#" + tc + "\">" + Content + "</TD>"; }
    // A cell holding a label between Before and After (both markup: spaces).
    std::string LabelCell(const char* Before, const std::string& Label, const char* After) const {
        std::string s;
        MarkupWriter(s) << "<TD BGCOLOR=\"#" << AsMarkup(tc) << "\">" << AsMarkup(Before) << Label << AsMarkup(After)
                        << "</TD>";
        return s;
    }
    // An image button in its cell; the calculation buttons write their attributes in another order.
    std::string ImageButtonCell(const char* Field, const char* File, const std::string& Alt, bool Calc = false) const {
        std::string s;
        MarkupWriter w(s);
        w << "<TD BGCOLOR=\"#" << AsMarkup(tc) << "\"><INPUT TYPE=\"IMAGE\" " << AsMarkup(Calc ? " NAME=\"" : "NAME=\"")
          << AsMarkup(Field) << "\"";
        if (!Calc) w << " BORDER=\"0\"";
        w << " SRC=\"" << AsUrl(images) << AsMarkup(File) << "\" WIDTH=\"24\" HEIGHT=\"24\"";
        if (Calc) w << " BORDER=\"0\"";
        w << " ALT=\"" << Alt << "\"></TD>";
        return s;
    }
    // Clicking it prints the browser's top window and cancels the submission.
    std::string PrintCell(const std::string& Alt) const {
        std::string s;
        MarkupWriter(s) << "<TD BGCOLOR=\"#" << AsMarkup(tc) << "\"><INPUT TYPE=\"IMAGE\" NAME=\"" << fields::GPRINT
                        << "\" BORDER=\"0\" SRC=\"" << AsUrl(images) << "GPrint.gif\" WIDTH=\"24\" HEIGHT=\"24\" ALT=\""
                        << Alt << "\" onclick=\"top.print();return false;\"></TD>";
        return s;
    }
    // The export choice always opens on Excel, whatever was saved last.
    void AddSaveBox(std::string& Out) const {
        AddLine(
            Out, 21,
            "<SELECT SIZE=\"1\" NAME=\"" + std::string(fields::GSave) + "\" CLASS=\"" + cls + "\"" + saveLabel + ">");
        AddLine(Out, 21, "<OPTION VALUE=\"XLS\" SELECTED>Excel");
        AddLine(Out, 21, "<OPTION VALUE=\"TXT\">Text");
        AddLine(Out, 21, "<OPTION VALUE=\"MDB\">Access");
        AddLine(Out, 21, "<OPTION VALUE=\"DBF\">dBase");
        AddLine(Out, 21, "<OPTION VALUE=\"DB\">Paradox");
        if (TodaysFormats) {
            AddLine(Out, 21, "<OPTION VALUE=\"CSV\">CSV");
            AddLine(Out, 21, "<OPTION VALUE=\"XLSX\">Excel (.xlsx)");
        }
        AddLine(Out, 21, "</SELECT>");
        if (SaveRowsChoice) {
            AddLine(Out, 21,
                    "<SELECT SIZE=\"1\" NAME=\"" + std::string(fields::GSaveRows) + "\" CLASS=\"" + cls + "\"" +
                        rowsLabel + ">");
            AddLine(Out, 21, "<OPTION VALUE=\"" + std::string(fields::SaveRowsPage) + "\" SELECTED>This page");
            AddLine(Out, 21, "<OPTION VALUE=\"" + std::string(fields::SaveRowsAll) + "\">All rows");
            AddLine(Out, 21, "</SELECT>");
        }
    }
};

// The page count under ReadableValues: a box that cannot be typed into (it changed nothing) and
// is left out of the Tab order, as wide as its digits.
std::string ReadablePageCount(const ToolbarParts& t, int Pages, const std::string& Label) {
    const std::string n = IntToStr(Pages);
    const std::string size = IntToStr(static_cast<long long>(n.size()));
    return "<INPUT TYPE=\"TEXT\" NAME=\"" + std::string(fields::GOf) + "\" SIZE=\"" + size + "\" VALUE=\"" + n +
           "\" CLASS=\"" + t.cls + "\" STYLE=\"width:" + IntToStr(static_cast<long long>(n.size()) + 1) +
           "ch\" READONLY TABINDEX=\"-1\"" + Label + ">";
}

}  // namespace

std::string TVXHTMLGrid::GetToolbar(bool Top) {
    std::string spacer;
    MarkupWriter(spacer) << "<IMG SRC=\"" << AsUrl(ImagesURL()) << "Gt.gif\" WIDTH=\"2\" HEIGHT=\"2\""
                         << AsMarkup(access::Decorative(*this)) << ">";
    const std::string layout = access::LayoutTable(*this);

    ToolbarParts t;
    t.tc = ColorHex(ToolbarColor());
    t.images = ImagesURL();
    t.TodaysFormats = TodaysFormats();
    t.SaveRowsChoice = SaveRowsChoice();
    t.saveLabel = access::Label(*this, TextSaveKind());
    t.rowsLabel = access::Label(*this, "Rows to download");
    ComposeClass(ToolbarFont(), ToolbarFontStyle(), WordWrap(), ToolbarHAlign(), "", -1, t.cls);

    std::string formLine;
    MarkupWriter(formLine) << "<FORM METHOD=\"" << AsMarkup(FormMethod()) << "\" ACTION=\"" << AsUrl(GetScriptName())
                           << "#" << AsUrl(Name()) << "\" NAME=\"" << AsMarkup(Top ? "TOOLBARTOP" : "TOOLBARBOTTOM")
                           << "\">";

    std::string body(HtmlLineEnd);
    // The cells both toolbars end with (saving, printing, the calculation rows) and the form's end,
    // at Indent; the paging toolbar sets the print button apart by one more cell.
    auto addSaveToEnd = [&](int Indent, bool PrintApart) {
        AddLine(body, Indent, t.LabelCell("&nbsp;&nbsp;", TextSaveAs(), "&nbsp;"));
        AddLine(body, Indent, "<TD BGCOLOR=\"#" + t.tc + "\">");
        t.AddSaveBox(body);
        AddLine(body, Indent, "</TD>");
        AddLine(body, Indent, t.ImageButtonCell(fields::GSAVEAS, "GSaveAs.gif", AltSave()));
        if (PrintApart) AddLine(body, Indent, t.Cell("&nbsp;"));
        AddLine(body, Indent, t.PrintCell(AltPrint()));
        AddLine(body, Indent, t.Cell("&nbsp;&nbsp;"));
        AddLine(body, Indent, t.ImageButtonCell(fields::GSUM, "GSum.gif", AltSum(), true));
        AddLine(body, Indent, t.ImageButtonCell(fields::GSA, "GSA.gif", AltSA(), true));
        AddLine(body, Indent, "</FORM>");
    };

    if (MasterGrid() != nullptr && SmallToolbar()) {
        // A detail grid's small toolbar: saving, printing and the calculation rows only.
        AddLine(body, 13,
                "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" CLASS=\"" + t.cls +
                    access::ToolbarClass(*this) + "\"" + layout + ">");
        AddLine(body, 14, "<TR>");
        AddLine(body, 16, formLine);
        AddLine(body, 17, GetSettingsHV("", this));
        addSaveToEnd(17, false);
        AddLine(body, 14, "</TR>");
        body.append(13, ' ');
        body += "</TABLE>";
    } else {
        const int pages = PagesOf(GetTotalRowCount(), RowsPerPage());
        AddLine(body, 13,
                "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" CLASS=\"" + t.cls +
                    access::ToolbarClass(*this) + "\"" + layout + ">");
        AddLine(body, 14, "<TR>");
        AddLine(body, 16, formLine);
        // The toolbar's own page box and rows field stand in for GPage and GRPP. The classic toolbar
        // carries no sort state; with KeepSort it does, so that its buttons keep the order.
        std::string exclusions = std::string(fields::GPage) + ";" + fields::GRPP;
        if (!KeepSort()) exclusions += std::string(";") + fields::GSort;
        AddLine(body, 16, GetSettingsHV(exclusions, this));
        if (OnAddToolbarHiddenVariables) OnAddToolbarHiddenVariables(this, body);
        AddLine(body, 16, t.Cell("&nbsp;"));
        AddLine(body, 16, t.ImageButtonCell(fields::GFIRST, "GFirstPage.gif", AltFirstPage()));
        AddLine(body, 16, t.ImageButtonCell(fields::GPREVIOUS, "GPrevPage.gif", AltPreviousPage()));
        // An empty grid under ReadableValues says so instead of page 0 of 0.
        const bool sayEmpty = ReadableValues() && pages == 0;
        if (sayEmpty) AddLine(body, 16, t.LabelCell("&nbsp;&nbsp;", TextNoRecords(), "&nbsp;&nbsp;"));
        if (!sayEmpty) {
            AddLine(body, 16, t.LabelCell("&nbsp;&nbsp;", TextPage(), "&nbsp;"));
            AddLine(body, 16, "<TD BGCOLOR=\"#" + t.tc + "\">");
            AddLine(body, 20,
                    "<SELECT SIZE=\"1\" NAME=\"" + std::string(fields::GPage) + "\" CLASS=\"" + t.cls + "\"" +
                        access::Label(*this, access::LabelOf(TextPage())) + ">");
            if (pages == 0) {
                AddLine(body, 21, "<OPTION VALUE=\"0\" SELECTED>0");
            } else {
                for (const int i : PageChoices(pages, Page(), MaxPageOptions())) {
                    const std::string n = IntToStr(i);
                    AddLine(body, 21, "<OPTION VALUE=\"" + n + (i == Page() ? "\" SELECTED>" : "\">") + n);
                }
            }
            AddLine(body, 20, "</SELECT>");
            // A box that lists only some pages: any page can be typed here. Left empty, it posts an
            // empty "GPage" after the box's, which the request reader passes over.
            if (MaxPageOptions() > 0 && pages > MaxPageOptions())
                AddLine(body, 20,
                        "<INPUT TYPE=\"TEXT\" NAME=\"" + std::string(fields::GPage) +
                            "\" VALUE=\"\" SIZE=\"5\" CLASS=\"" + t.cls +
                            "\" STYLE=\"width:" + access::Length(*this, "50") + "\" PLACEHOLDER=\"1-" +
                            IntToStr(pages) + "\"" + access::Label(*this, TextGoToPage()) + ">");
            AddLine(body, 16, "</TD>");
            // Under an estimate: "of: about" before the box.
            AddLine(body, 16,
                    t.LabelCell("&nbsp;&nbsp;", CountEstimated() ? TextOf() + " " + TextAbout() : TextOf(),
                                "&nbsp;&nbsp;"));
            AddLine(body, 16, "<TD BGCOLOR=\"#" + t.tc + "\">");
            if (ReadableValues())
                AddLine(body, 19, ReadablePageCount(t, pages, access::Label(*this, TextPageCount())));
            else
                AddLine(body, 19,
                        "<INPUT TYPE=\"TEXT\" NAME=\"" + std::string(fields::GOf) + "\" SIZE=\"3\" VALUE=\"" +
                            IntToStr(pages) + "\" CLASS=\"" + t.cls + "\" STYLE=\"width:" +
                            access::Length(*this, "30") + "\"" + access::Label(*this, TextPageCount()) + ">");
            AddLine(body, 16, "</TD>");
        }
        AddLine(body, 16, t.LabelCell("&nbsp;&nbsp;", TextRows(), "&nbsp;"));
        AddLine(body, 16,
                t.Cell("<INPUT TYPE=\"TEXT\" NAME=\"" + std::string(fields::GRPP) + "\" VALUE=\"" +
                       IntToStr(RowsPerPage()) + "\" SIZE=\"3\" CLASS=\"" + t.cls + "\" STYLE=\"width:" +
                       access::Length(*this, "30") + "\"" + access::Label(*this, TextRowsPerPage()) + ">"));
        AddLine(body, 16, t.Cell("&nbsp;&nbsp;"));
        AddLine(body, 16, t.ImageButtonCell(fields::GOK, "GOk.gif", AltOK()));
        AddLine(body, 16, t.Cell("&nbsp;&nbsp;"));
        AddLine(body, 16, t.ImageButtonCell(fields::GNEXT, "GNextPage.gif", AltNextPage()));
        AddLine(body, 16, t.ImageButtonCell(fields::GLAST, "GLastPage.gif", AltLastPage()));
        addSaveToEnd(16, true);
        AddLine(body, 13, "</TR>");
        body.append(12, ' ');
        body += "</TABLE>";
    }

    // The raised frame: lighter top and left edges, darker right and bottom edges.
    const TColor bg = Background();
    const std::string l47 = ColorHex(AddBrigthness(bg, 47));
    const std::string l32 = ColorHex(AddBrigthness(bg, 32));
    const std::string d32 = ColorHex(AddBrigthness(bg, -32));
    const std::string d80 = ColorHex(AddBrigthness(bg, -80));

    std::string out;
    // A top or bottom edge row: a corner, the edge, the other corner. The top row has always
    // written two blanks before its right corner's HEIGHT.
    auto edgeRow = [&](const std::string& Left, const std::string& Edge, const std::string& Right,
                       const char* CornerGap) {
        AddLine(out, 11, "<TR>");
        AddLine(out, 13, "<TD WIDTH=\"2\" HEIGHT=\"2\" BGCOLOR=\"#" + Left + "\">" + spacer + "</TD>");
        AddLine(out, 13, "<TD HEIGHT=\"2\" BGCOLOR=\"#" + Edge + "\"></TD>");
        AddLine(
            out, 13,
            "<TD WIDTH=\"2\"" + std::string(CornerGap) + "HEIGHT=\"2\" BGCOLOR=\"#" + Right + "\">" + spacer + "</TD>");
        AddLine(out, 11, "</TR>");
    };
    AddLine(out, 6, "<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"" + layout + ">");
    AddLine(out, 7, "<TR><TD>");
    AddLine(out, 8, "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"" + layout + ">");
    edgeRow(l47, l32, d32, "  ");
    AddLine(out, 11, "<TR>");
    AddLine(out, 13, "<TD WIDTH=\"2\" BGCOLOR=\"#" + l47 + "\"></TD>");
    AddLine(out, 13, "<TD BGCOLOR=\"#" + ColorHex(bg) + "\">" + body + "</TD>");
    AddLine(out, 13, "<TD WIDTH=\"2\" BGCOLOR=\"#" + d80 + "\"></TD>");
    AddLine(out, 11, "</TR>");
    edgeRow(d32, d80, d80, " ");
    AddLine(out, 8, "</TABLE>");
    AddLine(out, 7, "</TD></TR>");
    AddLine(out, 6, "</TABLE>");
    return out;
}

}  // namespace vx
