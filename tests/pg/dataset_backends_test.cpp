// The dataset behaviours that matter to the grid, run against SQLite and PostgreSQL alike: field
// types and values (nulls included), paging and sorting, master/detail, and editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/pg/Backends.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Each test runs once per backend name given at the end of the file, on a backend made anew for
// that run.
class DataSetBackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        FDb = test::MakeBackend(GetParam());
        // A missing backend is reported as skipped, and the test body does not run, so the tests
        // use FDb without a null check.
        if (!FDb) GTEST_SKIP() << "no PostgreSQL server running: run through ctest";
    }
    std::unique_ptr<test::Backend> FDb;
};

// Reads the whole dataset from the first record and leaves the cursor at the end, so callers must
// position it again before working on a record. Nulls come back as "<null>", which keeps them
// apart from empty text.
std::vector<std::string> Column(TDataSet& D, const std::string& Field) {
    std::vector<std::string> r;
    for (D.First(); !D.Eof(); D.Next())
        r.push_back(D.FieldByName(Field)->IsNull() ? "<null>" : D.FieldByName(Field)->AsString());
    return r;
}

TEST_P(DataSetBackendTest, TypesValuesAndNullsRoundTrip) {
    // One column per type; a value is written through the dataset, read back after reopening,
    // then cleared to null.
    struct Case {
        // Written is the text given to the field, left empty where the loop below sets a typed
        // value instead. Read is the expected display text, and a null pointer means the bytes are
        // compared directly.
        const char* SQLiteDecl;
        const char* PgDecl;
        TFieldType Type;
        int Size;
        const char* Written;
        const char* Read;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a BIGINT passing through
    // floating point would come back as 9007199254740992. For NUMERIC the expected size is the
    // scale, 2, and for VARCHAR it is the declared length, 12.
    const Case cases[] = {
        {"SMALLINT", "smallint", ftSmallint, 0, "-7", "-7"},
        {"INTEGER", "integer", ftInteger, 0, "2147483647", "2147483647"},
        {"BIGINT", "bigint", ftLargeint, 0, "9007199254740993", "9007199254740993"},
        {"REAL", "double precision", ftFloat, 0, "2.5", "2.5"},
        {"NUMERIC(10, 2)", "numeric(10, 2)", ftBCD, 2, "12.25", "12.25"},
        {"MONEY", "money", ftCurrency, 0, "3.5", "3.5"},
        {"BOOLEAN", "boolean", ftBoolean, 0, "True", "True"},
        {"DATE", "date", ftDate, 0, "", "29.02.2024"},  // dates and times written as values
        {"TIME", "time", ftTime, 0, "", "13:45:10"},
        {"TIMESTAMP", "timestamp", ftDateTime, 0, "", "29.02.2024 13:45:10"},
        {"VARCHAR(12)", "varchar(12)", ftString, 12, "O'Brien \"x\"", "O'Brien \"x\""},
        {"TEXT", "text", ftString, 255, "Grüße, ½ €", "Grüße, ½ €"},
        {"BLOB", "bytea", ftBlob, 0, "", nullptr},
    };
    const bool pg = GetParam() == "PostgreSQL";
    // The value columns are named c0, c1 and so on after their index in cases, which is how the
    // loops below find them.
    std::string ddl = "CREATE TABLE t (id " + FDb->SerialKey();
    for (size_t i = 0; i < std::size(cases); ++i)
        ddl += ", c" + std::to_string(i) + " " + (pg ? cases[i].PgDecl : cases[i].SQLiteDecl);
    FDb->Exec(ddl + ")");

    auto t = FDb->Table("t");
    // The key is numbered by the database and read-only, so the loop below writes just the c
    // columns; after the post the assigned key, 1, must be readable without reopening.
    EXPECT_EQ(t->FieldByName("id")->DataType(), ftAutoInc);
    EXPECT_TRUE(t->FieldByName("id")->ReadOnly());
    t->Append();
    for (size_t i = 0; i < std::size(cases); ++i) {
        TField* f = t->FieldByName("c" + std::to_string(i));
        // Dates and times are set as values, so no date format plays a part in writing. A
        // timestamp is the sum of both parts. The blob is built with an explicit length of 4,
        // because it has a zero byte in the middle.
        if (cases[i].Type == ftDate)
            f->SetValue(TVariant::FromDate(EncodeDate(2024, 2, 29)));
        else if (cases[i].Type == ftTime)
            f->SetValue(TVariant::FromDate(EncodeTime(13, 45, 10, 0)));
        else if (cases[i].Type == ftDateTime)
            f->SetValue(TVariant::FromDate(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 10, 0)));
        else if (cases[i].Type == ftBlob)
            f->SetValue(TVariant(std::string("a\0b\xff", 4)));
        else
            f->SetAsString(cases[i].Written);
    }
    t->Post();
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 1);
    // Closing and opening again makes the comparison use what the database stored, not what the
    // edit left in memory.
    t->Close();
    t->Open();
    ASSERT_EQ(t->RecordCount(), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].PgDecl);
        TField* f = t->FieldByName("c" + std::to_string(i));
        EXPECT_EQ(f->DataType(), cases[i].Type);
        EXPECT_EQ(f->Size(), cases[i].Size);
        EXPECT_FALSE(f->IsNull());
        // Just the blob has no expected text; it is compared by its four raw bytes.
        if (cases[i].Read)
            EXPECT_EQ(FieldValueText(f->DataType(), f->Value()), cases[i].Read);
        else
            EXPECT_EQ(f->Value().AsString(), std::string("a\0b\xff", 4));
    }
    // Every value cleared is null, not "" or 0.
    t->Edit();
    for (size_t i = 0; i < std::size(cases); ++i) t->FieldByName("c" + std::to_string(i))->Clear();
    t->Post();
    t->Close();
    t->Open();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(t->FieldByName("c" + std::to_string(i))->IsNull()) << cases[i].PgDecl;
}

