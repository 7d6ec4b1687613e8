// Reading one page of a dataset into the grid: paging, column binding, value conversion,
// record positioning.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;
using test::TMemoryDataSet;

// Only the page's records are loaded: the first record, then one jump to the page.
TEST(ReadValuesTest, SkippedRecordsAreNeverLoaded) {
    TMemoryDataSet data;
    data.Defs = {{"N", ftInteger}};
    for (int i = 0; i < 1000; ++i) data.Records.push_back({TVariant(i)});
    data.Open();
    data.Loaded.clear();
    TVXHTMLGrid g;
    g.SetDataset(&data);
    g.SetPage(20);
    g.ReadValues();

    ASSERT_EQ(g.RowCount(), 40);
    EXPECT_EQ(g.Cells(0, 1)->Value(), "760");
    EXPECT_EQ(g.Cells(39, 1)->Value(), "799");
    const auto skipped =
        std::count_if(data.Loaded.begin(), data.Loaded.end(), [](long long p) { return p > 0 && p < 760; });
    EXPECT_EQ(skipped, 0);
    EXPECT_LT(data.Loaded.size(), 50u);
}

// A page costs one fetch of its records and the one after them; a page that comes back short
// is the last one and tells the record count, so nothing counts the records.
TEST(ReadValuesTest, APageIsOneFetchAndTheLastPageIsNotCounted) {
    const struct {
        int Page;
        int Shown;    // the page after the read
        int FirstN;   // n of its first record
        int Fetches;  // statements that fetch 41 records
        int Counts;   // COUNT(*) statements
    } cases[] = {
        {5, 5, 160, 1, 1},
        {25, 25, 960, 1, 0},
        {1, 1, 0, 0, 1},  // page 1 comes from the records read when the table opened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        TempDatabase db;
        db.MakeNumbers(1000);
        auto table = db.Open("numbers");
        test::SelectLog log(db.Db);
        TVXHTMLGrid g;
        g.SetDataset(table.get());
        g.SetRowsPerPage(40);
        g.SetPage(c.Page);
        g.ReadValues();
        ASSERT_EQ(g.RowCount(), 40);
        EXPECT_EQ(g.Page(), c.Shown);
        EXPECT_EQ(g.Cells(0, 2)->Value(), std::to_string(c.FirstN));
        EXPECT_EQ(g.Cells(39, 2)->Value(), std::to_string(c.FirstN + 39));
        EXPECT_EQ(g.GetTotalRowCount(), 1000);
        EXPECT_EQ(log.Count("LIMIT 41 OFFSET"), c.Fetches);
        EXPECT_EQ(log.Count("COUNT(*)"), c.Counts);
        EXPECT_EQ(log.Lines.size(), static_cast<std::size_t>(c.Fetches + c.Counts));
        EXPECT_EQ(table->ReadAhead(), 0);  // the grid's hint ends with its read
    }
}

// With KeysetPaging, the page keys a form posts back (GKEYS) make its Next a seek from the
// page's last record: the next page is read without skipping the records before it.
TEST(ReadValuesTest, PostedPageKeysMakeNextASeek) {
    TempDatabase db;
    db.MakeNumbers(1000);
    const auto keyAt = [&](int Pos) {
        auto t = db.Open("numbers");
        t->MoveBy(Pos);
        return t->PositionKey();
    };
    const std::string keys = keyAt(160) + "," + keyAt(199);
    auto table = db.Open("numbers");
    TVXHTMLGrid g;
    g.SetName("G");
    g.SetDataset(table.get());
    g.SetKeysetPaging(true);
    const TGridAction action =
        g.ProcessParametersData("GName=G\r\nGPage=5\r\nGRPP=40\r\nGKEYS=" + keys + "\r\nGNEXT.x=1\r\nGNEXT.y=1\r\n");
    ASSERT_EQ(action, gaNextPage);
    test::SelectLog log(db.Db);
    g.DoDefaultAction(action);
    ASSERT_EQ(g.RowCount(), 40);
    EXPECT_EQ(g.Cells(0, 2)->Value(), "200");
    EXPECT_EQ(log.Count("OFFSET 200"), 0);
}

