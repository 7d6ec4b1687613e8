// Cell markup: data cells as text and as edit controls, fixed cells with the record button, the
// cell colours, escaping of data text, and the cell's own markup and events.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Golden.h"
#include "SheetGrid.h"
#include "vxgrid/render/ReadableValues.h"

namespace vx {
namespace {

using golden::ExpectGolden;

// A grid with a style sheet, Cols columns and Rows rows whose RecNo is their index.
struct Page : rendertest::SheetGrid {
    Page(int Rows = 1, int Cols = 2) : SheetGrid(Rows, Cols) {
        // Tests treat record 0 as the grid's current record, so row 0 of a fresh page is the
        // current record's row. A test that wants an ordinary row gives it another number first,
        // such as 5 or 3.
        for (int r = 0; r < Rows; ++r) grid.Rows(r)->SetRecNo(r);
    }
    TVXField* Cell(int R, int C) { return grid.Cells(R, C); }
    // Column C as an editable column of field FieldIndex, in every row.
    TVXColumn* Editable(int C, TFieldType Type, int FieldIndex) {
        // Turns column C into an edit column and returns it, so that the caller can go on to set
        // lists or switches. The data type decides which control is drawn: a text box for
        // ftString, a text area for ftMemo.
        TVXColumn* col = grid.Columns(C);
        col->SetEditMode(true);
        col->SetDataType(Type);
        col->SetFieldIndex(FieldIndex);
        // This setting belongs to the whole grid, not to the column. With AllRows a row gets its
        // control whatever its RecNo is. A test that needs another edit style must set it after
        // calling Editable, or it is overwritten here.
        grid.SetEditStyle(AllRows);
        return col;
    }
    // Replaces the whole list. Pick and value lists are matched by position: with {"Yes", "No"}
    // and {"1", "0"}, the value 1 is shown as Yes.
    static void SetList(TStringList* List, const std::vector<std::string>& Lines) {
        List->Clear();
        for (const auto& l : Lines) List->Add(l);
    }
};

// Undoes the escaping of text and attribute values.
std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    std::string out;
    // The text is read once from left to right and the output is not searched again, so exactly
    // one level of escaping is undone. "&amp;lt;" becomes "&lt;": the first five characters give
    // "&", then "lt;" is copied as it stands. The loop header has no step because the body moves
    // on by the entity's length or by one byte.
    for (std::size_t i = 0; i < s.size();) {
        bool done = false;
        for (auto [from, to] : entities) {
            // Near the end of the text compare() uses just the bytes that are left, so a cut-off
            // entity such as "&am" does not match and is copied byte by byte.
            if (s.compare(i, std::char_traits<char>::length(from), from) == 0) {
                out += to;
                i += std::char_traits<char>::length(from);
                done = true;
                break;
            }
        }
        if (!done) out += s[i++];
    }
    return out;
}

// The text between Open and the next Close after it (no markup-aware parsing needed: escaped
// text holds neither a double quote nor a "<").
std::string Between(const std::string& s, const std::string& Open, const std::string& Close) {
    std::size_t a = s.find(Open);
    // A missing Open gives a text that no case expects, so the check fails and its message shows
    // which markup was looked for.
    if (a == std::string::npos) return "<missing " + Open + ">";
    a += Open.size();
    // If Close is missing, find() gives npos and the length stays far larger than the text, so
    // substr() returns everything up to the end.
    return s.substr(a, s.find(Close, a) - a);
}

TEST(CellRenderTest, DefaultDataCell) {
    Page p(1, 2);
    p.grid.Rows(0)->SetRecNo(5);  // not the current record
    p.Cell(0, 1)->SetValue("Smith");
    // A data cell writes its background into the tag and leaves font, alignment and padding to a
    // numbered class in the style sheet. The first class made is GS0, and its rule is the sheet's
    // first entry.
    EXPECT_EQ(p.Cell(0, 1)->GetHTML(), "<TD BGCOLOR=\"FFFFFF\" CLASS=\"GS0\">Smith</TD>");
    EXPECT_EQ(p.css.GetCSS()->Strings(0),
              ".GS0   { font-family: \"Arial\", sans-serif; font-size: 8pt; font-style: normal; "
              "font-weight: normal; text-align: left; white-space: nowrap; color: #000000; padding-left: 3pt; "
              "padding-right: 3pt; }");

    // In the current record's row, the row renderer colours it with the current-row colour.
    p.grid.Rows(0)->SetRecNo(0);
    std::string row = p.grid.Rows(0)->GetHTML();
    EXPECT_NE(row.find("<TD BGCOLOR=\"FFFFE0\" CLASS=\"GS0\">Smith</TD></TR>"), std::string::npos) << row;
}

TEST(CellRenderTest, SizeAndAlignmentAttributes) {
    Page p(1, 2);
    TVXField* cell = p.Cell(0, 1);
    // An explicit width of 0 is written as WIDTH="0", whereas a cell whose width was not set, as
    // in the test above, has no such attribute.
    cell->SetWidth(0);
    cell->SetHeight(20);
    // Left, middle and alChar add no attribute; the other values add ALIGN or VALIGN, horizontal
    // before vertical.
    struct Case {
        HAlignment h;
        VAlignment v;
        const char* attrs;
    } cases[] = {
        {alLeft, alMiddle, ""},
        {alCenter, alTop, " ALIGN=\"CENTER\" VALIGN=\"TOP\""},
        {alRight, alBottom, " ALIGN=\"RIGHT\" VALIGN=\"BOTTOM\""},
        {alJustify, alBaseline, " ALIGN=\"JUSTIFY\" VALIGN=\"BASELINE\""},
        {alChar, alMiddle, ""},
    };
    for (const Case& c : cases) {
        cell->SetHAlign(c.h);
        cell->SetVAlign(c.v);
        std::string html = cell->GetHTML();
        std::string head = html.substr(0, html.find('>'));
        // The expected start is exactly 43 characters long, up to and including the blank before
        // CLASS.
        EXPECT_EQ(head.substr(0, 43), "<TD WIDTH=\"0\" HEIGHT=\"20\" BGCOLOR=\"FFFFFF\" ");
        // Skips the nine characters of CLASS="GS, then one digit and the closing quote, which
        // makes 11. The digit is not compared, because the class rule includes the alignment and
        // its number may differ between cases. This holds while class numbers have a single digit.
        EXPECT_EQ(head.substr(head.find("CLASS=\"GS") + 11), c.attrs) << html;
    }
}

// Background: the cell's colour, else the column stripe, else white; the row colour is mixed in,
// except in the current record's row, which shows its own colour unmixed.
TEST(CellRenderTest, Colours) {
    // A TColor holds blue, green, red from high to low byte, while the markup has red first, so
    // 0x00E0FFFF is written FFFFE0. Mixing takes the mean of each channel, rounded up: red
    // 0x000000FF over the stripe D0D0D0 gives (255+208)/2 = 231.5, so E8, and (0+208)/2 = 104, so
    // 68. White does not take part in the mixing, otherwise C8FFC8 would come out as E4FFE4.
    struct Case {
        const char* what;
        int col;
        TColor cellColor, rowColor;
        bool current;
        const char* bg;
    } cases[] = {
        {"odd column stripe", 1, clNone, clNone, false, "D0D0D0"},
        {"even column stripe", 2, clNone, clNone, false, "FFFFFF"},
        {"own colour beats the stripe", 1, clRed, clNone, false, "FF0000"},
        {"row colour mixed with white stays", 2, clNone, 0x00C8FFC8, false, "C8FFC8"},
        {"row colour mixed with the stripe", 1, clNone, 0x000000FF, false, "E86868"},
        {"current row unmixed", 1, clNone, 0x00E0FFFF, true, "FFFFE0"},
    };
    for (const Case& c : cases) {
        Page p(1, 3);
        p.grid.SetOddColColor(0x00D0D0D0);
        TVXField* cell = p.Cell(0, c.col);
        cell->SetColor(c.cellColor);
        p.grid.Rows(0)->StoreColor(c.rowColor);
        // RecNo 3 makes the row an ordinary one, where mixing applies; 0 makes it the current
        // record's row.
        p.grid.Rows(0)->SetRecNo(c.current ? 0 : 3);
        EXPECT_EQ(Between(cell->GetHTML(), "BGCOLOR=\"", "\""), c.bg) << c.what;
    }
}

TEST(CellRenderTest, EditControlsByDataType) {
    struct Case {
        const char* golden;
        TFieldType type;
        bool pickList;
    } cases[] = {
        {"edit_text", ftString, false},
        {"edit_memo", ftMemo, false},
        {"edit_check", ftBoolean, false},
        {"edit_pick", ftInteger, true},
    };
    for (const Case& c : cases) {
        Page p(1, 2);
        // Not the current record: the control appears because Editable chose AllRows.
        p.grid.Rows(0)->SetRecNo(7);
        TVXColumn* col = p.Editable(1, c.type, 4);
        if (c.pickList) {
            Page::SetList(col->PickList(), {"Yes", "No"});
            Page::SetList(col->ValueList(), {"1", "0"});
        }
        TVXField* cell = p.Cell(0, 1);
        // The text value and the Boolean value are stored apart, so both are set. For the
        // drop-down, "0" is the value paired with "No".
        cell->SetValue(c.type == ftMemo ? "line 1\r\nline 2" : "0");
        cell->SetBoolValue(true);
        ExpectGolden(c.golden, cell->GetHTML());
        // Controls compose their class without padding.
        EXPECT_EQ(p.css.GetCSS()->Strings(0).find("padding"), std::string::npos) << c.golden;
    }
}

// The cases show which rule wins. A read-only column and the sum row have no control even with
// AllRows, and while a record is being added just the new row has one. The sum row and the new row
// are both the last row, which is row 1 on this page.
TEST(CellRenderTest, WhichCellsGetAControl) {
    struct Case {
        const char* what;
        TEditStyle style;
        int recNoOfRow;
        bool readOnly, sum, adding;
        int row;
        bool control;
    } cases[] = {
        {"current row", CurrentRow, 0, false, false, false, 0, true},
        {"other row with CurrentRow", CurrentRow, 3, false, false, false, 0, false},
        {"other row with AllRows", AllRows, 3, false, false, false, 0, true},
        {"read-only column", AllRows, 0, true, false, false, 0, false},
        {"sum row", AllRows, 0, false, true, false, 1, false},
        {"row above the sum row", AllRows, 0, false, true, false, 0, true},
        {"adding: the new row", AllRows, 0, false, false, true, 1, true},
        {"adding: any other row", AllRows, 0, false, false, true, 0, false},
        {"adding: the new row (RecNo -1) with CurrentRow", CurrentRow, -1, false, false, true, 1, true},
    };
    for (const Case& c : cases) {
        Page p(2, 2);
        TVXColumn* col = p.Editable(1, ftString, 1);
        // Must come after Editable, which sets AllRows itself.
        p.grid.SetEditStyle(c.style);
        col->SetReadOnly(c.readOnly);
        p.grid.SetDoMadeSum(c.sum);
        p.grid.SetAddingRecord(c.adding);
        // Changes the tested row alone; the other row keeps its index as RecNo.
        p.grid.Rows(c.row)->SetRecNo(c.recNoOfRow);
        std::string html = p.Cell(c.row, 1)->GetHTML();
        // The column is a plain text column without a pick list, so its control is an INPUT and
        // finding that tag is enough.
        EXPECT_EQ(html.find("<INPUT") != std::string::npos, c.control) << c.what << ": " << html;
    }
}

TEST(CellRenderTest, DisplayedText) {
    const std::vector<std::string> noList;
    const std::vector<std::string> values = {"1", "0", "2"};  // "2" has no pick text
    // The column is not in edit mode here, so these are the texts of display cells. The checks use
    // row 1, the last one, because that is the row the sum switch affects.
    struct Case {
        const char* what;
        TFieldType type;
        bool wrap, sum;
        std::vector<std::string> valueList;
        std::string value;
        bool boolValue;
        std::string shown;
    } cases[] = {
        {"memo wrapped", ftMemo, true, false, noList, "a\r\nb", false, "a<BR>b"},
        {"memo unwrapped", ftMemo, false, false, noList, "a\r\nb", false, "a b"},
        {"lone line feed kept", ftString, false, false, noList, "a\nb", false, "a\nb"},
        {"true image", ftBoolean, false, false, noList, "True", true,
         "<IMG SRC=\"img/GTrue.gif\" WIDTH=\"12\" HEIGHT=\"12\">"},
        {"false image", ftBoolean, false, false, noList, "False", false,
         "<IMG SRC=\"img/GFalse.gif\" WIDTH=\"12\" HEIGHT=\"12\">"},
        {"boolean on the sum row shows its text", ftBoolean, false, true, noList, "3", true, "3"},
        {"pick text of a value", ftInteger, false, false, values, "1", false, "Yes"},
        {"value lookup ignores case", ftString, false, false, {"Y", "N"}, "y", false, "Yes"},
        {"unknown value shows itself", ftInteger, false, false, values, "7", false, "7"},
        {"value without pick text shows itself", ftInteger, false, false, values, "2", false, "2"},
        {"sum row shows the value", ftInteger, false, true, values, "1", false, "1"},
    };
    for (const Case& c : cases) {
        Page p(2, 2);
        p.grid.SetImagesURL("img/");
        TVXColumn* col = p.grid.Columns(1);
        col->SetDataType(c.type);
        col->SetWordWrap(c.wrap);
        // Without a value list both lists stay empty, and the type alone decides what is shown.
        if (!c.valueList.empty()) {
            Page::SetList(col->PickList(), {"Yes", "No"});
            Page::SetList(col->ValueList(), c.valueList);
        }
        p.grid.SetDoMadeSum(c.sum);
        TVXField* cell = p.Cell(1, 1);
        cell->SetValue(c.value);
        cell->SetBoolValue(c.boolValue);
        // The first quote followed by ">" ends the TD tag, so an IMG tag inside the cell is
        // returned whole.
        EXPECT_EQ(Between(cell->GetHTML(), "\">", "</TD>"), c.shown) << c.what;
    }
}

TEST(CellRenderTest, AddingRecordTypesIntoAnOpenPickList) {
    Page p(2, 2);
    TVXColumn* col = p.Editable(1, ftInteger, 1);
    Page::SetList(col->PickList(), {"Yes", "No"});
    Page::SetList(col->ValueList(), {"1", "0"});
    // Makes row 1, the last one, the new record's row. Its pick list is open at first, so a text
    // box lets the user enter a value that the list lacks.
    p.grid.SetAddingRecord(true);
    EXPECT_NE(p.Cell(1, 1)->GetHTML().find("<INPUT TYPE=\"TEXT\""), std::string::npos);
    // Limiting the column to its list turns the same cell into a drop-down at the next rendering,
    // with no other change.
    col->SetLimitToPickList(true);
    EXPECT_NE(p.Cell(1, 1)->GetHTML().find("<SELECT"), std::string::npos);
}

// A value list shorter than its pick list offers only the entries that have a value.
TEST(CellRenderTest, ShortValueListIsCutToTheCommonLength) {
    Page p(1, 2);
    TVXColumn* col = p.Editable(1, ftString, 1);
    Page::SetList(col->PickList(), {"One", "Two", "Three"});
    Page::SetList(col->ValueList(), {"1"});
    p.Cell(0, 1)->SetValue("1");
    std::string html = p.Cell(0, 1)->GetHTML();
    // The cell's value "1" matches the entry, which makes it SELECTED. The SELECT closes right
    // after "One", so no further option follows.
    EXPECT_NE(html.find("<OPTION VALUE=\"1\" SELECTED>One</SELECT>"), std::string::npos) << html;
    EXPECT_EQ(html.find("Two"), std::string::npos);
}

// Data text reaches the page escaped, so every control gives back exactly the stored value.
TEST(CellRenderTest, ValuesSurviveEditControlsUnchanged) {
    // Each part could break a control: the quote would end an attribute and </TEXTAREA> would end
    // the text area. The "&amp;" is already an entity in the stored value, so it has to be escaped
    // again to "&amp;amp;"; left alone, it would come back as "&".
    const std::string value = "say \"hi\" <b>&amp;</b> </TEXTAREA> & done";
    struct Case {
        const char* what;
        TFieldType type;
        std::string open, close;
    } cases[] = {
        {"text box", ftString, "VALUE=\"", "\""},
        {"text area", ftMemo, "background-color: #FFFFFF;\">", "</TEXTAREA>"},
        {"drop-down value", ftInteger, "<OPTION VALUE=\"", "\""},
        {"drop-down text", ftInteger, " SELECTED>", "</SELECT>"},
        {"display text", ftUnknown, "CLASS=\"GS0\">", "</TD>"},
    };
    for (const Case& c : cases) {
        Page p(1, 2);
        // In this table ftUnknown marks the display case: the column is left out of edit mode and
        // its type is not set.
        TVXColumn* col = c.type == ftUnknown ? p.grid.Columns(1) : p.Editable(1, c.type, 1);
        if (c.type == ftInteger) {
            // Value and pick text are the same, so one drop-down serves both cases, first through
            // the VALUE attribute and then through the option's text.
            Page::SetList(col->PickList(), {value});
            Page::SetList(col->ValueList(), {value});
        }
        p.Cell(0, 1)->SetValue(value);
        std::string html = p.Cell(0, 1)->GetHTML();
        std::string raw = Between(html, c.open, c.close);
        // Checked before unescaping, because Unescape passes a bare "<" or quote through unchanged
        // and the comparison below would not notice it.
        EXPECT_EQ(raw.find_first_of("<>\""), std::string::npos) << c.what << ": " << html;
        EXPECT_EQ(Unescape(raw), value) << c.what;
    }

    // Hosts that keep markup in their values can have it inserted as it is.
    Page p(1, 2);
    p.grid.SetEscapeValues(false);
    p.Cell(0, 1)->SetValue("<B>bold</B>");
    EXPECT_EQ(Between(p.Cell(0, 1)->GetHTML(), "CLASS=\"GS0\">", "</TD>"), "<B>bold</B>");
}

TEST(CellRenderTest, FixedCellWithRecordButton) {
    Page p(3, 2);
    p.grid.SetShowRowNumber(false);
    p.grid.SetShowRowNumber(true);  // inserts the row-number column
    p.grid.SetImagesURL("img/");
    p.grid.Rows(0)->SetRecNo(0);  // the current record
    ExpectGolden("fixed_current", p.Cell(0, 0)->GetHTML());
    std::string other = p.Cell(1, 0)->GetHTML();
    EXPECT_NE(other.find("<INPUT TYPE=\"IMAGE\" NAME=\"GRecNo1\" SRC=\"img/GNone.gif\" BORDER=\"0\" WIDTH=\"12\" "
                         "HEIGHT=\"12\" ALT=\"Go to this record\">"),
              std::string::npos)
        << other;

    // The cell draws its caption with switches of its own and leaves the column's as they were,
    // also ones the program set.
    TVXColumn* col = p.grid.Columns(0);
    EXPECT_TRUE(col->ShowGlyph());
    EXPECT_FALSE(col->ShowCurrent());
    EXPECT_EQ(col->MarkerHTML(), "");
    // The column's ShowGlyph is on, yet the cell's markup names neither of these images.
    EXPECT_EQ(other.find("GSel"), std::string::npos);
    EXPECT_EQ(other.find("GSort"), std::string::npos);
    col->SetShowCurrent(true);
    col->SetMarkerHTML("<B>m</B>");
    // The column now has values other than its defaults. Equal markup shows that they do not reach
    // the cell, and the two checks after it show that drawing put them back instead of resetting
    // them to the defaults.
    EXPECT_EQ(p.Cell(1, 0)->GetHTML(), other);
    EXPECT_TRUE(col->ShowCurrent());
    EXPECT_EQ(col->MarkerHTML(), "<B>m</B>");
}

// Row 2 is the last of three, so it is the new row or the sum row. During adding, the new row
// takes over the current-record image as a plain IMG that submits nothing, and record 0 falls back
// to GNone.gif. In the Enter case GDUMMY has to stand before GRecNo0: browsers answer Enter with
// the form's first submit button, which would otherwise be the record button.
TEST(CellRenderTest, RecordButtonVariants) {
    struct Case {
        const char* what;
        bool adding, sum, byEnter;
        int row;
        std::string marker;  // text of the 16-pixel marker cell
    } cases[] = {
        {"adding: new row has a plain image", true, false, false, 2,
         "<IMG SRC=\"GCurrent.gif\" BORDER=\"0\" WIDTH=\"12\" HEIGHT=\"12\" ALT=\"Current record\">"},
        {"adding: current record is not marked", true, false, false, 0,
         "<INPUT TYPE=\"IMAGE\" NAME=\"GRecNo0\" SRC=\"GNone.gif\" BORDER=\"0\" WIDTH=\"12\" HEIGHT=\"12\" "
         "ALT=\"Go to this record\">"},
        {"sum row has no button", false, true, false, 2, ""},
        {"Enter submits through an invisible default button", false, false, true, 0,
         "<INPUT TYPE=\"IMAGE\" NAME=\"GDUMMY\" SRC=\"Gt.gif\" BORDER=\"0\" WIDTH=\"0\" HEIGHT=\"0\">"
         "<INPUT TYPE=\"IMAGE\" NAME=\"GRecNo0\" SRC=\"GCurrent.gif\" BORDER=\"0\" WIDTH=\"12\" HEIGHT=\"12\" "
         "ALT=\"Current record\">"},
    };
    for (const Case& c : cases) {
        Page p(3, 2);
        p.grid.SetShowRowNumber(false);
        p.grid.SetShowRowNumber(true);
        p.grid.SetEditMode(true);
        p.grid.SetAddingRecord(c.adding);
        p.grid.SetDoMadeSum(c.sum);
        p.grid.SetUpdatByEnter(c.byEnter);
        std::string html = p.Cell(c.row, 0)->GetHTML();
        EXPECT_EQ(Between(html, "<TD WIDTH=\"16\" BGCOLOR=\"#D4D0C8\" CLASS=\"GS0\">", "</TD>"), c.marker) << c.what;
    }
}

TEST(CellRenderTest, OwnMarkupHiddenColumnsAndEvents) {
    Page p(2, 3);
    p.grid.Columns(2)->SetVisible(false);
    EXPECT_EQ(p.Cell(1, 2)->GetHTML(), "");

    TVXField* cell = p.Cell(1, 1);
    cell->SetHTML("<TD>mine</TD>");
    cell->SetCSS(".mine { color: red }");
    EXPECT_EQ(cell->GetHTML(), "<TD>mine</TD>");
    EXPECT_EQ(cell->GetHTML(), "<TD>mine</TD>");
    // A cell with markup of its own gets no generated class, so the two entries are the cell's CSS
    // text, one from each call of GetHTML above.
    ASSERT_EQ(p.css.GetCSS()->Count(), 2);  // added once per rendering
    EXPECT_EQ(p.css.GetCSS()->Strings(1), ".mine { color: red }");

    // OnProcessCellData runs first and may give the cell its own markup; OnGetCellHTML sees the
    // result and may replace it.
    std::vector<std::string> calls;
    // A number unlike the row index, so the recorded calls show that the handlers receive row 0
    // and record 40 as separate arguments.
    p.grid.Rows(0)->SetRecNo(40);
    p.grid.OnProcessCellData = [&](TPersistent* Sender, int R, int C, int RecNo, std::string Value) {
        calls.push_back("data " + std::to_string(R) + "," + std::to_string(C) + "," + std::to_string(RecNo) + "," +
                        Value);
        // The sender is the cell itself. Markup set here is used by the rendering that is already
        // under way.
        static_cast<TVXField*>(Sender)->SetHTML("<TD>from data</TD>");
    };
    p.grid.OnGetCellHTML = [&](TPersistent* Sender, TVXHTMLGrid* Grid, int R, int C, int RecNo, std::string& HTML) {
        calls.push_back("html " + std::to_string(R) + "," + std::to_string(C) + "," + std::to_string(RecNo) + "," +
                        HTML);
        EXPECT_EQ(Grid, &p.grid);
        EXPECT_EQ(Sender, p.Cell(0, 1));
        // HTML is a reference, so assigning to it replaces what GetHTML returns.
        HTML = "<TD>replaced</TD>";
    };
    p.Cell(0, 1)->SetValue("v");
    EXPECT_EQ(p.Cell(0, 1)->GetHTML(), "<TD>replaced</TD>");
    EXPECT_EQ(calls, (std::vector<std::string>{"data 0,1,40,v", "html 0,1,40,<TD>from data</TD>"}));
}

// A cell's markup names where it stands: the row renderer's place for it, or the place a cell
// asked alone finds, also after its row has moved.
TEST(CellRenderTest, CellsRenderWhereTheyStand) {
    Page p(3, 3);
    p.Cell(2, 1)->SetValue("here");
    // Each cell's markup becomes its own position, so a row reads as its positions joined
    // together: "2,0", "2,1" and "2,2" give 2,02,12,2.
    p.grid.OnGetCellHTML = [](TPersistent*, TVXHTMLGrid*, int R, int C, int, std::string& HTML) {
        HTML = std::to_string(R) + "," + std::to_string(C);
    };
    EXPECT_EQ(p.Cell(2, 1)->GetHTML(), "2,1");
    EXPECT_EQ(p.grid.Rows(2)->GetHTML(), "<TR>2,02,12,2</TR>");
    // Moves the row to the top. It is then reached as row 0, and its cells must report the new
    // position both when asked alone and when drawn by the row.
    p.grid.Rows(2)->SetRowNo(0);
    EXPECT_EQ(p.Cell(0, 1)->GetHTML(), "0,1");
    EXPECT_EQ(p.grid.Rows(0)->GetHTML(), "<TR>0,00,10,2</TR>");
}

// ReadableValues changes what a display cell shows and how it is aligned, never the value an
// edit control posts back.
TEST(CellRenderTest, ReadableValuesChangeTheShownTextOnly) {
    // Currency is rounded on its decimal text to two places, so 9.995 gives 10.00, and a result of
    // zero loses its minus sign. Stored dates are read as day.month.year whatever the locale is,
    // and an unknown locale shows them as year-month-day. Text that does not parse, such as "n/a",
    // is shown as it is.
    struct Case {
        TFieldType Type;
        const char* Locale;
        const char* Value;
        const char* Shown;
    };
    const Case cases[] = {
        {ftCurrency, "", "9.995", "10.00"},
        {ftCurrency, "", "99.999", "100.00"},
        {ftCurrency, "", "-0.004", "0.00"},
        {ftCurrency, "", "-0.005", "-0.01"},
        {ftCurrency, "", "1.5E3", "1500.00"},
        {ftCurrency, "fr-FR", "7", "7,00"},
        {ftCurrency, "", "n/a", "n/a"},
        {ftCurrency, "", "", ""},
        {ftFloat, "de-DE", "-1.5E-6", "-1.5E-6"},
        {ftLargeint, "de-DE", "12.5", "12,5"},
        {ftDate, "en-US", "31.12.2024", "12/31/2024"},
        {ftDate, "", "not a date", "not a date"},
        {ftTime, "", "13:45:00", "13:45:00"},
        {ftDateTime, "", "13:45:00", "13:45:00"},
        {ftString, "de-DE", "1.5", "1.5"},
        {ftDate, "unknown", "31.12.2024", "2024-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Value) + " in " + c.Locale);
        Page p(1, 2);
        p.grid.SetReadableValues(true);
        p.grid.SetDisplayLocale(c.Locale);
        p.grid.Columns(1)->SetDataType(c.Type);
        // Asks for the shown text directly, without drawing a cell, so alignment and escaping play
        // no part; the page below checks those cells as markup.
        EXPECT_EQ(readable::ShownValue(p.grid, *p.grid.Columns(1), c.Value), c.Shown);
    }

    Page p(1, 2);
    p.grid.Rows(0)->SetRecNo(5);
    p.grid.Columns(1)->SetDataType(ftCurrency);
    p.Cell(0, 1)->SetValue("2.5");
    // The same stored value is drawn three ways: as it is, then as 2.50 aligned right, then in an
    // edit control.
    EXPECT_EQ(p.Cell(0, 1)->GetHTML(), "<TD BGCOLOR=\"FFFFFF\" CLASS=\"GS0\">2.5</TD>");
    p.grid.SetReadableValues(true);
    const std::string shown = p.Cell(0, 1)->GetHTML();
    EXPECT_NE(shown.find(" ALIGN=\"RIGHT\">2.50</TD>"), std::string::npos) << shown;
    // Editable also sets AllRows, which this row needs because its RecNo 5 is not the current
    // record.
    p.Editable(1, ftCurrency, 1);
    const std::string control = p.Cell(0, 1)->GetHTML();
    // The control must hold the stored text. With "2.50" in it, submitting the form would change
    // the value although the user had typed nothing.
    EXPECT_NE(control.find(" VALUE=\"2.5\" "), std::string::npos) << control;
}

}  // namespace
}  // namespace vx
