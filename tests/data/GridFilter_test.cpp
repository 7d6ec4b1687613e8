// The grid's filter row: the posted texts become the bound table's filter, travel in the state
// block and the filter form, count in the paging, and the sum row adds up the whole result.
#include <gtest/gtest.h>

#include <string>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;

bool Contains(const std::string& S, const std::string& Part) {
    return S.find(Part) != std::string::npos;
}

// numbers: columns 0 row number, 1 id, 2 n (0 .. 999), 3 name ("R" + n).
struct FilterCase {
    const char* Name;
    const char* Fields;  // posted after GName, "&"-separated
    long long Total;     // records the grid counts
    const char* FirstN;  // n of the page's first record
    const char* Error;   // a part of FilterError, or ""
};

TEST(GridFilterTest, PostedTextsFilterTheTableAndCountInThePaging) {
    const FilterCase cases[] = {
        {"a range of numbers", "GFilter_2=>=990", 10, "990", ""},
        {"two columns", "GFilter_2=5..14&GFilter_3=1", 5, "10", ""},
        {"the search", "GSearch=r99", 11, "99", ""},
        {"a bad text is left out", "GFilter_2=abc&GFilter_3=R5", 111, "5", "is not a number"},
        {"the clear button", "GFilter_2=>=990&GSearch=x&GFILTEROFF=Clear", 1000, "0", ""},
        {"a field naming no column", "GFilter_x=1&GFilter_-1=2&GFilter_99=3", 1000, "0", ""},
    };
    TempDatabase db;
    db.MakeNumbers(1000);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto table = db.Open("numbers");
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetFilterRow(true);
        g.SetDataset(table.get());
        g.SetRowsPerPage(4);
        std::string data = "GName=G\r\n" + std::string(c.Fields);
        for (char& ch : data)
            if (ch == '&') ch = '\n';
        g.DoDefaultAction(g.ProcessParametersData(data));
        EXPECT_EQ(g.GetTotalRowCount(), c.Total);
        ASSERT_GT(g.RowCount(), 0);
        EXPECT_EQ(g.Cells(0, 2)->Value(), c.FirstN);
        EXPECT_TRUE(Contains(g.FilterError(), c.Error)) << g.FilterError();
        EXPECT_EQ(g.FilterError().empty(), std::string(c.Error).empty()) << g.FilterError();
        const std::string html = g.GetHTMLText();
        EXPECT_TRUE(Contains(html, "<FORM NAME=\"G_FILTERS\""));
        // The page count is the filtered one.
        const long long pages = (c.Total + 3) / 4;
        EXPECT_TRUE(Contains(html, "NAME=\"GOf\" SIZE=\"3\" VALUE=\"" + std::to_string(pages) + "\""));
    }
}

// The texts travel in every form but the filter form's own state block (its boxes post them),
// escaped; that block leaves the page out, so a new filter starts on page 1. Without FilterRow
// nothing of it is read or written.
TEST(GridFilterTest, TextsTravelInTheStateBlockAndOnlyWithTheFilterRow) {
    TempDatabase db;
    db.MakeNumbers(100);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        auto table = db.Open("numbers");
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetFilterRow(on);
        g.SetDataset(table.get());
        g.SetRowsPerPage(5);
        g.DoDefaultAction(g.ProcessParametersData(
            "GName=G\r\nGPage=2\r\nGFilter_3=\"R1\"\r\nGSearch=<\"x\">\r\nGNEXT.x=1\r\nGNEXT.y=1"));
        const std::string html = g.GetHTMLText();
        const std::string filterHidden = "<INPUT TYPE=\"HIDDEN\" NAME=\"GFilter_3\" VALUE=\"&quot;R1&quot;\">";
        const std::string searchHidden = "<INPUT TYPE=\"HIDDEN\" NAME=\"GSearch\" VALUE=\"&lt;&quot;x&quot;&gt;\">";
        if (!on) {
            EXPECT_FALSE(Contains(html, "GFilter_"));
            EXPECT_FALSE(Contains(html, "GSearch"));
            EXPECT_EQ(g.GetTotalRowCount(), 100);
            continue;
        }
        EXPECT_TRUE(g.SearchText() == "<\"x\">");
        EXPECT_EQ(g.GetTotalRowCount(), 0);  // no name holds <"x">
        g.SetSearchText("");
        g.DoDefaultAction(gaFirstPage);
        EXPECT_EQ(g.GetTotalRowCount(), 11);  // R1, R10 .. R19
        g.SetSearchText("<\"x\">");
        const std::string block = g.GetSettingsHV("", &g);
        EXPECT_TRUE(Contains(block, filterHidden));
        EXPECT_TRUE(Contains(block, searchHidden));
        const std::size_t form = html.find("<FORM NAME=\"G_FILTERS\"");
        ASSERT_NE(form, std::string::npos);
        const std::string filterForm = html.substr(form, html.find("</FORM>", form) - form);
        EXPECT_FALSE(Contains(filterForm, "NAME=\"GPage\""));
        EXPECT_FALSE(Contains(filterForm, filterHidden));
        EXPECT_TRUE(Contains(filterForm, "NAME=\"GFilter_3\" VALUE=\"&quot;R1&quot;\""));
        EXPECT_TRUE(Contains(filterForm, "NAME=\"GSearch\" VALUE=\"&lt;&quot;x&quot;&gt;\""));
        EXPECT_TRUE(Contains(filterForm, "NAME=\"GFILTEROFF\""));
        // The toolbars and the data form carry the texts on.
        EXPECT_TRUE(Contains(html.substr(html.find("NAME=\"TOOLBARTOP\"")), filterHidden));
        EXPECT_TRUE(Contains(html.substr(html.find("<FORM NAME=\"G_TABLE\"")), filterHidden));
    }
}

