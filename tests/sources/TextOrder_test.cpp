// How the sources order text when they sort records: Unicode's order (the page sort's root
// collation) or the bytes', alike in SQLite, memory and text-file tables; and SQLite's keyset
// seeks under the collation, several keys, ties and NULLs at page boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "tests/data/DataFixture.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/memory/MemoryDataSet.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

namespace vx {
namespace {

const std::vector<std::string> kWords = {"zebra", "Äpfel", "Banana", "apple", "Zürich", "A", "a"};
const std::vector<std::string> kUnicode = {"a", "A", "Äpfel", "apple", "Banana", "zebra", "Zürich"};
const std::vector<std::string> kBytes = {"A", "Banana", "Zürich", "a", "apple", "zebra", "Äpfel"};

class TextOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        DbPath = test::TempPath("text-order.db");
        TextPath = test::TempPath("text-order.txt");
        std::remove(DbPath.c_str());
        {
            TDatabase db;
            db.SetDatabaseName(DbPath);
            db.SetCreateIfMissing(true);
            db.Open();
            db.ExecSQL("CREATE TABLE words (word TEXT, n INTEGER)");
            for (std::size_t i = 0; i < kWords.size(); ++i)
                db.ExecSQL("INSERT INTO words VALUES (?, ?)", {TVariant(kWords[i]), TVariant(static_cast<int>(i))});
        }
        std::ofstream text(TextPath, std::ios::binary | std::ios::trunc);
        text << "word\tn\r\n";
        std::vector<std::vector<TVariant>> values;
        for (std::size_t i = 0; i < kWords.size(); ++i) {
            text << kWords[i] << "\t" << i << "\r\n";
            values.push_back({TVariant(kWords[i]), TVariant(static_cast<int>(i))});
        }
        memory::Store(kMemory)->AddTable("words", {{"word", ftString, 20}, {"n", ftInteger}}, values);
    }
    void TearDown() override {
        memory::DropStore(kMemory);
        std::remove(DbPath.c_str());
        std::remove(TextPath.c_str());
    }

    // The words of the table, read in Index order from a source set to Order.
    static std::vector<std::string> Read(const std::string& Location, const TTextOrder& Order,
                                         const std::string& Index) {
        const std::unique_ptr<TSource> source = OpenSource(Location);
        source->SetTextOrder(Order);
        const std::unique_ptr<TDataSet> table = source->NewTable("words");
        SourceTable(*table).SetIndexFieldNames(Index);
        table->Open();
        std::vector<std::string> out;
        for (; !table->Eof(); table->Next()) out.push_back(table->FieldByName("word")->AsString());
        return out;
    }

    static constexpr const char* kMemory = "memory:text-order-test";
    std::string DbPath, TextPath;
};

TEST_F(TextOrderTest, EverySourceOrdersTextAsTheOrderAsks) {
    const std::vector<std::string> unicodeDown(kUnicode.rbegin(), kUnicode.rend());
    struct Case {
        const char* What;
        TTextOrder Order;
        std::string Index;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"byte order by default", {}, "word", kBytes},
        {"Unicode", {.Unicode = true}, "word", kUnicode},
        {"Unicode, downwards", {.Unicode = true}, "word DESC", unicodeDown},
        // A field named to keep byte order keeps it (its name in another letter case).
        {"Unicode, the field in byte order", {.Unicode = true, .ByteOrderFields = {"WORD"}}, "word", kBytes},
        // A number is no text: n orders the rows as inserted either way.
        {"Unicode, by a number", {.Unicode = true}, "n", kWords},
    };
    for (const std::string& location : {DbPath, TextPath, std::string(kMemory)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(location + ": " + c.What);
            EXPECT_EQ(Read(location, c.Order, c.Index), c.Expected);
        }
    }
}

// Pages of 40 in Unicode's order by word (accents, letter case, ties and NULLs) then n downwards:
// each page found by a seek from the previous or next page's key holds the same records as the
// order read from the start, and no page skips records.
TEST_F(TextOrderTest, SQLiteSeeksFromPageKeysInUnicodeOrder) {
    TDatabase db;
    db.SetDatabaseName(DbPath);
    db.Open();
    db.ExecSQL("CREATE TABLE many (id INTEGER PRIMARY KEY, word TEXT, n INTEGER)");
    const std::vector<std::string> words = {"é", "E", "e", "ä", "A", "a", "Zürich", "zebra"};
    db.ExecSQL("BEGIN");
    for (int i = 0; i < 400; ++i) {
        const TVariant word = i % 5 == 0 ? TVariant() : TVariant(words[i * 7 % words.size()]);
        db.ExecSQL("INSERT INTO many (word, n) VALUES (?, ?)", {word, TVariant(i % 3)});
    }
    db.ExecSQL("COMMIT");
    const auto table = [&] {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&db);
        t->SetTableName("many");
        t->SetTextOrder({.Unicode = true});
        t->SetIndexFieldNames("word;n DESC");
        t->SetReadAhead(41);
        t->Open();
        return t;
    };
    std::vector<std::string> all;
    {
        auto t = table();
        for (; !t->Eof(); t->Next()) all.push_back(t->FieldByName("id")->AsString());
    }
    ASSERT_EQ(all.size(), 400u);
    // The order itself: NULLs first, then the words in Unicode's order ("a" before "A" before "ä").
    {
        auto t = table();
        t->MoveBy(80);
        EXPECT_EQ(t->FieldByName("word")->AsString(), "a");
    }
    for (int start = 40; start + 40 < 400; start += 40) {
        SCOPED_TRACE(start);
        std::string first, last;
        {
            auto t = table();
            t->MoveBy(start);
            first = t->PositionKey();
            t->MoveBy(39);
            last = t->PositionKey();
        }
        ASSERT_FALSE(first.empty());
        for (const int from : {start + 40, start - 40}) {
            auto t = table();
            test::SelectLog log(db);
            t->OfferPositionKey(first);
            t->OfferPositionKey(last);
            t->MoveBy(from);
            std::vector<std::string> ids;
            for (int i = 0; i < 40 && !t->Eof(); ++i, t->Next()) ids.push_back(t->FieldByName("id")->AsString());
            EXPECT_EQ(ids, std::vector<std::string>(all.begin() + from, all.begin() + from + 40)) << from;
            EXPECT_EQ(log.Count("OFFSET " + std::to_string(from)), 0) << from;
        }
    }
}

}  // namespace
}  // namespace vx
