// The PostgreSQL connection in production: a connection the server dropped is replaced (reads
// are sent again, writes never), time limits raise EDatabaseUnavailable, and table names are
// exact, schema-qualified where the search path does not show the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "hosts/app/GridSite.h"
#include "tests/pg/Backends.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

class PgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FScratch.ConnInfo().empty()) GTEST_SKIP() << "no PostgreSQL server running: run through ctest";
        FDb.SetDatabaseName(FScratch.ConnInfo());
        FAdmin.SetDatabaseName(test::PgServerConnInfo());
    }
    // Ends the server process of Db's connection, as a restart or an administrator would, and
    // waits until it is gone.
    void DropConnection(pg::TDatabase& Db) {
        const std::string pid = Db.QueryValue("SELECT pg_backend_pid()");
        ASSERT_EQ(FAdmin.QueryValue("SELECT pg_terminate_backend(" + pid + ", 10000)"), "t");
    }
    test::PgScratchDatabase FScratch;
    pg::TDatabase FDb;
    pg::TDatabase FAdmin;  // another connection: another connection string
};

TEST_F(PgConnectionTest, DroppedConnectionIsReplacedAndOnlyReadsAreSentAgain) {
    FDb.ExecSQL("CREATE TABLE n (id integer PRIMARY KEY, v integer)");
    FDb.ExecSQL("INSERT INTO n SELECT i, 1 FROM generate_series(1, 300) i");
    pg::TTable t;
    t.SetDatabase(&FDb);
    t.SetTableName("n");
    t.Open();

    // An open dataset's next window comes from a new connection.
    DropConnection(FDb);
    t.Last();
    EXPECT_EQ(t.RecNo(), 299);
    EXPECT_EQ(t.FieldByName("id")->AsString(), "300");

    // A write on a dropped connection is reported, not sent twice; the next read works.
    DropConnection(FDb);
    EXPECT_THROW(FDb.ExecSQL("UPDATE n SET v = v + 1"), EDatabaseUnavailable);
    EXPECT_EQ(FDb.QueryValue("SELECT sum(v) FROM n"), "300");

    // The thread's kept connection is looked at before the next request uses it: even a write
    // as its first statement goes through.
    t.Close();
    DropConnection(FDb);
    FDb.Close();
    pg::TDatabase next;
    next.SetDatabaseName(FScratch.ConnInfo());
    EXPECT_EQ(next.ExecSQL("UPDATE n SET v = 2 WHERE id = 1"), 1);
}

