// What only the PostgreSQL datasets have: catalog types SQLite lacks, queries with $n and :name
// parameters, quoting, tables without a primary key, the connection's errors, and the edit
// markers kept in the database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <unistd.h>

#include "tests/pg/Backends.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/TableFilter.h"

namespace vx {
namespace {

// The server's log: in its directory, or where the start script put the server when that
// directory was too long a socket path or closed to the server's user (the file "home" names it).
std::string ServerLog() {
    const char* env = std::getenv("VXGRID_PG_SERVER");
    const std::string dir = env && *env ? env : VX_PG_SERVER_DIR;
    std::ifstream homeFile(dir + "/home");
    std::string home;
    if (!std::getline(homeFile, home) || home.empty()) home = dir;
    return home + "/server.log";
}

// Runs the PostgreSQL tables, queries, connections and edit markers against a real server. The
// fixture pairs a scratch database with a TDatabase that SetUp points at it. The tests build their
// tables through FDb.ExecSQL, mostly open a pg::TTable or pg::TQuery on that same FDb, and check
// what comes back. Without a connection string SetUp skips the test, so its body does not run.
// FScratch is declared before FDb and so destroyed after it: FDb goes away while the scratch
// database object still exists.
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
    // Size carries the declared length for char(3) alone and is 0 for the other types here. The
    // INSERT leaves out id and twice, the two fields that must be read-only: the sequence gives
    // the first row id 1, and 'ab' gives twice = 2 * 2 = 4, although code itself reads back padded
    // to three characters.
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
    // The counts follow from n = i % 3 over ids 1 to 300: n = 1 holds for 100 rows, and ids above
    // 150 with n = 0 are 153, 156 up to 300, which makes 50. In the first query only :N is a
    // parameter. The colons inside the quoted string, the $$ string and the comment must be left
    // alone, or Open would ask for values of x, y and z. Names match in any case, so "n" fills :N.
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
        // SetParam stands outside the try block, so an unknown name such as "extra" must be
        // accepted here and reported only by Open.
        for (const auto& [name, value] : c.Named) q.SetParam(name, value);
        // Numbered parameters start at 1, so element 0 of the vector fills $1.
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
        // RecNo counts from 0: after Last it is 99 for 100 rows, and -1 for an empty result.
        q.Last();
        EXPECT_EQ(q.RecNo(), c.Count - 1);
    }
    // All 300 rows are still there, so neither DELETE text nor the quote-laden parameter value was
    // executed as a statement.
    EXPECT_EQ(FDb.QueryValue("SELECT count(*) FROM p"), "300");
}

TEST_F(PgDataSetTest, OddNamesAreQuotedAndTablesWithoutKeysAreReadOnly) {
    FDb.ExecSQL("CREATE TABLE \"we\"\"ird Tab\" (\"Se lect\" text PRIMARY KEY, \"a\"\"b\" integer)");
    FDb.ExecSQL("CREATE TABLE nokey (a integer)");
    FDb.ExecSQL("INSERT INTO nokey VALUES (1)");
    pg::TTable t;
    t.SetDatabase(&FDb);
    // Names are passed as they are, without SQL quoting: the doubled quotes in the CREATE TABLE
    // above stand for the single one here. The sort text below is a field name followed by its
    // direction.
    t.SetTableName("we\"ird Tab");
    t.SetIndexFieldNames("a\"b DESC");
    t.Open();
    t.Append();
    t.FieldByName("Se lect")->SetAsString("x, y%");
    t.FieldByName("a\"b")->SetAsString("5");
    t.Post();
    // A comma and a percent sign in a key value are written as %2C and %25, while the blank stays.
    // KeyPosition must find the row again from this escaped text.
    EXPECT_EQ(t.RecordKey(), "x%2C y%25");
    EXPECT_EQ(t.KeyPosition(t.RecordKey()), 0);
    pg::TTable nokey;
    nokey.SetDatabase(&FDb);
    nokey.SetTableName("nokey");
    nokey.Open();
    EXPECT_EQ(nokey.RecordCount(), 1);
    EXPECT_FALSE(nokey.CanModify());
    // Without a primary key the row can still be read, but it has no key text and the table cannot
    // be modified.
    EXPECT_EQ(nokey.RecordKey(), "");
    pg::TTable missing;
    missing.SetDatabase(&FDb);
    missing.SetTableName("Nokey");  // names keep their letter case
    EXPECT_THROW(missing.Open(), EDatabaseError);
}

