// The form protocol: a grid's section of the request turned into grid state and one action.
#include <gtest/gtest.h>

#include <functional>

#include "vxgrid/grid/GridProperties.h"
#include "vxgrid/grid/SettingsHV.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/OS.h"

namespace vx {
namespace {

constexpr char kGuid[] = "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D";

std::string Join(const std::vector<std::string>& Lines) {
    std::string s;
    for (const auto& l : Lines) s += l + "\r\n";
    return s;
}

std::vector<int> VisibleColumns(TVXHTMLGrid& G) {
    std::vector<int> v;
    for (int c = 0; c < G.ColCount(); ++c)
        if (G.Columns(c)->Visible()) v.push_back(c);
    return v;
}

// Returns the whole row of orders rather than the sorted column, so a comparison also fails on a
// second sorted column or a changed column count.
std::vector<TSortOrder> SortOrders(TVXHTMLGrid& G) {
    std::vector<TSortOrder> v;
    for (int c = 0; c < G.ColCount(); ++c) v.push_back(G.Columns(c)->SortOrder());
    return v;
}

// One request and its expected result. setup runs on the named four-column grid before the request
// and check after it; setup comes last with a null default so that rows needing no preparation can
// leave it out.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    TGridAction action;
    std::function<void(TVXHTMLGrid&)> check;
    std::function<void(TVXHTMLGrid&)> setup = nullptr;
};

TEST(ProcessParametersDataTest, Table) {
    const auto none = [](TVXHTMLGrid&) {};
    const Case cases[] = {
        {"no section: nothing changes",
         {"GName=Other", "GPage=3", "GNEXT.x=1", "GNEXT.y=1", std::string("GUID=") + kGuid},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // 1 is the page of a fresh grid: the posted 3 belongs to another section, and the
             // well-formed identifier there is not taken either.
             EXPECT_EQ(g.Page(), 1);
             EXPECT_EQ(g.GUID(), "");
         }},
        {"own section only",
         {"GName=Master", "GPage=3", "GName=Grid1", "GPage=2", "GNEXT.x=4", "GNEXT.y=9", "GName=Detail", "GRPP=7",
          "GDEL.x=1", "GDEL.y=1"},
         gaNextPage,
         [](TVXHTMLGrid& g) {
             // The 3 in front of the grid's section does not count, nor do the rows and the delete
             // click after the next GName, so the page is 2 and the rows stay at the default 40.
             EXPECT_EQ(g.Page(), 2);
             EXPECT_EQ(g.RowsPerPage(), 40);
         }},
        {"section name ignores case",
         {"gname=grid1", "GPage=4"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 4); }},
        {"half a click is no click", {"GName=Grid1", "GNEXT.x=4"}, gaNoAction, none},
        {"Enter in the toolbar takes page and rows only",
         {"GName=Grid1", "GFIRST.x=0", "GFIRST.y=0", "GPage=3", "GRPP=20"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // Both coordinates of the first-page button are 0, which is not a click, so no paging
             // action is returned while the two number fields still apply.
             EXPECT_EQ(g.Page(), 3);
             EXPECT_EQ(g.RowsPerPage(), 20);
         }},
        {"first page", {"GName=Grid1", "GFIRST.x=5", "GFIRST.y=6"}, gaFirstPage, none},
        {"save wins over paging",
         {"GName=Grid1", "GNEXT.x=1", "GNEXT.y=1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSave=TXT"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SaveAsType(), TabbedText); }},
        // CSV and .xlsx only where the grid offers them; otherwise text, as every unknown word.
        {"CSV not offered",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSave=CSV"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SaveAsType(), TabbedText); }},
        {"CSV offered",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSave=CSV"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SaveAsType(), Csv); },
         [](TVXHTMLGrid& g) { g.SetTodaysFormats(true); }},
        {"XLSX offered",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSave=XLSX"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SaveAsType(), Xlsx); },
         [](TVXHTMLGrid& g) { g.SetTodaysFormats(true); }},
        // All rows only where the grid asks which rows; otherwise a download holds the page.
        {"all rows not offered",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSave=CSV", "GSaveRows=all"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_FALSE(g.SaveAllRows()); }},
        {"all rows offered",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSaveRows=all"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_TRUE(g.SaveAllRows()); },
         [](TVXHTMLGrid& g) { g.SetSaveRowsChoice(true); }},
        {"the page offered and chosen",
         {"GName=Grid1", "GSAVEAS.x=1", "GSAVEAS.y=1", "GSaveRows=page"},
         gaSaveAs,
         [](TVXHTMLGrid& g) { EXPECT_FALSE(g.SaveAllRows()); },
         [](TVXHTMLGrid& g) { g.SetSaveRowsChoice(true); }},
        {"save type only with the save click",
         {"GName=Grid1", "GSave=DBF"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SaveAsType(), Excel); }},
        {"update replaces paging",
         {"GName=Grid1", "GLAST.x=1", "GLAST.y=1", "GUPDATE.x=1", "GUPDATE.y=1"},
         gaUpdateData,
         none},
        {"delete over update",
         {"GName=Grid1", "GUPDATE.x=1", "GUPDATE.y=1", "GDEL.x=1", "GDEL.y=1", "GUPDATEADD=1"},
         gaDeleteCurrent,
         [](TVXHTMLGrid& g) { EXPECT_TRUE(g.NewRecordUpdate()); }},
        {"add over delete",
         {"GName=Grid1", "GDEL.x=1", "GDEL.y=1", "GADD.x=1", "GADD.y=1", "GSUM.x=1", "GSUM.y=1"},
         gaAddNew,
         [](TVXHTMLGrid& g) {
             // The sum flag is independent of the action, so one request can both add a record and
             // ask for a sum; the average, not posted, stays off.
             EXPECT_TRUE(g.AddingRecord());
             EXPECT_TRUE(g.DoMadeSum());
             EXPECT_FALSE(g.DoMadeSA());
         }},
        {"cancel drops the new record",
         {"GName=Grid1", "GUPDATEADD=1", "GCANCEL.x=1", "GCANCEL.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_FALSE(g.NewRecordUpdate()); }},
        {"glyph switch",
         {"GName=Grid1", "GGLYPHOFF.x=0", "GGLYPHOFF.y=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_FALSE(g.ShowGlyphs());
             // The switch reaches the columns too; the last of the four is sampled.
             EXPECT_FALSE(g.Columns(3)->ShowGlyph());
         }},
        {"carried record",
         {"GName=Grid1", "GRecNo7.x=0", "GRecNo7.y=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.RecNo(), 7); }},
        {"bad record number is ignored, the rest applies",
         {"GName=Grid1", "GRecNo7x.x=1", "GRecNo99999999999.x=1", "GRecNo.x", "GPage=2", "GNEXT.x=1", "GNEXT.y=1"},
         gaNextPage,
         [](TVXHTMLGrid& g) {
             // The setup request left record 5. "7x" is no number, 99999999999 exceeds an int and
             // the third name has no digits, so 5 stays; the page read from the field after them
             // shows that parsing went on.
             EXPECT_EQ(g.RecNo(), 5);
             EXPECT_EQ(g.Page(), 2);
         },
         [](TVXHTMLGrid& g) { g.ProcessParametersData("GName=Grid1\r\nGRecNo5.x=0"); }},
        {"bad numbers are ignored",
         {"GName=Grid1", "GPage=abc", "GRPP=1.5", "GSel=x"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(g.Page(), 1);
             EXPECT_EQ(g.RowsPerPage(), 40);
         }},
        // A windowed page box is followed by a text field of the same name: the last number wins,
        // an empty field leaves the box's choice; the classic box reads the first field only.
        {"typed page after a windowed box",
         {"GName=Grid1", "GPage=3", "GPage=917"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 917); },
         [](TVXHTMLGrid& g) { g.SetMaxPageOptions(50); }},
        {"empty typed page keeps the box's",
         {"GName=Grid1", "GPage=3", "GPage=", "GPage=x"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 3); },
         [](TVXHTMLGrid& g) { g.SetMaxPageOptions(50); }},
        {"classic box: the first page field counts",
         {"GName=Grid1", "GPage=3", "GPage=917"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 3); }},
        {"page below 1 is page 1",
         {"GName=Grid1", "GPage=-5"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 1); }},
        {"rows per page below 1 are ignored",
         {"GName=Grid1", "GRPP=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.RowsPerPage(), 40); }},
        {"a huge page cannot overflow the paging arithmetic",
         {"GName=Grid1", "GPage=2147483647", "GRPP=40", "GOK.x=1", "GOK.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(g.Page(), 2000000);  // 1e9 records of the MaxRows (500) size
             // The record follows from the capped page, not the posted one: 1999999 * 40 is
             // 79999960, which fits an int.
             EXPECT_EQ(g.RecNo(), 1999999 * 40);
         }},
        {"go to the first record of the page",
         {"GName=Grid1", "GPage=3", "GRPP=20", "GOK.x=1", "GOK.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.RecNo(), 40); }},
        {"go wins over the carried record",
         {"GName=Grid1", "GRecNo7.x=0", "GRecNo7.y=0", "GPage=3", "GRPP=20", "GOK.x=1", "GOK.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.RecNo(), 40); }},
        // A posted sort field never adds columns: one that names no column of the grid is
        // ignored, and the sort the grid had stays.
        {"sort just past the columns is ignored",
         {"GName=Grid1", "GSortDESC_4.x=1", "GSortDESC_4.y=1", "GSortASC_-1.x=0", "GSortASC_-1.y=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // Columns run from 0 to 3, so 4 and -1 both name none. The descending sort that setup
             // put on column 1 is untouched, although the field for column 4 was clicked.
             EXPECT_EQ(g.ColCount(), 4);
             EXPECT_EQ(SortOrders(g), (std::vector<TSortOrder>{soNone, soDescending, soNone, soNone}));
         },
         [](TVXHTMLGrid& g) { g.Columns(1)->StoreSortOrder(soDescending); }},
        {"sort on the last column",
         {"GName=Grid1", "GSortASC_3.x=1", "GSortASC_3.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(SortOrders(g), (std::vector<TSortOrder>{soNone, soNone, soNone, soAscending}));
         },
         [](TVXHTMLGrid& g) { g.Columns(1)->StoreSortOrder(soDescending); }},
        // MaxCols (256) columns at most: the last one, 255, can be sorted; 256 is no column.
        {"sort on the last column MaxCols allows",
         {"GName=Grid1", "GSortASC_255.x=1", "GSortASC_255.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // Stops here if the count is off, before Columns(255) is asked for.
             ASSERT_EQ(g.ColCount(), g.MaxCols());
             EXPECT_EQ(g.SortColumn(), 255);
             EXPECT_EQ(g.Columns(255)->SortOrder(), soAscending);
         },
         [](TVXHTMLGrid& g) { g.SetColCount(g.MaxCols()); }},
        {"sort just past MaxCols is ignored",
         {"GName=Grid1", "GSortASC_256.x=1", "GSortASC_256.y=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(g.ColCount(), g.MaxCols());
             // Sort column 1 comes from setup: 256 is neither added as a column nor allowed to
             // clear the old sort.
             EXPECT_EQ(g.SortColumn(), 1);
         },
         [](TVXHTMLGrid& g) {
             g.SetColCount(g.MaxCols());
             g.Columns(1)->StoreSortOrder(soDescending);
         }},
        {"sort switched off",
         {"GName=Grid1", "GSORTOFF.x=1", "GSORTOFF.y=1", "GSortASC_2.x=0", "GSortASC_2.y=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SortColumn(), -1); }},
        {"unknown order: unsorted",
         {"GName=Grid1", "GSortUP_1.x=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.SortColumn(), -1); },
         [](TVXHTMLGrid& g) { g.Columns(2)->StoreSortOrder(soAscending); }},
        {"bad sort fields are ignored",
         {"GName=Grid1", "GSortASC_x.x=0", "GSortASC_100000.x=0", "GSortASC_2", "GSortASC.x=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // The four names fail for different reasons: "x" is no number, 100000 no column,
             // "GSortASC_2" has no coordinate suffix and "GSortASC.x" no column part.
             EXPECT_EQ(g.ColCount(), 4);
             EXPECT_EQ(SortOrders(g)[1], soDescending);
         },
         [](TVXHTMLGrid& g) { g.Columns(1)->StoreSortOrder(soDescending); }},
        {"column selection",
         {"GName=Grid1", "GCHECKON.x=3", "GCHECKON.y=3", "GSel=0", "GSel=2", "GSel=3", "GSel=9"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_TRUE(g.ShowSelectors());
             // Column 1 was not among the posted boxes and is hidden; 9 names no column and is
             // dropped without spoiling the others.
             EXPECT_EQ(VisibleColumns(g), (std::vector<int>{0, 2, 3}));
         }},
        // A browser posts no "GSel" for a form with every box cleared; boxes that name no column
        // cannot hide every column either.
        {"selection naming no column keeps visibility",
         {"GName=Grid1", "GCHECKON.x=0", "GCHECKON.y=0", "GSel=x", "GSel=4", "GSel=-1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_TRUE(g.ShowSelectors());
             EXPECT_EQ(VisibleColumns(g), (std::vector<int>{0, 1, 2, 3}));
         }},
        {"selection off keeps visibility",
         {"GName=Grid1", "GSel=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // Posted boxes take effect when the selectors are on; here no GCHECKON came with
             // them, so column 0 does not become the whole visible set.
             EXPECT_FALSE(g.ShowSelectors());
             EXPECT_EQ(VisibleColumns(g), (std::vector<int>{0, 1, 2, 3}));
         }},
        {"a grid that may not be chosen from ignores selection",
         {"GName=Grid1", "GCHECKON.x=0", "GCHECKON.y=0", "GSel=1"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             // Selectable is off, so the GCHECKON pair cannot turn the selectors on, and the
             // posted box is then ignored as in the row above.
             EXPECT_FALSE(g.ShowSelectors());
             EXPECT_EQ(VisibleColumns(g), (std::vector<int>{0, 1, 2, 3}));
         },
         [](TVXHTMLGrid& g) { g.SetSelectable(false); }},
        // SortFromFirstPage: a clicked sort (or clear sorting) shows page 1; carried sort
        // state, and the same click without the switch, keep the page posted.
        {"clicked sort from page 5 shows page 1",
         {"GName=Grid1", "GPage=5", "GRecNo43.x=0", "GSortDESC_2.x=7", "GSortDESC_2.y=5"},
         gaNoAction,
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(g.Page(), 1);
             // With 40 rows a page, record 43 lies beyond page 1, so it is reset together with the
             // page. The 7 and 5 mark the sort as clicked.
             EXPECT_EQ(g.RecNo(), 0);
         },
         [](TVXHTMLGrid& g) { g.SetSortFromFirstPage(true); }},
        {"clear sorting from page 5 shows page 1",
         {"GName=Grid1", "GPage=5", "GSORTOFF.x=3", "GSORTOFF.y=3", "GSortASC_2.x=0", "GSortASC_2.y=0"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 1); },
         [](TVXHTMLGrid& g) { g.SetSortFromFirstPage(true); }},
        {"carried sort keeps the page",
         {"GName=Grid1", "GPage=5", "GRecNo43.x=0", "GSortDESC_2.x=0", "GSortDESC_2.y=0", "GNEXT.x=1", "GNEXT.y=1"},
         gaNextPage,
         [](TVXHTMLGrid& g) {
             // Zero coordinates mark the sort as carried state, so page and record stay. The
             // next-page click is reported as the action; the parser does not advance the page
             // itself.
             EXPECT_EQ(g.Page(), 5);
             EXPECT_EQ(g.RecNo(), 43);
         },
         [](TVXHTMLGrid& g) { g.SetSortFromFirstPage(true); }},
        {"clicked sort keeps the page by default",
         {"GName=Grid1", "GPage=5", "GSortDESC_2.x=7", "GSortDESC_2.y=5"},
         gaNoAction,
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVXHTMLGrid grid;
        grid.SetName("Grid1");
        grid.SetColCount(4);
        // Runs after the name and columns are in place: some rows address Columns(1) or post a
        // request to Grid1.
        if (c.setup) c.setup(grid);
        EXPECT_EQ(grid.ProcessParametersData(Join(c.lines)), c.action);
        c.check(grid);
    }
}

// Enter in a cell is inferred: edit mode is on and a GCELL_ field is posted, with no cancel or
// record click to explain the request. Zero coordinates on GRecNo7 are carried state and allow the
// update; 3 and 4 are a click and prevent it. A next-page click does not prevent it: the update
// replaces the paging action.
TEST(ProcessParametersDataTest, EnterInAnEditControl) {
    const struct {
        std::vector<std::string> lines;
        bool updateByEnter;
        TGridAction action;
    } cases[] = {
        {{"GName=Grid1", "GPage=1", "GCELL_2_1=abc"}, true, gaUpdateData},
        {{"GName=Grid1", "GPage=1", "GCELL_2_1=abc"}, false, gaNoAction},
        {{"GName=Grid1", "GRecNo7.x=0", "GRecNo7.y=0", "GCELL_2_1=abc"}, true, gaUpdateData},
        {{"GName=Grid1", "GRecNo7.x=3", "GRecNo7.y=4", "GCELL_2_1=abc"}, true, gaNoAction},  // a record click
        {{"GName=Grid1", "GCANCEL.x=1", "GCANCEL.y=1", "GCELL_2_1=abc"}, true, gaNoAction},
        {{"GName=Grid1", "gcell_2_1=abc"}, true, gaNoAction},  // the prefix test is exact
        {{"GName=Grid1", "GNEXT.x=1", "GNEXT.y=1", "GCELL_2_1=abc"}, true, gaUpdateData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Join(c.lines));
        TVXHTMLGrid grid;
        grid.SetName("Grid1");
        grid.SetColCount(3);
        grid.SetEditMode(true);
        grid.SetUpdatByEnter(c.updateByEnter);
        EXPECT_EQ(grid.ProcessParametersData(Join(c.lines)), c.action);
    }
}

// Posts the same identifiers to a grid with a component and to one without. An accepted value is
// kept as posted, lower case included, and handed to the component too; otherwise the grid takes
// over the identifier the component generates.
TEST(ProcessParametersDataTest, PageIdentifier) {
    const struct {
        const char* posted;  // nullptr: no field
        bool taken;
    } cases[] = {{kGuid, true},
                 {"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d", true},
                 {"../../etc/x", false},
                 {"", false},
                 {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted ? c.posted : "(none)");
        std::vector<std::string> lines = {"GName=Grid1"};
        // A null entry leaves the field out of the request, which is a different input from the
        // empty "GUID=" of the row before.
        if (c.posted) lines.push_back(std::string("GUID=") + c.posted);

        TVXHTMLGrid grid;
        grid.SetName("Grid1");
        TVXCSS css;
        grid.SetCSS(&css);
        grid.ProcessParametersData(Join(lines));
        if (c.taken) {
            EXPECT_EQ(grid.GUID(), c.posted);
            EXPECT_EQ(css.GUIDValue(), c.posted);
        } else {
            EXPECT_TRUE(IsGUIDText(grid.GUID())) << grid.GUID();  // the component's new one
            // Both must hold the same identifier; two well-formed but different ones would pass
            // the check above.
            EXPECT_EQ(grid.GUID(), css.GUIDValue());
        }

        // Without a component only a well-formed posted value is taken.
        TVXHTMLGrid alone;
        alone.SetName("Grid1");
        alone.ProcessParametersData(Join(lines));
        // With no component there is nothing to fall back on, so the fresh grid's empty identifier
        // remains.
        EXPECT_EQ(alone.GUID(), c.taken ? c.posted : "");
    }
}

// The hidden state block, as "name=value" lines, the way a browser posts it back. Every element
// must be a hidden INPUT; anything else in the block fails the test.
std::vector<std::string> PostedFields(const std::string& Block) {
    std::vector<std::string> lines;
    // Start of the next element. It moves exactly one element at a time, so stray text between two
    // elements is noticed as well.
    std::size_t at = 0;
    while (at < Block.size()) {
        std::size_t name = std::string::npos;
        // Two spellings of the element occur: the GSel fields have an unquoted TYPE. If neither
        // matches, name stays npos, which passes through the two searches below to the single
        // failure check.
        for (const char* head : {"<INPUT TYPE=\"HIDDEN\" NAME=\"", "<INPUT TYPE=HIDDEN NAME=\""})
            if (Block.compare(at, std::string(head).size(), head) == 0) name = at + std::string(head).size();
        const std::size_t nameEnd = name == std::string::npos ? name : Block.find("\" VALUE=\"", name);
        // The 9 skips the separator, from the quote closing the name to the quote opening the
        // value; an empty value ends right there.
        const std::size_t valueEnd = nameEnd == std::string::npos ? nameEnd : Block.find("\">", nameEnd + 9);
        if (valueEnd == std::string::npos) {
            ADD_FAILURE() << "unexpected text: " << Block.substr(at);
            // Without an end position the loop cannot advance; the fields read so far are
            // returned, and the test is already marked as failed.
            break;
        }
        // For a quoted element at position 0 holding GPage and 2: name is 27, nameEnd 32, the
        // value starts at 41, valueEnd is 42 and the next element starts at 44. Entities are not
        // decoded, so a value comes back as it is written in the block.
        lines.push_back(Block.substr(name, nameEnd - name) + "=" + Block.substr(nameEnd + 9, valueEnd - nameEnd - 9));
        at = valueEnd + 2;
    }
    return lines;
}

// Pins the exact text and order of the block. Setters give the identifier, page and rows; the
// request, which posts none of them, adds the record, sort and selection.
TEST(SettingsHVTest, OneGrid) {
    TVXHTMLGrid grid;
    grid.SetName("Grid1");
    grid.SetColCount(3);
    grid.SetGUID(kGuid);
    grid.SetPage(2);
    grid.SetRowsPerPage(10);
    grid.ProcessParametersData(
        "GName=Grid1\r\nGRecNo12.x=0\r\nGSortDESC_1.x=0\r\nGCHECKON.x=0\r\nGCHECKON.y=0\r\n"
        "GSel=0\r\nGSel=1");
    // GName has to come first, since the parser ignores what stands before it. Record and sort,
    // posted with one coordinate, come back as pairs of zeros, which read as state rather than
    // clicks. GSel is written for the visible columns 0 and 1, not for the hidden column 2.
    EXPECT_EQ(grid.GetSettingsHV("", &grid), std::string("<INPUT TYPE=\"HIDDEN\" NAME=\"GName\" VALUE=\"Grid1\">"
                                                         "<INPUT TYPE=\"HIDDEN\" NAME=\"GUID\" VALUE=\"") +
                                                 kGuid +
                                                 "\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GPage\" VALUE=\"2\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GRPP\" VALUE=\"10\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GGLYPHON.x\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GGLYPHON.y\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GRecNo12.x\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GRecNo12.y\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GSortDESC_1.x\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GSortDESC_1.y\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GCHECKON.x\" VALUE=\"0\">"
                                                 "<INPUT TYPE=\"HIDDEN\" NAME=\"GCHECKON.y\" VALUE=\"0\">"
                                                 "<INPUT TYPE=HIDDEN NAME=\"GSel\" VALUE=\"0\">"
                                                 "<INPUT TYPE=HIDDEN NAME=\"GSel\" VALUE=\"1\">");
    // Exclusions are a substring test: "GSort" also leaves the sort fields out.
    EXPECT_EQ(PostedFields(grid.GetSettingsHV("GPage;GRPP;GSort;GSel", &grid)),
              (std::vector<std::string>{"GName=Grid1", std::string("GUID=") + kGuid, "GGLYPHON.x=0", "GGLYPHON.y=0",
                                        "GRecNo12.x=0", "GRecNo12.y=0", "GCHECKON.x=0", "GCHECKON.y=0"}));
}

TEST(SettingsHVTest, StateSurvivesTheRoundTrip) {
    TVXHTMLGrid before;
    before.SetName("Grid1");
    before.SetColCount(4);
    before.ProcessParametersData(std::string("GName=Grid1\r\nGPage=3\r\nGRPP=15\r\nGRecNo33.x=0\r\n"
                                             "GGLYPHOFF.x=1\r\nGGLYPHOFF.y=1\r\nGSortASC_2.x=0\r\n"
                                             "GCHECKON.x=0\r\nGCHECKON.y=0\r\nGSel=1\r\nGSel=3\r\nGUID=") +
                                 kGuid);

    // A fresh grid with default state, so the values checked below can have come from the block
    // alone.
    TVXHTMLGrid after;
    after.SetName("Grid1");
    after.SetColCount(4);
    // The block must restore state without repeating anything: a field in it that read as a click
    // on paging, saving or editing would return an action here.
    EXPECT_EQ(after.ProcessParametersData(Join(PostedFields(before.GetSettingsHV("", &before)))), gaNoAction);
    EXPECT_EQ(after.Page(), 3);
    EXPECT_EQ(after.RowsPerPage(), 15);
    EXPECT_EQ(after.RecNo(), 33);
    EXPECT_FALSE(after.ShowGlyphs());
    EXPECT_EQ(SortOrders(after), SortOrders(before));
    EXPECT_TRUE(after.ShowSelectors());
    // Columns 0 and 2 are hidden by not being posted, so the selection travels as the list of
    // visible columns.
    EXPECT_EQ(VisibleColumns(after), (std::vector<int>{1, 3}));
    EXPECT_EQ(after.GUID(), kGuid);
}

// Each field of the block that carries a property names a value row of the property table, and
// the property, changed, comes back through the block into a fresh grid: a field written but not
// read, or read into another property, fails here.
TEST(SettingsHVTest, EveryCarriedPropertyReadsBack) {
    const auto row = [](const char* Name) -> const TGridProperty* {
        for (const TGridProperty& p : GridProperties())
            if (std::string(p.Name) == Name) return &p;
        return nullptr;
    };
    // Both grids get the same preparation, so what p->Change does to the first can reach the
    // second through the block alone.
    const auto setUp = [](TVXHTMLGrid& G) {
        G.SetName("Grid1");
        G.SetColCount(4);
        G.SetFilterRow(true);
    };
    int carried = 0;
    for (const TStateField& field : StateFields()) {
        if (!field.Property) continue;
        ++carried;
        const TGridProperty* p = row(field.Property);
        // Has to be an ASSERT, because p is dereferenced below; the null test comes first in the
        // condition for the same reason.
        ASSERT_TRUE(p && p->Assign == TAssignMode::Value) << field.Field << ": no value row " << field.Property;
        TVXHTMLGrid before;
        setUp(before);
        p->Change(before);
        TVXHTMLGrid after;
        setUp(after);
        after.ProcessParametersData(Join(PostedFields(before.GetSettingsHV("", &before))));
        EXPECT_TRUE(p->Same(after, before)) << field.Field << " does not carry " << field.Property;
    }
    // Without a lower bound an empty or shortened field table would pass, as the loop would check
    // little or nothing.
    EXPECT_GE(carried, 7);
}

// Three records in two text columns, with or without the row-number column in front.
void FillRows(TVXHTMLGrid& G, bool RowNumbers) {
    G.SetName("Grid1");
    // Switched off before the column count is set, so that the 2 counts the text columns alone.
    // Switching it on afterwards puts the number column in front and makes 3, which is why first
    // moves to 1.
    G.SetShowRowNumber(false);
    G.SetColCount(2);
    G.SetRowCount(0);
    G.SetShowRowNumber(RowNumbers);
    const int first = RowNumbers ? 1 : 0;
    // The names are not in sorted order, so ascending and descending both have rows to move.
    for (const char* name : {"b", "c", "a"}) {
        TVXRow* row = G.InternalAddRow();
        row->SetRecNo(row->RowNo());
        G.Cells(row->RowNo(), first)->SetValue(name);
        G.Cells(row->RowNo(), first + 1)->SetValue(std::string(name) + name);
    }
    G.SetTotalRowCount(3);
}

// A sort posted to a grid with rows: the page is built, and its state block, posted to a fresh
// grid of the same columns, gives the same sort. A field that names no column changes nothing.
TEST(SettingsHVTest, PostedSortReadsBackFromThePage) {
    // The same field can mean another column depending on the row numbers: with them the columns
    // are 0 to 2, without them 0 and 1, so GSortASC_2 is the last column in one row and no column
    // in the next.
    const struct {
        const char* field;
        bool rowNumbers;
        int sorted;  // the sort column afterwards (-1: none)
    } cases[] = {
        {"GSortDESC_0", true, 0},   // the row numbers
        {"GSortDESC_0", false, 0},  // the first text column
        {"GSortASC_2", true, 2},    // the last column
        {"GSortASC_2", false, -1},  // just past the columns
        {"GSortASC_9", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.rowNumbers ? " with row numbers" : ""));
        TVXCSS css;
        css.SetModuleType(Console);
        TVXHTMLGrid grid;
        grid.SetCSS(&css);
        FillRows(grid, c.rowNumbers);
        // Taken before the request, so that a column added by the parser or by building the page
        // shows up in the check below.
        const int columns = grid.ColCount();
        grid.ProcessParametersData(Join({"GName=Grid1", std::string(c.field) + ".x=1", std::string(c.field) + ".y=1"}));
        // The page text is discarded; the call is there so that the state block is read after the
        // page has been built with its sort.
        grid.GetHTML();
        EXPECT_EQ(grid.ColCount(), columns);
        EXPECT_EQ(grid.SortColumn(), c.sorted);

        // The second grid gets a component of its own, so the sort reaches it through the posted
        // fields and not through a shared object.
        TVXCSS css2;
        css2.SetModuleType(Console);
        TVXHTMLGrid again;
        again.SetCSS(&css2);
        FillRows(again, c.rowNumbers);
        again.ProcessParametersData(Join(PostedFields(grid.GetSettingsHV("", &grid))));
        EXPECT_EQ(SortOrders(again), SortOrders(grid));
    }
}

// Wanted is a prefix, so "GGLYPH" finds both switches and both coordinates. For "GName" the value
// is returned instead, the 6 skipping "GName=", since the name itself would not tell which grid
// wrote it.
std::vector<std::string> FieldNames(const std::string& Block, const std::string& Wanted) {
    std::vector<std::string> v;
    for (const auto& line : PostedFields(Block)) {
        const std::string name = line.substr(0, line.find('='));
        if (name.rfind(Wanted, 0) == 0) v.push_back(Wanted == "GName" ? line.substr(6) : name);
    }
    return v;
}

TEST(SettingsHVTest, MasterDetailChain) {
    TVXHTMLGrid top, middle, bottom;
    top.SetName("Top");
    middle.SetName("Middle");
    bottom.SetName("Bottom");
    top.SetDetailGrid(&middle);
    middle.SetMasterGrid(&top);
    middle.SetDetailGrid(&bottom);
    bottom.SetMasterGrid(&middle);

    // Masters first, then details, then the writing grid, whose controls follow its block.
    const std::string own = middle.GetSettingsHV("", &middle);
    // The writing grid comes last because a section runs to the next GName: controls that follow
    // the block in the form then belong to Middle.
    EXPECT_EQ(FieldNames(own, "GName"), (std::vector<std::string>{"Top", "Bottom", "Middle"}));
    EXPECT_EQ(FieldNames(own, "GUID").size(), 1u);  // only the grid without a master
    EXPECT_EQ(FieldNames(own, "GRecNo"),
              (std::vector<std::string>{"GRecNo0.x", "GRecNo0.y", "GRecNo0.x", "GRecNo0.y"}));  // none for the detail

    const std::string fromTop = top.GetSettingsHV("", &top);
    EXPECT_EQ(FieldNames(fromTop, "GName"), (std::vector<std::string>{"Bottom", "Middle", "Top"}));
    // At two fields a grid, 4 leaves none for Middle, the direct detail of the writing grid.
    EXPECT_EQ(FieldNames(fromTop, "GRecNo").size(), 4u);  // the bottom's and the top's

    // While the middle grid adds a record its detail's sort-button switch is not carried.
    middle.SetAddingRecord(true);
    // Three grids with two coordinates each would give 6; Bottom's pair is missing.
    EXPECT_EQ(FieldNames(middle.GetSettingsHV("", &middle), "GGLYPH").size(), 4u);

    // A ring whose links agree is refused instead of recursing without end.
    TVXHTMLGrid a, b, c;
    // Masters run from a to b to c and back to a, and each master link has its matching detail
    // link, so following either direction never reaches an end.
    a.SetMasterGrid(&b);
    b.SetDetailGrid(&a);
    b.SetMasterGrid(&c);
    c.SetDetailGrid(&b);
    c.SetMasterGrid(&a);
    a.SetDetailGrid(&c);
    try {
        a.GetSettingsHV("", &a);
        // Reached when nothing is thrown; an exception of an unrelated type passes the handler
        // below and fails the test by itself.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Circular references are not allowed!");
    }
}

}  // namespace
}  // namespace vx
