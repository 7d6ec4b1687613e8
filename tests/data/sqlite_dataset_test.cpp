// Tests of the SQLite datasets against real database files in $TMPDIR.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "tests/TempPath.h"
#include "tests/data/DataFixture.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"
#include "vxgrid/platform/StringList.h"

namespace vx {
namespace {

// Connections kept between datasets, as the hosts run, for one test.
struct KeptConnections {
    // The setting is global to the program, so the destructor switches it off again even when a
    // failed ASSERT leaves the test early.
    KeptConnections() { SetKeepConnections(true); }
    ~KeptConnections() { SetKeepConnections(false); }
    // A copy would switch the setting off when it is destroyed, while the first object still
    // counts on it.
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;
};

// Gives each test a database file of its own, with FDb open on it. Datasets work through FDb or
// the path, while Raw and RawExec open a second connection, so they see what has really been
// committed and can play the part of another program.
class SQLiteDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPath = test::TempPath("sqlite.db");
        // A file left by an earlier run would make CREATE TABLE fail. With it gone, FDb needs
        // CreateIfMissing to open at all.
        std::remove(FPath.c_str());
        FDb.SetDatabaseName(FPath);
        FDb.SetCreateIfMissing(true);
        FDb.Open();
    }
    void TearDown() override {
        FDb.Close();
        std::remove(FPath.c_str());
    }