// A view has no ctid (nor a primary key): it is ordered by its columns that have an order, read
// from the start and, for a record near the end, backwards from the end, and it is read-only.
TEST_F(PgDataSetTest, AViewPagesInTheOrderOfItsColumns) {
    FDb.ExecSQL("CREATE TABLE vt (id integer PRIMARY KEY, grp integer, js json)");
    FDb.ExecSQL("INSERT INTO vt SELECT i, i % 7, '{}' FROM generate_series(1, 10000) i");
    FDb.ExecSQL("CREATE VIEW vv AS SELECT js, grp, id * 10 AS n FROM vt");
    pg::TTable v;
    v.SetDatabase(&FDb);
    v.SetTableName("vv");
    v.SetReadAhead(41);
    v.Open();
    EXPECT_FALSE(v.CanModify());
    EXPECT_EQ(v.RecordKey(), "");
    ASSERT_EQ(v.RecordCount(), 10000);
    // In (grp, n) order: grp 0 holds 7, 14 ... 9996 (1428 records), then grp 1 from 1.
    const std::pair<int, std::string> cases[] = {{0, "70"},       {1427, "99960"}, {1428, "10"}, {5000, "50010"},
                                                 {9999, "99950"}, {9960, "97220"}, {41, "2940"}};
    for (const auto& [pos, n] : cases) {
        SCOPED_TRACE(pos);
        v.First();
        v.MoveBy(pos);
        EXPECT_EQ(v.FieldByName("n")->AsString(), n);
    }
    v.SetIndexFieldNames("n DESC");  // a sort of the user's goes first
    v.First();
    EXPECT_EQ(v.FieldByName("n")->AsString(), "100000");
}

// Counts at a flat cost: a table the server estimates (reltuples) at 100,000 records or more is
// not counted by a page's read while no count of it is kept; a small one, a filtered one and one
// whose count is kept are exact, and RecordCount always is. The server's statement log shows
// which reads counted.
TEST_F(PgDataSetTest, LargeTablesAreEstimatedWhileNoCountIsKept) {
    FDb.ExecSQL("CREATE TABLE est_big (id integer PRIMARY KEY, n integer)");
    FDb.ExecSQL("INSERT INTO est_big SELECT i, i % 10 FROM generate_series(1, 120000) i");
    FDb.ExecSQL("CREATE TABLE est_small (id integer PRIMARY KEY, n integer)");
    FDb.ExecSQL("INSERT INTO est_small SELECT i, i % 10 FROM generate_series(1, 300) i");
    FDb.ExecSQL("ANALYZE est_big");
    FDb.ExecSQL("ANALYZE est_small");
    FDb.ExecSQL("SET log_statement = 'all'");
    const std::string log = ServerLog();
    int marks = 0;
    struct Case {
        const char* Table;
        bool Filter;        // n = 3
        bool CountFirst;    // RecordCount on a dataset before (kept under the snapshot)
        long long WantLow;  // the count or estimate lies in WantLow .. WantHigh
        long long WantHigh;
        bool WantExact;
    };
    const Case cases[] = {
        {"est_small", false, false, 300, 300, true},
        {"est_big", false, false, 100000, 150000, false},
        {"est_big", true, false, 12000, 12000, true},
        {"est_big", false, true, 120000, 120000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + (c.Filter ? " filtered" : "") + (c.CountFirst ? " kept" : ""));
        // Other tests' transactions on the shared server may end between the two datasets: the
        // kept count is looked for over up to 50 tries.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (c.CountFirst) {
                pg::TTable first;
                first.SetDatabase(&FDb);
                first.SetTableName(c.Table);
                first.Open();
                EXPECT_EQ(first.RecordCount(), 120000);
            }
            const std::string mark = "vx-mark-" + std::to_string(getpid()) + "-" + std::to_string(++marks);
            FDb.QueryValue("SELECT '" + mark + "'");
            pg::TTable t;
            t.SetDatabase(&FDb);
            t.SetTableName(c.Table);
            t.SetEstimatedCounts(true);
            t.SetReadAhead(41);
            t.Open();
            if (c.Filter) {
                TTableFilter f;
                f.Terms.push_back(*ParseFilterText("n", ftInteger, "=3"));
                t.SetFilter(f);
            }
            t.First();
            t.MoveBy(40);  // a page's read
            EXPECT_EQ(t.FieldByName("id")->AsString(), c.Filter ? "403" : "41");
            bool exact = false;
            const long long n = t.CountOrEstimate(exact);
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string counting = std::string("count(*) FROM \"") + c.Table + "\"";
            const bool counted = text.find(counting, text.find(mark + "'")) != std::string::npos;
            if (c.CountFirst && exact != c.WantExact && attempt < 49) continue;
            EXPECT_EQ(exact, c.WantExact);
            EXPECT_GE(n, c.WantLow);
            EXPECT_LE(n, c.WantHigh);
            EXPECT_EQ(counted, c.WantExact && !c.CountFirst);
            EXPECT_EQ(t.RecordCount(), c.Filter ? 12000 : c.WantHigh == 300 ? 300 : 120000);
            break;
        }
    }
    FDb.ExecSQL("RESET log_statement");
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
    // RemoveModule took both markers of "mod", so the one row left is {G1} of "other".
    EXPECT_EQ(FDb.QueryValue("SELECT count(*) FROM " + std::string(pg::EditMarkerTable)), "1");
}

