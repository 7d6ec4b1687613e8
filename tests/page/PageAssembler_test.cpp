// The assembled fragment: whole pages against goldens, the order of the build's events, and the
// build's effects on the grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/page/PageFixture.h"
#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

using pagetest::ExpectGolden;
using pagetest::FillGrid;
using pagetest::PageEnv;
using pagetest::Text;

TEST(PageAssemblerTest, WholeFragments) {
    struct Case {
        const char* golden;
        std::function<std::string(PageEnv&)> render;
    };
    const Case cases[] = {
        {"page_default.html",
         [](PageEnv& env) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 3);
             grid.SetCSS(env.Css.get());
             grid.SetHeader("Customers");
             return Text(grid.HTML());
         }},
        // Edit mode with a sorted column, a selection box and a size: script, edit bar, sort-off
        // and selection buttons, and the query string in the data form's action.
        {"page_edit.html",
         [](PageEnv& env) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 2);
             grid.SetCSS(env.Css.get());
             grid.SetEditMode(true);
             grid.SetWidth(600);
             grid.SetHeight(80);
             grid.SetHeightPercent(true);
             grid.SetShowSelectors(true);
             grid.SetQueryString("id=7");
             grid.Columns(2)->SetSortOrder(soAscending);
             return Text(grid.HTML());
         }},
        {"page_adding.html",
         [](PageEnv& env) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 2);
             grid.SetCSS(env.Css.get());
             grid.SetEditMode(true);
             grid.SetAddingRecord(true);
             grid.SetShowGlyphs(false);
             grid.SetShowTopToolBar(false);
             grid.SetShowBottomToolBar(false);
             return Text(grid.HTML());
         }},
        {"page_master_detail.html",
         [](PageEnv& env) {
             TVXHTMLGrid master;
             TVXHTMLGrid detail;
             FillGrid(master, "Master", 2);
             FillGrid(detail, "Detail", 1);
             master.SetCSS(env.Css.get());
             detail.SetCSS(env.Css.get());
             master.SetCacheBitmaps(true);
             detail.SetCacheBitmaps(true);
             detail.SetMasterGrid(&master);
             master.SetDetailGrid(&detail);
             return Text(master.HTML());
         }},
        {"page_no_rows.html",
         [](PageEnv& env) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 0);
             grid.SetCSS(env.Css.get());
             grid.SetEditMode(true);
             return Text(grid.HTML());
         }},
        {"page_no_css.html",
         [](PageEnv&) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 1);
             grid.SetQueryString("a=1");
             grid.SetShowErrorBox(true);
             return Text(grid.HTML());
         }},
        {"page_error_box.html",
         [](PageEnv& env) {
             TVXHTMLGrid grid;
             FillGrid(grid, "Grid1", 1);
             grid.SetCSS(env.Css.get());
             grid.SetShowVerticalToolbar(false);
             grid.SetShowTopToolBar(false);
             grid.SetShowBottomToolBar(false);
             env.Css->SetErrorText("Key violation");
             grid.SetShowErrorBox(true);
             return Text(grid.HTML());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        PageEnv env;
        ExpectGolden(c.golden, c.render(env));
    }
}