    // 700 people; names and cities repeat and half the names are NULL, so orders have ties, and
    // windows (128, 256, 512 rows) end on NULL keys going up and going down.
    void MakePeople() {
        // SQLite sorts NULL before other values going up and after them going down, and comparing
        // with NULL yields neither true nor false. Continuing a window from a NULL key therefore
        // needs handling of its own, which this data calls for.
        FDb.ExecSQL("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, city TEXT, n INTEGER)");
        // Row 13, for example, gets name N31 (13 * 37 = 481, and 481 % 50 = 31), a NULL city and n
        // 6. The ids run from 1 to 700 without gaps, so in id order record number k has id k + 1.
        FDb.ExecSQL(
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 700) "
            "INSERT INTO people (name, city, n) SELECT CASE WHEN i % 2 = 0 THEN NULL ELSE 'N' || (i * 37 % 50) END, "
            "CASE WHEN i % 13 = 0 THEN NULL ELSE 'C' || (i % 5) END, i % 7 FROM c");
    }

    // The name must be set before Open, as an open table refuses a new one. An empty Index leaves
    // the records in rowid order. The caller owns the table, and its destruction ends the table's
    // use of the connection.
    std::unique_ptr<TTable> Table(const std::string& Name, const std::string& Index = "") {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&FDb);
        t->SetTableName(Name);
        t->SetIndexFieldNames(Index);
        t->Open();
        return t;
    }

    // Column 0 of every row of SQL, read through a separate connection (quote() shows storage).
    std::vector<std::string> Raw(const std::string& SQL) {
        // A statement that does not prepare is reported as a test failure but does not stop the
        // test; the result is then empty.
        sqlite3* db = nullptr;
        sqlite3_open_v2(FPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> r;
        if (sqlite3_prepare_v2(db, SQL.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                // The text is fetched before its length, since the conversion to text can change
                // the byte count. Taking the length from SQLite keeps bytes after a NUL, and a
                // null pointer, meaning SQL NULL, becomes "<null>" to differ from an empty string.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                r.emplace_back(p ? std::string(p, sqlite3_column_bytes(st, 0)) : "<null>");
            }
        }
        // Finalizing comes first because sqlite3_close refuses a connection that still has
        // statements. After a failed prepare st is null, which sqlite3_finalize accepts.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return r;
    }

    // Writes through a connection that the datasets know nothing of, so they have to notice the
    // change in the file themselves.
    void RawExec(const std::string& SQL) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(FPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        char* err = nullptr;
        if (sqlite3_exec(db, SQL.c_str(), nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << err;
        // The message is allocated by SQLite and must go back through its own free function; null,
        // when nothing failed, is allowed.
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // Starts from First wherever the cursor was and leaves it at Eof on the last record, which
    // callers that go on to Edit rely on. An empty dataset gives an empty list.
    static std::vector<std::string> Forward(TDataSet& D, const std::string& Field) {
        std::vector<std::string> r;
        for (D.First(); !D.Eof(); D.Next()) r.push_back(D.FieldByName(Field)->AsString());
        return r;
    }

    std::string FPath;
    TDatabase FDb;
};

TEST_F(SQLiteDataSetTest, DeclaredTypesMapToFieldTypes) {
    FDb.ExecSQL(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, i INT, si SMALLINT, bi BIGINT, r REAL, dp DOUBLE PRECISION, "
        "n NUMERIC(10, 2), cur MONEY, b BOOLEAN, d DATE, tm TIME, ts TIMESTAMP, vc VARCHAR(30), ch char(5), "
        "tx TEXT, memo CLOB, bl BLOB, untyped, ui UNSIGNED INTEGER, fp FLOATING POINT, js JSON, "
        "g INTEGER GENERATED ALWAYS AS (i * 2))");
    struct Row {
        const char* Name;
        TFieldType Type;
        int Size;
        int DataSize;
        bool ReadOnly;
    };
    // For text fields DataSize is Size plus one byte for the terminator, as 31 for VARCHAR(30);
    // text declared without a length gets 255. For NUMERIC(10, 2) Size is the scale, 2, and not
    // the precision.
    const Row rows[] = {
        {"id", ftAutoInc, 0, 4, true},
        {"i", ftInteger, 0, 4, false},
        {"si", ftSmallint, 0, 2, false},
        {"bi", ftLargeint, 0, 8, false},
        {"r", ftFloat, 0, 8, false},
        {"dp", ftFloat, 0, 8, false},
        {"n", ftBCD, 2, 34, false},
        {"cur", ftCurrency, 0, 8, false},
        {"b", ftBoolean, 0, 2, false},
        {"d", ftDate, 0, 4, false},
        {"tm", ftTime, 0, 4, false},
        {"ts", ftDateTime, 0, 8, false},
        {"vc", ftString, 30, 31, false},
        {"ch", ftString, 5, 6, false},
        {"tx", ftString, 255, 256, false},
        {"memo", ftMemo, 0, 0, false},
        {"bl", ftBlob, 0, 0, false},
        {"untyped", ftString, 255, 256, false},
        // Other names follow SQLite's affinity rules ("FLOATING POINT" holds "INT").
        {"ui", ftInteger, 0, 4, false},
        {"fp", ftInteger, 0, 4, false},
        {"js", ftString, 255, 256, false},
        {"g", ftInteger, 0, 4, true},
    };
    auto t = Table("t");
    // The loop looks fields up by name and would not notice an extra one, so the count is compared
    // first.
    ASSERT_EQ(t->FieldCount(), static_cast<int>(std::size(rows)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TField* f = t->FieldByName(row.Name);
        EXPECT_EQ(f->DataType(), row.Type);
        EXPECT_EQ(f->Size(), row.Size);
        EXPECT_EQ(f->DataSize(), row.DataSize);
        EXPECT_EQ(f->ReadOnly(), row.ReadOnly);
        EXPECT_EQ(f->DisplayName(), row.Name);
    }
    // An INTEGER PRIMARY KEY is numbered by the database.
    t->Append();
    // Setting i to 21 lets the database compute g as 21 * 2 = 42. Neither g nor id is set here, so
    // the values checked after Post must have been read back from the stored record.
    t->FieldByName("i")->SetAsString("21");
    t->Post();
    EXPECT_EQ(t->FieldByName("id")->AsString(), "1");
    EXPECT_EQ(t->FieldByName("g")->AsInteger(), 42);
}

TEST_F(SQLiteDataSetTest, TextIsStoredInTheDatabasesOwnFormAndReadBack) {
    struct Case {
        const char* Decl;
        std::string Text;
        std::string Stored;  // quote() of the stored value
        std::string Shown;   // AsString after reading it back
    };
    const Case cases[] = {
        {"DATE", "24.12.2001", "'2001-12-24'", "24.12.2001"},
        {"TIME", "14:30:05", "'14:30:05'", "14:30:05"},
        {"DATETIME", "24.12.2001 14:30", "'2001-12-24 14:30:00'", "24.12.2001 14:30:00"},
        {"DATETIME", "24.12.2001", "'2001-12-24 00:00:00'", "24.12.2001"},
        {"BOOLEAN", "true", "1", "True"},
        {"BOOLEAN", "False", "0", "False"},
        {"REAL", "2.5", "2.5", "2.5"},
        {"NUMERIC(10,2)", "0.1", "0.1", "0.1"},
        {"INTEGER", "-42", "-42", "-42"},
        {"INTEGER", "", "NULL", ""},
        {"DATE", "", "NULL", ""},
        {"BOOLEAN", "", "NULL", ""},
        {"VARCHAR(10)", "", "''", ""},
        {"TEXT", "x'); DROP TABLE r; --", "'x''); DROP TABLE r; --'", "x'); DROP TABLE r; --"},
        {"TEXT", "caf\xE9", "'caf\xE9'", "caf\xE9"},
        {"BLOB", std::string("a\0b", 3), "X'610062'", std::string("a\0b", 3)},
    };
    // Each case gets its own table, r0, r1 and so on, holding the single column x and the single
    // row posted.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Decl) + " <- " + c.Text);
        const std::string table = "r" + std::to_string(n++);
        FDb.ExecSQL("CREATE TABLE " + table + " (x " + c.Decl + ")");
        auto t = Table(table);
        t->Append();
        t->FieldByName("x")->SetAsString(c.Text);
        t->Post();
        // quote() makes the storage class visible: NULL, '' and X'..' look different here, while
        // AsString would show both NULL and '' as an empty text.
        EXPECT_EQ(Raw("SELECT quote(x) FROM " + table), std::vector<std::string>{c.Stored});
        // A second dataset reads the stored value, so Shown does not come from what the first one
        // still holds from editing.
        auto again = Table(table);
        EXPECT_EQ(again->FieldByName("x")->AsString(), c.Shown);
        // An empty text becomes NULL in number, date and boolean columns but stays an empty string
        // in a text column.
        EXPECT_EQ(again->FieldByName("x")->IsNull(), c.Stored == "NULL");
    }
    // r13 belongs to the fourteenth case, the text that contains DROP TABLE. Its one row shows
    // that the text was stored as a value and not run. The number has to follow if cases are added
    // or moved before it.
    EXPECT_EQ(Raw("SELECT count(*) FROM r13"), std::vector<std::string>{"1"});
}

TEST_F(SQLiteDataSetTest, TextThatDoesNotConvertRaisesAndLeavesTheField) {
    FDb.ExecSQL("CREATE TABLE t (d DATE, i INTEGER, b BOOLEAN, r REAL, tm TIME)");
    auto t = Table("t");
    // Fields accept values only while a record is edited or inserted. A new record starts with
    // NULLs, so a field that is still NULL after the exception was not touched.
    t->Append();
    const std::pair<const char*, const char*> cases[] = {
        {"d", "31.02.2001"}, {"d", "2001-12-24"}, {"i", "12abc"}, {"b", "on"}, {"r", "1,5"}, {"tm", "25:00:00"},
    };
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(text);
        // The ISO date is refused although dates are stored in that form: text given to a field is
        // read in the day.month.year form. "1,5" fails because the decimal sign is a point.
        EXPECT_THROW(t->FieldByName(field)->SetAsString(text), EConvertError);
        EXPECT_TRUE(t->FieldByName(field)->IsNull());
    }
    t->Cancel();
}

TEST_F(SQLiteDataSetTest, NullsAndOddStoredValuesReadAsTheyAre) {
    FDb.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATE, ts DATETIME, b BOOLEAN, i INTEGER, r REAL)");
    FDb.ExecSQL("INSERT INTO t (d, ts, b, i, r) VALUES (NULL, NULL, NULL, NULL, NULL)");
    FDb.ExecSQL("INSERT INTO t (d, ts, b, i, r) VALUES ('not a date', '2001-12-24T10:11:12.5', 'true', 'abc', 7)");
    auto t = Table("t");
    for (const char* f : {"d", "ts", "b", "i", "r"}) {
        SCOPED_TRACE(f);
        TField* field = t->FieldByName(f);
        // On NULL the typed getters give 0, an empty text or false instead of raising, so IsNull
        // is what tells a NULL from a real zero.
        EXPECT_TRUE(field->IsNull());
        EXPECT_TRUE(field->Value().IsNull());
        EXPECT_EQ(field->AsString(), "");
        EXPECT_EQ(field->AsFloat(), 0);
        EXPECT_EQ(field->AsDateTime(), 0);
        EXPECT_FALSE(field->AsBoolean());
    }
    t->Next();
    // SQLite does not enforce declared types, so a DATE column can hold any text. AsString passes
    // such a text on unchanged, and only the typed getter raises.
    EXPECT_EQ(t->FieldByName("d")->AsString(), "not a date");
    EXPECT_THROW(t->FieldByName("d")->AsDateTime(), EConvertError);
    // The stored form may have a T between date and time, and the half second is left out of the
    // text.
    EXPECT_EQ(t->FieldByName("ts")->AsString(), "24.12.2001 10:11:12");
    EXPECT_TRUE(t->FieldByName("b")->AsBoolean());
    EXPECT_EQ(t->FieldByName("i")->AsString(), "abc");
    EXPECT_THROW(t->FieldByName("i")->AsFloat(), EConvertError);
    EXPECT_EQ(t->FieldByName("r")->AsString(), "7");
}

// Walks every order forwards, backwards and by jumps; 700 records span several windows, so
// the keyset continuation must agree with the database's own ORDER BY, ties and NULLs included.
TEST_F(SQLiteDataSetTest, IndexFieldNamesOrderHoldsAcrossWindows) {
    MakePeople();
    // The second part is the order SQLite has to agree with. It ends in rowid, ascending even
    // after a DESC field, because equal names need a fixed order or a record could be repeated or
    // lost between two windows.
    const std::pair<const char*, const char*> orders[] = {
        {"", "rowid"},
        {"name", "name, rowid"},
        {"name DESC", "name DESC, rowid"},
        {"city; name DESC", "city, name DESC, rowid"},
        {"n DESC;city", "n DESC, city, rowid"},
        {"NAME asc", "name, rowid"},
    };
    auto t = Table("people");
    for (const auto& [index, orderBy] : orders) {
        SCOPED_TRACE(index);
        // The order can be changed while the table is open, unlike the table's name, and is set
        // here through the property name.
        SetStrPropEx(t.get(), "IndexFieldNames", index);
        const std::vector<std::string> expected = Raw(std::string("SELECT id FROM people ORDER BY ") + orderBy);
        ASSERT_EQ(expected.size(), 700u);
        EXPECT_EQ(Forward(*t, "id"), expected);
        std::vector<std::string> backward;
        // Each record goes in front of the earlier ones, so the walk from the last record ends up
        // in forward order.
        for (t->Last(); !t->Bof(); t->Prior()) backward.insert(backward.begin(), t->FieldByName("id")->AsString());
        EXPECT_EQ(backward, expected);
        t->First();
        // The jump of 500 leaves the first window, and the jump back of 200 lands on 500 - 200 =
        // 300. RecNo counts from 0, so it equals the index into expected.
        EXPECT_EQ(t->MoveBy(500), 500);
        EXPECT_EQ(t->FieldByName("id")->AsString(), expected[500]);
        EXPECT_EQ(t->MoveBy(-200), -200);
        EXPECT_EQ(t->FieldByName("id")->AsString(), expected[300]);
        EXPECT_EQ(t->RecNo(), 300);
    }
    // The property returns the text as it was set, with its letter case, although the field was
    // matched without regard to case.
    EXPECT_EQ(GetStrPropEx(t.get(), "IndexFieldNames"), "NAME asc");
    try {
        // The first field is valid and the second unknown. The whole order is refused, and the
        // table keeps both its earlier text and its earlier sequence, as the checks after the
        // catch show.
        t->SetIndexFieldNames("name;nosuch DESC");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'nosuch' not found");
    }
    EXPECT_EQ(t->IndexFieldNames(), "NAME asc");
    EXPECT_EQ(Forward(*t, "id"), Raw("SELECT id FROM people ORDER BY name, rowid"));
}

// A jump fetches as many records as the caller reads ahead; going back to the first record and
// returning fetches nothing again; a fetch that comes back short tells the count.
TEST_F(SQLiteDataSetTest, ReadAheadAndThePreviousWindow) {
    MakePeople();
    auto t = Table("people");
    // The log starts after the table was opened, so the statements of the opening are not in it.
    test::SelectLog log(FDb);
    // 41 stands for a page of 40 records and the one after it, the same fetch the grid makes.
    t->SetReadAhead(41);
    EXPECT_EQ(t->MoveBy(600), 600);
    // The window holds records 600 to 640. Forty steps from 600 reach 640, its last record, with
    // id 641, so no further fetch is needed.
    for (int i = 0; i < 40; ++i) t->Next();
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 641);
    t->First();
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 1);
    // Record 640 lies in the window fetched before First, and that window was kept, so the log
    // still has one line.
    EXPECT_EQ(t->MoveBy(640), 640);
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 641);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("LIMIT 41 OFFSET 600"), std::string::npos) << log.Lines[0];
    // 640 + 40 = 680, outside both windows. Of the 41 records asked for only 20 exist, so the
    // count is known to be 680 + 20 = 700 without a COUNT(*).
    EXPECT_EQ(t->MoveBy(40), 40);
    EXPECT_EQ(t->RecordCount(), 700);
    EXPECT_EQ(log.Count("LIMIT 41 OFFSET 680"), 1);
    EXPECT_EQ(log.Count("COUNT(*)"), 0);
    // A write still drops both windows.
    FDb.ExecSQL("UPDATE people SET n = -1 WHERE id = 1");
    t->First();
    // Record 1 was made with n = 1 % 7 = 1; a first window kept across the write would still show
    // that.
    EXPECT_EQ(t->FieldByName("n")->AsInteger(), -1);
}

