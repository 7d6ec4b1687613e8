// What only the PostgreSQL datasets have: catalog types SQLite lacks, queries with $n and :name
// parameters, quoting, tables without a primary key, the connection's errors, and the edit
// markers kept in the database.
#include <gtest/gtest.h>

#include "tests/pg/Backends.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

class PgDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FScratch.ConnInfo().empty()) GTEST_SKIP() << "no PostgreSQL server running: run through ctest";
        FDb.SetDatabaseName(FScratch.ConnInfo());
    }
    test::PgScratchDatabase FScratch;
    pg::TDatabase FDb;
};

TEST_F(PgDataSetTest, CatalogTypesSerialsAndGeneratedColumns) {
    FDb.ExecSQL(
        "CREATE TABLE t (id bigserial PRIMARY KEY, code char(3), tz timestamptz, js jsonb,"
        " twice integer GENERATED ALWAYS AS (length(code) * 2) STORED, n numeric)");
    FDb.ExecSQL("INSERT INTO t (code, tz, js, n) VALUES ('ab', '2024-01-02 03:04:05+02', '{\"a\": 1}', 1.125)");
    pg::TTable t;
    t.SetDatabase(&FDb);
    t.SetTableName("t");
    t.Open();
    struct Case {
        const char* Field;
        TFieldType Type;
        int Size;
        bool ReadOnly;
        const char* Text;
    };
    const Case cases[] = {
        {"id", ftAutoInc, 0, true, "1"},
        {"code", ftString, 3, false, "ab "},
        {"tz", ftDateTime, 0, false, "02.01.2024 01:04:05"},  // in UTC
        {"js", ftMemo, 0, false, "{\"a\": 1}"},
        {"twice", ftInteger, 0, true, "4"},  // char(n) length leaves out the padding
        {"n", ftBCD, 0, false, "1.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        TField* f = t.FieldByName(c.Field);
        EXPECT_EQ(f->DataType(), c.Type);
        EXPECT_EQ(f->Size(), c.Size);
        EXPECT_EQ(f->ReadOnly(), c.ReadOnly);
        EXPECT_EQ(FieldValueText(f->DataType(), f->Value()), c.Text);
    }
}

TEST_F(PgDataSetTest, QueriesBindParametersByNumberOrName) {
    FDb.ExecSQL("CREATE TABLE p (id integer PRIMARY KEY, name text, n integer)");
    FDb.ExecSQL("INSERT INTO p SELECT i, 'n' || i, i % 3 FROM generate_series(1, 300) i");
    struct Case {
        const char* SQL;
        std::vector<std::pair<std::string, TVariant>> Named;
        std::vector<TVariant> Numbered;
        int Count;
        const char* Error;  // nullptr: opens
    };
    const std::vector<Case> cases = {
        {"SELECT id, name FROM p WHERE n = :N AND name <> ':x' AND id::text <> $$:y$$ -- :z\n;",
         {{"n", TVariant(1)}},
         {},
         100,
         nullptr},
        {"SELECT * FROM p WHERE id > $1 AND n = $2", {}, {TVariant(150), TVariant(0)}, 50, nullptr},
        {"SELECT * FROM p WHERE name = :who OR name = :WHO",
         {{"who", TVariant(std::string("n1'; DROP TABLE p; --"))}},
         {},
         0,
         nullptr},
        {"SELECT * FROM p WHERE n = :n", {}, {}, 0, "No value for parameter 'N'"},
        {"SELECT * FROM p", {{"extra", TVariant(1)}}, {}, 0, "Parameter 'extra' not found"},
        {"DELETE FROM p", {}, {}, 0, "syntax error"},
        {"SELECT 1; DELETE FROM p", {}, {}, 0, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SQL);
        pg::TQuery q;
        q.SetDatabase(&FDb);
        q.SetSQL(c.SQL);
        for (const auto& [name, value] : c.Named) q.SetParam(name, value);
        for (size_t i = 0; i < c.Numbered.size(); ++i) q.SetParam(static_cast<int>(i) + 1, c.Numbered[i]);
        if (c.Error) {
            try {
                q.Open();
                ADD_FAILURE() << "opened";
            } catch (const EDatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
            }
            continue;
        }
        q.Open();
        EXPECT_EQ(q.RecordCount(), c.Count);
        EXPECT_FALSE(q.CanModify());
        q.Last();
        EXPECT_EQ(q.RecNo(), c.Count - 1);
    }
    EXPECT_EQ(FDb.QueryValue("SELECT count(*) FROM p"), "300");
}

TEST_F(PgDataSetTest, OddNamesAreQuotedAndTablesWithoutKeysAreReadOnly) {
    FDb.ExecSQL("CREATE TABLE \"we\"\"ird Tab\" (\"Se lect\" text PRIMARY KEY, \"a\"\"b\" integer)");
    FDb.ExecSQL("CREATE TABLE nokey (a integer)");
    FDb.ExecSQL("INSERT INTO nokey VALUES (1)");
    pg::TTable t;
    t.SetDatabase(&FDb);
    t.SetTableName("we\"ird Tab");
    t.SetIndexFieldNames("a\"b DESC");
    t.Open();
    t.Append();
    t.FieldByName("Se lect")->SetAsString("x, y%");
    t.FieldByName("a\"b")->SetAsString("5");
    t.Post();
    EXPECT_EQ(t.RecordKey(), "x%2C y%25");
    EXPECT_EQ(t.KeyPosition(t.RecordKey()), 0);
    pg::TTable nokey;
    nokey.SetDatabase(&FDb);
    nokey.SetTableName("nokey");
    nokey.Open();
    EXPECT_EQ(nokey.RecordCount(), 1);
    EXPECT_FALSE(nokey.CanModify());
    EXPECT_EQ(nokey.RecordKey(), "");
    pg::TTable missing;
    missing.SetDatabase(&FDb);
    missing.SetTableName("Nokey");  // names keep their letter case
    EXPECT_THROW(missing.Open(), EDatabaseError);
}

// A failed connection's message names the problem, never the password, also where libpq
// quotes the piece of a connection string it could not read.
TEST_F(PgDataSetTest, ConnectionErrorsNameNoPassword) {
    struct Case {
        std::string ConnInfo;
        const char* Named;   // in the message
        const char* Secret;  // not in it
    };
    const Case cases[] = {
        {FScratch.ConnInfo() + "&password=Sekrit-123&dbname=no_such_db", "no_such_db", "Sekrit"},
        {"host=/no-such-dir password=se cret dbname=x", "connection info string", "cret"},
        {"host=/no-such-dir password=Sekrit-123 cret=1", "invalid connection option", "cret"},
        {"postgresql://ann:p%zzSekrit@db/shop", "percent-encoded", "Sekrit"},
        {"postgresql://ann@db/shop?password=s%zzSekrit", "percent-encoded", "Sekrit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ConnInfo);
        pg::TDatabase db;
        db.SetDatabaseName(c.ConnInfo);
        try {
            db.Open();
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.Secret), std::string::npos) << e.what();
        }
    }
}

TEST_F(PgDataSetTest, MarkerStoreMakesItsTableAndKeepsModulesApart) {
    auto store = pg::MakeEditMarkerStore(FScratch.ConnInfo());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Has("mod", "{G1}"));  // creates the table
    store->Put("mod", "{G1}");
    store->Put("mod", "{G1}");  // again: stays one marker
    store->Put("mod", "{G2}");
    store->Put("other", "{G1}");
    EXPECT_TRUE(store->Has("mod", "{G1}"));
    store->RemoveModule("mod");
    EXPECT_FALSE(store->Has("mod", "{G1}"));
    EXPECT_FALSE(store->Has("mod", "{G2}"));
    EXPECT_TRUE(store->Has("other", "{G1}"));
    EXPECT_EQ(FDb.QueryValue("SELECT count(*) FROM " + std::string(pg::EditMarkerTable)), "1");
}

}  // namespace
}  // namespace vx