// Each event with the list's last line at that moment, which shows where it fired.
// Without cell and row events the rows are written into the page where they stand, and the cells
// of a column share what they compose alike; a handler that changes nothing sends them the way of
// GetHTML instead. Both ways give the same page, style sheet and use counts, also where the cells
// of a column differ from one another.
TEST(PageAssemblerTest, RowsWrittenInPlaceMatchRowsBuiltOneByOne) {
    const std::function<void(TVXHTMLGrid&)> cases[] = {
        [](TVXHTMLGrid&) {},
        [](TVXHTMLGrid& g) {  // colours and sizes, the current record
            g.SetOddColColor(clYellow);
            g.SetOddRowColor(clSilver);
            g.Cells(1, 1)->SetColor(clRed);
            g.Cells(2, 2)->SetWidth(40);
            g.Cells(2, 2)->SetHeight(12);
            g.SetRecNo(2);
        },
        [](TVXHTMLGrid& g) {  // looks that change from cell to cell within a column
            g.Cells(1, 1)->SetHAlign(alRight);
            g.Cells(2, 1)->SetHAlign(alChar);
            g.Columns(1)->SetAlignmentChar(".");
            g.Cells(3, 1)->SetVAlign(alTop);
            g.Cells(1, 2)->Font()->SetStyle({fsBold});
            g.Cells(3, 2)->Font()->SetName("Courier");
            g.Cells(4, 2)->SetFontStyle(fsSerif);
            g.Columns(2)->SetWordWrap(true);
            g.SetTextIndent(3);
        },
        [](TVXHTMLGrid& g) {  // Boolean, memo with line breaks, an empty value, a pick list, sums
            g.Columns(1)->SetDataType(ftBoolean);
            g.Cells(1, 1)->SetBoolValue(true);
            g.Columns(2)->SetDataType(ftMemo);
            g.Cells(0, 2)->SetValue("one\r\ntwo <b>");
            g.Cells(1, 2)->SetValue("lone\nbreak");
            g.Cells(2, 2)->SetValue("");
            TStringList picks;
            picks.Add("Leeds city");
            TStringList values;
            values.Add("Leeds");
            g.Columns(2)->SetPickList(&picks);
            g.Columns(2)->SetValueList(&values);
            g.SetDoMadeSum(true);
        },
        [](TVXHTMLGrid& g) {  // markup of its own, hidden rows and columns, unescaped values
            g.Cells(1, 1)->SetHTML("<TD>own</TD>");
            g.Cells(1, 1)->SetCSS(".own { color: red }");
            g.Rows(2)->SetHTML("<TR><TD>row</TD></TR>");
            g.Rows(3)->SetVisible(false);
            g.Columns(2)->SetVisible(false);
            g.SetEscapeValues(false);
        },
        [](TVXHTMLGrid& g) {  // edit controls
            g.SetEditMode(true);
            g.SetEditStyle(AllRows);
            g.Columns(1)->SetEditMode(true);
            g.Columns(2)->SetEditMode(true);
            g.Columns(2)->SetDataType(ftMemo);
        },
        [](TVXHTMLGrid& g) {  // a sorted style sheet, which finds its lines by searching
            g.CSSComponent()->GetCSS()->SetSorted(true);
            g.Cells(2, 1)->Font()->SetColor(clBlue);
        },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto render = [&](bool Handler) {
            PageEnv env;
            TVXHTMLGrid grid;
            FillGrid(grid, "Grid1", 5);
            grid.SetCSS(env.Css.get());
            cases[i](grid);
            if (Handler) grid.OnGetCellHTML = [](TPersistent*, TVXHTMLGrid*, int, int, int, std::string&) {};
            std::string out = grid.GetHTMLText();
            out += grid.GetHTMLText();  // again, on the sheet the first build filled
            const TStringList* sheet = env.Css->GetCSS();
            for (int l = 0; l < sheet->Count(); ++l)
                out += sheet->Strings(l) + " used " + std::to_string(sheet->Objects(l)) + "\n";
            return out;
        };
        EXPECT_EQ(render(false), render(true));
    }
}

// Text appended the way the list appends it (the bottom toolbar) splits all before it into lines:
// a lone CR or LF in a row becomes CR LF wherever it stands, in a page of mostly paired breaks.
TEST(PageAssemblerTest, LoneBreaksBeforeTheBottomToolbarBecomeLineEnds) {
    for (int at = 0; at < 70; ++at) {  // every place in a block of 64 bytes
        SCOPED_TRACE(at);
        PageEnv env;
        TVXHTMLGrid grid;
        FillGrid(grid, "Grid1", 3);
        grid.SetCSS(env.Css.get());
        grid.Cells(0, 1)->SetValue(std::string(static_cast<std::size_t>(at), 'x') + "\ny");
        grid.Cells(1, 2)->SetValue(std::string(static_cast<std::size_t>(at), 'z') + "\rw\r");
        grid.Cells(2, 1)->SetValue(std::string(static_cast<std::size_t>(at), 'q') + "\n\r");
        const std::string page = grid.GetHTMLText();
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (page[i] == '\n') {
                ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << i;
            }
            if (page[i] == '\r') {
                ASSERT_TRUE(i + 1 < page.size() && page[i + 1] == '\n') << i;
            }
        }
        EXPECT_NE(page.find(std::string(static_cast<std::size_t>(at), 'x') + "\r\ny<"), std::string::npos);
        EXPECT_NE(page.find(std::string(static_cast<std::size_t>(at), 'z') + "\r\nw\r\n<"), std::string::npos);
        EXPECT_NE(page.find(std::string(static_cast<std::size_t>(at), 'q') + "\r\n\r\n<"), std::string::npos);
    }
}