// A table without a rowid cannot be read by the window engine: it fails at Open, which leaves the
// table closed, not at its first read.
TEST_F(SQLiteDataSetTest, ATableWithoutRowidFailsAtOpen) {
    FDb.ExecSQL("CREATE TABLE plain (k TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID");
    FDb.ExecSQL("INSERT INTO plain VALUES ('a', 'b')");
    for (const std::string index : {"", "v"}) {
        TTable t;
        t.SetDatabase(&FDb);
        t.SetTableName("plain");
        t.SetIndexFieldNames(index);
        EXPECT_THROW(t.Open(), EDatabaseError) << index;
        EXPECT_FALSE(t.Active());
    }
}

// With KeepConnections a thread's connection outlives its datasets, with the statements they
// prepared; a file replaced since is opened anew; switched off, a connection closes with its
// last user again.
TEST_F(SQLiteDataSetTest, KeptConnectionsAndStatements) {
    FDb.ExecSQL("CREATE TABLE t (v TEXT)");
    FDb.ExecSQL("INSERT INTO t VALUES ('a')");
    // FDb would hold the connection open by itself. With it closed, only the setting can keep a
    // connection alive between the reads below.
    FDb.Close();
    const KeptConnections keep;
    // The table is local, so it is destroyed before the result is used and each call is a complete
    // open, read and close.
    const auto read = [this] {
        TTable t;
        t.SetDatabaseName(FPath);
        t.SetTableName("t");
        t.Open();
        return Forward(t, "v");
    };
    // Counts the statements that are prepared on the connection and not yet finalized, whoever
    // prepared them.
    const auto statements = [](sqlite3* Db) {
        int n = 0;
        for (sqlite3_stmt* st = sqlite3_next_stmt(Db, nullptr); st; st = sqlite3_next_stmt(Db, st)) ++n;
        return n;
    };
    EXPECT_EQ(read(), std::vector<std::string>{"a"});
    // The returned pointer lives only to the end of this statement. The plain handle stays usable
    // afterwards because the connection is kept.
    sqlite3* db = AcquireConnection(FPath, false)->Handle();
    const int kept = statements(db);
    EXPECT_GE(kept, 2);  // the schema version checks and the first window
    EXPECT_EQ(read(), std::vector<std::string>{"a"});
    EXPECT_EQ(AcquireConnection(FPath, false)->Handle(), db);
    // The second read added no statement, so it used the ones the first had prepared.
    EXPECT_EQ(statements(db), kept);

    const std::string other = FPath + ".new";
    // The new file is built next to the old one and then renamed over it. The path names another
    // file from then on, while the kept connection still has the old one open and would go on
    // reading "a".
    std::remove(other.c_str());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('b')", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(std::rename(other.c_str(), FPath.c_str()), 0);
    EXPECT_EQ(read(), std::vector<std::string>{"b"});

    SetKeepConnections(false);
    // With keeping off, the temporary pointer is the last user. It goes at the end of this
    // statement and takes the connection along, so the weak pointer has expired.
    std::weak_ptr<TSQLiteConnection> last = AcquireConnection(FPath, false);
    EXPECT_TRUE(last.expired());
}

