// Sorting the grid's rows by one column, ascending or descending, in the matrix or, with
// GlobalSorting, through the bound dataset.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <algorithm>
#include <numeric>

#include "vxgrid/ops/SortCompare.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// The row order after a stable sort of rows 0 .. RowCount - 1 by column ACol.
//
// The rows end up exactly where repeated passes of neighbour exchanges would put them (swap
// rows i and i + 1 while CompareValues says they are out of order, until a pass changes
// nothing): with a strict comparison those exchanges never let two equal rows pass each other,
// so the result is the one stable order. std::stable_sort with the same comparison reaches that
// order in O(n log n) instead of O(n^2) moves and renumberings.
//
// The keys are taken out of the cells first, so the sort runs over a compact array.
template <typename Key, typename Cmp>
std::vector<int> StableOrder(std::vector<std::pair<Key, int>> Keys, bool Descending, Cmp Compare) {
    if (Descending)
        std::stable_sort(Keys.begin(), Keys.end(),
                         [&](const auto& A, const auto& B) { return Compare(A.first, B.first) > 0; });
    else
        std::stable_sort(Keys.begin(), Keys.end(),
                         [&](const auto& A, const auto& B) { return Compare(A.first, B.first) < 0; });
    std::vector<int> order(Keys.size());
    for (std::size_t i = 0; i < Keys.size(); ++i) order[i] = Keys[i].second;
    return order;
}

std::vector<int> SortedRowOrder(const TVXHTMLGrid& Grid, int ACol, bool Descending) {
    const TVXCompareClass kind = CompareClassOf(Grid.Columns(ACol)->DataType());
    const int n = Grid.RowCount();
    if (kind == TVXCompareClass::Text) {
        std::vector<std::pair<const std::string*, int>> keys;
        keys.reserve(n);
        for (int r = 0; r < n; ++r) keys.emplace_back(&Grid.Cells(r, ACol)->Value(), r);
        return StableOrder(std::move(keys), Descending,
                           [](const std::string* A, const std::string* B) { return AnsiCompareStr(*A, *B); });
    }
    std::vector<std::pair<double, int>> keys;
    keys.reserve(n);
    for (int r = 0; r < n; ++r) {
        const TVXField* cell = Grid.Cells(r, ACol);
        keys.emplace_back(kind == TVXCompareClass::Numeric ? cell->NumericValue() : cell->DateValue(), r);
    }
    return StableOrder(std::move(keys), Descending, [](double A, double B) { return CompareNumbers(A, B); });
}

// The row order after a stable sort by several columns: the first key decides, the next one
// where it finds two rows equal, and so on; rows equal in every key keep their order. Each key
// compares as its column's class and in its column's direction, as the sort by that column alone.
std::vector<int> SortedRowOrderByKeys(const TVXHTMLGrid& Grid, const std::vector<int>& Columns) {
    struct TKey {
        int Col;
        TVXCompareClass Kind;
        bool Desc;
    };
    std::vector<TKey> keys;
    for (int c : Columns)
        keys.push_back({c, CompareClassOf(Grid.Columns(c)->DataType()), Grid.Columns(c)->SortOrder() == soDescending});
    const int n = Grid.RowCount();
    // The cells, read before anything moves: a missing cell stops the sort with nothing changed.
    std::vector<std::vector<const TVXField*>> cells(n);
    for (int r = 0; r < n; ++r)
        for (const TKey& k : keys) cells[r].push_back(Grid.Cells(r, k.Col));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const TVXField* a = cells[A][i];
            const TVXField* b = cells[B][i];
            int c = 0;
            switch (keys[i].Kind) {
                case TVXCompareClass::Numeric:
                    c = CompareNumbers(a->NumericValue(), b->NumericValue());
                    break;
                case TVXCompareClass::Date:
                    c = CompareNumbers(a->DateValue(), b->DateValue());
                    break;
                case TVXCompareClass::Text:
                    c = AnsiCompareStr(a->Value(), b->Value());
                    break;
            }
            if (c != 0) return keys[i].Desc ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

// Rows, their matrix row lists and the cells in them move together; RowNo is renumbered. The
// row-number cells travel with their rows and keep the numbers they were read with.
void ApplyRowOrder(std::vector<std::unique_ptr<TVXRow>>& Rows, TVXMatrix& Matrix, const std::vector<int>& Order) {
    Matrix.ReorderRowLists(Order);
    std::vector<std::unique_ptr<TVXRow>> moved(Order.size());
    for (std::size_t i = 0; i < Order.size(); ++i) moved[i] = std::move(Rows[Order[i]]);
    for (std::size_t i = 0; i < Order.size(); ++i) {
        Rows[i] = std::move(moved[i]);
        Rows[i]->StoreRowNo(static_cast<int>(i));
    }
}

}  // namespace

// Sorting by column ACol:
//  1. With a dataset bound and GlobalSorting on, the dataset orders the records and is read
//     again (SortDataset); the column's SortOrder stays as its setter stored it. While that
//     re-read runs, the sort it meets again in ApplySettings does nothing.
//  2. Otherwise every matrix row takes part, fixed, sum and average rows included, and the
//     column's SortOrder is stored (without the setter).
void TVXHTMLGrid::SortBy(int ACol, TSortOrder Order) {
    if (FDataset && FGlobalSorting) {
        if (!FSortingDataset) SortDataset(ACol, Order);
        return;
    }
    TVXColumn* col = GetColumns(ACol);
    // The keys are read before anything moves: a missing cell stops the sort with nothing changed.
    ApplyRowOrder(FRows, *FMatrix, SortedRowOrder(*this, ACol, Order == soDescending));
    col->StoreSortOrder(Order);
}

// Sorting by several keys (MultiColumnSort), each column in its own SortOrder: through the
// dataset as SortBy does, else the matrix rows by all keys at once. The columns' orders stay.
void TVXHTMLGrid::SortByKeys(const std::vector<int>& Columns) {
    if (FDataset && FGlobalSorting) {
        if (!FSortingDataset) SortDatasetByKey(DatasetSortKeys(Columns));
        return;
    }
    ApplyRowOrder(FRows, *FMatrix, SortedRowOrderByKeys(*this, Columns));
}

void TVXHTMLGrid::SortAscending(int ACol) {
    SortBy(ACol, soAscending);
}

void TVXHTMLGrid::SortDescending(int ACol) {
    SortBy(ACol, soDescending);
}

}  // namespace vx
