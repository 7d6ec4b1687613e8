// The grid's references: dataset, master and detail grids, and what happens when the component
// referred to goes away.
#include <gtest/gtest.h>

#include <memory>

#include "tests/data/DataFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;

// Checks the links a grid holds to other components: which ones are refused, what setting one
// changes in the grid, and that a destroyed component is dropped from it. MessageOf runs a setter
// and turns a thrown library exception into its text, or "" when nothing is thrown, so a missing
// refusal fails the comparison; other exception types pass through. The last test follows the
// links through real data, where the master must be read before the detail.
std::string MessageOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

TEST(GridLinksTest, MasterAndDetailChecks) {
    TVXHTMLGrid a, b;
    EXPECT_EQ(MessageOf([&] { a.SetMasterGrid(&a); }), "Circular references are not allowed!");
    EXPECT_EQ(MessageOf([&] { a.SetDetailGrid(&a); }), "Circular references are not allowed!");
    // With b as its detail, a must refuse b as its master. The refused call leaves the master link
    // null, and the detail link has to be cleared before the opposite order can be tried.
    a.SetDetailGrid(&b);
    EXPECT_EQ(MessageOf([&] { a.SetMasterGrid(&b); }), "Master and Detail grid must be different!");
    EXPECT_EQ(a.MasterGrid(), nullptr);
    a.SetDetailGrid(nullptr);
    a.SetMasterGrid(&b);
    EXPECT_EQ(MessageOf([&] { a.SetDetailGrid(&b); }), "Master and Detail grid must be different!");
    EXPECT_EQ(a.DetailGrid(), nullptr);

    // The usual pair: each grid names the other in its own role.
    TVXHTMLGrid m, d;
    m.SetDetailGrid(&d);
    d.SetMasterGrid(&m);
    EXPECT_EQ(m.DetailGrid(), &d);
    EXPECT_EQ(d.MasterGrid(), &m);
    EXPECT_EQ(m.MasterGrid(), nullptr);  // the links are independent
}

TEST(GridLinksTest, MasterGivesItsRowLimitAsPageSize) {
    TVXHTMLGrid m, d;
    m.SetMaxRows(12);
    // Linking copies a limit in one direction only: the detail's page size becomes the master's
    // 12, while naming a detail leaves the master's own page size at 40.
    d.SetMasterGrid(&m);
    EXPECT_EQ(d.RowsPerPage(), 12);
    m.SetDetailGrid(&d);
    EXPECT_EQ(m.RowsPerPage(), 40);
}

TEST(GridLinksTest, DatasetAndTextFileExcludeEachOther) {
    TempDatabase db;
    db.MakeNumbers(1);
    auto table = db.Open("numbers");
    TVXHTMLGrid g;
    g.SetFileName(db.Path + ".missing.txt");
    // Guards the check below: had the name of a file that does not exist been refused, an empty
    // name after SetDataset would prove nothing.
    ASSERT_FALSE(g.FileName().empty());
    g.SetDataset(table.get());
    EXPECT_EQ(g.FileName(), "");
    EXPECT_EQ(g.Dataset(), table.get());
}

// Each referenced component, destroyed, leaves no dangling reference; the others stay.
TEST(GridLinksTest, RemovedComponentsAreForgotten) {
    // gone picks the component to destroy: 0 dataset, 1 master, 2 detail, 3 style sheet. The grid
    // is still alive at that moment, so it has to learn of the removal itself.
    for (int gone = 0; gone < 4; ++gone) {
        SCOPED_TRACE(gone);
        TempDatabase db;
        db.MakeNumbers(1);
        auto table = db.Open("numbers");
        auto master = std::make_unique<TVXHTMLGrid>();
        auto detail = std::make_unique<TVXHTMLGrid>();
        auto css = std::make_unique<TVXCSS>();
        TVXHTMLGrid g;
        g.SetDataset(table.get());
        g.SetMasterGrid(master.get());
        g.SetDetailGrid(detail.get());
        g.SetCSS(css.get());
        if (gone == 0) table.reset();
        if (gone == 1) master.reset();
        if (gone == 2) detail.reset();
        if (gone == 3) css.reset();
        // Comparing two conditions checks both sides at once: the link is null exactly when its
        // component was destroyed, so losing one of the other three fails as well.
        EXPECT_EQ(g.Dataset() == nullptr, gone == 0);
        EXPECT_EQ(g.MasterGrid() == nullptr, gone == 1);
        EXPECT_EQ(g.DetailGrid() == nullptr, gone == 2);
        EXPECT_EQ(g.CSSComponent() == nullptr, gone == 3);
    }
}

// The master's read leaves its dataset on the current record; the detail dataset follows that
// record, and the detail grid reads what it holds.
TEST(GridLinksTest, DetailGridShowsTheMastersCurrentRecord) {
    TempDatabase db;
    db.Exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT)");
    db.Exec("CREATE TABLE items (id INTEGER PRIMARY KEY, order_id INTEGER, article TEXT)");
    db.Exec("INSERT INTO orders VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cid')");
    db.Exec("INSERT INTO items (order_id, article) VALUES (1, 'a1'), (2, 'b1'), (2, 'b2'), (3, 'c1')");
    auto orders = db.Open("orders");
    auto items = std::make_unique<TTable>();
    items->SetDatabase(&db.Db);
    items->SetTableName("items");
    items->SetMasterSource(orders.get());
    items->SetMasterFields("id");
    items->SetDetailFields("order_id");
    items->Open();

    TVXHTMLGrid master, detail;
    master.SetDataset(orders.get());
    detail.SetDataset(items.get());
    master.SetDetailGrid(&detail);
    detail.SetMasterGrid(&master);
    detail.SetRowsPerPage(10);
    master.SetRecNo(1);
    {
        // Reading the master's page walks all its records; the detail reads its records once,
        // for the record the master ends on (here the one it was on: nothing to read at all).
        const test::SelectLog log(db.Db);
        master.ReadValues();
        EXPECT_LE(log.Count("FROM \"items\""), 1);
        EXPECT_EQ(log.Count("\"order_id\" = 1"), 0);
        EXPECT_EQ(log.Count("\"order_id\" = 3"), 0);
    }
    detail.ReadValues();

    EXPECT_EQ(master.RecNo(), 1);
    ASSERT_EQ(detail.RowCount(), 2);
    EXPECT_EQ(detail.Cells(0, 3)->Value(), "b1");
    EXPECT_EQ(detail.Cells(1, 3)->Value(), "b2");
}

}  // namespace
}  // namespace vx