TEST_P(DataSetBackendTest, PagingAndSortingFollowTheOrderAcrossWindows) {
    FDb->Exec("CREATE TABLE people (id " + FDb->SerialKey() + ", name TEXT, n INTEGER)");
    struct Person {
        int Id;
        std::string Name;  // "" for null
        int N;
    };
    std::vector<Person> people;
    std::string values;
    for (int i = 1; i <= 700; ++i) {
        const std::string name = i % 3 == 0 ? "" : "N" + std::to_string(i * 37 % 50 + 10);
        people.push_back({i, name, i % 7});
        values += (i > 1 ? ", (" : "(") + std::to_string(i) + ", " + (name.empty() ? "NULL" : "'" + name + "'") + ", " +
                  std::to_string(i % 7) + ")";
    }
    FDb->Exec("INSERT INTO people (id, name, n) VALUES " + values);

    // Expected order of "name DESC;id": ties by id, NULLs where the database puts them.
    auto expected = people;
    const bool nullsFirst = FDb->NullsFirst();
    std::stable_sort(expected.begin(), expected.end(), [nullsFirst](const Person& A, const Person& B) {
        if (A.Name.empty() != B.Name.empty()) return A.Name.empty() != nullsFirst;  // DESC flips NULLs
        return A.Name > B.Name;
    });
    // And of "name" (then the key), whose windows follow each other by seeks from their keys on
    // PostgreSQL, from the values into the NULLs there.
    auto upwards = people;
    std::stable_sort(upwards.begin(), upwards.end(), [nullsFirst](const Person& A, const Person& B) {
        if (A.Name.empty() != B.Name.empty()) return A.Name.empty() == nullsFirst;
        return A.Name < B.Name;
    });
    struct Case {
        const char* Index;
        std::vector<Person> Order;
    };
    const Case cases[] = {{"", people}, {"name DESC; id", expected}, {"name", upwards}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        auto t = FDb->Table("people", c.Index);
        EXPECT_EQ(t->RecordCount(), 700);
        // Jumps (a page deep in the table), sequential moves across window ends, and the end.
        for (int pos : {0, 127, 128, 300, 650, 699}) {
            t->First();
            t->MoveBy(pos);
            ASSERT_EQ(t->RecNo(), pos);
            EXPECT_EQ(t->FieldByName("id")->AsInteger(), c.Order[pos].Id) << pos;
            // The key finds the record's place again (ties and NULLs on either side of it).
            EXPECT_EQ(t->KeyPosition(t->RecordKey()), pos);
        }
        std::vector<int> ids;
        for (t->First(); !t->Eof(); t->Next()) ids.push_back(t->FieldByName("id")->AsInteger());
        ASSERT_EQ(ids.size(), 700u);
        for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], c.Order[i].Id) << i;
        t->Last();
        EXPECT_EQ(t->RecNo(), 699);
        EXPECT_EQ(t->MoveBy(-400), -400);
        EXPECT_EQ(t->FieldByName("id")->AsInteger(), c.Order[299].Id);
        // The dataset sort sets the property by name.
        SetStrPropEx(t.get(), "IndexFieldNames", "n;id");
        EXPECT_EQ(t->FieldByName("id")->AsInteger(), 7);
        EXPECT_THROW(SetStrPropEx(t.get(), "IndexFieldNames", "nope"), EDatabaseError);
    }
}

