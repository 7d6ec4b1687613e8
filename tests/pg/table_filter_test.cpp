// A table's filter applied by each source itself: SQLite and PostgreSQL through their WHERE
// clause, the memory driver by testing its records. The same cases must give the same records
// everywhere, hostile texts only ever match as values, and counts, far jumps and the totals of
// the result see the filtered records only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/pg/Backends.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/sources/Source.h"
#include "vxgrid/sources/TableFilter.h"
#include "vxgrid/sources/memory/MemoryDataSet.h"

namespace vx {
namespace {

struct Person {
    std::string Name;
    std::optional<std::string> City;
    std::optional<double> Amount;
    std::optional<std::string> Born;  // ISO date
};

const std::vector<Person>& People() {
    static const std::vector<Person> people = {
        {"Anna", "Zürich", 10.5, "1990-01-02"},   {"Ben", "Basel", 3, "1985-05-05"},
        {"Carla", "ZURICH", 2, "2000-12-31"},     {"Dora", std::nullopt, std::nullopt, std::nullopt},
        {"Emil", "zurich west", 1, "1970-07-07"}, {"Fritz", "", -4, "2024-02-29"},
        {"Straße", "Genève", 1e6, "1899-12-30"},
    };
    return people;
}

// The hostile names: each is a record's name, and each is typed as a filter of the name column.
std::vector<std::string> HostileNames(bool WithNul) {
    std::vector<std::string> v = {
        "O'Brien",     "\"quoted\"", "a--b",         "'; DROP TABLE people; --",      "100%", "50% off", "under_score",
        "back\\slash", "\\%",        "x' OR '1'='1", std::string(10000, 'q') + "end",
    };
    if (WithNul) v.push_back(std::string("nul\0byte", 8));
    return v;
}

class TableFilterTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "memory") {
            std::vector<std::vector<TVariant>> records;
            long long id = 1;
            for (const Person& p : AllPeople()) {
                records.push_back({TVariant(id++), TVariant(p.Name), p.City ? TVariant(*p.City) : TVariant::Null(),
                                   p.Amount ? TVariant(*p.Amount) : TVariant::Null(),
                                   p.Born ? FromSQLValue(TSQLValue::OfText(*p.Born), ftDate) : TVariant::Null()});
            }
            memory::Store(kStore)->AddTable("people",
                                            {{"id", ftAutoInc},
                                             {"name", ftString, 255},
                                             {"city", ftString, 255},
                                             {"amount", ftFloat},
                                             {"born", ftDate}},
                                            records);
            auto t = std::make_unique<memory::TTable>();
            t->SetDatabaseName(kStore);
            t->SetTableName("people");
            t->Open();
            FTable = std::move(t);
            return;
        }
        FDb = test::MakeBackend(GetParam());
        if (!FDb) GTEST_SKIP() << "no PostgreSQL server running: run through ctest";
        FDb->Exec("CREATE TABLE people (id " + FDb->SerialKey() +
                  ", name TEXT, city TEXT, amount DOUBLE PRECISION, born DATE)");
        FDb->Exec("CREATE INDEX people_amount ON people (amount)");
        FTable = FDb->Table("people");
        for (const Person& p : AllPeople()) {
            FTable->Append();
            FTable->FieldByName("name")->SetAsString(p.Name);
            if (p.City) FTable->FieldByName("city")->SetAsString(*p.City);
            if (p.Amount) FTable->FieldByName("amount")->SetAsFloat(*p.Amount);
            if (p.Born) FTable->FieldByName("born")->SetValue(FromSQLValue(TSQLValue::OfText(*p.Born), ftDate));
            FTable->Post();
        }
    }
    void TearDown() override {
        FTable.reset();
        memory::DropStore(kStore);
    }

    // The people, then one record for each hostile name (no city, no amount). PostgreSQL's text
    // cannot hold NUL.
    std::vector<Person> AllPeople() const {
        std::vector<Person> all = People();
        for (const std::string& n : HostileNames(GetParam() != "PostgreSQL")) all.push_back({n, std::nullopt, 0, {}});
        return all;
    }

    TSourceTable& Table() { return SourceTable(*FTable); }

    // The names the table shows under Filter, in its order (by id).
    std::vector<std::string> Shown(const TTableFilter& Filter) {
        Table().SetFilter(Filter);
        // Counted before the records are read: reading to the end would tell the count anyway.
        const long long count = FTable->RecordCount();
        std::vector<std::string> r;
        for (FTable->First(); !FTable->Eof(); FTable->Next()) r.push_back(FTable->FieldByName("name")->AsString());
        EXPECT_EQ(count, static_cast<long long>(r.size()));
        return r;
    }
    TTableFilter Of(const std::string& Field, const std::string& Text) {
        TTableFilter f;
        const TField* field = FTable->FieldByName(Field);
        if (auto term = ParseFilterText(field->FieldName(), field->DataType(), Text)) f.Terms.push_back(*term);
        return f;
    }

    static constexpr char kStore[] = "memory:filter-test";
    std::unique_ptr<test::Backend> FDb;
    std::unique_ptr<TDataSet> FTable;
};

using Names = std::vector<std::string>;

