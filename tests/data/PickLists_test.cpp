// Drop-down lists of edit cells filled from a lookup dataset.
#include <gtest/gtest.h>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;

// Fills the drop-down lists of grid columns from a small table of towns and compares them as plain
// vectors, which Lines copies out of the string lists. PopulatePickList takes field and column
// numbers and keeps distinct texts; PopulatePickListEX takes two field names and one column and
// keeps an entry per record. The tests also pin how the two differ on read-only columns and bad
// fields, and where the dataset stands afterwards.
std::vector<std::string> Lines(const TStringList* L) {
    std::vector<std::string> r;
    for (int i = 0; i < L->Count(); ++i) r.push_back(L->Strings(i));
    return r;
}
using Strings = std::vector<std::string>;

class PickListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fields are numbered from 0: id, name, founded, country. The rows hold an exact duplicate
        // (Rome), one differing only in case (rome) and a null date, so that merging and empty
        // values are both exercised.
        db.Exec("CREATE TABLE towns (id INTEGER PRIMARY KEY, name TEXT, founded DATE, country TEXT)");
        db.Exec(
            "INSERT INTO towns (name, founded, country) VALUES ('Rome', '1901-04-21', 'IT'), "
            "('Oslo', '1948-01-01', 'NO'), ('Rome', '1901-04-21', 'IT'), ('rome', NULL, 'it'), "
            "('Bergen', '1948-01-01', 'NO')");
        towns = db.Open("towns");
        // Without the row number column, column 0 can take a list like the others.
        g.SetShowRowNumber(false);
        g.SetColCount(5);
    }
    TempDatabase db;
    std::unique_ptr<TTable> towns;
    TVXHTMLGrid g;
};

// Distinct texts, letter case ignored; sorted or in dataset order; both lists alike.
TEST_F(PickListTest, DistinctValuesOfFieldsIntoColumns) {
    // Fields and columns pair up by position: field 1 fills column 1 and field 3 fills column 3.
    g.PopulatePickList(towns.get(), "1,3", "1,3", true);
    EXPECT_EQ(Lines(g.Columns(1)->PickList()), (Strings{"Bergen", "Oslo", "Rome"}));
    EXPECT_EQ(Lines(g.Columns(1)->ValueList()), (Strings{"Bergen", "Oslo", "Rome"}));
    EXPECT_EQ(Lines(g.Columns(3)->PickList()), (Strings{"IT", "NO"}));

    g.PopulatePickList(towns.get(), "1", "2", false);
    // The first spelling met is the one kept: Rome, Oslo, Rome, rome, Bergen becomes Rome, Oslo,
    // Bergen.
    EXPECT_EQ(Lines(g.Columns(2)->PickList()), (Strings{"Rome", "Oslo", "Bergen"}));
    EXPECT_EQ(Lines(g.Columns(2)->ValueList()), (Strings{"Rome", "Oslo", "Bergen"}));
}

TEST_F(PickListTest, DatesInTheGridsFormat) {
    // The column's type and the grid's date format are both set before the fill, which writes the
    // dates as text.
    g.Columns(0)->SetDataType(ftDate);
    g.SetDateFormat("yyyy-mm-dd");
    g.PopulatePickList(towns.get(), "2", "0", false);
    // The null date gives an empty entry, not 30 December 1899.
    EXPECT_EQ(Lines(g.Columns(0)->PickList()), (Strings{"1901-04-21", "1948-01-01", ""}));
    EXPECT_EQ(Lines(g.Columns(0)->ValueList()), (Strings{"1901-04-21", "1948-01-01", ""}));
}