// A far jump nearer the end than the start reads the order backwards from the end: the same
// records as skipping from the start, in both directions of a sort column with ties and NULLs,
// and in the physical order of a table without a primary key.
TEST_P(DataSetBackendTest, AFarJumpNearTheEndFindsTheSameRecords) {
    constexpr int n = 10001;
    FDb->Exec("CREATE TABLE t (id " + FDb->SerialKey() + ", name TEXT)");
    FDb->Exec("CREATE TABLE nokey (id INTEGER, name TEXT)");
    std::vector<std::pair<int, std::string>> rows;  // "" for null
    std::string values;
    for (int i = 1; i <= n; ++i) {
        rows.emplace_back(i, i % 3 == 0 ? "" : "K" + std::to_string(i % 17 + 10));
        values += (i > 1 ? ", (" : "(") + std::to_string(i) + ", " +
                  (rows.back().second.empty() ? "NULL" : "'" + rows.back().second + "'") + ")";
    }
    FDb->Exec("INSERT INTO t (id, name) VALUES " + values);
    FDb->Exec("INSERT INTO nokey (id, name) VALUES " + values);
    const bool nullsFirst = FDb->NullsFirst();
    const auto sorted = [&](bool Desc) {
        auto order = rows;
        std::stable_sort(order.begin(), order.end(), [&](const auto& A, const auto& B) {
            if (A.second.empty() != B.second.empty()) return A.second.empty() == (nullsFirst != Desc);
            return Desc ? A.second > B.second : A.second < B.second;
        });
        std::vector<int> ids;
        for (const auto& r : order) ids.push_back(r.first);
        return ids;
    };
    std::vector<int> byId;
    for (const auto& r : rows) byId.push_back(r.first);
    struct Case {
        const char* Table;
        const char* Index;
        std::vector<int> Order;
    };
    const Case cases[] = {
        {"t", "", byId}, {"t", "name", sorted(false)}, {"t", "name DESC", sorted(true)}, {"nokey", "", byId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + c.Index);
        for (const int pos : {9961, 8000, 5001, 10000}) {
            SCOPED_TRACE(pos);
            auto t = FDb->Table(c.Table, c.Index);
            t->SetReadAhead(41);
            ASSERT_EQ(t->MoveBy(pos), pos);
            std::vector<int> ids;
            for (int i = 0; i < 41 && !t->Eof(); ++i, t->Next()) ids.push_back(t->FieldByName("id")->AsInteger());
            const auto from = c.Order.begin() + pos;
            EXPECT_EQ(ids, std::vector<int>(from, from + std::min(41, n - pos)));
            EXPECT_EQ(t->RecordCount(), n);
        }
        // From the last record backwards, across the window's start.
        auto t = FDb->Table(c.Table, c.Index);
        t->Last();
        ASSERT_EQ(t->RecNo(), n - 1);
        EXPECT_EQ(t->MoveBy(-300), -300);
        std::vector<int> ids;
        for (int i = 0; i < 200; ++i, t->Prior()) ids.push_back(t->FieldByName("id")->AsInteger());
        std::vector<int> expected(c.Order.rbegin() + 300, c.Order.rbegin() + 500);
        EXPECT_EQ(ids, expected);
    }
}