// Keyset paging on the server: the keys of a page's first and last record, offered to a new
// table, make the jump to the next page and to the previous one seeks from them, ties and NULLs
// of the sort column included (a third of the names are NULL, which the server sorts last; the
// pages start and end inside runs of equal names and inside the NULLs). A seek is told from a
// skip by removing the first record of the order after the keys were read: the seek still finds
// the records beside the key, a skip finds them one further on. A key of another order, a
// made-up or malformed one, or one whose record changed its sort value is not used.
TEST_F(PgDataSetTest, OfferedPositionKeysMakeNextAndPreviousSeeks) {
    FDb.ExecSQL("CREATE TABLE k (id integer PRIMARY KEY, name text, city text)");
    FDb.ExecSQL(
        "INSERT INTO k SELECT i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'n' || (i % 17) END, 'c' || (i % 5)"
        " FROM generate_series(1, 600) i");
    const auto table = [&](const std::string& Index) {
        auto t = std::make_unique<pg::TTable>();
        t->SetDatabase(&FDb);
        t->SetTableName("k");
        t->SetIndexFieldNames(Index);
        t->SetReadAhead(41);
        t->Open();
        return t;
    };
    const auto ids = [](pg::TTable& T, long long From) {
        T.MoveBy(static_cast<int>(From - T.RecNo()));
        std::string r;
        for (int i = 0; i < 40 && !T.Eof(); ++i, T.Next())
            r += (r.empty() ? "" : ",") + T.FieldByName("id")->AsString();
        return r;
    };
    const auto raw = [&](const std::string& Order, long long From) {
        return FDb.QueryValue(
            "SELECT string_agg(id::text, ',' ORDER BY r) FROM (SELECT id, row_number() OVER (ORDER BY " + Order +
            ") AS r FROM k) s WHERE r > " + std::to_string(From) + " AND r <= " + std::to_string(From + 40));
    };
    for (const std::string index : {"name DESC", "name;city"}) {
        auto t = table(index);
        t->MoveBy(100);
        EXPECT_EQ(t->PositionKey(), "") << index;
    }
    // In the order by name, records 360 .. 399 hold the last values and the first NULLs, and
    // 400 .. 439 only NULLs: seeks from a value and from a NULL, into and out of the NULLs.
    for (const std::string index : {"", "name", "city"}) {
        SCOPED_TRACE(index);
        const std::string order = (index.empty() ? "" : index + ", ") + "id";
        for (const long long start : {360LL, 400LL}) {
            SCOPED_TRACE(start);
            FDb.ExecSQL("DROP TABLE IF EXISTS k_saved");
            FDb.ExecSQL("CREATE TABLE k_saved AS SELECT * FROM k");
            std::string first, last, lastId;
            {
                auto t = table(index);
                t->MoveBy(static_cast<int>(start));
                first = t->PositionKey();
                t->MoveBy(39);
                last = t->PositionKey();
                lastId = t->FieldByName("id")->AsString();
            }
            ASSERT_FALSE(first.empty());
            ASSERT_FALSE(last.empty());
            const std::string before = raw(order, start - 40), after = raw(order, start + 40);
            // The first record of the order goes: positions shift by one, the keys' records stay.
            FDb.ExecSQL("DELETE FROM k WHERE id = (SELECT id FROM k ORDER BY " + order + " LIMIT 1)");
            const std::string skippedBefore = raw(order, start - 40), skippedAfter = raw(order, start + 40);
            ASSERT_NE(before, skippedBefore);
            std::string otherSignature = last;
            otherSignature[otherSignature.find('.') + 1] ^= 1;
            const struct {
                std::vector<std::string> Keys;
                std::string Index;
                bool Used;
            } cases[] = {
                {{first, last}, index, true},
                {{otherSignature, "K359.zz", last + ".t00", "K" + last, "", last + ".i1"}, index, false},
                {{first, last}, index.empty() ? "name" : "", false},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Keys.front());
                for (const long long from : {start + 40, start - 40}) {
                    auto t = table(c.Index);
                    for (const std::string& k : c.Keys) t->OfferPositionKey(k);
                    const std::string o = (c.Index.empty() ? "" : c.Index + ", ") + "id";
                    const std::string want = !c.Used ? raw(o, from) : from > start ? after : before;
                    EXPECT_EQ(ids(*t, from), want) << from;
                }
            }
            // A key whose record has another sort value now is not used either.
            if (!index.empty()) {
                FDb.ExecSQL("UPDATE k SET " + index + " = 'zz' WHERE id = " + lastId);
                auto t = table(index);
                t->OfferPositionKey(last);
                EXPECT_EQ(ids(*t, start + 40), raw(order, start + 40));
            }
            FDb.ExecSQL("DELETE FROM k");
            FDb.ExecSQL("INSERT INTO k SELECT * FROM k_saved");
        }
    }
}