// A kept connection knows a table's columns from its first open, and reads them again after any
// change of the schema: its own, another connection's, or a temporary table that now comes first.
TEST_F(SQLiteDataSetTest, AKeptConnectionFollowsSchemaChanges) {
    FDb.ExecSQL("CREATE TABLE t (v TEXT)");
    const KeptConnections keep;
    // Each call opens a new table, so a stale column list could come only from what the connection
    // remembers.
    const auto columns = [this] {
        TTable t;
        t.SetDatabaseName(FPath);
        t.SetTableName("t");
        t.Open();
        std::vector<std::string> names;
        for (int i = 0; i < t.FieldCount(); ++i) names.push_back(t.Fields(i)->FieldName());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(columns(), (Names{"v"}));
    // The three changes reach the connection in different ways: this one is made through it, the
    // next by a separate connection to the file, and the last in the temp schema, which leaves the
    // file's own schema as it was.
    FDb.ExecSQL("ALTER TABLE t ADD COLUMN w INTEGER");
    EXPECT_EQ(columns(), (Names{"v", "w"}));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(FPath.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "ALTER TABLE t ADD COLUMN x REAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    EXPECT_EQ(columns(), (Names{"v", "w", "x"}));
    // A temporary table exists only on the connection that made it, so this works because FDb
    // shares its connection with the tables opened by path. SQLite looks in the temp schema first,
    // so the plain name t now means this table.
    FDb.ExecSQL("CREATE TEMP TABLE t (z TEXT)");
    EXPECT_EQ(columns(), (Names{"z"}));
}

// A kept connection counts a table once while its data stays: a row written through it, a commit
// by another connection or a table swapped by a schema change alone makes it count again; a detail
// counts each master's records apart.
TEST_F(SQLiteDataSetTest, AKeptConnectionCountsOnceWhileTheDataStays) {
    MakePeople();
    // Counts beyond a first window (which would tell them without counting).
    FDb.ExecSQL("CREATE TABLE few (v INTEGER)");
    FDb.ExecSQL(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
        "INSERT INTO few SELECT i FROM c");
    const KeptConnections keep;
    test::SelectLog log(FDb);
    // A new table for each count, so a count that is not repeated must have been kept by the
    // connection and not by the dataset.
    const auto count = [this] { return Table("people")->RecordCount(); };
    EXPECT_EQ(count(), 700);
    EXPECT_EQ(count(), 700);
    EXPECT_EQ(log.Count("COUNT(*)"), 1);
    FDb.ExecSQL("DELETE FROM people WHERE id = 1");
    EXPECT_EQ(count(), 699);
    // The total returns to 700, the first count, but the value kept last was 699, so a count that
    // missed this insert would show.
    RawExec("INSERT INTO people (name) VALUES ('new')");
    EXPECT_EQ(count(), 700);
    // The two renames change no row, only which table the name people stands for, so watching for
    // written rows alone would still give 700.
    FDb.ExecSQL("ALTER TABLE people RENAME TO many");
    FDb.ExecSQL("ALTER TABLE few RENAME TO people");
    EXPECT_EQ(count(), 300);

    FDb.ExecSQL("CREATE TABLE orders (id INTEGER PRIMARY KEY, person INTEGER)");
    // Even i go to person 2 and odd i to person 3. Up to 400 that is 200 each, and the 50 even
    // numbers from 402 to 500 bring person 2 to 250. Different totals make a count taken from the
    // wrong master visible.
    FDb.ExecSQL(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 500) "
        "INSERT INTO orders (person) SELECT 2 + i % 2 FROM c WHERE i <= 400 OR i % 2 = 0");
    auto master = Table("many", "id");
    TTable detail;
    detail.SetDatabase(&FDb);
    detail.SetTableName("orders");
    detail.SetMasterSource(master.get());
    detail.SetMasterFields("id");
    detail.SetDetailFields("person");
    detail.Open();
    master->First();
    EXPECT_EQ(detail.RecordCount(), 250);  // person 1 was deleted above: id 2 comes first
    master->Next();
    EXPECT_EQ(detail.RecordCount(), 200);
    // Going back must give 250 again: a single kept count for the whole detail table would return
    // the 200 of the record just left.
    master->First();
    EXPECT_EQ(detail.RecordCount(), 250);
}

TEST_F(SQLiteDataSetTest, CursorEdges) {
    FDb.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    auto empty = Table("t");
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->IsEmpty());
    // -1 stands for no current record, as on an empty table or, in other tests, during an insert.
    EXPECT_EQ(empty->RecNo(), -1);
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->MoveBy(3), 0);
    // Without a record the fields still exist and read as NULL, while Edit and Delete raise.
    EXPECT_TRUE(empty->FieldByName("v")->IsNull());
    EXPECT_THROW(empty->Edit(), EDatabaseError);
    EXPECT_THROW(empty->Delete(), EDatabaseError);

    for (const char* v : {"a", "b", "c", "d", "e"}) FDb.ExecSQL("INSERT INTO t (v) VALUES (?)", {v});
    auto t = Table("t");
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    // MoveBy returns the steps really made. From record 0 of five there are 4, and the cursor
    // stays on the last record with Eof set.
    EXPECT_EQ(t->MoveBy(10), 4);
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName("v")->AsString(), "e");
    // At the end Next changes nothing: the current record stays number 4.
    t->Next();
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_EQ(t->MoveBy(-10), -4);
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    t->Prior();
    EXPECT_EQ(t->FieldByName("v")->AsString(), "a");
    EXPECT_EQ(t->MoveBy(2), 2);
    EXPECT_FALSE(t->Bof());
    // The walk back to Bof that finds a record's number, then the way back to it.
    int k = -1;
    // Bof is set by a step that finds nothing before the first record, not by reaching it. From
    // record 2 the steps lead to 1, to 0 and then to Bof, three in all, so k goes from -1 to 2 and
    // is the record's number.
    while (!t->Bof()) {
        t->Prior();
        ++k;
    }
    t->MoveBy(k);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(t->FieldByName("v")->AsString(), "c");
    t->Last();
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 4);

    // Two fields have the indexes 0 and 1, so 2 is the first one outside.
    EXPECT_THROW(t->Fields(2), EListError);
    try {
        t->FieldByName("nosuch");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'nosuch' not found");
    }
    t->Close();
    // Closing drops the fields as well, so pointers taken from FieldByName before it must not be
    // used afterwards.
    EXPECT_EQ(t->FieldCount(), 0);
    EXPECT_THROW(t->First(), EDatabaseError);
}