struct BindCase {
    bool showMemos, showBlobs;
    std::vector<std::string> fields;  // bound field names after the row-number column
    std::vector<int> indexes;
};

// Memo and blob fields are left out unless asked for; the columns after them keep the field's
// own index, so every cell comes from its own field.
TEST(ReadValuesTest, MemoAndBlobColumns) {
    const BindCase cases[] = {
        {false, false, {"id", "name", "qty"}, {0, 2, 4}},
        {true, false, {"id", "note", "name", "qty"}, {0, 1, 2, 4}},
        {false, true, {"id", "name", "pic", "qty"}, {0, 2, 3, 4}},
        {true, true, {"id", "note", "name", "pic", "qty"}, {0, 1, 2, 3, 4}},
    };
    TempDatabase db;
    db.Exec("CREATE TABLE things (id INTEGER PRIMARY KEY, note MEMO, name VARCHAR(12), pic BLOB, qty INTEGER)");
    db.Exec("INSERT INTO things VALUES (1, 'long text', 'bolt', x'00ff', 7)");
    auto table = db.Open("things");
    const std::map<std::string, std::string> values = {
        {"id", "1"}, {"note", "long text"}, {"name", "bolt"}, {"qty", "7"}};
    for (const BindCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "memos " << c.showMemos << " blobs " << c.showBlobs);
        TVXHTMLGrid g;
        g.SetShowMemos(c.showMemos);
        g.SetShowBlobs(c.showBlobs);
        g.SetDataset(table.get());
        g.ReadValues();
        ASSERT_EQ(g.ColCount(), static_cast<int>(c.fields.size()) + 1);
        EXPECT_EQ(g.Columns(0)->Caption(), "No:");
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const TVXColumn* col = g.Columns(static_cast<int>(i) + 1);
            EXPECT_EQ(col->FieldName(), c.fields[i]);
            EXPECT_EQ(col->Caption(), c.fields[i]);
            EXPECT_EQ(col->FieldIndex(), c.indexes[i]);
            if (values.count(c.fields[i])) {
                EXPECT_EQ(g.Cells(0, col->ColNo())->Value(), values.at(c.fields[i]));
            }
        }
        EXPECT_EQ(g.Columns(1)->DataType(), ftAutoInc);
        EXPECT_TRUE(g.Columns(1)->ReadOnly());
        const TVXColumn* name = g.Columns(c.showMemos ? 3 : 2);
        EXPECT_EQ(name->DataType(), ftString);
        EXPECT_EQ(name->DataSize(), 13);  // bytes: 12 characters and the terminator
        EXPECT_FALSE(name->ReadOnly());
    }
}

// A column keeps its place and what the request set on it (sort order, visibility) from one read
// to the next, also behind a hidden memo field.
TEST(ReadValuesTest, ColumnStateStaysWithItsFieldAcrossReads) {
    TempDatabase db;
    db.Exec("CREATE TABLE things (id INTEGER PRIMARY KEY, note MEMO, name TEXT, qty INTEGER)");
    db.Exec("INSERT INTO things VALUES (1, 'x', 'b', 7), (2, 'y', 'c', 8), (3, 'z', 'a', 9)");
    auto table = db.Open("things");
    TVXHTMLGrid g;
    g.SetDataset(table.get());
    g.ReadValues();
    ASSERT_EQ(g.Columns(2)->FieldName(), "name");
    g.Columns(2)->StoreSortOrder(soDescending);  // as the request stores it
    g.Columns(3)->SetVisible(false);
    g.ReadValues();

    ASSERT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.Columns(2)->FieldName(), "name");
    EXPECT_EQ(g.Columns(2)->SortOrder(), soDescending);
    EXPECT_EQ(g.Columns(3)->FieldName(), "qty");
    EXPECT_FALSE(g.Columns(3)->Visible());
    EXPECT_EQ(g.Cells(0, 2)->Value(), "c");
    EXPECT_EQ(g.Cells(2, 2)->Value(), "a");
}

