// The choice of a driver for a source, and the in-memory driver serving a grid as any database
// does: paging, sorting pushed down to the source, and edits by key.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "tests/edit/EditFixture.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/memory/MemoryDataSet.h"

namespace vx {
namespace {

void WriteBytes(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

TEST(DriverChoiceTest, SchemeThenFileHeaderThenText) {
    const std::string sqliteFile = test::TempPath("choice.sqlite");
    const std::string dbNamedText = test::TempPath("choice.db");
    const std::string csv = test::TempPath("choice.csv");
    const std::string empty = test::TempPath("choice-empty");
    const std::string missing = test::TempPath("choice-missing.db");
    {
        TDatabase db;
        db.SetDatabaseName(sqliteFile);
        db.SetCreateIfMissing(true);
        db.Open();
        db.ExecSQL("CREATE TABLE t (a)");
    }
    WriteBytes(dbNamedText, "name\tqty\r\napple\t5\r\npear\t3\r\n");  // longer than a header
    WriteBytes(csv, "a,b\r\n");
    WriteBytes(empty, "");
    std::remove(missing.c_str());

    const bool postgres = FindDriver("postgres") != nullptr;
    const std::string noPostgres = "this build of vxgrid has no PostgreSQL support (libpq was not found)";
    struct Case {
        std::string Source;
        std::string Driver;  // "" when refused
        std::string Error;
    };
    const std::vector<Case> cases = {
        {"postgresql://user@localhost/shop", postgres ? "postgres" : "", postgres ? "" : noPostgres},
        {"POSTGRES://localhost/shop", postgres ? "postgres" : "", postgres ? "" : noPostgres},
        {"memory:shop", "memory", ""},
        {"MEMORY:shop", "memory", ""},
        {sqliteFile, "sqlite", ""},
        // The content decides, not the name: a text file named .db is a text file.
        {dbNamedText, "text", ""},
        {csv, "text", ""},
        {empty, "text", ""},
        {missing, "", "Cannot open the data source " + missing},
        {"mysql://localhost/shop", "", "No driver of this build takes mysql: sources (mysql://localhost/shop)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        try {
            EXPECT_EQ(ChooseDriver(c.Source).Name, c.Driver);
            EXPECT_EQ(c.Error, "");
        } catch (const ESourceError& e) {
            EXPECT_EQ(e.Message(), c.Error);
            EXPECT_EQ(c.Driver, "");
        }
    }
    // The message shows the source as the caller shows it.
    try {
        ChooseDriver(missing, "****");
        ADD_FAILURE() << "a missing file was taken";
    } catch (const ESourceError& e) {
        EXPECT_EQ(e.Message(), "Cannot open the data source ****");
    }
    for (const std::string& path : {sqliteFile, dbNamedText, csv, empty}) std::remove(path.c_str());
}

// A store of five fruit, in key order d b e a c, served through the registry like a database.
class MemoryDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory::Store(kSource)->AddTable("fruit", {{"name", ftString, 20}, {"qty", ftInteger}},
                                         {{TVariant("d"), TVariant(4)},
                                          {TVariant("b"), TVariant(2)},
                                          {TVariant("e"), TVariant(5)},
                                          {TVariant("a"), TVariant(1)},
                                          {TVariant("c"), TVariant(3)}});
        Source = OpenSource(kSource);
        Table = Source->NewTable("fruit");
        Table->Open();
    }
    void TearDown() override { memory::DropStore(kSource); }

    // The values the grid shows in the column of Field.
    static std::vector<std::string> Column(TVXHTMLGrid& Grid, const std::string& Field) {
        std::vector<std::string> out;
        for (int c = 0; c < Grid.ColCount(); ++c) {
            if (Grid.Columns(c)->FieldName() != Field) continue;
            for (int r = 0; r < Grid.RowCount(); ++r) out.push_back(Grid.Cells(r, c)->Value());
        }
        return out;
    }
    static int ColumnOf(TVXHTMLGrid& Grid, const std::string& Field) {
        for (int c = 0; c < Grid.ColCount(); ++c)
            if (Grid.Columns(c)->FieldName() == Field) return c;
        return -1;
    }
    // The store's records as "name=qty", in key order.
    static std::string Dump() {
        std::string out;
        for (const auto& [key, values] : memory::Store(kSource)->Tables["fruit"].Rows)
            out += (out.empty() ? "" : " ") + values[0].S + "=" + std::to_string(values[1].I);
        return out;
    }