TEST_F(SQLiteDataSetTest, PostPutsTheCursorOnTheRecordAtItsPlace) {
    FDb.ExecSQL("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER, done BOOLEAN)");
    for (const char* n : {"b", "d", "f", "h", "j"}) FDb.ExecSQL("INSERT INTO items (name, qty) VALUES (?, 1)", {n});
    auto t = Table("items", "name");
    EXPECT_EQ(t->RecordCount(), 5);

    // In name order the records are b, d, f, h, j, so this is d, number 1.
    t->MoveBy(1);
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    t->FieldByName("qty")->SetAsString("7");
    t->FieldByName("done")->SetAsBoolean(true);
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);
    // The name was not changed, so the record keeps its place in the order.
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(Raw("SELECT qty || ',' || done FROM items WHERE name = 'd'"), std::vector<std::string>{"7,1"});

    t->Edit();
    t->FieldByName("name")->SetAsString("z");  // moves to the end of the order
    t->Post();
    // The order is now b, f, h, j, z: the cursor followed the record from 1 to 4 and did not stay
    // at its old number.
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_EQ(t->FieldByName("qty")->AsString(), "7");

    t->Append();
    EXPECT_EQ(t->State(), dsInsert);
    // A record being inserted has no place in the order yet; it gets one when it is posted.
    EXPECT_EQ(t->RecNo(), -1);
    t->FieldByName("name")->SetAsString("e");
    t->Post();
    EXPECT_EQ(t->RecNo(), 1);  // b e f h j z
    EXPECT_EQ(t->FieldByName("name")->AsString(), "e");
    EXPECT_TRUE(t->FieldByName("qty")->IsNull());
    EXPECT_EQ(t->RecordCount(), 6);

    // Moving on posts a modified record.
    t->Edit();
    // Setting a field marks the record as modified, and that is what makes Next write it before
    // moving.
    t->FieldByName("qty")->SetAsInteger(3);
    t->Next();
    EXPECT_EQ(Raw("SELECT qty FROM items WHERE name = 'e'"), std::vector<std::string>{"3"});
    EXPECT_EQ(Forward(*t, "name"), (std::vector<std::string>{"b", "e", "f", "h", "j", "z"}));
}

TEST_F(SQLiteDataSetTest, CancelAndRefusedWritesLeaveTheDataAlone) {
    FDb.ExecSQL("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, qty INTEGER)");
    for (const char* n : {"a", "b", "c"}) FDb.ExecSQL("INSERT INTO items (name) VALUES (?)", {n});
    auto t = Table("items", "name");
    t->MoveBy(1);

    t->Edit();
    t->FieldByName("name")->SetAsString("q");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("name")->AsString(), "b");
    t->Append();
    t->FieldByName("name")->SetAsString("x");
    t->Cancel();
    // Append had left record 1, and Cancel returns to it, so a given-up insert does not lose the
    // caller's place.
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->FieldByName("name")->AsString(), "b");

    // A refused Post raises and stays in its state, so that the caller can Cancel.
    t->Append();
    // The name was never set and is therefore NULL, which the table does not allow.
    EXPECT_THROW(t->Post(), EDatabaseError);  // NOT NULL
    EXPECT_EQ(t->State(), dsInsert);
    t->Cancel();
    t->Edit();
    t->FieldByName("name")->SetAsString("a");
    EXPECT_THROW(t->Post(), EDatabaseError);  // UNIQUE
    EXPECT_EQ(t->State(), dsEdit);
    t->Cancel();
    EXPECT_EQ(Raw("SELECT group_concat(name) FROM items"), std::vector<std::string>{"a,b,c"});

    EXPECT_THROW(t->FieldByName("qty")->SetAsString("1"), EDatabaseError);  // not editing
    t->Edit();
    try {
        // id is numbered by the database and thus read-only, so it refuses a value even while the
        // record is being edited.
        t->FieldByName("id")->SetAsString("9");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'id' cannot be modified");
    }
    t->Cancel();

    auto readOnly = std::make_unique<TTable>();
    readOnly->SetDatabase(&FDb);
    readOnly->SetTableName("items");
    // Set before Open. The same connection can still write through other datasets; the refusal
    // comes from this table alone.
    readOnly->SetReadOnly(true);
    readOnly->Open();
    EXPECT_FALSE(readOnly->CanModify());
    EXPECT_THROW(readOnly->Edit(), EDatabaseError);
    EXPECT_THROW(readOnly->Append(), EDatabaseError);
    EXPECT_THROW(readOnly->Delete(), EDatabaseError);
}

TEST_F(SQLiteDataSetTest, DeleteMovesToTheNextRecord) {
    FDb.ExecSQL("CREATE TABLE t (v TEXT)");
    for (const char* v : {"a", "b", "c"}) FDb.ExecSQL("INSERT INTO t VALUES (?)", {v});
    auto t = Table("t");
    // The cursor takes the record that moves up into the gap: deleting a leaves it on b. At the
    // end there is none, so deleting c goes back to b, and deleting the last one left sets Bof and
    // Eof together.
    t->Delete();
    EXPECT_EQ(t->FieldByName("v")->AsString(), "b");
    t->Last();
    t->Delete();
    EXPECT_EQ(t->FieldByName("v")->AsString(), "b");
    EXPECT_EQ(t->RecordCount(), 1);
    t->Delete();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Eof() && t->Bof());
    EXPECT_EQ(Raw("SELECT count(*) FROM t"), std::vector<std::string>{"0"});
}