// A table's count is kept under the server's snapshot: a new table over the same records (the
// next request) takes it without counting while no transaction has ended on the server, and
// counts again once one has (a write to the table through another connection, or one that wrote
// elsewhere). Which statements ran is read from the server's log.
TEST_F(PgDataSetTest, ATableCountIsKeptWhileNoTransactionEnds) {
    FDb.ExecSQL("CREATE TABLE kc (id integer PRIMARY KEY)");
    FDb.ExecSQL("INSERT INTO kc SELECT generate_series(1, 500)");
    FDb.ExecSQL("SET log_statement = 'all'");
    const std::string log = ServerLog();
    int marks = 0;
    // The count of kc, and how many times the server counted it for that.
    const auto count = [&] {
        const std::string mark = "vx-mark-" + std::to_string(getpid()) + "-" + std::to_string(++marks);
        FDb.QueryValue("SELECT '" + mark + "'");
        pg::TTable t;
        t.SetDatabase(&FDb);
        t.SetTableName("kc");
        t.SetReadAhead(41);
        t.Open();
        const long long n = t.RecordCount();
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int counted = 0;
        for (std::size_t at = text.find(mark + "'"); at != std::string::npos;) {
            at = text.find("count(*) FROM \"kc\"", at + 1);
            counted += at != std::string::npos;
        }
        return std::make_pair(n, counted);
    };
    pg::TDatabase other;  // another session: the same server, another thread's connection
    const auto elsewhere = [&](const std::string& SQL) {
        std::thread([&] {
            other.SetDatabaseName(FScratch.ConnInfo());
            other.ExecSQL(SQL);
            other.Close();
        }).join();
    };
    // Other tests' transactions on the same server end at any time: a count is taken from those
    // kept once two counts fall between the same two ends.
    const auto kept = [&](long long N) {
        for (int i = 0; i < 50; ++i) {
            const auto c = count();
            EXPECT_EQ(c.first, N);
            if (c.second == 0) return true;
        }
        return false;
    };
    EXPECT_EQ(count(), std::make_pair(500LL, 1));
    EXPECT_TRUE(kept(500));
    elsewhere("INSERT INTO kc VALUES (501)");
    EXPECT_EQ(count(), std::make_pair(501LL, 1));
    EXPECT_TRUE(kept(501));
    elsewhere("CREATE TABLE unrelated (a integer)");  // a transaction ended, somewhere
    EXPECT_EQ(count(), std::make_pair(501LL, 1));
    // Inside a transaction nothing is kept or taken: its own writes are in no snapshot.
    FDb.ExecSQL("BEGIN");
    FDb.ExecSQL("DELETE FROM kc WHERE id = 1");
    EXPECT_EQ(count(), std::make_pair(500LL, 1));
    FDb.ExecSQL("ROLLBACK");
    EXPECT_EQ(count().first, 501LL);
    FDb.ExecSQL("RESET log_statement");
}

}  // namespace
}  // namespace vx