TEST(PageAssemblerTest, EventsFireInOrderAtTheirPlace) {
    struct Case {
        const char* name;
        std::function<void(TVXHTMLGrid&)> setup;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"default",
         [](TVXHTMLGrid&) {},
         {"BeforeHTMLGeneration@", "BeforeAddHeader@<TR><TD BGCOL", "AfterAddHeader@&nbsp;&nbsp;",
          "BeforeAddToobar@<IMG SRC=\"GBev", "ToolbarHidden@", "AfterAddToobar@</TABLE>",
          "AddHiddenVariables@<FORM NAME=\"G", "AddPlugin@<INPUT TYPE=\"I", "Caption@", "Caption@", "Caption@", "Row@",
          "Row@", "BeforeAddToobar@<IMG SRC=\"GBev", "ToolbarHidden@", "AfterAddToobar@</TABLE>",
          "AfterHTMLGeneration@</TD></TR></TA"}},
        {"edit mode",
         [](TVXHTMLGrid& g) {
             g.SetEditMode(true);
             g.SetShowTopToolBar(false);
             g.SetShowBottomToolBar(false);
         },
         {"BeforeHTMLGeneration@", "BeforeAddHeader@<TR><TD BGCOL", "AfterAddHeader@&nbsp;&nbsp;",
          "AddHiddenVariables@<FORM NAME=\"G", "AddPlugin@<INPUT TYPE=\"I", "Caption@", "Caption@", "Caption@", "Row@",
          "Row@", "AddHiddenVariables@</TD>", "AfterHTMLGeneration@</TD></TR></TA"}},
        {"no toolbars, no rows",
         [](TVXHTMLGrid& g) {
             g.SetRowCount(0);
             g.SetShowTopToolBar(false);
             g.SetShowBottomToolBar(false);
             g.SetShowVerticalToolbar(false);
         },
         {"BeforeHTMLGeneration@", "BeforeAddHeader@<TR><TD BGCOL", "AfterAddHeader@&nbsp;&nbsp;",
          "AddHiddenVariables@<FORM NAME=\"G", "Caption@", "Caption@", "Caption@",
          "AfterHTMLGeneration@</TD></TR></TA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVXHTMLGrid grid;
        FillGrid(grid, "Grid1", 2);
        c.setup(grid);
        std::vector<std::string> seen;
        auto record = [&](const std::string& Name) {
            return [&, Name](TPersistent* Sender, TStringList* HTML) {
                EXPECT_EQ(Sender, &grid);
                EXPECT_EQ(HTML, grid.HTMLList());
                seen.push_back(Name + "@" + (HTML->Count() ? TrimLeft(HTML->Strings(HTML->Count() - 1)) : ""));
            };
        };
        grid.OnBeforeHTMLGeneration = record("BeforeHTMLGeneration");
        grid.OnBeforeAddHeader = record("BeforeAddHeader");
        grid.OnAfterAddHeader = record("AfterAddHeader");
        grid.OnBeforeAddToobar = record("BeforeAddToobar");
        grid.OnAfterAddToobar = record("AfterAddToobar");
        grid.OnAddHiddenVariables = record("AddHiddenVariables");
        grid.OnAddPlugin = record("AddPlugin");
        grid.OnAfterHTMLGeneration = record("AfterHTMLGeneration");
        grid.OnAddToolbarHiddenVariables = [&](TPersistent*, std::string) { seen.push_back("ToolbarHidden@"); };
        grid.OnGetCaptionCellHTML = [&](TPersistent*, TVXHTMLGrid*, int, std::string&) { seen.push_back("Caption@"); };
        grid.OnGetRowHTML = [&](TPersistent*, TVXHTMLGrid*, int, int, std::string&) { seen.push_back("Row@"); };
        grid.HTML();
        // Each expected entry is the event name and the start of the last line.
        ASSERT_EQ(seen.size(), c.events.size()) << testing::PrintToString(seen);
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].substr(0, c.events[i].size()), c.events[i]) << "event " << i << ": " << seen[i];
    }
}