    static constexpr const char* kSource = "memory:fruit-test";
    std::unique_ptr<TSource> Source;
    std::unique_ptr<TDataSet> Table;
};

TEST_F(MemoryDriverTest, GridPagesAndSortsThroughTheSource) {
    EXPECT_EQ(Source->Driver(), "memory");
    EXPECT_EQ(Source->Tables(), std::vector<std::string>{"fruit"});
    TVXHTMLGrid grid;
    grid.SetRowsPerPage(2);
    grid.SetGlobalSorting(true);
    grid.SetDataset(Table.get());
    grid.ReadValues();
    EXPECT_EQ(Column(grid, "name"), (std::vector<std::string>{"d", "b"}));
    EXPECT_TRUE(grid.DoDefaultAction(gaNextPage));
    EXPECT_EQ(Column(grid, "name"), (std::vector<std::string>{"e", "a"}));
    EXPECT_TRUE(grid.DoDefaultAction(gaLastPage));
    EXPECT_EQ(Column(grid, "name"), (std::vector<std::string>{"c"}));

    // Sorting goes to the table's order: every page comes in it.
    grid.Columns(ColumnOf(grid, "name"))->StoreSortOrder(soDescending);
    grid.ReadValues();
    EXPECT_EQ(SourceTable(*Table).IndexFieldNames(), "name DESC");
    EXPECT_TRUE(grid.DoDefaultAction(gaFirstPage));
    EXPECT_EQ(Column(grid, "name"), (std::vector<std::string>{"e", "d"}));
    EXPECT_TRUE(grid.DoDefaultAction(gaNextPage));
    EXPECT_EQ(Column(grid, "name"), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(Column(grid, "qty"), (std::vector<std::string>{"3", "2"}));
}

// An edit lands on the record the page showed, found by its key after others moved it, and
// not on a record that took its place once it is gone.
TEST_F(MemoryDriverTest, EditsThroughTheGridLandByKey) {
    SourceTable(*Table).SetIndexFieldNames("name");
    test::TempFolder markers("memory-markers");
    test::EditRequest page(markers.Path);
    page.Grid.SetProtectRecords(true);
    page.Bind(Table.get());
    const std::string a = page.KeyField(0), b = page.KeyField(1);
    ASSERT_NE(a, "");
    ASSERT_NE(b, "");

    // Another writer renames a so that it sorts last, and b takes its place on the page.
    memory::TTableData& data = memory::Store(kSource)->Tables["fruit"];
    data.Rows[3].second[0] = TSQLValue::OfText("z");
    ++memory::Store(kSource)->Version;

    test::EditRequest post(markers.Path);
    post.Grid.SetProtectRecords(true);
    post.Bind(Table.get());
    post.Post({"GCELL_1_1=20", b});
    EXPECT_TRUE(post.Grid.UpdateDatabase());
    EXPECT_EQ(post.Grid.LastUpdateError(), "");
    EXPECT_EQ(Dump(), "d=4 b=20 e=5 z=1 c=3");

    // a's row, changed since the page was made, refuses the page's values.
    post.Post({"GCELL_0_1=10", a});
    EXPECT_TRUE(post.Grid.UpdateDatabase());
    EXPECT_NE(post.Grid.LastUpdateError(), "");
    EXPECT_EQ(Dump(), "d=4 b=20 e=5 z=1 c=3");

    // Gone: nothing lands on the record now at its place.
    data.Rows.erase(data.Rows.begin() + 1);
    ++memory::Store(kSource)->Version;
    post.Post({"GCELL_1_1=30", b});
    EXPECT_TRUE(post.Grid.UpdateDatabase());
    EXPECT_EQ(Dump(), "d=4 e=5 z=1 c=3");
}

// A detail follows the master's current record through the link of the table interface.
TEST_F(MemoryDriverTest, DetailFollowsTheMaster) {
    memory::Store(kSource)->AddTable(
        "stock", {{"fruit", ftString, 20}, {"shop", ftString, 20}},
        {{TVariant("a"), TVariant("north")}, {TVariant("b"), TVariant("south")}, {TVariant("a"), TVariant("east")}});
    SourceTable(*Table).SetIndexFieldNames("name");
    std::unique_ptr<TDataSet> detail = Source->NewTable("stock");
    TSourceTable& link = SourceTable(*detail);
    link.SetMasterSource(Table.get());
    link.SetMasterFields("name");
    link.SetDetailFields("fruit");
    detail->Open();
    const auto shops = [&] {
        std::vector<std::string> out;
        for (detail->First(); !detail->Eof(); detail->Next()) out.push_back(detail->FieldByName("shop")->AsString());
        return out;
    };
    EXPECT_EQ(shops(), (std::vector<std::string>{"north", "east"}));
    Table->Next();
    EXPECT_EQ(shops(), (std::vector<std::string>{"south"}));
    Table->Next();
    EXPECT_EQ(shops(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vx
