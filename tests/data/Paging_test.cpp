// The page a reader shows and the page count, at the edges of the data: one table of cases run
// against the SQLite reader and the text reader, which must agree on every row.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/StringList.h"

namespace vx {
namespace {

using test::TempDatabase;

enum class Reader { SQLite, Text };

struct PagingCase {
    const char* name;
    int records, page, rowsPerPage, maxRows, recNo;
    int wantPage, wantRowsPerPage, wantRows, wantFirst, wantRecNo, wantPages;
};

// Both sources hold records 0..N-1 with columns id (1-based) and n (the record's number); read
// into the grid they are columns 0 row number, 1 id, 2 n.
constexpr int kColN = 2;

class PagingTest : public ::testing::TestWithParam<std::tuple<Reader, PagingCase>> {};

TEST_P(PagingTest, ShowsThePageInRangeAndCountsThePages) {
    const auto& [reader, c] = GetParam();
    TempDatabase db;
    std::unique_ptr<TTable> table;
    TVXHTMLGrid g;
    g.SetRecNo(c.recNo);  // as the request brings it: stored, not yet clamped
    g.SetPage(c.page);
    g.SetRowsPerPage(c.rowsPerPage);
    g.SetMaxRows(c.maxRows);
    if (reader == Reader::SQLite) {
        db.MakeNumbers(c.records);
        table = db.Open("numbers");
        g.SetDataset(table.get());
        g.ReadValues();
    } else {
        TStringList lines;
        lines.Add("id\tn");
        for (int i = 0; i < c.records; ++i) lines.Add(std::to_string(i + 1) + "\t" + std::to_string(i));
        ASSERT_TRUE(g.LoadFromStringList(&lines, '\t'));
    }

    EXPECT_EQ(g.Page(), c.wantPage);
    EXPECT_EQ(g.RowsPerPage(), c.wantRowsPerPage);
    EXPECT_EQ(g.StoredTotalRowCount(), c.records);
    EXPECT_EQ(g.PageCount(), c.wantPages);
    // The toolbar's "of N" box counts the same pages.
    EXPECT_NE(g.GetToolbar(true).find("SIZE=\"3\" VALUE=\"" + std::to_string(c.wantPages) + "\""), std::string::npos);
    ASSERT_EQ(g.RowCount(), c.wantRows);
    for (int r = 0; r < g.RowCount(); ++r) {
        const int rec = c.wantFirst + r;
        EXPECT_EQ(g.Rows(r)->RecNo(), rec);
        EXPECT_EQ(g.Cells(r, kColN)->Value(), std::to_string(rec));
        EXPECT_EQ(g.Cells(r, 0)->Value(), std::to_string(rec + 1)) << "row number";
    }
    // The current record: a dataset is positioned on it (and cannot go past its last record);
    // a text source only keeps the number on the page.
    if (reader == Reader::SQLite) {
        EXPECT_EQ(g.RecNo(), c.wantRecNo);
        if (c.records > 0) {
            EXPECT_EQ(table->RecNo(), c.wantRecNo) << "the dataset stands on the current record";
        }
    } else if (c.wantRows > 0) {
        EXPECT_GE(g.RecNo(), c.wantFirst);
        EXPECT_LT(g.RecNo(), c.wantFirst + c.wantRowsPerPage);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PagingTest,
    ::testing::Combine(::testing::Values(Reader::SQLite, Reader::Text),
                       ::testing::Values(
                           // name, records, page, rpp, maxRows, recNo -> page, rpp, rows, first, recNo, pages
                           PagingCase{"FirstPage", 95, 1, 40, 500, 0, 1, 40, 40, 0, 0, 3},
                           PagingCase{"LastPartialPage", 95, 3, 40, 500, 10, 3, 40, 15, 80, 80, 3},
                           PagingCase{"RecNoPastThePageThenPastTheData", 95, 3, 40, 500, 130, 3, 40, 15, 80, 94, 3},
                           PagingCase{"PagePastTheDataIsLowered", 95, 7, 40, 500, 0, 3, 40, 15, 80, 80, 3},
                           PagingCase{"ExactlyFullPages", 80, 2, 40, 500, 0, 2, 40, 40, 40, 40, 2},
                           PagingCase{"OnePagePastExactlyFullPages", 80, 3, 40, 500, 0, 2, 40, 40, 40, 40, 2},
                           PagingCase{"OneRecord", 1, 1, 40, 500, 0, 1, 40, 1, 0, 0, 1},
                           PagingCase{"OneRecordPageTwo", 1, 2, 40, 500, 0, 1, 40, 1, 0, 0, 1},
                           PagingCase{"PageZeroIsPageOne", 95, 0, 40, 500, 0, 1, 40, 40, 0, 0, 3},
                           PagingCase{"RowsPerPageLargerThanTheData", 5, 2, 40, 500, 0, 1, 40, 5, 0, 0, 1},
                           PagingCase{"AllRecords", 30, 1, 0, 500, 5, 1, 30, 30, 0, 5, 1},
                           PagingCase{"AllRecordsCappedByMaxRows", 30, 1, 0, 25, 0, 1, 25, 25, 0, 0, 2},
                           PagingCase{"RowsPerPageCappedByMaxRows", 95, 2, 40, 10, 0, 2, 10, 10, 10, 10, 10},
                           // Products of page and page size that only fit in 64 bits.
                           PagingCase{"LargestPage", 95, INT_MAX, 40, 500, 0, 3, 40, 15, 80, 80, 3},
                           PagingCase{"LargestPageAndPageSize", 95, INT_MAX, INT_MAX, INT_MAX, 0, 1, INT_MAX, 95, 0, 0,
                                      1},
                           // An empty source asked for all records: RowsPerPage stays 0, no rows, RecNo 0.
                           PagingCase{"EmptyAllRecords", 0, 1, 0, 500, 7, 1, 0, 0, 0, 0, 0},
                           PagingCase{"EmptyShowsPageOne", 0, 2, 40, 500, 7, 1, 40, 0, 0, 0, 0})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == Reader::SQLite ? "SQLite_" : "Text_") +
               std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace vx
