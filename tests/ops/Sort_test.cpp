// In-matrix sorting: the order equals that of the neighbour-exchange sort on random data with
// ties, cells travel with their rows, and the comparison by column type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Columns: numbers, dates, text, large integers (compared as text), a unique tag.
constexpr int kTag = 4;

void Fill(TVXHTMLGrid& G, int Rows, unsigned Seed) {
    G.SetShowRowNumber(false);
    G.SetColCount(5);
    G.SetRowCount(Rows);
    const TFieldType types[] = {ftInteger, ftDateTime, ftString, ftLargeint, ftString};
    for (int c = 0; c < 5; ++c) G.Columns(c)->SetDataType(types[c]);
    const char* texts[] = {"a", "A", "b", "B", "é", "É", "e", "10", "9", ""};
    const char* large[] = {"10", "9", "100", "-1"};
    std::mt19937 rng(Seed);
    for (int r = 0; r < Rows; ++r) {
        G.Cells(r, 0)->SetNumericValue(static_cast<double>(rng() % 6) - 2.5);
        G.Cells(r, 1)->SetDateValue(36526.0 + rng() % 4 + (rng() % 2) * 0.5);
        G.Cells(r, 2)->SetValue(texts[rng() % 10]);
        G.Cells(r, 3)->SetValue(large[rng() % 4]);
        G.Cells(r, kTag)->SetValue(std::to_string(r));
    }
}

// The reference: passes over every neighbour pair, exchanging through RowNo, until a pass
// changes nothing.
void BubbleSort(TVXHTMLGrid& G, int Col, bool Descending) {
    bool done;
    do {
        done = true;
        for (int i = 0; i + 1 < G.RowCount(); ++i) {
            const int cmp = G.CompareValues(Col, i, i + 1);
            if (!Descending && cmp > 0) {
                G.Rows(i)->SetRowNo(i + 1);
                done = false;
            } else if (Descending && cmp < 0) {
                G.Rows(i + 1)->SetRowNo(i);
                done = false;
            }
        }
    } while (!done);
}

TEST(SortTest, OrderEqualsTheExchangeSortOnRandomDataWithTies) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TVXHTMLGrid fast, reference;
        Fill(fast, 60, seed);
        Fill(reference, 60, seed);
        // Sorting one after the other: each sort starts from the order the last one left, so
        // a sort that is not stable shows at once.
        const struct {
            int Col;
            bool Descending;
        } steps[] = {{2, false}, {0, true}, {1, false}, {3, true}, {2, true}, {0, false}, {1, true}, {3, false}};
        for (const auto& s : steps) {
            const TVXRow* firstRow = fast.Rows(0);
            const std::string firstTag = fast.Cells(0, kTag)->Value();
            s.Descending ? fast.SortDescending(s.Col) : fast.SortAscending(s.Col);
            BubbleSort(reference, s.Col, s.Descending);
            EXPECT_EQ(fast.Columns(s.Col)->SortOrder(), s.Descending ? soDescending : soAscending);
            for (int r = 0; r < 60; ++r) {
                ASSERT_EQ(fast.Rows(r)->RowNo(), r);
                for (int c = 0; c < 5; ++c)
                    ASSERT_EQ(fast.Cells(r, c)->Value(), reference.Cells(r, c)->Value())
                        << "seed " << seed << " col " << s.Col << " row " << r;
                ASSERT_EQ(fast.Cells(r, 0)->NumericValue(), reference.Cells(r, 0)->NumericValue());
            }
            // The row objects moved with their cells: the row once first is where its cells are.
            EXPECT_EQ(fast.Cells(firstRow->RowNo(), kTag)->Value(), firstTag);
        }
    }
}

TEST(SortTest, RowNumbersTravelWithTheirRowsAndSharedRowListsStayPut) {
    TVXHTMLGrid g;
    Fill(g, 5, 9);
    g.SetShowRowNumber(true);  // numbers 1..5 in column 0
    for (int r = 0; r < 5; ++r) g.Cells(r, 3)->SetValue(std::string(1, static_cast<char>('e' - r)));
    TVXMatrix other(&g);
    other.Assign(g.Matrix());
    const TVXField* firstCell = g.Cells(0, 0);

    g.SortAscending(3);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g.Cells(r, 3)->Value(), std::string(1, static_cast<char>('a' + r)));
        EXPECT_EQ(g.Cells(r, 0)->Value(), std::to_string(5 - r));  // not renumbered
    }
    // A matrix sharing the row lists keeps its own order.
    EXPECT_EQ(other.GetMatrix(0, 0), firstCell);
}