TEST(ReadValuesTest, NullsAndTypedValues) {
    TempDatabase db;
    db.Exec("CREATE TABLE v (i INTEGER, f REAL, b BOOLEAN, s TEXT, d DATE, big BIGINT)");
    db.Exec("INSERT INTO v VALUES (NULL, NULL, NULL, NULL, NULL, NULL)");
    db.Exec("INSERT INTO v VALUES (42, 2.5, 1, 'x', '2001-12-24', 9000000000)");
    auto table = db.Open("v");
    TVXHTMLGrid g;
    g.SetShowRowNumber(false);
    g.SetDataset(table.get());
    g.ReadValues();
    ASSERT_EQ(g.RowCount(), 2);
    ASSERT_EQ(g.ColCount(), 6);

    for (int c = 0; c < 6; ++c) {
        const TVXField* cell = g.Cells(0, c);
        SCOPED_TRACE(g.Columns(c)->FieldName());
        EXPECT_EQ(cell->Value(), "");
        EXPECT_TRUE(cell->VariantValue().IsNull());
        EXPECT_EQ(cell->NumericValue(), 0);
        EXPECT_EQ(cell->DateValue(), 0);
        EXPECT_FALSE(cell->BoolValue());
    }
    EXPECT_EQ(g.Cells(1, 0)->Value(), "42");
    EXPECT_EQ(g.Cells(1, 0)->NumericValue(), 42);
    EXPECT_EQ(g.Cells(1, 1)->Value(), "2.5");
    EXPECT_EQ(g.Cells(1, 1)->NumericValue(), 2.5);
    EXPECT_EQ(g.Cells(1, 2)->Value(), "True");
    EXPECT_TRUE(g.Cells(1, 2)->BoolValue());
    EXPECT_EQ(g.Cells(1, 3)->Value(), "x");
    EXPECT_EQ(g.Cells(1, 4)->DateValue(), EncodeDate(2001, 12, 24));
    // A large integer is text only: it is not one of the numeric types of a cell.
    EXPECT_EQ(g.Cells(1, 5)->Value(), "9000000000");
    EXPECT_EQ(g.Cells(1, 5)->NumericValue(), 0);
}

struct DateCase {
    const char* decl;
    const char* stored;
    bool editMode;
    const char* format;  // the grid's format for the type; "" keeps the default
    const char* want;
};

TEST(ReadValuesTest, DatesInDisplayAndEditMode) {
    const DateCase cases[] = {
        {"DATE", "2001-12-24", false, "yyyy/mm/dd", "24.12.2001"},  // the field's own text
        {"DATE", "2001-12-24", true, "", "24.12.2001"},
        {"DATE", "2001-12-24", true, "yyyy-mm-dd", "2001-12-24"},
        {"DATETIME", "2001-12-24 08:05:00", false, "", "24.12.2001 08:05:00"},
        {"DATETIME", "2001-12-24 08:05:00", true, "dd.mm.yy hh:nn", "24.12.01 08:05"},
        // A date-time holding only a time of day shows as a time in both modes.
        {"DATETIME", "1899-12-30 14:30:00", false, "", "14:30:00"},
        {"DATETIME", "1899-12-30 14:30:00", true, "", "14:30:00"},
        {"TIME", "14:30:00", false, "hh:nn", "14:30:00"},
        {"TIME", "14:30:00", true, "hh:nn", "14:30"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.decl << " " << c.stored << " edit " << c.editMode);
        TempDatabase db;
        db.Exec(std::string("CREATE TABLE t (v ") + c.decl + ")");
        db.Exec(std::string("INSERT INTO t VALUES ('") + c.stored + "')");
        auto table = db.Open("t");
        TVXHTMLGrid g;
        g.SetDataset(table.get());
        if (*c.format) {
            const std::string decl = c.decl;
            if (decl == "DATE")
                g.SetDateFormat(c.format);
            else if (decl == "TIME")
                g.SetTimeFormat(c.format);
            else
                g.SetDateTimeFormat(c.format);
        }
        g.ReadValues();  // makes the columns
        g.SetEditMode(c.editMode);
        g.ReadValues();
        EXPECT_EQ(g.Cells(0, 1)->Value(), c.want);
    }
}