TEST_F(SQLiteDataSetTest, ChangesByOthersAreSeenFromFirst) {
    FDb.ExecSQL("CREATE TABLE t (v TEXT)");
    FDb.ExecSQL("INSERT INTO t VALUES ('a')");
    auto t = Table("t");
    EXPECT_EQ(t->RecordCount(), 1);
    // Another dataset on the same file shares the connection; another process does not.
    TTable other;
    other.SetDatabaseName(FPath);
    other.SetTableName("t");
    other.Open();
    other.Append();
    other.FieldByName("v")->SetAsString("b");
    other.Post();
    // The other dataset writes through the shared connection, so the new count shows without
    // moving the cursor. The row written by RawExec below is looked for only after First.
    EXPECT_EQ(t->RecordCount(), 2);
    RawExec("INSERT INTO t VALUES ('c')");
    t->First();
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(Forward(*t, "v"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SQLiteDataSetTest, DetailFollowsTheMastersCurrentRecord) {
    FDb.ExecSQL("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, since DATE)");
    FDb.ExecSQL("CREATE TABLE orders (id INTEGER PRIMARY KEY, cust INTEGER, item TEXT, day DATE)");
    FDb.ExecSQL(
        "INSERT INTO customers (name, since) VALUES ('ann', '2001-12-24'), ('bob', '2002-01-01'), ('cy', NULL)");
    FDb.ExecSQL(
        "INSERT INTO orders (cust, item, day) VALUES (1, 'pen', '2001-12-24'), (2, 'ink', '2002-01-01'), "
        "(1, 'cup', '2002-01-01'), (2, 'box', '2001-12-24'), (1, 'bag', '2001-12-24')");
    auto master = Table("customers");
    TTable detail;
    detail.SetDatabase(&FDb);
    detail.SetTableName("orders");
    detail.SetMasterSource(master.get());
    detail.SetMasterFields("id");
    // No DetailFields are set here, so the master's id is matched with the first field of the
    // index, cust, and the records of one customer are ordered by item.
    detail.SetIndexFieldNames("cust;item");
    detail.Open();
    // Linked through a date: the master's date binds in the detail column's ISO form.
    TTable byDay;
    byDay.SetDatabase(&FDb);
    byDay.SetTableName("orders");
    byDay.SetMasterSource(master.get());
    byDay.SetMasterFields("since");
    // Here the detail's field is named explicitly, so the index needs to hold only the wanted
    // order.
    byDay.SetDetailFields("day");
    byDay.SetIndexFieldNames("item DESC");
    byDay.Open();

    // Customer 1 has pen, cup and bag. byDay ignores the customer and takes the orders of
    // 24.12.2001: pen, box and bag.
    EXPECT_EQ(Forward(detail, "item"), (std::vector<std::string>{"bag", "cup", "pen"}));
    EXPECT_EQ(Forward(byDay, "item"), (std::vector<std::string>{"pen", "box", "bag"}));
    // Moving the master is enough: the details read their new records without a call of their own.
    master->Next();
    EXPECT_EQ(detail.RecordCount(), 2);
    EXPECT_EQ(Forward(detail, "item"), (std::vector<std::string>{"box", "ink"}));
    EXPECT_EQ(Forward(byDay, "item"), (std::vector<std::string>{"ink", "cup"}));
    master->Next();  // no orders, NULL date
    EXPECT_TRUE(detail.Eof() && detail.Bof());
    // The master's date is NULL, and NULL equals nothing, so no order is linked.
    EXPECT_EQ(byDay.RecordCount(), 0);

    // A record appended to the detail takes the master's key.
    detail.Append();
    detail.FieldByName("item")->SetAsString("hat");
    detail.Post();
    EXPECT_EQ(Raw("SELECT cust FROM orders WHERE item = 'hat'"), std::vector<std::string>{"3"});
    EXPECT_EQ(Forward(detail, "item"), std::vector<std::string>{"hat"});

    master->Close();
    // A closed master has no current record, so the detail is empty but stays open. After
    // reopening, the master stands on its first record, ann, with three orders.
    EXPECT_EQ(detail.RecordCount(), 0);
    master->Open();
    EXPECT_EQ(detail.RecordCount(), 3);

    EXPECT_THROW(detail.SetMasterSource(&detail), EDatabaseError);  // open, and circular
    detail.Close();
    // Closed now, so the refusal can come only from the link to itself.
    EXPECT_THROW(detail.SetMasterSource(&detail), EDatabaseError);
    TTable third;
    // third already follows detail, so letting detail follow third would close a loop of two in
    // which each waits for the other's record.
    third.SetMasterSource(&detail);
    try {
        detail.SetMasterSource(&third);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Circular datalinks are not allowed");
    }
    // The master goes first; the detail forgets it.
    master.reset();
    // Both details drop their pointer when the master is destroyed, so they do not keep one to a
    // deleted object.
    EXPECT_EQ(detail.MasterSource(), nullptr);
    EXPECT_EQ(byDay.MasterSource(), nullptr);
}

TEST_F(SQLiteDataSetTest, QueryBindsItsParameters) {
    MakePeople();
    TQuery q;
    q.SetDatabase(&FDb);
    // The comment and the semicolon at the end are still part of one statement, and the query must
    // cope with them when it reads its records in windows.
    q.SetSQL(
        "SELECT id, name, n * 2 AS twice, 1.5 AS half, 'x' || name AS xn FROM people "
        "WHERE city = :city AND n = :N ORDER BY name DESC, id -- trailing comment\n;");
    // The quotes are part of the value, which is bound and not put into the SQL text. No city has
    // that name, so the query finds nothing.
    q.SetParam("city", TVariant("x' OR '1'='1"));
    q.SetParam(":n", TVariant(3));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_EQ(q.ClassName(), "TQuery");
    q.Close();
    // Parameter names match without regard to case and with or without the colon. n keeps its
    // value 3 over Close, so only the city is set again.
    q.SetParam("CITY", TVariant("C2"));
    q.Open();
    EXPECT_EQ(Forward(q, "id"), Raw("SELECT id FROM people WHERE city = 'C2' AND n = 3 ORDER BY name DESC, id"));
    // SQLite gives no declared type for an expression, so the types of twice, half and xn cannot
    // come from the table's definition.
    const std::pair<const char*, TFieldType> types[] = {
        {"id", ftInteger}, {"name", ftString}, {"twice", ftInteger}, {"half", ftFloat}, {"xn", ftString}};
    for (const auto& [name, type] : types) {
        EXPECT_EQ(q.FieldByName(name)->DataType(), type) << name;
        // A query's records cannot be written back, so its fields are read-only too, even those
        // that are plain table columns.
        EXPECT_TRUE(q.FieldByName(name)->ReadOnly()) << name;
    }
    EXPECT_FALSE(q.CanModify());
    EXPECT_THROW(q.Edit(), EDatabaseError);

    // A query's own order holds across windows and jumps.
    TQuery all;
    all.SetDatabase(&FDb);
    all.SetSQL("SELECT id FROM people WHERE n >= ?1 ORDER BY name DESC, id");
    // Numbered parameters count from 1. The lowest n is 0, so the condition lets all 700 people
    // through and the expected list needs no WHERE.
    all.SetParam(1, TVariant(0));
    all.Open();
    const auto expected = Raw("SELECT id FROM people ORDER BY name DESC, id");
    EXPECT_EQ(Forward(all, "id"), expected);
    all.First();
    // 650 - 400 = 250, reached by a jump forward and one back across windows.
    all.MoveBy(650);
    all.MoveBy(-400);
    EXPECT_EQ(all.FieldByName("id")->AsString(), expected[250]);
    EXPECT_EQ(all.RecordCount(), 700);
}

TEST_F(SQLiteDataSetTest, QueryRefusesAnythingButOneSelect) {
    MakePeople();
    struct Case {
        const char* SQL;
        const char* Param;  // a named value to set, or nullptr
        const char* Message;
    };
    const Case cases[] = {
        {"SELECT 1; SELECT 2", nullptr, "Only one SQL statement is allowed in a query"},
        {"DELETE FROM people", nullptr, "A query must be a SELECT statement"},
        {"SELECT id FROM people WHERE name = :who", nullptr, "No value for parameter 'who'"},
        {"SELECT id FROM people WHERE id = ?", nullptr, "No value for parameter '1'"},
        {"SELECT id FROM people", "who", "Parameter 'who' not found"},
        {"", nullptr, "No SQL statement given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SQL);
        TQuery q;
        q.SetDatabase(&FDb);
        q.SetSQL(c.SQL);
        // A name the statement does not have is accepted here and refused by Open, when the SQL is
        // prepared.
        if (c.Param) q.SetParam(c.Param, TVariant(1));
        try {
            q.Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            // An unnamed parameter is reported by its number, so the lone ? is '1'.
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_FALSE(q.Active());
    }
    // The DELETE was refused before it ran: all 700 people are still there.
    EXPECT_EQ(Raw("SELECT count(*) FROM people"), std::vector<std::string>{"700"});
}

TEST_F(SQLiteDataSetTest, IdentifiersWithQuotesAndBlanksAreQuoted) {
    // Inside a quoted identifier a quote is written twice, so the table is really named odd "tab"
    // le. The properties and FieldByName below take these real names without any quoting.
    FDb.ExecSQL(R"(CREATE TABLE "odd ""tab"" le" ("first ""name""" TEXT, "my col" INTEGER))");
    // The DESC at the end is read as the direction, while the blank and the quotes before it
    // belong to the field's name.
    auto t = Table("odd \"tab\" le", "first \"name\" DESC");
    for (const char* n : {"b", "c", "a"}) {
        t->Append();
        t->FieldByName("first \"name\"")->SetAsString(n);
        t->FieldByName("my col")->SetAsInteger(1);
        t->Post();
    }
    EXPECT_EQ(Forward(*t, "first \"name\""), (std::vector<std::string>{"c", "b", "a"}));
    // Forward left the cursor on the last record, a in descending order, so a gets the 5. First
    // then goes to c, which is deleted, and b and a remain.
    t->Edit();
    t->FieldByName("my col")->SetAsInteger(5);
    t->Post();
    t->First();
    t->Delete();
    EXPECT_EQ(Raw(R"(SELECT group_concat("first ""name""" || "my col") FROM "odd ""tab"" le")"),
              std::vector<std::string>{"b1,a5"});
}

TEST_F(SQLiteDataSetTest, OpenErrorsAndPublishedProperties) {
    FDb.ExecSQL("CREATE TABLE t (v TEXT)");
    TTable t;
    t.SetDatabase(&FDb);
    t.SetTableName("nosuch");
    try {
        t.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Table 'nosuch' not found");
    }
    TTable missingFile;
    missingFile.SetDatabaseName(FPath + ".missing");
    missingFile.SetTableName("t");
    EXPECT_THROW(missingFile.Open(), EDatabaseError);
    // A dataset that opens a file by name must not create it, or a misspelled path would turn into
    // a new empty database.
    EXPECT_NE(access((FPath + ".missing").c_str(), F_OK), 0);  // not created

    // Property names match without regard to case. The failed Open left the table closed, so the
    // name can still be set.
    SetStrPropEx(&t, "tablename", "t");
    t.Open();
    EXPECT_EQ(t.ClassName(), "TTable");
    EXPECT_THROW(t.SetTableName("u"), EDatabaseError);  // open
    try {
        SetStrPropEx(&t, "Sort", "v ASC");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Property 'Sort' not found in class TTable");
    }
    EXPECT_THROW(GetObjectPropEx(&t, "SortedBy"), EDatabaseError);
    TStringList list;
    // Properties are looked up in the object's own class, so a name that a table knows is not
    // found in a string list.
    EXPECT_THROW(SetStrPropEx(&list, "IndexFieldNames", "v"), EDatabaseError);
    // The text is refused as a whole before its first statement runs, which the count of 0 at the
    // end confirms.
    EXPECT_THROW(FDb.ExecSQL("INSERT INTO t VALUES (1); DROP TABLE t"), EDatabaseError);
    EXPECT_THROW(FDb.ExecSQL("INSERT INTO t VALUES (?)"), EDatabaseError);  // no value for ?
    EXPECT_EQ(Raw("SELECT count(*) FROM t"), std::vector<std::string>{"0"});
}

// A far jump nearer the end than the start reads the order backwards from the end: the same
// records as skipping from the start, ties and NULLs of the sort column included, without
// skipping thousands of records.
TEST_F(SQLiteDataSetTest, AFarJumpNearTheEndReadsFromTheEnd) {
    FDb.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, k TEXT)");
    FDb.ExecSQL(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 10001) "
        "INSERT INTO t (k) SELECT CASE WHEN i % 3 = 0 THEN NULL ELSE 'K' || (i % 17) END FROM c");
    for (const std::string index : {"", "k", "k DESC"}) {
        SCOPED_TRACE(index);
        const std::string order = index.empty() ? "rowid" : index + ", rowid";
        for (const long long pos : {9961LL, 8000LL, 5001LL, 10000LL}) {
            SCOPED_TRACE(pos);
            auto t = Table("t", index);
            test::SelectLog log(FDb);
            t->SetReadAhead(41);
            ASSERT_EQ(t->MoveBy(static_cast<int>(pos)), pos);
            std::vector<std::string> ids;
            for (int i = 0; i < 41 && !t->Eof(); ++i, t->Next()) ids.push_back(t->FieldByName("id")->AsString());
            EXPECT_EQ(ids, Raw("SELECT id FROM t ORDER BY " + order + " LIMIT 41 OFFSET " + std::to_string(pos)));
            EXPECT_EQ(log.Count("OFFSET " + std::to_string(pos)), 0);
            EXPECT_EQ(t->RecordCount(), 10001);
        }
    }
}