// Text is ordered alphabetically first, then by accents, then lower case before upper case.
TEST(SortTest, TextColumnSortsAlphabeticallyThenByAccentThenByCase) {
    const std::vector<std::string> given = {"zebra", "Äpfel", "Banana", "apple", "Zürich", "A", "a"};
    const std::vector<std::string> ascending = {"a", "A", "Äpfel", "apple", "Banana", "zebra", "Zürich"};
    TVXHTMLGrid g;
    g.SetShowRowNumber(false);
    g.SetColCount(1);
    g.SetRowCount(static_cast<int>(given.size()));
    for (int r = 0; r < g.RowCount(); ++r) g.Cells(r, 0)->SetValue(given[static_cast<std::size_t>(r)]);
    const auto column = [&] {
        std::vector<std::string> values;
        for (int r = 0; r < g.RowCount(); ++r) values.push_back(g.Cells(r, 0)->Value());
        return values;
    };
    g.SortAscending(0);
    EXPECT_EQ(column(), ascending);
    g.SortDescending(0);
    EXPECT_EQ(column(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

TEST(SortTest, SmallMatricesOnlyStoreTheOrderAndBadColumnsChangeNothing) {
    for (int rows : {0, 1}) {
        TVXHTMLGrid g;
        g.SetRowCount(rows);
        g.SortDescending(0);
        EXPECT_EQ(g.Columns(0)->SortOrder(), soDescending);
        EXPECT_EQ(g.RowCount(), rows);
    }
    TVXHTMLGrid g;
    Fill(g, 3, 4);
    const TVXRow* first = g.Rows(0);
    EXPECT_THROW(g.SortAscending(5), EListError);
    EXPECT_EQ(g.Rows(0), first);
}

TEST(SortTest, CompareValuesByColumnType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TFieldType Type;
        std::string A, B;
        double NumA, NumB;
        int Sign;  // of CompareValues(row 0, row 1)
    } cases[] = {
        {ftInteger, "10", "9", 10, 9, 1},   {ftFloat, "", "", 1.5, 1.5, 0},
        {ftWord, "", "", nan, 0, -1},  // NaN sorts before every number
        {ftCurrency, "", "", nan, nan, 0},  {ftDate, "", "", 2, 1, 1},
        {ftString, "10", "9", 0, 0, -1},  // text: "10" before "9"
        {ftLargeint, "10", "9", 10, 9, -1}, {ftBoolean, "True", "False", 1, 0, 1},
        {ftString, "a", "A", 0, 0, -1},                                      // case counts, lower first
        {ftString, "A", "b", 0, 0, -1},     {ftString, "e", "é", 0, 0, -1},  // accents after the plain letter
        {ftString, "x", "x", 5, 6, 0},
    };
    for (const auto& c : cases) {
        TVXHTMLGrid g;
        g.SetRowCount(2);
        g.Columns(0)->SetDataType(c.Type);
        for (int r = 0; r < 2; ++r) {
            g.Cells(r, 0)->SetValue(r ? c.B : c.A);
            const double num = r ? c.NumB : c.NumA;
            g.Cells(r, 0)->SetNumericValue(num);
            g.Cells(r, 0)->SetDateValue(num);
        }
        const int cmp = g.CompareValues(0, 0, 1);
        EXPECT_EQ((cmp > 0) - (cmp < 0), c.Sign) << FieldTypeName(c.Type) << " " << c.A << " " << c.B;
    }
}

TEST(SortTest, NotANumberDoesNotStopTheDescendingSort) {
    TVXHTMLGrid g;
    g.SetRowCount(3);
    g.Columns(0)->SetDataType(ftFloat);
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), 1, 2};
    for (int r = 0; r < 3; ++r) g.Cells(r, 0)->SetNumericValue(values[r]);
    g.SortDescending(0);
    EXPECT_EQ(g.Cells(0, 0)->NumericValue(), 2);
    EXPECT_TRUE(std::isnan(g.Cells(2, 0)->NumericValue()));
}

}  // namespace
}  // namespace vx