// A value stored in a form its column's type cannot read shows as text; the page goes on.
TEST(ReadValuesTest, UnreadableValueKeepsItsTextAndTheReadGoesOn) {
    TempDatabase db;
    db.Exec("CREATE TABLE t (n INTEGER, d DATE)");
    db.Exec("INSERT INTO t VALUES (1, '2001-12-24'), ('abc', 'someday'), (3, '2001-12-26')");
    auto table = db.Open("t");
    TVXHTMLGrid g;
    g.SetShowRowNumber(false);
    g.SetDataset(table.get());
    g.ReadValues();
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(1, 0)->Value(), "abc");
    EXPECT_EQ(g.Cells(1, 0)->NumericValue(), 0);
    EXPECT_EQ(g.Cells(1, 1)->Value(), "someday");
    EXPECT_EQ(g.Cells(2, 0)->Value(), "3");
}

TEST(ReadValuesTest, NothingHappensWithoutAnOpenDataset) {
    TempDatabase db;
    db.MakeNumbers(3);
    TTable table;
    table.SetDatabase(&db.Db);
    table.SetTableName("numbers");
    TVXHTMLGrid g;
    int events = 0;
    g.OnBeforeReadData = [&](TPersistent*) { ++events; };
    g.OnAfterReadData = [&](TPersistent*) { ++events; };
    g.ReadValues();  // no dataset
    g.SetDataset(&table);
    g.ReadValues();  // closed
    EXPECT_EQ(events, 0);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0)->Value(), "1");

    std::vector<std::string> seen;
    g.OnBeforeReadData = [&](TPersistent* s) { seen.push_back(s == &g ? "before" : "?"); };
    g.OnAfterReadData = [&](TPersistent* s) {
        seen.push_back((s == &g ? "after " : "? ") + std::to_string(g.RowCount()));
    };
    table.Open();
    g.ReadValues();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after 3"}));
}

TEST(ReadValuesTest, SetRecNoClampsAndPositions) {
    TempDatabase db;
    db.MakeNumbers(95);
    auto table = db.Open("numbers");
    TVXHTMLGrid g;
    g.SetRecNo(500);  // no dataset: only stored
    EXPECT_EQ(g.RecNo(), 500);
    g.SetDataset(table.get());
    const std::pair<int, int> cases[] = {{10, 10}, {500, 94}, {-5, 0}, {94, 94}};
    for (auto [in, want] : cases) {
        g.SetRecNo(in);
        EXPECT_EQ(g.RecNo(), want) << in;
        EXPECT_EQ(table->FieldByName("n")->AsInteger(), want) << in;
    }
}

TEST(ReadValuesTest, SlowRecNoWalksBackAndReturns) {
    TempDatabase db;
    db.MakeNumbers(10);
    auto table = db.Open("numbers");
    TVXHTMLGrid g;
    EXPECT_EQ(g.GetSlowRecNo(), -1);  // no dataset
    g.SetDataset(table.get());
    table->First();
    EXPECT_EQ(g.GetSlowRecNo(), -1);  // just after First
    table->MoveBy(4);
    EXPECT_EQ(g.GetSlowRecNo(), 4);
    EXPECT_EQ(table->FieldByName("n")->AsInteger(), 4);
}

TEST(ReadValuesTest, TotalRowCountFallsBackToTheRows) {
    TVXHTMLGrid g;
    g.SetRowCount(3);
    EXPECT_EQ(g.GetTotalRowCount(), 3);
    g.SetTotalRowCount(95);
    EXPECT_EQ(g.GetTotalRowCount(), 95);
}

}  // namespace
}  // namespace vx