// Bad entries are skipped one by one; read-only columns and columns without a field are only
// cleared.
TEST_F(PickListTest, BadEntriesReadOnlyColumnsAndMissingFields) {
    for (int c = 0; c < 5; ++c) g.Columns(c)->PickList()->Add("old");
    g.Columns(2)->SetReadOnly(true);
    // The pairs are 3 to 0, 1 to 2, x to 1 and 99 to 4; columns 3 and 17 have no field left, and
    // 17 does not exist. Only the first pair fills a list, yet "old" must go from all five
    // columns.
    g.PopulatePickList(towns.get(), "3,1,x,99", "0,2,1,4,3,17", false);
    EXPECT_EQ(Lines(g.Columns(0)->PickList()), (Strings{"IT", "NO"}));
    EXPECT_EQ(Lines(g.Columns(2)->PickList()), Strings{});  // read-only
    EXPECT_EQ(Lines(g.Columns(1)->PickList()), Strings{});  // field "x"
    EXPECT_EQ(Lines(g.Columns(4)->PickList()), Strings{});  // field 99
    EXPECT_EQ(Lines(g.Columns(3)->PickList()), Strings{});  // no field number
}

TEST_F(PickListTest, ClosedOrMissingDatasetDoesNothing) {
    g.Columns(1)->PickList()->Add("old");
    g.PopulatePickList(nullptr, "1", "1", false);
    towns->Close();
    g.PopulatePickList(towns.get(), "1", "1", false);
    // Unlike a bad field number, an unusable dataset leaves the old entries in place.
    EXPECT_EQ(Lines(g.Columns(1)->PickList()), Strings{"old"});
}

TEST_F(PickListTest, TextAndValueFieldsOneEntryPerRecord) {
    // Text and value belong together by index. If the lists stayed sorted, Bergen would move to
    // the front of the texts and stand beside value 1 instead of 5.
    g.Columns(1)->PickList()->SetSorted(true);  // left over from a sorted fill
    g.Columns(1)->ValueList()->SetSorted(true);
    g.PopulatePickListEX(towns.get(), "name", "id", 1);
    EXPECT_EQ(Lines(g.Columns(1)->PickList()), (Strings{"Rome", "Oslo", "Rome", "rome", "Bergen"}));
    EXPECT_EQ(Lines(g.Columns(1)->ValueList()), (Strings{"1", "2", "3", "4", "5"}));

    g.Columns(2)->SetReadOnly(true);
    g.Columns(2)->PickList()->Add("kept");
    g.PopulatePickListEX(towns.get(), "name", "id", 2);
    // Here a read-only column keeps its entries, whereas PopulatePickList clears them.
    EXPECT_EQ(Lines(g.Columns(2)->PickList()), Strings{"kept"});

    EXPECT_THROW(g.PopulatePickListEX(towns.get(), "name", "nope", 3), EDatabaseError);
    // A fill that fails must leave both lists equally long, or texts and values would no longer
    // pair up.
    EXPECT_EQ(g.Columns(3)->PickList()->Count(), g.Columns(3)->ValueList()->Count());
    // The grid has 5 columns, so 9 is out of range and raises a list error instead of being
    // skipped.
    EXPECT_THROW(g.PopulatePickListEX(towns.get(), "name", "id", 9), EListError);
}

// Filling from the grid's own dataset puts it back on the current record, also after an error.
TEST_F(PickListTest, OwnDatasetIsPutBackOnTheCurrentRecord) {
    g.SetDataset(towns.get());
    g.ReadValues();
    // Record 3 counted from 0 is the row with id 4. A fill walks through the whole dataset, so
    // without being put back it would no longer stand there.
    g.SetRecNo(3);
    g.PopulatePickList(towns.get(), "1", "1", false);
    EXPECT_EQ(towns->FieldByName("id")->AsInteger(), 4);
    g.PopulatePickListEX(towns.get(), "name", "id", 1);
    EXPECT_EQ(towns->FieldByName("id")->AsInteger(), 4);
    // The unknown field raises an error, and the position must be restored on that path too.
    EXPECT_THROW(g.PopulatePickListEX(towns.get(), "name", "nope", 1), EDatabaseError);
    EXPECT_EQ(towns->FieldByName("id")->AsInteger(), 4);
}

}  // namespace
}  // namespace vx
