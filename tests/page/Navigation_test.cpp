// Navigation beyond the classic forms: the sort kept by the toolbar, forms sent with GET so that
// a view has an address, and a page box that lists a bounded window of pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/page/PageFixture.h"
#include "vxgrid/model/Paging.h"

namespace vx {
namespace {

using pagetest::FillGrid;
using pagetest::PageEnv;

int Count(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
}

// The numbers the page box lists, in order.
std::vector<int> PageBoxOptions(const std::string& Toolbar) {
    std::vector<int> pages;
    const std::string start = "<OPTION VALUE=\"";
    for (std::size_t at = Toolbar.find(start); at != std::string::npos; at = Toolbar.find(start, at + 1)) {
        const char first = Toolbar[at + start.size()];
        if (first >= '0' && first <= '9') pages.push_back(std::stoi(Toolbar.substr(at + start.size())));
    }
    return pages;
}

TEST(PageChoicesTest, SmallRangesListEveryPage) {
    EXPECT_EQ(PageChoices(0, 1, 50), std::vector<int>{});
    EXPECT_EQ(PageChoices(4, 2, 50), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PageChoices(4, 2, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PageChoices(300, 7, 0).size(), 300u);  // 0: no bound
    // First and last, the current page with two neighbours each side, five spread between.
    EXPECT_EQ(PageChoices(20, 10, 10), (std::vector<int>{1, 4, 7, 9, 10, 11, 13, 16, 20}));
}

TEST(PageChoicesTest, LargeRangesKeepTheirShape) {
    struct Case {
        int pages, current, max;
    };
    const Case cases[] = {
        {25000, 12345, 50}, {25000, 1, 50},        {25000, 25000, 50}, {25000, 2, 50},
        {51, 26, 50},       {1000000, 500000, 50}, {500, 250, 1},  // 1 counts as 3
        {500, 9999, 50},  // current page outside the range: first, last and the spread only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, current " << c.current << ", at most " << c.max);
        const std::vector<int> p = PageChoices(c.pages, c.current, c.max);
        const int max = std::max(c.max, 3);
        EXPECT_LE(static_cast<int>(p.size()), max);
        EXPECT_GE(static_cast<int>(p.size()), max * 3 / 4);  // few pages are lost to duplicates
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end()) && std::adjacent_find(p.begin(), p.end()) == p.end());
        EXPECT_EQ(p.front(), 1);
        EXPECT_EQ(p.back(), c.pages);
        const auto has = [&](int Page) { return std::binary_search(p.begin(), p.end(), Page); };
        if (c.current <= c.pages) {
            EXPECT_TRUE(has(c.current));
            if (c.max >= 10) {
                EXPECT_TRUE(c.current == 1 || has(c.current - 1));
                EXPECT_TRUE(c.current == c.pages || has(c.current + 1));
            }
        }
        // No gap wider than about two spread steps: every region of the table can be reached.
        int widest = 0;
        for (std::size_t i = 1; i < p.size(); ++i) widest = std::max(widest, p[i] - p[i - 1]);
        EXPECT_LE(widest, 2 * c.pages / std::max(1, max - max / 5 - 3) + 1);
    }
}

// 1,000,000 records at 40 a page: the box lists at most 50 pages around page 12,345 and a text
// field beside it takes any other; with few pages or no bound the box is the classic one.
TEST(NavigationTest, WindowedPageBoxWithATypedPage) {
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 3);
    grid.SetTotalRowCount(1000000);
    grid.SetPage(12345);
    grid.SetMaxPageOptions(50);
    const std::string bar = grid.GetToolbar(true);
    const std::vector<int> pages = PageBoxOptions(bar);
    EXPECT_LE(pages.size(), 50u);
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 25000);
    EXPECT_EQ(Count(bar, "<OPTION VALUE=\"12345\" SELECTED>12345"), 1);
    EXPECT_EQ(Count(bar, "<INPUT TYPE=\"TEXT\" NAME=\"GPage\" VALUE=\"\""), 1);
    EXPECT_EQ(Count(bar, "PLACEHOLDER=\"1-25000\""), 1);
    // The typed field follows the box, so that a typed number is the last "GPage" posted.
    EXPECT_LT(bar.find("</SELECT>"), bar.find("NAME=\"GPage\" VALUE=\"\""));

    grid.SetTotalRowCount(2000);  // 50 pages: all of them, no typed field
    const std::string all = grid.GetToolbar(true);
    EXPECT_EQ(PageBoxOptions(all).size(), 50u);
    EXPECT_EQ(Count(all, "TYPE=\"TEXT\" NAME=\"GPage\""), 0);
}