// Keyset paging under a filter: Next seeks from the page's last key among the filtered records;
// keys read under another filter are not used, and the page is found by its number.
TEST(GridFilterTest, KeysetPagingFollowsTheFilter) {
    TempDatabase db;
    db.MakeNumbers(1000);
    std::string keys;
    {
        auto table = db.Open("numbers");
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetFilterRow(true);
        g.SetKeysetPaging(true);
        g.SetDataset(table.get());
        g.DoDefaultAction(g.ProcessParametersData("GName=G\r\nGPage=2\r\nGRPP=40\r\nGFilter_2=>=500"));
        ASSERT_EQ(g.Cells(0, 2)->Value(), "540");
        const std::string block = g.GetSettingsHV("", &g);
        const std::size_t at = block.find("NAME=\"GKEYS\" VALUE=\"");
        ASSERT_NE(at, std::string::npos);
        keys = block.substr(at + 20, block.find('"', at + 20) - at - 20);
    }
    const struct {
        const char* Filter;
        const char* FirstN;
    } cases[] = {{">=500", "580"}, {">=600", "680"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        auto table = db.Open("numbers");
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetFilterRow(true);
        g.SetKeysetPaging(true);
        g.SetDataset(table.get());
        g.DoDefaultAction(g.ProcessParametersData("GName=G\r\nGPage=2\r\nGRPP=40\r\nGKEYS=" + keys +
                                                  "\r\nGFilter_2=" + c.Filter + "\r\nGNEXT.x=1\r\nGNEXT.y=1"));
        EXPECT_EQ(g.Page(), 3);
        EXPECT_EQ(g.Cells(0, 2)->Value(), c.FirstN);
    }
}

// The sum and average rows: the page's rows by default, the whole filtered result with
// TotalsOfResult (the key column left out, the label saying so).
TEST(GridFilterTest, TheSumRowAddsUpTheWholeResultWithTotalsOfResult) {
    TempDatabase db;
    db.MakeNumbers(1000);
    const struct {
        bool Totals;
        bool Average;
        const char* Label;
        const char* N;   // the calculated row's cell in column n
        const char* Id;  // and in column id
    } cases[] = {
        {false, false, "Sum:", "22", "26"},           // n 4 .. 7, ids 5 .. 8
        {true, false, "Total:", "4950", ""},          // n < 100
        {true, true, "Average of all:", "49.5", ""},  //
        {false, true, "Average:", "5.5", "6.5"},      // the page's four
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        auto table = db.Open("numbers");
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetFilterRow(true);
        g.SetTotalsOfResult(c.Totals);
        g.SetDataset(table.get());
        g.SetRowsPerPage(4);
        g.ProcessParametersData(std::string("GName=G\r\nGPage=2\r\nGFilter_2=<100\r\n") +
                                (c.Average ? "GSA.x=1\r\nGSA.y=1" : "GSUM.x=1\r\nGSUM.y=1"));
        g.DoDefaultAction(gaNoAction);
        ASSERT_EQ(g.RowCount(), 5);
        EXPECT_EQ(g.Cells(4, 0)->Value(), c.Label);
        EXPECT_EQ(g.Cells(4, 2)->Value(), c.N);
        EXPECT_EQ(g.Cells(4, 1)->Value(), c.Id);
    }
}

}  // namespace
}  // namespace vx