TEST_P(DataSetBackendTest, DetailFollowsTheMastersCurrentRecord) {
    FDb->Exec("CREATE TABLE customers (id " + FDb->SerialKey() + ", name TEXT)");
    FDb->Exec("CREATE TABLE orders (id " + FDb->SerialKey() + ", cust INTEGER, item TEXT)");
    FDb->Exec("INSERT INTO customers (name) VALUES ('ann'), ('bob'), ('cy')");
    FDb->Exec("INSERT INTO orders (cust, item) VALUES (1, 'pen'), (2, 'ink'), (1, 'cup'), (1, 'bag')");
    auto master = FDb->Table("customers");
    // The last two names link the tables: the master's id is matched with the detail's cust. The
    // master is declared first and so is destroyed after the detail that was given a plain pointer
    // to it.
    auto detail = FDb->Table("orders", "item", master.get(), "id", "cust");
    EXPECT_EQ(Column(*detail, "item"), (std::vector<std::string>{"bag", "cup", "pen"}));
    master->Next();
    EXPECT_EQ(Column(*detail, "item"), (std::vector<std::string>{"ink"}));
    master->Next();
    // The third customer has no orders, and a dataset that is at its start and its end at once is
    // empty.
    EXPECT_TRUE(detail->Eof() && detail->Bof());
    // A record appended to the detail takes the master's key.
    detail->Append();
    // The test sets just the item; cust must be filled from the master's current record, which is
    // customer 3.
    detail->FieldByName("item")->SetAsString("hat");
    detail->Post();
    EXPECT_EQ(detail->FieldByName("cust")->AsInteger(), 3);
    master->First();
    // Back on the first customer there are again three orders, so the new "hat" went to customer 3
    // alone.
    EXPECT_EQ(detail->RecordCount(), 3);
    master->Close();
    // A closed master has no current record, and the detail then shows no records instead of all
    // orders.
    EXPECT_EQ(detail->RecordCount(), 0);
}

TEST_P(DataSetBackendTest, EditsLandOnTheRecordTheKeyNames) {
    FDb->Exec("CREATE TABLE t (id " + FDb->SerialKey() + ", name TEXT, n INTEGER)");
    FDb->Exec("INSERT INTO t (name, n) VALUES ('a', 1), ('b', 2), ('c', 3)");
    auto t = FDb->Table("t", "name");
    t->MoveBy(1);
    // The cursor is on "b", whose id is 2. The key is kept to show that it still names the same
    // record after the edit moves it.
    const std::string key = t->RecordKey();
    EXPECT_EQ(t->KeyPosition(key), 1);
    EXPECT_EQ(t->KeyPosition("999"), -1);
    // A key that cannot be read as a number counts as not found, like the unused 999, and raises
    // no error.
    EXPECT_EQ(t->KeyPosition("not a number"), -1);

    // An update moving the record in the order leaves the cursor on it at its new place.
    t->Edit();
    t->FieldByName("name")->SetAsString("z");
    t->Post();
    // Renaming "b" to "z" gives the order a, c, z, so the record moves from position 1 to 2.
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(t->RecordKey(), key);
    EXPECT_EQ(Column(*t, "name"), (std::vector<std::string>{"a", "c", "z"}));

    // Append: the database numbers the key.
    t->Append();
    t->FieldByName("name")->SetAsString("b2");
    t->Post();
    // "b2" sorts between "a" and "c", hence position 1, and its key is 4 because three rows came
    // before it.
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 4);

    // Delete the current record.
    t->Delete();
    // The cursor was still on the appended "b2", so deleting it brings back the earlier list.
    EXPECT_EQ(Column(*t, "name"), (std::vector<std::string>{"a", "c", "z"}));

    // A record another writer removed: the post is refused and the data left alone.
    t->First();
    // This statement goes past the dataset, which still stands on "a" and can begin an edit of a
    // record that is gone.
    FDb->Exec("DELETE FROM t WHERE name = 'a'");
    t->Edit();
    t->FieldByName("n")->SetAsString("9");
    EXPECT_THROW(t->Post(), EDatabaseError);
    // The refused post leaves the edit pending, so it is cancelled before the refresh reads the
    // remaining records.
    t->Cancel();
    t->Refresh();
    EXPECT_EQ(Column(*t, "name"), (std::vector<std::string>{"c", "z"}));
}