// A sorted grid: the classic toolbar drops the sort fields, KeepSort carries them like the
// other forms do.
TEST(NavigationTest, KeepSortCarriesTheSortInTheToolbars) {
    TVXHTMLGrid master;
    TVXHTMLGrid detail;
    FillGrid(master, "Master", 2);
    FillGrid(detail, "Detail", 2);
    detail.SetMasterGrid(&master);
    master.SetDetailGrid(&detail);
    detail.SetSmallToolbar(false);
    master.Columns(2)->StoreSortOrder(soDescending);
    detail.Columns(1)->StoreSortOrder(soAscending);
    // The other grid's block always carries its sort; only the grid's own sort is at stake.
    EXPECT_EQ(Count(master.GetToolbar(true), "NAME=\"GSortDESC_2.x\""), 0);
    EXPECT_EQ(Count(master.GetToolbar(true), "NAME=\"GSortASC_1.x\""), 1);
    EXPECT_EQ(Count(detail.GetToolbar(true), "NAME=\"GSortASC_1.x\""), 0);
    master.SetKeepSort(true);
    detail.SetKeepSort(true);
    EXPECT_EQ(Count(master.GetToolbar(true), "NAME=\"GSortDESC_2.x\""), 1);
    EXPECT_EQ(Count(detail.GetToolbar(false), "NAME=\"GSortASC_1.x\""), 1);
    EXPECT_EQ(Count(detail.GetToolbar(false), "NAME=\"GSortDESC_2.x\""), 1);
}

// With AddressableViews every form of the page is sent with GET and holds no page identifier;
// an edit control anywhere in the master/detail chain keeps the whole chain on POST.
TEST(NavigationTest, AddressFormsUnlessTheChainEdits) {
    PageEnv env;
    TVXHTMLGrid master;
    TVXHTMLGrid detail;
    FillGrid(master, "Master", 2);
    FillGrid(detail, "Detail", 2);
    for (TVXHTMLGrid* g : {&master, &detail}) {
        g->SetCSS(env.Css.get());
        g->SetAddressableViews(true);
    }
    detail.SetMasterGrid(&master);
    master.SetDetailGrid(&detail);

    std::string page = pagetest::Text(master.GetHTML());
    EXPECT_EQ(Count(page, "<FORM "), 8);  // two toolbars and two grid forms of each grid
    EXPECT_EQ(Count(page, "METHOD=\"GET\""), 8);
    EXPECT_EQ(Count(page, "NAME=\"GUID\""), 0);

    struct Case {
        const char* name;
        TVXHTMLGrid* editing;
    };
    for (const Case c : {Case{"master edits", &master}, Case{"detail edits", &detail}}) {
        SCOPED_TRACE(c.name);
        c.editing->SetEditMode(true);
        page = pagetest::Text(master.GetHTML());
        EXPECT_EQ(Count(page, "METHOD=\"GET\""), 0);
        EXPECT_EQ(Count(page, "METHOD=\"POST\""), 8);
        EXPECT_GT(Count(page, "NAME=\"GUID\" VALUE=\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\""), 0);
        c.editing->SetEditMode(false);
    }

    // The host's query text sits in the data form's action, which a GET form would drop.
    master.SetQueryString("view=full");
    page = pagetest::Text(master.GetHTML());
    EXPECT_EQ(Count(page, "<FORM NAME=\"Master_TABLE\" METHOD=\"POST\" ACTION=\"/cgi-bin/app?view=full#Master\">"), 1);
    EXPECT_EQ(Count(page, "METHOD=\"GET\""), 7);
}

}  // namespace
}  // namespace vx
