// Sorting by several columns (MultiColumnSort): the posted sort fields turned into keys in
// priority order, the state block that carries them back, the captions' controls, and the sort
// itself, of the page's rows and of the whole table through the dataset.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

namespace vx {
namespace {

std::string Lines(const std::vector<std::string>& L) {
    std::string s = "GName=G\r\n";
    for (const std::string& l : L) s += l + "\r\n";
    return s;
}

// "3+ 4-": the grid's sort keys in priority order with their directions.
std::string Keys(const TVXHTMLGrid& G) {
    std::string s;
    for (const int c : G.SortKeyColumns())
        s += (s.empty() ? "" : " ") + std::to_string(c) + (G.Columns(c)->SortOrder() == soAscending ? "+" : "-");
    return s;
}

// A posted button N clicked at 5, 5 or carried as "0".
std::vector<std::string> Button(const std::string& N, bool Clicked) {
    const std::string v = Clicked ? "5" : "0";
    return {N + ".x=" + v, N + ".y=" + v};
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> Parts) {
    std::vector<std::string> all;
    for (const auto& p : Parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(MultiSortTest, PostedSortFieldsBecomeKeysInPriorityOrder) {
    const auto carried = [](const char* N) { return Button(N, false); };
    const auto click = [](const char* N) { return Button(N, true); };
    struct Case {
        const char* What;
        std::vector<std::string> Posted;
        std::string Keys;
        bool FirstPage;  // the order changed: page 1 (SortFromFirstPage)
    };
    const std::vector<Case> cases = {
        {"carried keys keep their order", Concat({carried("GSortASC_3"), carried("GSortDESC_4")}), "3+ 4-", false},
        {"the first field of a column counts",
         Concat({carried("GSortDESC_4"), carried("GSortASC_3"), carried("GSortASC_4")}), "4- 3+", false},
        {"an arrow sorts by its column alone",
         Concat({carried("GSortASC_3"), carried("GSortDESC_4"), click("GSortDESC_1")}), "1-", true},
        {"then by adds the next key", Concat({carried("GSortASC_3"), click("GSortThenDESC_4")}), "3+ 4-", true},
        {"then by turns a key in its place",
         Concat({carried("GSortASC_3"), carried("GSortDESC_4"), carried("GSortASC_1"), click("GSortThenASC_4")}),
         "3+ 4+ 1+", true},
        {"then by without keys sorts by it", click("GSortThenASC_2"), "2+", true},
        {"drop takes a key out", Concat({carried("GSortASC_3"), carried("GSortDESC_4"), click("GSortDROP_3")}), "4-",
         true},
        {"an arrow wins over then by and drop",
         Concat({carried("GSortASC_3"), click("GSortThenASC_4"), click("GSortDROP_3"), click("GSortASC_5")}), "5+",
         true},
        // Enter in a text field reports the form's first image button at 0, 0: no change.
        {"carried then by and drop change nothing",
         Concat({carried("GSortASC_3"), carried("GSortThenASC_4"), carried("GSortDROP_3")}), "3+", false},
        {"fields naming no column are passed over",
         Concat({carried("GSortASC_9"), carried("GSortASC_-1"), carried("GSortUP_2"), carried("GSortDESC_4")}), "4-",
         false},
        {"clear sorting ignores the fields",
         Concat({click("GSORTOFF"), carried("GSortASC_3"), click("GSortThenASC_4")}), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetColCount(6);
        g.SetMultiColumnSort(true);
        g.SetSortFromFirstPage(true);
        std::vector<std::string> posted = {"GPage=5"};
        posted.insert(posted.end(), c.Posted.begin(), c.Posted.end());
        g.ProcessParametersData(Lines(posted));
        EXPECT_EQ(Keys(g), c.Keys);
        EXPECT_EQ(g.Page(), c.FirstPage ? 1 : 5);
        // The state block carries the keys back in the same order, and reads back to them.
        TVXHTMLGrid again;
        again.SetName("G");
        again.SetColCount(6);
        again.SetMultiColumnSort(true);
        const std::string block = g.GetSettingsHV("", &g);
        std::string lines;
        for (std::size_t at = 0; (at = block.find("NAME=\"GSort", at)) != std::string::npos; ++at) {
            const std::size_t end = block.find('"', at + 6);
            lines += block.substr(at + 6, end - at - 6) + "=0\r\n";
        }
        again.ProcessParametersData("GName=G\r\n" + lines);
        EXPECT_EQ(Keys(again), c.Keys);
    }
}

// Without MultiColumnSort the last sort field decides alone, as it always did, and the state block
// carries one field.
TEST(MultiSortTest, OneColumnWithoutTheSwitch) {
    TVXHTMLGrid g;
    g.SetName("G");
    g.SetColCount(6);
    g.ProcessParametersData(Lines(Concat({Button("GSortASC_3", false), Button("GSortDESC_4", false)})));
    EXPECT_EQ(Keys(g), "4-");
    const std::string block = g.GetSettingsHV("", &g);
    EXPECT_EQ(block.find("GSortASC_3"), std::string::npos);
    EXPECT_NE(block.find("GSortDESC_4.x"), std::string::npos);
}

// A host-filled grid: city (text), n (number), a tag. By city, then n downwards: Unicode's order
// of the cities, ties of both keys in their old order.
class MultiSortGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        G.SetShowRowNumber(false);
        G.SetMultiColumnSort(true);
        G.SetColCount(3);
        G.Columns(1)->SetDataType(ftInteger);
        const std::vector<std::pair<std::string, int>> rows = {{"Zürich", 1}, {"bern", 2},   {"Aarau", 3}, {"Bern", 2},
                                                               {"bern", 5},   {"Zürich", 4}, {"bern", 2}};
        G.SetRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < G.RowCount(); ++r) {
            G.Cells(r, 0)->SetValue(rows[r].first);
            G.Cells(r, 1)->SetValue(std::to_string(rows[r].second));
            G.Cells(r, 1)->SetNumericValue(rows[r].second);
            G.Cells(r, 2)->SetValue(std::to_string(r));
        }
    }
    std::string Column(int C) {
        std::string s;
        for (int r = 0; r < G.RowCount(); ++r) s += (s.empty() ? "" : " ") + G.Cells(r, C)->Value();
        return s;
    }
    TVXHTMLGrid G;
};

TEST_F(MultiSortGridTest, ThePageSortComparesTheKeysInTurn) {
    G.Columns(0)->StoreSortOrder(soAscending);
    G.Columns(1)->StoreSortOrder(soDescending);
    G.SetSortKeys({0, 1});
    G.ApplySettings();
    EXPECT_EQ(Column(0), "Aarau bern bern bern Bern Zürich Zürich");
    EXPECT_EQ(Column(1), "3 5 2 2 2 4 1");
    EXPECT_EQ(Column(2), "2 4 1 6 3 5 0");
    // Both keys show their direction's pressed button.
    EXPECT_EQ(G.Columns(0)->Glyph()->URLASC(), "GAscA.gif");
    EXPECT_EQ(G.Columns(1)->Glyph()->URLDSC(), "GDescA.gif");

    // The other priority: n downwards, then city.
    G.SetSortKeys({1, 0});
    G.ApplySettings();
    EXPECT_EQ(Column(2), "4 5 2 1 6 3 0");
}

// The captions: with two keys or more, each key's priority; "then by" on every column but the
// primary key, the drop button on the keys; a single key shows no numbers and no drop.
TEST_F(MultiSortGridTest, CaptionsNumberTheKeysAndOfferThenByAndDrop) {
    const auto glyph = [&](int C) { return G.Columns(C)->Glyph()->Build(); };
    const auto has = [](const std::string& S, const std::string& Part) { return S.find(Part) != std::string::npos; };
    G.Columns(1)->StoreSortOrder(soDescending);
    G.SetSortKeys({1});
    EXPECT_FALSE(has(glyph(1), "<B>1</B>"));
    EXPECT_FALSE(has(glyph(1), "GSortThen"));
    EXPECT_FALSE(has(glyph(1), "GSortDROP_"));
    EXPECT_TRUE(has(glyph(0), "NAME=\"GSortThenASC_0\" SRC=\"GThenAsc.gif\""));
    EXPECT_TRUE(has(glyph(0), "NAME=\"GSortThenDESC_0\""));

    G.Columns(0)->StoreSortOrder(soAscending);
    G.SetSortKeys({1, 0});
    EXPECT_TRUE(has(glyph(1), "<B>1</B>"));
    EXPECT_TRUE(has(glyph(0), "<B>2</B>"));
    EXPECT_FALSE(has(glyph(1), "GSortThen"));
    EXPECT_TRUE(has(glyph(1), "NAME=\"GSortDROP_1\""));
    EXPECT_TRUE(has(glyph(0), "GSortThenASC_0") && has(glyph(0), "GSortDROP_0"));
    EXPECT_TRUE(has(glyph(2), "GSortThenASC_2"));
    EXPECT_FALSE(has(glyph(2), "<B>") || has(glyph(2), "GSortDROP_"));

    // Without the switch the sort buttons are the two arrows alone.
    G.SetMultiColumnSort(false);
    EXPECT_FALSE(has(glyph(0), "GSortThen") || has(glyph(0), "<B>") || has(glyph(1), "GSortDROP_"));
}

// The whole-table sort gives the dataset every key ("city ASC;n DESC"), and each page of two
// records is read once, in that order.
TEST(MultiSortDatasetTest, TheDatasetIsOrderedByEveryKey) {
    const std::string path = test::TempPath("multi-sort.db");
    std::remove(path.c_str());
    TDatabase db;
    db.SetDatabaseName(path);
    db.SetCreateIfMissing(true);
    db.Open();
    db.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, city TEXT, n INTEGER)");
    db.ExecSQL("INSERT INTO t (city, n) VALUES ('b', 1), ('a', 2), ('b', 3), (NULL, 4), ('a', 5), ('b', 3)");
    TTable table;
    table.SetDatabase(&db);
    table.SetTableName("t");
    table.Open();
    std::string ids;
    for (int page = 1; page <= 3; ++page) {
        TVXHTMLGrid g;
        g.SetName("G");
        g.SetMultiColumnSort(true);
        g.SetGlobalSorting(true);
        g.SetRowsPerPage(2);
        g.SetDataset(&table);
        g.ReadValues();  // the columns: row numbers, id, city, n
        int reads = 0;
        g.OnBeforeReadData = [&](TPersistent*) { ++reads; };
        g.ProcessParametersData(Lines({"GPage=" + std::to_string(page), "GSortASC_2.x=0", "GSortDESC_3.x=0"}));
        g.ReadValues();
        EXPECT_EQ(reads, 1) << page;
        EXPECT_EQ(table.IndexFieldNames(), "city ASC;n DESC");
        for (int r = 0; r < g.RowCount(); ++r) ids += g.Cells(r, 1)->Value() + " ";
        g.SetDataset(nullptr);
    }
    EXPECT_EQ(ids, "4 5 2 3 6 1 ");
    table.Close();
    db.Close();
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vx