// A record locked by its key: read afresh whatever the cursor's windows hold, written in one
// transaction that commits or rolls back; afterwards a move counts from the first record.
TEST_P(DataSetBackendTest, ALockedRecordIsReadAfreshAndWrittenByItsKey) {
    FDb->Exec("CREATE TABLE t (id " + FDb->SerialKey() + ", name TEXT, n INTEGER)");
    FDb->Exec("INSERT INTO t (name, n) VALUES ('a', 1), ('b', 2), ('c', 3)");
    auto t = FDb->Table("t", "name");
    t->MoveBy(1);
    const std::string key = t->RecordKey();
    FDb->Exec("UPDATE t SET n = 20 WHERE name = 'b'");

    ASSERT_TRUE(t->LockRecord(key));
    EXPECT_EQ(t->RecNo(), -1);
    EXPECT_EQ(t->FieldByName("n")->AsInteger(), 20);
    EXPECT_THROW(t->Next(), EDatabaseError);
    t->Edit();
    t->FieldByName("n")->SetAsString("21");
    t->FieldByName("name")->SetAsString("z");  // moves it in the order: no position is looked for
    t->Post();
    t->UnlockRecord(true);
    EXPECT_EQ(t->RecNo(), -1);
    EXPECT_EQ(t->MoveBy(1), 1);
    EXPECT_EQ(t->FieldByName("n")->AsInteger(), 3);
    EXPECT_EQ(Column(*t, "n"), (std::vector<std::string>{"1", "3", "21"}));

    // Rolled back: a post and a deletion leave nothing behind; Cancel puts back the values read.
    ASSERT_TRUE(t->LockRecord(key));
    t->Edit();
    t->FieldByName("n")->SetAsString("99");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("n")->AsInteger(), 21);
    t->Edit();
    t->FieldByName("n")->SetAsString("99");
    t->Post();
    t->UnlockRecord(false);
    ASSERT_TRUE(t->LockRecord(key));
    t->Delete();
    EXPECT_THROW(t->Edit(), EDatabaseError);
    t->UnlockRecord(false);
    EXPECT_EQ(Column(*t, "n"), (std::vector<std::string>{"1", "3", "21"}));

    // Committed deletion; a key that names nothing, or is no key at all.
    ASSERT_TRUE(t->LockRecord(key));
    t->Delete();
    t->UnlockRecord(true);
    EXPECT_EQ(Column(*t, "n"), (std::vector<std::string>{"1", "3"}));
    for (const std::string missing : {key, std::string("not a key")}) {
        EXPECT_FALSE(t->LockRecord(missing));
        t->UnlockRecord(false);
    }
    EXPECT_EQ(t->RecordCount(), 2);
}

// The parameter itself becomes the suffix of the test name, so a backend name may hold just
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Backends, DataSetBackendTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& Info) { return Info.param; });

}  // namespace
}  // namespace vx
