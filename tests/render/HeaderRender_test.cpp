// Column captions, the sort-button pair and whole rows.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <string>

#include "Golden.h"
#include "SheetGrid.h"

namespace vx {
namespace {

using golden::ExpectGolden;

// Renders captions, sort buttons and rows of small grids and compares the markup with exact texts,
// with counts of its pieces or with golden files. Page supplies a grid of the wanted shape with
// its own style sheet, so class numbering starts afresh in each one. Rendering a row also stores
// the colour chosen for it, so the row tests call GetHTML before they read that colour. Own markup
// and event handlers are tried last in their tests, because own markup replaces what the grid
// would have built.
struct Page : rendertest::SheetGrid {
    Page(int Rows = 1, int Cols = 3) : SheetGrid(Rows, Cols) {}
};

// Moves on by one character after a match, so overlapping matches would count too. Searching for
// "<TD" finds opening cells only, since a closing tag has a slash after the bracket.
int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(GlyphRenderTest, DefaultPair) {
    Page p;
    p.grid.SetImagesURL("images/");
    // The button names end in the column's index, here 2, and the images address is put before
    // each file name as it stands, so it needs its own slash.
    EXPECT_EQ(p.grid.Columns(2)->Glyph()->GetHTML(),
              "<TABLE BORDER=\"0\" WIDTH=\"100%\" HEIGHT=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD>"
              "<INPUT TYPE=\"IMAGE\" NAME=\"GSortASC_2\" SRC=\"images/GAsc.gif\" BORDER=\"0\" WIDTH=\"16\" "
              "HEIGHT=\"12\" ALIGN=\"MIDDLE\" ALT=\"Sort ascending\"></TD><TD><INPUT TYPE=\"IMAGE\" "
              "NAME=\"GSortDESC_2\" SRC=\"images/GDesc.gif\" BORDER=\"0\" WIDTH=\"16\" HEIGHT=\"12\" "
              "ALIGN=\"MIDDLE\" ALT=\"Sort descending\"></TD></TR></TABLE>");
}

TEST(GlyphRenderTest, OptionalSizesAlignmentAndOwnMarkup) {
    Page p;
    TVXGlyph* g = p.grid.Columns(1)->Glyph();
    // A size of -1 leaves the attribute out, while an alignment of alBaseline keeps the attribute
    // but empties it. The descending button is changed separately, to show that the two halves
    // share no settings.
    g->SetWidthASC(-1);
    g->SetHeightASC(-1);
    g->SetAlignASC(alBaseline);
    g->SetBorderDSC(2);
    g->SetAlignDSC(alTop);
    g->SetURLDSC("GDescA.gif");
    std::string html = g->GetHTML();
    EXPECT_NE(html.find("<INPUT TYPE=\"IMAGE\" NAME=\"GSortASC_1\" SRC=\"GAsc.gif\" BORDER=\"0\" ALIGN=\"\" "
                        "ALT=\"Sort ascending\">"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<INPUT TYPE=\"IMAGE\" NAME=\"GSortDESC_1\" SRC=\"GDescA.gif\" BORDER=\"2\" WIDTH=\"16\" "
                        "HEIGHT=\"12\" ALIGN=\"TOP\" ALT=\"Sort descending\">"),
              std::string::npos)
        << html;
    // Own markup replaces the whole button table, whatever sizes and addresses were set before.
    g->SetHTML("<B>sort</B>");
    EXPECT_EQ(g->GetHTML(), "<B>sort</B>");
}

// Column 1 of a default grid: bevelled, a hidden GSel field, sort buttons.
TEST(CaptionRenderTest, DefaultCaption) {
    Page p;
    p.grid.Columns(1)->SetCaption("Name");
    ExpectGolden("caption_default", p.grid.Columns(1)->GetHTML());
    // Rendering the caption has a side effect: it adds its class to the shared sheet, one line for
    // this caption.
    EXPECT_EQ(p.css.GetCSS()->Count(), 1);
}

TEST(CaptionRenderTest, BevelColours) {
    Page p;
    std::string html = p.grid.Columns(1)->GetHTML();
    // Shade texts of the default caption colour, each in its place.
    EXPECT_EQ(Count(html, "BGCOLOR=\"#FFFFF7\""), 2);  // top-left corner, left edge
    // The bevel shades are the caption colour D4D0C8 with a fixed step added to each channel: +32
    // gives F4F0E8, -32 gives B4B0A8 and -80 gives 848078. The lightest, FFFFF7, is +47 with red
    // clamped at FF.
    EXPECT_EQ(Count(html, "BGCOLOR=\"#F4F0E8\""), 2);  // top edges
    EXPECT_EQ(Count(html, "BGCOLOR=\"#B4B0A8\""), 2);  // top-right and bottom-left corners
    EXPECT_EQ(Count(html, "BGCOLOR=\"#D4D0C8\""), 2);  // caption and sort-button cells
    EXPECT_EQ(Count(html, "BGCOLOR=\"#848078\""), 4);  // right edge, bottom edges, corner
}

TEST(CaptionRenderTest, OptionalCells) {
    // The cell counts follow from the default of 15. The selection box adds three; leaving out the
    // sort buttons takes away the two cells of their table and three of the caption's own. The
    // hidden field has no cell to itself, so a column that is not selectable still has 15.
    struct Case {
        const char* what;
        bool selector, glyph, selectable;
        int rows;
        int cells;  // TD elements of the caption table
        int hiddenSel, boxSel, glyphButtons;
    } cases[] = {
        {"default", false, true, true, 1, 15, 1, 0, 2},  // 13 + the two of the button table
        {"selection box", true, true, true, 1, 18, 0, 1, 2},
        {"no sort buttons", false, false, true, 1, 10, 1, 0, 0},
        {"not selectable", false, true, false, 1, 15, 0, 0, 2},
        {"no rows: empty sort-button cell", false, true, true, 0, 13, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new page for each case keeps the settings of one from reaching the next.
        Page p(c.rows);
        TVXColumn* col = p.grid.Columns(1);
        p.grid.SetSelectable(c.selectable);
        col->SetSelectable(c.selectable);
        col->SetShowSelector(c.selector);
        col->SetShowGlyph(c.glyph);
        std::string html = col->GetHTML();
        EXPECT_EQ(Count(html, "<TD"), c.cells) << c.what;
        EXPECT_EQ(Count(html, "<INPUT TYPE=\"HIDDEN\" NAME=\"GSel\" VALUE=1>"), c.hiddenSel) << c.what;
        EXPECT_EQ(Count(html, "<INPUT TYPE=\"CHECKBOX\" NAME=\"GSel\" VALUE=1 CHECKED>"), c.boxSel) << c.what;
        // The common start of both button names is counted, so a full pair gives 2.
        EXPECT_EQ(Count(html, "NAME=\"GSort"), c.glyphButtons) << c.what;
        // With no rows to sort, the sort-button cell stays in place, in the caption colour but
        // without the button table: 15 less 2 is 13.
        if (c.glyph && c.rows == 0) {
            EXPECT_NE(html.find("<TD WIDTH=\"34\" BGCOLOR=\"#D4D0C8\"></TD>"), std::string::npos);
        }
    }
}

// Without a fixed caption row, the captions right of the fixed columns are flat in their colour.
TEST(CaptionRenderTest, FlatCaptions) {
    Page p;
    p.grid.SetFixedRows(0);
    p.grid.Columns(2)->SetColor(clRed);
    std::string fixed = p.grid.Columns(0)->GetHTML();
    std::string plain = p.grid.Columns(1)->GetHTML();
    std::string red = p.grid.Columns(2)->GetHTML();
    EXPECT_EQ(Count(fixed, "BGCOLOR=\"#FFFFF7\""), 2);
    // Twelve is the number of coloured cells in the bevelled caption, 2 + 2 + 2 + 2 + 4, so a flat
    // caption keeps the same cells and gives them one colour.
    EXPECT_EQ(Count(plain, "BGCOLOR=\"#FFFFFF\""), 12);
    EXPECT_EQ(Count(red, "BGCOLOR=\"#FF0000\""), 12);
}

TEST(CaptionRenderTest, CaptionTextOwnMarkupAndEvent) {
    Page p;
    TVXColumn* col = p.grid.Columns(1);
    // A line break in the caption becomes a space, or a BR once wrapping is on. That BR is markup
    // of the grid's own and must not be escaped along with the text around it.
    col->SetCaption("A & B <i>\r\nnext");
    EXPECT_NE(col->GetHTML().find(">&nbsp;A &amp; B &lt;i&gt; next&nbsp;&nbsp;</TD>"), std::string::npos);
    col->SetWordWrap(true);
    EXPECT_NE(col->GetHTML().find(">&nbsp;A &amp; B &lt;i&gt;<BR>next&nbsp;&nbsp;</TD>"), std::string::npos);
    // Without escaping the caption's own markup goes out as written, but the line break is still
    // turned into a BR.
    p.grid.SetEscapeValues(false);
    EXPECT_NE(col->GetHTML().find(">&nbsp;A & B <i><BR>next&nbsp;&nbsp;</TD>"), std::string::npos);

    col->SetHTML("<TD>own</TD>");
    // No column has the index -1, so a handler that is never called fails the check below.
    int seen = -1;
    p.grid.OnGetCaptionCellHTML = [&](TPersistent* Sender, TVXHTMLGrid* Grid, int ACol, std::string& HTML) {
        EXPECT_EQ(Sender, col);
        EXPECT_EQ(Grid, &p.grid);
        seen = ACol;
        HTML += "!";
    };
    // The handler receives the finished markup by reference, own markup included, and what it
    // leaves there is what GetHTML returns.
    EXPECT_EQ(col->GetHTML(), "<TD>own</TD>!");
    EXPECT_EQ(seen, 1);
}

TEST(RowRenderTest, RowColours) {
    // Being the current record wins over the odd-row colour, but only while row numbers are shown
    // and no record is being added; otherwise row 1 falls back to the odd colour.
    struct Case {
        const char* what;
        bool rowNumbers, adding;
        int recNo;  // RecNo of row 1; the grid's RecNo is 0
        TColor expected;
    } cases[] = {
        {"odd row", true, false, 5, 0x00ABCDEF},
        {"current row", true, false, 0, 0x00E0FFFF},
        {"current row without row numbers", false, false, 0, 0x00ABCDEF},
        {"current row while adding", true, true, 0, 0x00ABCDEF},
    };
    for (const Case& c : cases) {
        Page p(3);
        p.grid.StoreShowRowNumber(c.rowNumbers);
        p.grid.SetAddingRecord(c.adding);
        p.grid.SetOddRowColor(0x00ABCDEF);
        p.grid.Rows(1)->SetRecNo(c.recNo);
        // Called for its effect: the row's colour is settled during rendering and read on the next
        // line.
        p.grid.Rows(1)->GetHTML();
        EXPECT_EQ(p.grid.Rows(1)->Color(), c.expected) << c.what;
        EXPECT_EQ(p.grid.Cells(1, 1)->Color(), clNone) << c.what;  // a plain store
    }
    // An even row without an even colour keeps what it had, for example the sum row's colour.
    Page p(3);
    p.grid.Rows(2)->StoreColor(0x00C8FFC8);
    // Record 9 keeps row 2 from being the current record, whose colour would hide the one under
    // test.
    p.grid.Rows(2)->SetRecNo(9);
    p.grid.SetOddRowColor(0x00ABCDEF);
    p.grid.Rows(2)->GetHTML();
    EXPECT_EQ(p.grid.Rows(2)->Color(), 0x00C8FFC8);
}

// Row 1 of a grid with the row-number column, as the current record with mixed cell colours.
TEST(RowRenderTest, CurrentRowWithRecordButton) {
    Page p(2, 4);
    // Off and then on, so the second call is a real change whatever the grid started with.
    p.grid.SetShowRowNumber(false);
    p.grid.SetShowRowNumber(true);
    p.grid.SetEvenColColor(0x00C0C0C0);
    // Row 0 gets another record number, so that row 1 alone matches the grid's RecNo of 0.
    p.grid.Rows(0)->SetRecNo(3);
    p.grid.Rows(1)->SetRecNo(0);
    p.grid.Cells(1, 1)->SetValue("Smith");
    p.grid.Cells(1, 2)->SetValue("12");
    p.grid.Cells(1, 3)->SetColor(0x000000FF);
    ExpectGolden("row_current", p.grid.Rows(1)->GetHTML());
    // Not the current record any more: the odd-row colour is mixed into each cell's background.
    p.grid.Rows(1)->SetRecNo(5);
    // By the rule of MixColors, this red with the even-column grey 0x00C0C0C0 gives 0x006060E0:
    // 192 and 255 average 223.5, rounded to the even 224, and 192 and 0 average 96. The red cell
    // in column 3 stays red.
    p.grid.SetOddRowColor(0x000000FF);
    ExpectGolden("row_odd_mixed", p.grid.Rows(1)->GetHTML());
}

TEST(RowRenderTest, InvisibleOwnMarkupAndEvent) {
    Page p(3);
    p.grid.Rows(1)->SetVisible(false);
    EXPECT_EQ(p.grid.Rows(1)->GetHTML(), "");
    p.grid.Rows(1)->SetHTML("<TR><TD>own</TD></TR>");
    std::string args;
    p.grid.OnGetRowHTML = [&](TPersistent* Sender, TVXHTMLGrid*, int ARow, int ARecNo, std::string& HTML) {
        args = std::to_string(ARow) + "," + std::to_string(ARecNo) + "," + HTML;
        EXPECT_EQ(Sender, p.grid.Rows(ARow));
    };
    // Row 1 is still invisible here, yet its own markup reaches the handler: hiding a row empties
    // only the markup the grid would build.
    p.grid.Rows(1)->SetRecNo(41);
    p.grid.Rows(1)->GetHTML();
    EXPECT_EQ(args, "1,41,<TR><TD>own</TD></TR>");
    p.grid.OnGetRowHTML = nullptr;
    // Hidden columns leave no cell.
    p.grid.Columns(2)->SetVisible(false);
    // Row 2 is used because row 1 was hidden above.
    p.grid.Cells(2, 1)->SetValue("shown");
    p.grid.Cells(2, 2)->SetValue("hidden");
    std::string row = p.grid.Rows(2)->GetHTML();
    // With column 2 hidden, column 1 is the last cell, so the row must end directly after it.
    EXPECT_NE(row.find(">shown</TD></TR>"), std::string::npos) << row;
    EXPECT_EQ(row.find("hidden"), std::string::npos) << row;
}

// A page built again after a change to what its captions are made from shows the change, as a
// grid built once with it does: nothing a build made for its captions outlives it.
TEST(CaptionRenderTest, PageBuiltAgainAfterAChange) {
    struct Case {
        const char* what;
        void (*change)(TVXHTMLGrid&);
    } cases[] = {
        {"caption colour", [](TVXHTMLGrid& G) { G.Columns(1)->SetCaptionColor(clRed); }},
        {"images address", [](TVXHTMLGrid& G) { G.SetImagesURL("img/"); }},
        {"selection box", [](TVXHTMLGrid& G) { G.Columns(2)->SetShowSelector(true); }},
        {"sort buttons off", [](TVXHTMLGrid& G) { G.Columns(1)->SetShowGlyph(false); }},
        {"not selectable", [](TVXHTMLGrid& G) { G.SetSelectable(false); }},
        {"caption font style", [](TVXHTMLGrid& G) { G.Columns(1)->SetCaptionFontStyle(fsSerif); }},
        {"fixed cells' caption colour", [](TVXHTMLGrid& G) { G.Columns(0)->SetCaptionColor(clBlue); }},
    };
    const auto shaped = [](Page& P) {
        P.grid.SetGUID("G");
        P.grid.SetShowRowNumber(true);  // the rows' first cells are drawn as captions
        for (int r = 0; r < P.grid.RowCount(); ++r) P.grid.Rows(r)->SetRecNo(r);
    };
    for (const Case& c : cases) {
        Page again(3), once(3);
        shaped(again);
        shaped(once);
        const std::string before = again.grid.GetHTMLText();
        c.change(again.grid);
        c.change(once.grid);
        const std::string after = again.grid.GetHTMLText();
        // Pages are long: compared without printing them.
        EXPECT_TRUE(after != before) << c.what;
        EXPECT_TRUE(after == once.grid.GetHTMLText()) << c.what;
    }
}

}  // namespace
}  // namespace vx
