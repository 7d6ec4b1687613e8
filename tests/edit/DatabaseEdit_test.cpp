// Posted edits written into a real SQLite table: updates, additions, deletions, and the edits
// that must not land (a record moved or changed since the page was made, a missing marker).
#include <gtest/gtest.h>

#include "tests/edit/EditFixture.h"

namespace vx {
namespace {

using test::EditRequest;
using test::TempFolder;

constexpr char kGuid[] = "11111111-2222-3333-4444-555555555555";

// items: a name that must be there, a quantity that may not be negative, a date, a check box
// and a memo.
void MakeItems(test::TempDatabase& Db) {
    Db.Exec(
        "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER CHECK (qty >= 0), "
        "day DATE, flag BOOLEAN, note MEMO)");
    Db.Exec(
        "INSERT INTO items VALUES (1, 'apple', 5, '2024-01-05', 1, NULL), (2, 'pear', 3, NULL, 0, ''), "
        "(3, 'plum', 0, '2024-02-29', 0, 'x')");
}

// Each record as SQLite holds it: null and text told apart, text quoted.
std::string Dump(test::TempDatabase& Db) {
    TQuery q;
    q.SetDatabase(&Db.Db);
    q.SetSQL("SELECT id, quote(name), quote(qty), quote(day), quote(flag), quote(note) FROM items ORDER BY id");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i)->AsString();
        out += "\n";
    }
    return out;
}

class DatabaseEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeItems(Db);
        Table = Db.Open("items");
        Request.Grid.SetShowMemos(true);
        Request.Bind(Table.get());
        Request.Grid.SetGUID(kGuid);
    }
    TempFolder Markers{"markers"};
    test::TempDatabase Db;
    std::unique_ptr<TTable> Table;
    EditRequest Request{Markers.Path};
};

const char kItems[] =
    "1|'apple'|5|'2024-01-05'|1|NULL\n"
    "2|'pear'|3|NULL|0|''\n"
    "3|'plum'|0|'2024-02-29'|0|'x'\n";