// The grammar through each source: the records a text lets through.
TEST_P(TableFilterTest, EachSourceGivesTheRecordsTheGrammarAsksFor) {
    struct Case {
        const char* Field;
        const char* Text;
        Names Expected;
    };
    const Case cases[] = {
        {"city", "zurich", {"Anna", "Carla", "Emil"}},  // case and accents folded
        {"city", "ZÜRICH", {"Anna", "Carla", "Emil"}},
        {"city", "GENEVE", {"Straße"}},
        {"name", "STRAßE", {"Straße"}},
        {"city", "=Basel", {"Ben"}},
        {"city", "=basel", {}},  // equality is exact
        {"city", "\"rich w\"", {"Emil"}},
        {"city", "empty", {"Dora", "Fritz"}},  // no value, or empty text
        {"amount", "empty", {"Dora"}},
        {"amount", ">=2", {"Anna", "Ben", "Carla", "Straße"}},
        {"amount", "<1", {"Fritz"}},  // the hostile records hold 0 ... below
        {"amount", "1..3", {"Ben", "Carla", "Emil"}},
        {"amount", "..-1", {"Fritz"}},
        {"amount", "=1e6", {"Straße"}},
        {"born", ">=1990-01-01", {"Anna", "Carla", "Fritz"}},
        {"born", "1985-05-05", {"Ben"}},
        {"born", "<1980-01-01", {"Emil", "Straße"}},
    };
    for (const Case& c : cases) {
        Names expected = c.Expected;
        // The hostile records: amount 0, no city, no date.
        const std::string text = c.Text;
        const size_t hostile = AllPeople().size() - People().size();
        if (std::string(c.Field) == "amount" && text == "<1") expected.insert(expected.end(), hostile, "");
        if (std::string(c.Field) == "city" && text == "empty") expected.insert(expected.end(), hostile, "");
        Names got = Shown(Of(c.Field, c.Text));
        if (expected.size() > c.Expected.size()) {
            // Compare the named people only, and the number of hostile records.
            ASSERT_EQ(got.size(), expected.size()) << c.Field << " " << c.Text;
            got.resize(c.Expected.size());
            expected.resize(c.Expected.size());
        }
        EXPECT_EQ(got, expected) << c.Field << " " << c.Text;
    }
    // Not equal keeps the records without a value; every term of a filter must hold.
    EXPECT_EQ(Shown(Of("city", "!=Basel")).size(), AllPeople().size() - 1);
    TTableFilter both = Of("city", "zurich");
    both.Terms.push_back(Of("amount", ">1").Terms[0]);
    EXPECT_EQ(Shown(both), (Names{"Anna", "Carla"}));
    // The search: one of its fields must hold the text.
    TTableFilter search;
    search.SearchFields = {"name", "city"};
    search.Search = "bas";
    search.SearchFolded = FoldForSearch(search.Search);
    EXPECT_EQ(Shown(search), (Names{"Ben"}));
    search.Search = "E";
    search.SearchFolded = FoldForSearch(search.Search);
    Names withE;
    for (const Person& p : AllPeople())
        if (FoldForSearch(p.Name + "|" + p.City.value_or("")).find('e') != std::string::npos) withE.push_back(p.Name);
    EXPECT_EQ(Shown(search), withE);
}

// Typed texts that would change a statement if pasted into it find exactly the records that
// hold them, as contains and as equality, and leave the table as it was.
TEST_P(TableFilterTest, HostileTextsOnlyEverMatchAsValues) {
    const std::vector<Person> all = AllPeople();
    for (const std::string& typed : HostileNames(GetParam() != "PostgreSQL")) {
        Names holding, equal;
        for (const Person& p : all) {
            if (FoldForSearch(p.Name).find(FoldForSearch(typed)) != std::string::npos) holding.push_back(p.Name);
            if (p.Name == typed) equal.push_back(p.Name);
        }
        EXPECT_EQ(Shown(Of("name", "\"" + typed + "\"")), holding) << typed.substr(0, 40);
        EXPECT_EQ(Shown(Of("name", "=" + typed)), equal) << typed.substr(0, 40);
    }
    // A NUL typed where the source cannot hold one finds nothing, and its difference everything.
    EXPECT_EQ(Shown(Of("name", std::string("=nul\0byte", 9))).size(), GetParam() == "PostgreSQL" ? 0u : 1u);
    EXPECT_EQ(Shown(Of("name", std::string("!=nul\0byte", 10))).size(),
              all.size() - (GetParam() == "PostgreSQL" ? 0 : 1));
    Table().SetFilter({});
    EXPECT_EQ(FTable->RecordCount(), static_cast<long long>(all.size()));
}

// Counts, a far jump and the totals of the result are those of the filtered records.
TEST_P(TableFilterTest, CountsJumpsAndTotalsSeeTheFilteredRecordsOnly) {
    Table().SetFilter(Of("city", "zurich"));
    EXPECT_EQ(FTable->RecordCount(), 3);
    FTable->First();
    FTable->MoveBy(2);
    EXPECT_EQ(FTable->FieldByName("name")->AsString(), "Emil");
    FTable->Last();
    EXPECT_EQ(FTable->FieldByName("name")->AsString(), "Emil");
    const int amount = FTable->FieldByName("amount")->Index();
    EXPECT_DOUBLE_EQ(Table().Totals({amount}, false)[0], 13.5);
    EXPECT_DOUBLE_EQ(Table().Totals({amount}, true)[0], 4.5);
    // A record's key finds its place among the filtered records, or none outside them.
    Table().SetFilter(Of("amount", ">=2"));
    FTable->First();
    FTable->MoveBy(1);
    const std::string ben = FTable->RecordKey();
    EXPECT_EQ(FTable->KeyPosition(ben), 1);
    Table().SetFilter(Of("city", "zurich"));
    EXPECT_EQ(FTable->KeyPosition(ben), -1);
    // A filter naming a field the table lacks is refused and the old one kept.
    TTableFilter unknown = Of("city", "x");
    unknown.Terms[0].Field = "nope";
    EXPECT_THROW(Table().SetFilter(unknown), EDatabaseError);
    EXPECT_EQ(FTable->RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Sources, TableFilterTest, ::testing::Values("SQLite", "PostgreSQL", "memory"),
                         [](const auto& Info) { return Info.param; });

}  // namespace
}  // namespace vx
