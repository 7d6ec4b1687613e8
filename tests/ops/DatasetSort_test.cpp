// Sorting through the dataset (GlobalSorting): the property each dataset class takes, one
// re-read per sort, and the order spanning every page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "tests/data/DataFixture.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

// A table of a class that keeps its order in a string list and must be reopened to apply it.
class TVXDaoTable : public TTable {
public:
    std::string ClassName() const override { return "TVXDaoTable"; }
    TPersistent* GetObjectProp(const std::string& Name) const override {
        return SameText(Name, "SortedBy") ? &SortedBy : TTable::GetObjectProp(Name);
    }
    mutable TStringList SortedBy;
    int Opens = 0;

protected:
    void InternalOpen() override {
        ++Opens;
        TTable::InternalOpen();
    }
};

class DatasetSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        Path = test::TempPath("sort.db");
        std::remove(Path.c_str());
        Db.SetDatabaseName(Path);
        Db.SetCreateIfMissing(true);
        Db.Open();
        Db.ExecSQL("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)");
        Db.ExecSQL("INSERT INTO people (name, n) VALUES ('d', 4), ('b', 2), ('e', 5), ('a', 1), ('c', 3)");
        Grid.OnBeforeReadData = [this](TPersistent*) { ++Reads; };
        Grid.SetRowsPerPage(2);
        Grid.SetGlobalSorting(true);
    }
    void TearDown() override {
        Grid.SetDataset(nullptr);
        Db.Close();
        std::remove(Path.c_str());
    }

    void Bind(TDataSet& Data) {
        Data.Open();
        Grid.SetDataset(&Data);
        Grid.ReadValues();  // builds the columns
        NameCol = -1;
        for (int c = 0; c < Grid.ColCount(); ++c)
            if (SameText(Grid.Columns(c)->FieldName(), "name")) NameCol = c;
        ASSERT_NE(NameCol, -1);
    }

    // The order arrives with the request, and the read re-applies it (ApplySettings).
    void ReadSorted(TSortOrder Order) {
        Grid.Columns(NameCol)->StoreSortOrder(Order);
        Reads = 0;
        Grid.ReadValues();
    }

    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int r = 0; r < Grid.RowCount(); ++r) out.push_back(Grid.Cells(r, NameCol)->Value());
        return out;
    }

    std::string Path;
    TDatabase Db;
    TVXHTMLGrid Grid;
    int Reads = 0;
    int NameCol = -1;
};

TEST_F(DatasetSortTest, TableIndexOrdersEveryPageWithOneReRead) {
    TTable table;
    table.SetDatabase(&Db);
    table.SetTableName("people");
    Bind(table);
    Grid.SetDoMadeSum(true);

    {
        const test::SelectLog log(Db);
        ReadSorted(soDescending);
        // The page is read once, in the sort's order: no read in rowid order before it.
        EXPECT_EQ(log.Count("FROM \"people\" ORDER BY rowid"), 0);
        EXPECT_EQ(log.Count("FROM \"people\" ORDER BY \"name\" DESC"), 1);
    }
    EXPECT_EQ(table.IndexFieldNames(), "name DESC");
    EXPECT_EQ(Reads, 1);            // the request's read, already in the sort's order
    ASSERT_EQ(Grid.RowCount(), 3);  // two records and a single sum row
    EXPECT_EQ(Names()[0], "e");
    EXPECT_EQ(Names()[1], "d");
    EXPECT_EQ(Grid.Rows(2)->Color(), Grid.CalcRowColor());
    EXPECT_EQ(Grid.Columns(NameCol)->SortOrder(), soDescending);

    Grid.SetDoMadeSum(false);
    Grid.SetPage(2);
    ReadSorted(soAscending);
    EXPECT_EQ(table.IndexFieldNames(), "name ASC");
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "d"}));
}

TEST_F(DatasetSortTest, OtherClassesAreOnlyReadAgainInTheirOwnOrder) {
    TQuery query;
    query.SetDatabase(&Db);
    query.SetSQL("SELECT * FROM people ORDER BY id");
    Bind(query);
    ReadSorted(soAscending);  // a TQuery has no IndexFieldNames: asking for it would raise
    EXPECT_EQ(Reads, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(Grid.Columns(NameCol)->SortOrder(), soAscending);
}

TEST_F(DatasetSortTest, StringListClassesGetTheKeyAsTheirOnlyLineAndAreReopened) {
    TVXDaoTable table;
    table.SetDatabase(&Db);
    table.SetTableName("people");
    table.SortedBy.Add("n");
    table.SortedBy.Add("id");
    Bind(table);
    table.Opens = 0;
    ReadSorted(soDescending);
    EXPECT_EQ(table.SortedBy.Lines(), (std::vector<std::string>{"name DESC"}));
    EXPECT_EQ(table.Opens, 1);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(Reads, 1);
}

}  // namespace
}  // namespace vx