TEST_F(DatabaseEditTest, Update) {
    struct Case {
        const char* Name;
        std::vector<std::string> Post;
        const char* Want;
        const char* Error;  // part of LastUpdateError; "" for none
    };
    const Case cases[] = {
        // A record's boxes are cleared once, before its first value: apple's unposted box goes off.
        {"several cells of several records",
         {"GCELL_0_1=apricot", "GCELL_0_2=7", "GCELL_2_1=prune"},
         "1|'apricot'|7|'2024-01-05'|0|NULL\n2|'pear'|3|NULL|0|''\n3|'prune'|0|'2024-02-29'|0|'x'\n",
         ""},
        {"a ticked box posted first keeps its tick",
         {"GCELL_1_4=ON", "GCELL_1_1=pear"},
         "1|'apple'|5|'2024-01-05'|1|NULL\n2|'pear'|3|NULL|1|''\n3|'plum'|0|'2024-02-29'|0|'x'\n",
         ""},
        // An emptied value becomes null; a value that was empty text and stays empty is kept.
        {"null versus empty text",
         {"GCELL_1_5=", "GCELL_2_5=", "GCELL_0_2=", "GCELL_0_4=on"},
         "1|'apple'|NULL|'2024-01-05'|1|NULL\n2|'pear'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|NULL\n",
         ""},
        // Each value on its own: the rejected ones are lost, the others written.
        {"values the database rejects",
         {"GCELL_0_1=", "GCELL_0_2=-1", "GCELL_0_4=on", "GCELL_1_1=quince"},
         "1|'apple'|5|'2024-01-05'|1|NULL\n2|'quince'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n",
         "CHECK constraint failed"},
        // The date posted back as the page showed it stays the text SQLite holds.
        {"an untouched date keeps its stored text",
         {"GCELL_0_3=05.01.2024", "GCELL_0_4=on", "GCELL_0_1=apple2", "GCELL_2_3=01.03.2024"},
         "1|'apple2'|5|'2024-01-05'|1|NULL\n2|'pear'|3|NULL|0|''\n3|'plum'|0|'2024-03-01'|0|'x'\n",
         ""},
        {"a memo with line breaks",
         {"GCELL_0_5=line 1\r\nline 2\r\nGDEL.x=1", "GCELL_0_4=on"},
         "1|'apple'|5|'2024-01-05'|1|'line 1\r\nline "
         "2\r\nGDEL.x=1'\n2|'pear'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n",
         ""},
        {"records outside the table", {"GCELL_3_1=x", "GCELL_-1_1=y"}, kItems, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Db.Exec("DELETE FROM items");
        Db.Exec(
            "INSERT INTO items VALUES (1, 'apple', 5, '2024-01-05', 1, NULL), (2, 'pear', 3, NULL, 0, ''), "
            "(3, 'plum', 0, '2024-02-29', 0, 'x')");
        Request.Grid.SetShowErrorBox(false);
        Request.Css.SetErrorText("");
        Request.Post(c.Post);
        EXPECT_TRUE(Request.Grid.UpdateDatabase());
        EXPECT_EQ(Dump(Db), c.Want);
        EXPECT_NE(Request.Grid.LastUpdateError().find(c.Error), std::string::npos) << Request.Grid.LastUpdateError();
        EXPECT_EQ(Request.Grid.LastUpdateError().empty(), *c.Error == 0);
        EXPECT_EQ(Request.Grid.ShowErrorBox(), *c.Error != 0);
        EXPECT_EQ(Request.Css.ErrorText(), Request.Grid.LastUpdateError());
    }
}

TEST_F(DatabaseEditTest, AddMovesThePageToTheNewRecordAndRemovesTheMarkers) {
    Request.Grid.SetRowsPerPage(2);
    ASSERT_TRUE(Request.Grid.Done());
    Request.Post({"GName=Grid1", "GCELL_-1_1=kiwi", "GCELL_-1_2=", "GCELL_-1_4=on", "GCELL_-1_5=a\r\nb"});
    EXPECT_TRUE(Request.Grid.AddDBRecord());
    EXPECT_EQ(Dump(Db), std::string(kItems) + "4|'kiwi'|NULL|NULL|1|'a\r\nb'\n");
    EXPECT_EQ(Request.Grid.RecNo(), 3);
    EXPECT_EQ(Request.Grid.Page(), 2);
    EXPECT_FALSE(Request.Grid.CanUpdate());
}

TEST_F(DatabaseEditTest, RejectedAdditionAddsNothing) {
    Request.Post({"GCELL_-1_2=4"});
    EXPECT_FALSE(Request.Grid.AddDBRecord());
    EXPECT_EQ(Dump(Db), kItems);
    EXPECT_NE(Request.Grid.LastUpdateError().find("NOT NULL constraint failed"), std::string::npos);
    EXPECT_EQ(Request.Css.ErrorText(), "Error:\\n" + Request.Grid.LastUpdateError());
    EXPECT_TRUE(Request.Grid.ShowErrorBox());
}

TEST_F(DatabaseEditTest, DeleteRemovesTheCurrentRecordAndTheMarkers) {
    ASSERT_TRUE(Request.Grid.Done());
    Request.Grid.SetRecNo(1);
    Request.Post({});
    EXPECT_TRUE(Request.Grid.DeleteDBRecord());
    EXPECT_EQ(Dump(Db), "1|'apple'|5|'2024-01-05'|1|NULL\n3|'plum'|0|'2024-02-29'|0|'x'\n");
    EXPECT_FALSE(Request.Grid.CanUpdate());
}

// The page is made in name order; before the post, another connection renames apple so that it
// sorts last and pear takes its place. Apple's values must not land on pear, and pear's must
// land on pear wherever it is now.
TEST(DatabaseEditProtectTest, ARecordThatMovedOrChangedIsFoundByItsKey) {
    TempFolder markers("markers");
    test::TempDatabase db;
    MakeItems(db);
    auto table = db.Open("items", "name");
    EditRequest page(markers.Path);
    page.Grid.SetProtectRecords(true);
    page.Bind(table.get());
    const std::string apple = page.KeyField(0), pear = page.KeyField(1);
    ASSERT_NE(apple, "");
    ASSERT_NE(pear, "");

    db.Exec("UPDATE items SET name = 'zucchini' WHERE id = 1");
    EditRequest post(markers.Path);
    post.Grid.SetProtectRecords(true);
    post.Bind(table.get());
    post.Post({"GCELL_0_2=9", apple, "GCELL_1_2=8", pear});
    EXPECT_TRUE(post.Grid.UpdateDatabase());
    EXPECT_EQ(Dump(db), "1|'zucchini'|5|'2024-01-05'|1|NULL\n2|'pear'|8|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n");
    // The page named two records: the refused one is named by its row number.
    EXPECT_EQ(post.Grid.LastUpdateError(), post.Grid.TextUpdateError() + "\\n Not saved: record 1.");
    EXPECT_TRUE(post.Grid.ShowErrorBox());

    // A post without the record's key, or a deletion of a changed record, writes nothing.
    post.Post({"GCELL_0_2=1"});
    post.Grid.SetRecNo(2);
    post.Grid.UpdateDatabase();
    post.Post({apple});
    EXPECT_FALSE(post.Grid.DeleteDBRecord());
    EXPECT_EQ(Dump(db), "1|'zucchini'|5|'2024-01-05'|1|NULL\n2|'pear'|8|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n");
}

// Without ReadAfterEdit an update or deletion found by its key reads nothing of the page after
// the write (a host that redirects reads it in the next request); by default it reads the page
// again, with the data as it is now.
TEST(DatabaseEditProtectTest, WithoutReadAfterEditTheWriteReadsNoPageAfterIt) {
    for (const bool readAfter : {true, false}) {
        SCOPED_TRACE(readAfter);
        TempFolder markers("markers");
        test::TempDatabase db;
        MakeItems(db);
        auto table = db.Open("items");
        EditRequest page(markers.Path);
        page.Grid.SetProtectRecords(true);
        page.Bind(table.get());
        const std::string pear = page.KeyField(1);
        EditRequest post(markers.Path);
        post.Grid.SetProtectRecords(true);
        post.Grid.SetReadAfterEdit(readAfter);
        post.Bind(table.get());
        post.Post({"GCELL_1_1=quince", pear});
        // The page before the write is in the dataset's window already and the write reads the
        // record by its key: a window read is the page read after the write.
        {
            test::SelectLog log(db.Db);
            EXPECT_TRUE(post.Grid.UpdateDatabase());
            EXPECT_EQ(log.Count(" LIMIT "), readAfter ? 1 : 0);
        }
        EXPECT_EQ(Dump(db), "1|'apple'|5|'2024-01-05'|1|NULL\n2|'quince'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n");
        {
            post.Post({page.KeyField(0)});
            post.Grid.SetRecNo(0);
            test::SelectLog log(db.Db);
            EXPECT_TRUE(post.Grid.DeleteDBRecord());
            EXPECT_EQ(log.Count(" LIMIT "), readAfter ? 1 : 0);
        }
        EXPECT_EQ(Dump(db), "2|'quince'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n");
    }
}

// The action dispatch: without the page's marker the update is refused and the page says so;
// with it the update goes through.
TEST_F(DatabaseEditTest, UpdateActionNeedsTheMarker) {
    Request.Post({"GCELL_1_1=quince"});
    EXPECT_TRUE(Request.Grid.DoDefaultAction(gaUpdateData));
    EXPECT_EQ(Dump(Db), kItems);
    EXPECT_TRUE(Request.Grid.ShowErrorBox());
    EXPECT_EQ(Request.Css.ErrorText(), Request.Grid.TextUpdateError());

    ASSERT_TRUE(Request.Grid.Done());
    Request.Grid.SetShowErrorBox(false);
    EXPECT_TRUE(Request.Grid.DoDefaultAction(gaUpdateData));
    EXPECT_EQ(Dump(Db), "1|'apple'|5|'2024-01-05'|1|NULL\n2|'quince'|3|NULL|0|''\n3|'plum'|0|'2024-02-29'|0|'x'\n");
    EXPECT_FALSE(Request.Grid.ShowErrorBox());

    // Adding shows the data with the empty new row at the end.
    Request.Grid.SetAddingRecord(true);
    EXPECT_TRUE(Request.Grid.DoDefaultAction(gaAddNew));
    ASSERT_EQ(Request.Grid.RowCount(), 4);
    EXPECT_EQ(Request.Grid.Rows(3)->RecNo(), -1);
    EXPECT_EQ(Request.Grid.Rows(3)->Color(), Request.Grid.CurrentRowColor());
}

}  // namespace
}  // namespace vx