// Keyset paging: the keys of a page's first and last record, offered to a new dataset, make the
// jump to the next page (right after the last) and to the previous one (right before the first)
// seeks: the same records as skipping from the start, ties and NULLs of the sort columns included
// (half the names are NULL, a page ends inside a run of equal names), in one column either way
// and in several columns with mixed directions.
// A key of another order, a made-up or malformed one, or one whose record is gone or changed is
// not used: the jump skips records as usual, to the same records.
TEST_F(SQLiteDataSetTest, OfferedPositionKeysMakeNextAndPreviousSeeks) {
    MakePeople();
    const std::string page = "LIMIT 40 OFFSET ";
    for (const std::string index : {"", "name", "city", "name DESC", "name;city", "city DESC;name"}) {
        SCOPED_TRACE(index);
        const std::string order = (index.empty() ? "" : index + ";") + "rowid";
        std::string sqlOrder = order;
        for (char& c : sqlOrder)
            if (c == ';') c = ',';
        const auto read = [&](const std::vector<std::string>& Offered, long long From, const std::string& Index) {
            auto t = Table("people", Index);
            test::SelectLog log(FDb);
            for (const std::string& k : Offered) t->OfferPositionKey(k);
            t->SetReadAhead(41);
            t->MoveBy(static_cast<int>(From));
            std::vector<std::string> ids;
            for (int i = 0; i < 40 && !t->Eof(); ++i, t->Next()) ids.push_back(t->FieldByName("id")->AsString());
            return std::make_pair(ids, log.Count("OFFSET " + std::to_string(From)));
        };
        // Pages 8 and 10 (records 280 .. 319 and 360 .. 399): in the order by name the first
        // ends on a NULL and the second begins after the NULLs, so the seeks go from a NULL and
        // from a value, into and out of the NULLs.
        for (const long long start : {280LL, 360LL}) {
            SCOPED_TRACE(start);
            std::string first, last;
            {
                auto t = Table("people", index);
                t->SetReadAhead(41);
                t->MoveBy(static_cast<int>(start));
                first = t->PositionKey();
                t->MoveBy(39);
                last = t->PositionKey();
            }
            ASSERT_FALSE(first.empty());
            {
                // The first record is no jump next to a key: read from the start, not the
                // records before the key.
                auto t = Table("people", index);
                test::SelectLog log(FDb);
                t->OfferPositionKey(first);
                t->SetReadAhead(41);
                t->Refresh();  // read again where it is: the first record
                EXPECT_EQ(log.Count("LIMIT " + std::to_string(start)), 0);
                EXPECT_EQ(log.Count("LIMIT 41 OFFSET 0"), 1);
            }
            const std::string wrongOrder = index.empty() ? "name" : "";
            for (const long long from : {start + 40, start - 40}) {
                SCOPED_TRACE(from);
                const std::vector<std::string> expected =
                    Raw("SELECT id FROM people ORDER BY " + sqlOrder + " " + page + std::to_string(from));
                EXPECT_EQ(read({first, last}, from, index), std::make_pair(expected, 0));
                // Keys that are not used: the same records, found by skipping.
                std::string otherSignature = last;
                otherSignature[otherSignature.find('.') + 1] ^= 1;
                for (const std::string& bad :
                     {otherSignature, std::string("K359.zz"), last + ".i1", std::string("K") + last, std::string("")}) {
                    SCOPED_TRACE(bad);
                    EXPECT_EQ(read({bad, bad}, from, index), std::make_pair(expected, 1));
                }
                EXPECT_EQ(read({first, last}, from, wrongOrder).second, 1);
            }
        }
        std::string last;
        {
            auto t = Table("people", index);
            t->SetReadAhead(41);
            t->MoveBy(359);
            last = t->PositionKey();
        }
        // The page's last record: another value of a field outside the key keeps its key usable;
        // once the record is gone, the key is not used.
        const std::string id = read({}, 359, index).first.front();
        FDb.ExecSQL("UPDATE people SET n = n + 1 WHERE id = " + id);
        EXPECT_EQ(read({last}, 360, index).second, 0);
        FDb.ExecSQL("DELETE FROM people WHERE id = " + id);
        EXPECT_EQ(read({last}, 360, index).second, 1);
        FDb.ExecSQL("DROP TABLE people");
        MakePeople();
    }
}