// Lines a handler adds stay where it put them and the build goes on after them.
TEST(PageAssemblerTest, HandlerLinesStayInPlace) {
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 1);
    grid.SetShowTopToolBar(false);
    grid.OnAddPlugin = [](TPersistent*, TStringList* HTML) { HTML->Add("<!-- plugin -->"); };
    grid.OnAfterAddHeader = [](TPersistent*, TStringList* HTML) { HTML->Delete(HTML->Count() - 1); };
    const TStringList* html = grid.HTML();
    const int plugin = html->IndexOf("<!-- plugin -->");
    ASSERT_GT(plugin, 0);
    EXPECT_EQ(html->Strings(plugin + 1), "</TD>");
    EXPECT_EQ(html->IndexOf("&nbsp;&nbsp;"), -1);
}

// The bottom toolbar is appended as text: every entry before it becomes one entry per line, a
// lone CR or LF counting as a line break, and the build goes on after them.
TEST(PageAssemblerTest, TextAppendedAfterHandlerLinesSplitsThem) {
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 1);
    grid.SetShowTopToolBar(false);
    grid.SetShowBottomToolBar(true);
    grid.OnAddPlugin = [](TPersistent*, TStringList* HTML) {
        HTML->Add("a\nb\rc\r\nd\r");
        HTML->Add("x\r\ny");
        HTML->Add("<!-- after -->");
    };
    const TStringList* html = grid.HTML();
    const int first = html->IndexOf("a");
    ASSERT_GT(first, 0);
    const std::vector<std::string> want{"a", "b", "c", "d", "", "x", "y", "<!-- after -->", "</TD>"};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(html->Strings(first + static_cast<int>(i)), want[i]);
    for (int i = 0; i < html->Count(); ++i)
        EXPECT_EQ(html->Strings(i).find_first_of("\r\n"), std::string::npos) << "line " << i;
}

// The page built as text gives the same text as the list, and the list made from it afterwards
// has the same entries as one built directly (an entry holding a line break stays one entry).
TEST(PageAssemblerTest, TextFirstThenTheSameList) {
    auto setup = [](TVXHTMLGrid& Grid) {
        FillGrid(Grid, "Grid1", 2);
        Grid.OnAfterHTMLGeneration = [](TPersistent*, TStringList* HTML) { HTML->Add("p\r\nq"); };
    };
    TVXHTMLGrid listed;
    setup(listed);
    const TStringList* want = listed.GetHTML();
    TVXHTMLGrid texted;
    setup(texted);
    EXPECT_EQ(texted.GetHTMLText(), want->Text());
    EXPECT_EQ(texted.HTMLList()->Lines(), want->Lines());
    EXPECT_EQ(texted.HTMLList()->Strings(texted.HTMLList()->Count() - 1), "p\r\nq");
}

// A handler that reads HTML (or the CSS property) during the build gets the list as it stands;
// it does not start a second build that would clear the first one or recurse without end.
TEST(PageAssemblerTest, ReadingHTMLDuringTheBuildDoesNotRebuild) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 2);
    grid.SetCSS(env.Css.get());
    int linesSeen = -1;
    grid.OnAfterAddHeader = [&](TPersistent*, TStringList*) { linesSeen = grid.GetCSS() ? grid.HTML()->Count() : 0; };
    const std::string first = Text(grid.HTML());
    EXPECT_EQ(linesSeen, 5);
    EXPECT_EQ(Text(grid.HTML()), first);  // rebuilt, not extended
}

