// Counts at a flat cost (the grid's EstimatedCounts) on SQLite: which pages take the table's
// largest rowid for its count, say "about" for it, and run no COUNT(*); which are counted.
#include <gtest/gtest.h>

#include <string>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/sources/TableFilter.h"

namespace vx {
namespace {

using test::TempDatabase;

TEST(EstimatedCountsTest, LargeTablesAreEstimatedUntilAPageOrTheLastNeedsTheCount) {
    struct Case {
        const char* Name;
        bool Large;     // a last record of rowid 200,000
        bool Property;  // EstimatedCounts
        bool Filter;    // n >= 0, which every record passes
        int Page;
        bool Last;  // the Last button instead of Page
        bool WantAbout;
        int WantPages, WantPage, WantCounts;
    };
    // 300 records (8 pages of 40, the window's first read is shorter), and with Large one more
    // of rowid 200,000: estimated at 5,000 pages.
    const Case cases[] = {
        {"small table: counted", false, true, false, 1, false, false, 8, 1, 1},
        {"large table: estimated", true, true, false, 1, false, true, 5000, 1, 0},
        {"library default: counted", true, false, false, 1, false, false, 8, 1, 1},
        {"page inside the records", true, true, false, 2, false, true, 5000, 2, 0},
        {"page the estimate promised, past the records", true, true, false, 9, false, false, 8, 8, 1},
        {"page past the estimate", true, true, false, 6000, false, false, 8, 8, 1},
        {"last page", true, true, false, 1, true, false, 8, 8, 1},
        {"filtered: counted", true, true, true, 1, false, false, 8, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDatabase db;
        db.MakeNumbers(300);
        if (c.Large) db.Exec("INSERT INTO numbers (id, n, name) VALUES (200000, 300, 'R300')");
        auto table = db.Open("numbers");
        if (c.Filter) {
            TTableFilter filter;
            filter.Terms.push_back(*ParseFilterText("n", ftInteger, ">=0"));
            table->SetFilter(filter);
        }
        test::SelectLog log(db.Db);
        TVXHTMLGrid g;
        g.SetAccessibleMarkup(true);
        g.SetEstimatedCounts(c.Property);
        g.SetPage(c.Page);
        g.SetDataset(table.get());
        ASSERT_TRUE(g.DoDefaultAction(c.Last ? gaLastPage : gaNoAction));
        EXPECT_EQ(g.CountEstimated(), c.WantAbout);
        EXPECT_EQ(g.PageCount(), c.WantPages);
        EXPECT_EQ(g.Page(), c.WantPage);
        EXPECT_EQ(log.Count("COUNT(*)"), c.WantCounts);
        ASSERT_GT(g.RowCount(), 0);
        EXPECT_EQ(g.Cells(0, 2)->Value(), std::to_string((c.WantPage - 1) * 40));
        const std::string toolbar = g.GetToolbar(true);
        EXPECT_EQ(toolbar.find("of: about&nbsp;") != std::string::npos, c.WantAbout);
        EXPECT_NE(toolbar.find("VALUE=\"" + std::to_string(c.WantPages) + "\""), std::string::npos);
        const std::string html = g.GetHTMLText();
        EXPECT_EQ(html.find(" of about 5,000</CAPTION>") != std::string::npos, c.WantAbout);
    }
}

}  // namespace
}  // namespace vx
