// The toolbars: full and small variants in their raised frame, the page box arithmetic, and the
// hidden-variables event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/page/PageFixture.h"
#include "vxgrid/platform/StringReplace.h"

namespace vx {
namespace {

using pagetest::ExpectGolden;
using pagetest::FillGrid;
using pagetest::PageEnv;

// Page 2 of 95 records at 40 a page: three options, the second selected.
TEST(ToolbarTest, FullToolbarInItsFrame) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 3);
    grid.SetCSS(env.Css.get());
    grid.SetImagesURL("img/");
    grid.SetTotalRowCount(95);
    grid.SetPage(2);
    ExpectGolden("toolbar_full.html", grid.GetToolbar(true));
}

// TodaysFormats adds CSV and .xlsx after the five kinds; the rest of the toolbar stays as it was.
TEST(ToolbarTest, SaveBoxWithTodaysFormats) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 3);
    grid.SetCSS(env.Css.get());
    grid.SetImagesURL("img/");
    const std::string classic = grid.GetToolbar(true);
    grid.SetTodaysFormats(true);
    const std::string added = std::string(21, ' ') + "<OPTION VALUE=\"CSV\">CSV\r\n" + std::string(21, ' ') +
                              "<OPTION VALUE=\"XLSX\">Excel (.xlsx)\r\n";
    const std::string paradox = "<OPTION VALUE=\"DB\">Paradox\r\n";
    std::string want = classic;
    want.insert(want.find(paradox) + paradox.size(), added);
    EXPECT_EQ(grid.GetToolbar(true), want);
}

TEST(ToolbarTest, SmallToolbarOfADetailGrid) {
    PageEnv env;
    TVXHTMLGrid master;
    TVXHTMLGrid detail;
    FillGrid(master, "Master", 2);
    FillGrid(detail, "Detail", 2);
    master.SetCSS(env.Css.get());
    detail.SetCSS(env.Css.get());
    detail.SetMasterGrid(&master);
    detail.SetBackground(0x00404040);  // the frame shades follow the background
    ExpectGolden("toolbar_small.html", detail.GetToolbar(false));

    // Without a master the same switch gives the full toolbar.
    TVXHTMLGrid alone;
    FillGrid(alone, "Alone", 2);
    ASSERT_TRUE(alone.SmallToolbar());
    EXPECT_NE(alone.GetToolbar(true).find("NAME=\"GFIRST\""), std::string::npos);
}

TEST(ToolbarTest, TopAndBottomDifferOnlyInTheFormName) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 3);
    grid.SetCSS(env.Css.get());
    const std::string top = grid.GetToolbar(true);
    const std::string bottom = grid.GetToolbar(false);
    EXPECT_NE(top, bottom);
    EXPECT_EQ(StringReplace(top, "\"TOOLBARTOP\"", "\"TOOLBARBOTTOM\"", {}), bottom);
}

// The page box and the page count, RowsPerPage 0 included (all rows on one page, no division).
TEST(ToolbarTest, PageOptionsAndPageCount) {
    struct Case {
        int records, rowCount, rowsPerPage, page;
        std::vector<std::string> options;
        std::string of;
    };
    const Case cases[] = {
        {95, 3, 40, 1, {"1\" SELECTED>1", "2\">2", "3\">3"}, "3"},
        {80, 3, 40, 2, {"1\">1", "2\" SELECTED>2"}, "2"},
        {0, 0, 40, 1, {"0\" SELECTED>0"}, "0"},
        {12, 3, 0, 1, {"1\" SELECTED>1"}, "1"},
        {0, 0, 0, 1, {"0\" SELECTED>0"}, "0"},
        {95, 3, 40, 7, {"1\">1", "2\">2", "3\">3"}, "3"},  // page beyond the last: nothing selected
        {0, 3, 2, 1, {"1\" SELECTED>1", "2\">2"}, "2"},    // no total yet: the rows on hand count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.rowsPerPage << " per page");
        TVXHTMLGrid grid;
        FillGrid(grid, "G", c.rowCount);
        grid.SetTotalRowCount(c.records);
        grid.SetRowsPerPage(c.rowsPerPage);
        grid.SetPage(c.page);
        const std::string bar = grid.GetToolbar(true);
        std::vector<std::string> options;
        for (std::size_t at = bar.find("<OPTION VALUE=\""); at != std::string::npos;
             at = bar.find("<OPTION VALUE=\"", at + 1)) {
            const std::size_t end = bar.find("\r\n", at);
            std::string option = bar.substr(at + 15, end - at - 15);
            if (option.find_first_of("0123456789") == 0) options.push_back(option);  // not the save box
        }
        EXPECT_EQ(options, c.options);
        EXPECT_NE(bar.find("NAME=\"GOf\" SIZE=\"3\" VALUE=\"" + c.of + "\""), std::string::npos);
    }
}

// The handler gets a copy of the body up to the hidden state line; changing it changes nothing.
TEST(ToolbarTest, HiddenVariablesEventSeesTheBodySoFar) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 1);
    grid.SetCSS(env.Css.get());
    std::string seen;
    grid.OnAddToolbarHiddenVariables = [&](TPersistent* Sender, std::string HTML) {
        EXPECT_EQ(Sender, &grid);
        seen = HTML;
        HTML += "<B>lost</B>";
    };
    const std::string bar = grid.GetToolbar(true);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.substr(0, 2), "\r\n");
    EXPECT_EQ(seen.substr(seen.size() - 2), "\r\n");
    EXPECT_NE(seen.find("NAME=\"GName\" VALUE=\"Grid1\""), std::string::npos);
    EXPECT_EQ(seen.find("<TD BGCOLOR"), std::string::npos);
    EXPECT_NE(bar.find(seen), std::string::npos);
    EXPECT_EQ(bar.find("lost"), std::string::npos);
}

}  // namespace
}  // namespace vx