// A count is kept for other processes (here: other threads, each with a connection of its own)
// under the file's change counter: the next one counts nothing, a commit by anyone makes the next
// one count again, and neither a directory others may enter, a symbolic link, nor a WAL file
// (whose change counter need not move) keeps anything.
TEST_F(SQLiteDataSetTest, CountsAreKeptAcrossConnectionsUnderTheFileChangeCounter) {
    MakePeople();
    const KeptConnections keep;
    const std::string dir = test::TempPath("counts");
    std::system(("rm -rf '" + dir + "' '" + dir + "-real'").c_str());
    struct Directory {
        explicit Directory(const std::string& Dir) { SetKeptCountDirectory(Dir); }
        ~Directory() { SetKeptCountDirectory(""); }
    } directory(dir);
    // {RecordCount, COUNT(*) statements it ran} on a connection of a thread of its own.
    const auto count = [this] {
        std::pair<long long, int> r;
        std::thread([&] {
            TDatabase db;
            db.SetDatabaseName(FPath);
            test::SelectLog log(db);
            TTable t;
            t.SetDatabase(&db);
            t.SetTableName("people");
            t.Open();
            r = {t.RecordCount(), log.Count("COUNT(*)")};
        }).join();
        return r;
    };
    using R = std::pair<long long, int>;
    EXPECT_EQ(count(), R(700, 1));
    EXPECT_EQ(count(), R(700, 0));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    FDb.ExecSQL("INSERT INTO people (name) VALUES ('new')");
    EXPECT_EQ(count(), R(701, 1));
    EXPECT_EQ(count(), R(701, 0));

    FDb.ExecSQL("DELETE FROM people WHERE name = 'new'");
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(count(), R(700, 1));
    EXPECT_EQ(count(), R(700, 1));
    ::chmod(dir.c_str(), 0700);
    ASSERT_EQ(std::rename(dir.c_str(), (dir + "-real").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "-real").c_str(), dir.c_str()), 0);
    EXPECT_EQ(count(), R(700, 1));
    EXPECT_EQ(count(), R(700, 1));
    ::unlink(dir.c_str());

    FDb.ExecSQL("PRAGMA journal_mode = WAL");
    EXPECT_EQ(count(), R(700, 1));
    EXPECT_EQ(count(), R(700, 1));
    std::system(("rm -rf '" + dir + "' '" + dir + "-real'").c_str());
}

}  // namespace
}  // namespace vx