// Under a master that adds a record: no toolbars, buttons or rows, and the columns leave edit mode.
TEST(PageAssemblerTest, DetailUnderAnAddingMaster) {
    TVXHTMLGrid top;
    TVXHTMLGrid middle;
    TVXHTMLGrid detail;
    FillGrid(top, "Top", 1);
    FillGrid(middle, "Middle", 1);
    FillGrid(detail, "Detail", 2);
    middle.SetMasterGrid(&top);
    detail.SetMasterGrid(&middle);
    detail.SetEditMode(true);
    top.SetAddingRecord(true);  // the master's master

    const std::string html = Text(detail.HTML());
    EXPECT_FALSE(detail.EditMode());
    EXPECT_FALSE(detail.ShowTopToolBar());
    EXPECT_FALSE(detail.ShowBottomToolBar());
    EXPECT_FALSE(detail.ShowVerticalToolbar());
    EXPECT_FALSE(detail.ShowGlyphs());
    EXPECT_FALSE(detail.Selectable());
    EXPECT_EQ(html.find("TOOLBAR"), std::string::npos);
    EXPECT_EQ(html.find("GBevelV.gif"), std::string::npos);
    EXPECT_EQ(html.find("GSortASC_"), std::string::npos);
    EXPECT_EQ(html.find("Smith"), std::string::npos);
    EXPECT_NE(html.find("&nbsp;Name&nbsp;&nbsp;"), std::string::npos);
}

// Column 0 never shows a selection box in the header, and keeps its switch after the build.
TEST(PageAssemblerTest, FirstColumnCaptionWithoutSelectionBox) {
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 1);
    grid.SetShowSelectors(true);
    ASSERT_TRUE(grid.Columns(0)->ShowSelector());
    const std::string html = Text(grid.HTML());
    EXPECT_TRUE(grid.Columns(0)->ShowSelector());
    EXPECT_EQ(html.find("TYPE=\"CHECKBOX\" NAME=\"GSel\" VALUE=0 "), std::string::npos);
    EXPECT_NE(html.find("TYPE=\"HIDDEN\" NAME=\"GSel\" VALUE=0>"), std::string::npos);
    EXPECT_NE(html.find("TYPE=\"CHECKBOX\" NAME=\"GSel\" VALUE=1 "), std::string::npos);
}

TEST(PageAssemblerTest, WritingHTMLCopiesTheLinesInOneUpdate) {
    TVXHTMLGrid grid;
    TStringList lines;
    lines.Add("<P>one</P>");
    lines.Add("<P>two</P>");
    int changes = 0;
    grid.HTMLList()->Add("old");
    grid.HTMLList()->OnChange = [&](TStringList*) { ++changes; };
    grid.SetHTML(&lines);
    EXPECT_EQ(Text(grid.HTMLList()), "<P>one</P>\r\n<P>two</P>\r\n");
    EXPECT_EQ(changes, 1);
    lines.Add("three");
    EXPECT_EQ(grid.HTMLList()->Count(), 2);  // a copy, not the caller's list
    grid.SetHTML(grid.HTMLList());
    EXPECT_EQ(grid.HTMLList()->Count(), 2);
}

// Text that is not UTF-8 (cells from an SQLite file written in another encoding, a caption set
// in code) reaches the page as U+FFFD; valid text, from any script, passes unchanged.
TEST(PageAssemblerTest, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 2);
    grid.SetCSS(env.Css.get());
    grid.SetHeader("Z\xFCrich");
    grid.Cells(0, 1)->SetValue("\xE6\x9D cut");  // the first two of three bytes
    grid.Cells(1, 1)->SetValue("東京 🙂");
    const std::string html = Text(grid.HTML());
    EXPECT_TRUE(IsValidUtf8(html));
    EXPECT_NE(html.find("Z\uFFFDrich"), std::string::npos);
    EXPECT_NE(html.find("\uFFFD cut"), std::string::npos);
    EXPECT_NE(html.find("東京 🙂"), std::string::npos);
}

}  // namespace
}  // namespace vx
