// What every read ends with: switches, fixed columns, sort, extra rows, Boolean alignment; and
// the grid's load hook.
#include <gtest/gtest.h>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;

class ApplySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, flag BOOLEAN, name TEXT, qty INTEGER)");
        db.Exec("INSERT INTO t (flag, name, qty) VALUES (1, 'b', 2), (0, 'c', 3), (1, 'a', 5)");
        table = db.Open("t");
        g.SetName("G");
        g.SetDataset(table.get());
        g.ReadValues();  // columns: 0 No, 1 id, 2 flag, 3 name, 4 qty
    }
    TempDatabase db;
    std::unique_ptr<TTable> table;
    TVXHTMLGrid g;
};

TEST_F(ApplySettingsTest, BooleanColumnsAreCentredAfterEveryRead) {
    g.Columns(2)->SetHAlign(alRight);
    g.Columns(2)->SetVAlign(alBottom);
    g.Columns(3)->SetHAlign(alRight);
    g.ReadValues();
    EXPECT_EQ(g.Columns(2)->HAlign(), alCenter);
    EXPECT_EQ(g.Columns(2)->VAlign(), alMiddle);
    EXPECT_EQ(g.Cells(1, 2)->HAlign(), alCenter);
    EXPECT_EQ(g.Columns(3)->HAlign(), alRight);
}

TEST_F(ApplySettingsTest, FixedColumnsCannotBeHidden) {
    g.SetFixedCols(2);
    g.ReadValues();
    for (int c = 0; c < g.ColCount(); ++c) EXPECT_EQ(g.Columns(c)->Selectable(), c >= 2) << c;
}

// The request stores the selector switch without its setter; the read makes the columns follow.
TEST_F(ApplySettingsTest, ColumnSelectorsFollowTheRequest) {
    g.ProcessParametersData("GName=G\r\nGCHECKON.x=1\r\nGCHECKON.y=1\r\n");
    ASSERT_TRUE(g.ShowSelectors());
    EXPECT_FALSE(g.Columns(3)->ShowSelector());
    g.DoDefaultAction(gaNoAction);
    EXPECT_FALSE(g.Columns(0)->ShowSelector());  // fixed
    for (int c = 1; c < g.ColCount(); ++c) EXPECT_TRUE(g.Columns(c)->ShowSelector()) << c;
}

TEST_F(ApplySettingsTest, SortOrderIsAppliedAgain) {
    g.Columns(3)->StoreSortOrder(soDescending);  // as the request stores it
    g.ReadValues();
    EXPECT_EQ(g.Cells(0, 3)->Value(), "c");
    EXPECT_EQ(g.Cells(2, 3)->Value(), "a");
    EXPECT_EQ(g.Columns(3)->Glyph()->URLDSC(), "GDescA.gif");
}

// The rows are sorted before the sum row is appended, so it stays below them.
TEST_F(ApplySettingsTest, SumRowFollowsTheSortedRows) {
    g.Columns(3)->StoreSortOrder(soAscending);  // as the request stores it
    g.SetDoMadeSum(true);
    g.ReadValues();
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(0, 3)->Value(), "a");
    EXPECT_EQ(g.Cells(2, 3)->Value(), "c");
    EXPECT_EQ(g.Cells(3, 0)->Value(), "Sum:");
}

// Sum before average: one extra row at most.
TEST_F(ApplySettingsTest, AtMostOneCalculatedRow) {
    g.SetDoMadeSum(true);
    g.SetDoMadeSA(true);
    g.ReadValues();
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(3, 0)->Value(), "Sum:");
    EXPECT_EQ(g.Cells(3, 4)->Value(), "10");
    g.SetDoMadeSum(false);
    g.ReadValues();
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(3, 0)->Value(), "Average:");
}

TEST(LoadedTest, BuildsTheRowNumberColumnAndRemembersTheSortButtons) {
    for (bool glyphs : {true, false}) {
        TVXHTMLGrid g;
        g.BeginLoading();
        g.SetShowRowNumber(true);
        g.SetShowGlyphs(glyphs);
        g.HTMLList()->Add("stale");
        g.EndLoading();
        EXPECT_EQ(g.ColCount(), 2);
        EXPECT_EQ(g.Columns(0)->Caption(), "No:");
        EXPECT_EQ(g.Columns(0)->DataType(), ftInteger);
        EXPECT_EQ(g.Cells(0, 0)->Value(), "1");
        EXPECT_EQ(g.SortButtonsAllowed(), glyphs);
        EXPECT_EQ(g.HTMLList()->Count(), 0);
    }
    TVXHTMLGrid off;
    off.BeginLoading();
    off.SetShowRowNumber(false);
    off.EndLoading();
    EXPECT_EQ(off.ColCount(), 1);
}

}  // namespace
}  // namespace vx