TEST_F(PgConnectionTest, TimeLimitsEndStatementsWithUnavailable) {
    FDb.ExecSQL("CREATE TABLE n (id integer PRIMARY KEY, v integer)");
    FDb.ExecSQL("INSERT INTO n VALUES (1, 1)");
    // This thread's connection holds the row locked.
    FDb.ExecSQL("BEGIN");
    FDb.ExecSQL("UPDATE n SET v = 0 WHERE id = 1");
    struct Case {
        const char* SQL;
        const char* Message;
    };
    const Case cases[] = {
        {"SELECT pg_sleep(5)", "statement timeout"},
        {"UPDATE n SET v = 5 WHERE id = 1", "lock timeout"},
    };
    const pg::TSessionLimits before = pg::SessionLimits();
    pg::SetSessionLimits({2, 2, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SQL);
        // A thread of its own: a connection of its own, opened with the limits.
        std::thread([&] {
            pg::TDatabase db;
            db.SetDatabaseName(FScratch.ConnInfo());
            const auto start = std::chrono::steady_clock::now();
            try {
                db.ExecSQL(c.SQL);
                ADD_FAILURE() << "no time limit";
            } catch (const EDatabaseUnavailable& e) {
                EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        }).join();
    }
    pg::SetSessionLimits(before);
    FDb.ExecSQL("ROLLBACK");
    EXPECT_EQ(FDb.QueryValue("SELECT v FROM n"), "1");
}

TEST_F(PgConnectionTest, GridReadThatRunsOutOfTimeIsNotAShortPage) {
    const pg::TSessionLimits before = pg::SessionLimits();
    pg::SetSessionLimits({0, 0, 1});
    FDb.ExecSQL("CREATE TABLE n (id integer PRIMARY KEY)");
    FDb.ExecSQL("INSERT INTO n SELECT generate_series(1, 300)");
    pg::TTable t;
    t.SetDatabase(&FDb);
    t.SetTableName("n");
    t.Open();
    TVXHTMLGrid grid;
    grid.SetRowsPerPage(40);
    grid.SetDataset(&t);
    grid.ReadValues();
    ASSERT_EQ(grid.RowCount(), 40);
    // Another session (another connection string: another connection) holds the table.
    pg::TDatabase holder;
    holder.SetDatabaseName(FScratch.ConnInfo() + "&application_name=holder");
    holder.ExecSQL("BEGIN");
    holder.ExecSQL("LOCK TABLE n IN ACCESS EXCLUSIVE MODE");
    grid.SetPage(5);  // rows beyond the window read so far
    // The read stops at the first wait (each lasts at least the lock timeout): going on would
    // wait again to place the cursor, and show a page of no rows if the lock went meanwhile.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(grid.ReadValues(), EDatabaseUnavailable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    holder.ExecSQL("ROLLBACK");
    pg::SetSessionLimits(before);
}

TEST_F(PgConnectionTest, TableNamesAreExactAndReachOtherSchemas) {
    for (const char* sql :
         {"CREATE TABLE \"MixedCase\" (id integer PRIMARY KEY, v text)",
          "CREATE TABLE mixedcase (id integer PRIMARY KEY, v text)", "INSERT INTO \"MixedCase\" VALUES (1, 'upper')",
          "INSERT INTO mixedcase VALUES (1, 'lower')", "CREATE SCHEMA sales",
          "CREATE TABLE sales.orders (id serial PRIMARY KEY, v text)", "INSERT INTO sales.orders (v) VALUES ('sales')",
          "CREATE TABLE orders (id integer PRIMARY KEY, v text)", "INSERT INTO orders VALUES (1, 'public')",
          "CREATE SCHEMA x", "CREATE TABLE x.\"y.z\" (v text)", "CREATE SCHEMA \"x.y\"",
          "CREATE TABLE \"x.y\".z (v text)"})
        FDb.ExecSQL(sql);
    struct Case {
        const char* Name;
        const char* Value;  // nullptr: does not open
    };
    const Case
        cases
            [] =
                {
                    {"MixedCase", "upper"},     {"mixedcase", "lower"},    {"MIXEDCASE", nullptr},
                    {"orders", "public"},       {"sales.orders", "sales"}, {"public.orders", "public"},
                    {"x.y.z", nullptr},  // two tables by that name: none is taken
                    {"sales.nothing", nullptr},
                };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        pg::TTable t;
        t.SetDatabase(&FDb);
        t.SetTableName(c.Name);
        if (!c.Value) {
            EXPECT_THROW(t.Open(), EDatabaseError);
            continue;
        }
        t.Open();
        EXPECT_EQ(t.FieldByName("v")->AsString(), c.Value);
    }

    // Edits of a table outside the search path land there.
    pg::TTable sales;
    sales.SetDatabase(&FDb);
    sales.SetTableName("sales.orders");
    sales.Open();
    sales.Append();
    sales.FieldByName("v")->SetAsString("added");
    sales.Post();
    sales.First();
    sales.Edit();
    sales.FieldByName("v")->SetAsString("changed");
    sales.Post();
    sales.Last();
    sales.Delete();
    EXPECT_EQ(FDb.QueryValue("SELECT string_agg(v, ',' ORDER BY id) FROM sales.orders"), "changed");
    EXPECT_EQ(FDb.QueryValue("SELECT string_agg(v, ',') FROM orders"), "public");
}

TEST_F(PgConnectionTest, HostListsTheSchemasItsUserMayRead) {
    const std::string role = "vx_reader_" + std::to_string(getpid());
    FAdmin.ExecSQL("DROP ROLE IF EXISTS " + role);
    FAdmin.ExecSQL("CREATE ROLE " + role + " LOGIN");
    for (const std::string& sql :
         {std::string("CREATE TABLE visible (id integer PRIMARY KEY)"), std::string("CREATE SCHEMA sales"),
          std::string("CREATE TABLE sales.orders (id integer)"), std::string("CREATE TABLE sales.hidden (id integer)"),
          std::string("CREATE SCHEMA secret"), std::string("CREATE TABLE secret.t (id integer)"),
          "GRANT USAGE ON SCHEMA sales TO " + role, "GRANT SELECT ON visible, sales.orders TO " + role})
        FDb.ExecSQL(sql);
    host::GridSite site;
    site.Source = FScratch.ConnInfo();
    site.Source.replace(site.Source.find("user=postgres"), 13, "user=" + role);
    site.Table = "sales.orders";
    EXPECT_NO_THROW(host::PrepareSite(site));
    EXPECT_EQ(site.Tables, (std::vector<std::string>{"visible", "sales.orders"}));
    FDb.ExecSQL("DROP OWNED BY " + role);
    try {
        FAdmin.ExecSQL("DROP ROLE " + role);
    } catch (const EDatabaseError&) {
        // still connected through this thread's kept connection: it goes with the cluster
    }
}

}  // namespace
}  // namespace vx
