// An edit page's record changed behind its back, in a field of any type, shown or not: the edit
// and the deletion posted from that page are refused and the record is left as it is; on SQLite
// and PostgreSQL alike.
#include <gtest/gtest.h>

#include <string>

#include "tests/edit/EditFixture.h"
#include "tests/pg/Backends.h"

namespace vx {
namespace {

using test::EditRequest;
using test::TempFolder;

class RecordProtectionTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        FDb = test::MakeBackend(GetParam());
        if (!FDb) GTEST_SKIP() << "no PostgreSQL server running: run through ctest";
        Pg = GetParam() == "PostgreSQL";
    }
    std::unique_ptr<test::Backend> FDb;
    bool Pg = false;
};

// One column of each type with its first value, and the change made behind the page's back. A
// change is as small as the type allows: the float's is below the 15 digits its text shows, the
// time's and timestamp's below the second. The memo and blob columns are not shown by the grid.
struct Column {
    const char* Name;
    const char* SQLiteDecl;
    const char* PgDecl;
    const char* SQLiteValue;
    const char* PgValue;
    const char* SQLiteChange;
    const char* PgChange;
};
const Column kColumns[] = {
    {"c_text", "TEXT", "text", "'abc'", "'abc'", "'abd'", "'abd'"},
    {"c_memo", "MEMO", "json", "'memo text'", "'{\"a\": 1}'", "'memo texT'", "'{\"a\": 2}'"},
    {"c_blob", "BLOB", "bytea", "X'0001'", "'\\x0001'", "X'0002'", "'\\x0002'"},
    {"c_int", "INTEGER", "integer", "5", "5", "6", "6"},
    {"c_big", "BIGINT", "bigint", "9007199254740993", "9007199254740993", "9007199254740992", "9007199254740992"},
    {"c_float", "REAL", "double precision", "0.1", "0.1", "0.10000000000000002", "0.10000000000000002"},
    {"c_money", "MONEY", "money", "3.5", "3.5", "3.51", "3.51"},
    {"c_numeric", "NUMERIC(10, 2)", "numeric(10, 2)", "12.25", "12.25", "12.26", "12.26"},
    {"c_date", "DATE", "date", "'2024-02-29'", "'2024-02-29'", "'2024-03-01'", "'2024-03-01'"},
    {"c_time", "TIME", "time", "'13:45:10'", "'13:45:10'", "'13:45:10.500'", "'13:45:10.5'"},
    {"c_stamp", "TIMESTAMP", "timestamp", "'2024-02-29 13:45:10'", "'2024-02-29 13:45:10'", "'2024-02-29 13:45:10.250'",
     "'2024-02-29 13:45:10.25'"},
    {"c_bool", "BOOLEAN", "boolean", "1", "true", "0", "false"},
    {"c_empty", "TEXT", "text", "''", "''", "NULL", "NULL"},  // null is not empty text
};

TEST_P(RecordProtectionTest, AChangeOfAnyFieldRefusesThePagesEditAndDeletion) {
    std::string ddl = "CREATE TABLE t (id " + FDb->SerialKey() + ", name TEXT";
    std::string values = "1, 'page'";
    for (const Column& c : kColumns) {
        ddl += std::string(", ") + c.Name + " " + (Pg ? c.PgDecl : c.SQLiteDecl);
        values += std::string(", ") + (Pg ? c.PgValue : c.SQLiteValue);
    }
    FDb->Exec(ddl + ")");
    TempFolder markers("protect_markers");
    const auto name = [&] { return FDb->Table("t")->FieldByName("name")->AsString(); };

    // Each case: the page, the change behind its back (none for the first), then the page's edit
    // of "name" and its deletion.
    for (int k = -1; k < static_cast<int>(std::size(kColumns)); ++k) {
        const char* change = k < 0 ? "" : Pg ? kColumns[k].PgChange : kColumns[k].SQLiteChange;
        SCOPED_TRACE(k < 0 ? "unchanged" : kColumns[k].Name);
        FDb->Exec("DELETE FROM t");
        FDb->Exec("INSERT INTO t VALUES (" + values + ")");
        const auto open = [&](EditRequest& R, std::unique_ptr<TDataSet>& Table) {
            Table = FDb->Table("t");
            R.Grid.SetProtectRecords(true);
            R.Bind(Table.get());
        };
        std::unique_ptr<TDataSet> pageTable, postTable;
        EditRequest page(markers.Path);
        open(page, pageTable);
        const std::string key = page.KeyField(0);
        ASSERT_NE(key, "");
        if (k >= 0) FDb->Exec(std::string("UPDATE t SET ") + kColumns[k].Name + " = " + change);

        EditRequest post(markers.Path);
        open(post, postTable);
        post.Post({"GCELL_0_1=posted", key});
        EXPECT_TRUE(post.Grid.UpdateDatabase());
        if (k < 0) {
            EXPECT_EQ(post.Grid.LastUpdateError(), "");
            EXPECT_EQ(name(), "posted");
            continue;
        }
        EXPECT_EQ(post.Grid.LastUpdateError(), post.Grid.TextUpdateError());
        EXPECT_EQ(name(), "page");

        post.Post({key});
        post.Grid.SetRecNo(0);
        EXPECT_FALSE(post.Grid.DeleteDBRecord());
        EXPECT_EQ(post.Grid.LastUpdateError(), post.Grid.TextUpdateError());
        EXPECT_EQ(FDb->Table("t")->RecordCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordProtectionTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& Info) { return Info.param; });

}  // namespace
}  // namespace vx
