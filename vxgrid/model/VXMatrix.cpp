// The cell matrix: row lists of cells, their creation, lookup and sharing between matrices.
#include "vxgrid/model/VXMatrix.h"

#include "vxgrid/platform/Exceptions.h"

namespace vx {

// Stores cells as a vector of shared row lists, so inserting or moving a row shifts pointers and
// leaves the cells where they are. Row indexes are checked against the number of lists now held,
// not against the row count stored by BuildMatrix. After Assign, a cell replaced through one
// matrix shows in the other too, while adding, moving or deleting a list changes only the matrix
// it is called on.
TVXMatrix::TVXMatrix(TVXHTMLGrid* Grid) : FGrid(Grid) {}

TVXMatrix::~TVXMatrix() {
    Clear();
}

void TVXMatrix::CheckRow(int ARow) const {
    if (ARow < 0 || ARow >= Count()) throw EListError::OutOfBounds(ARow);
}

TVXCellList& TVXMatrix::RowList(int ARow) {
    CheckRow(ARow);
    return *FRows[ARow];
}

const TVXCellList& TVXMatrix::RowList(int ARow) const {
    CheckRow(ARow);
    return *FRows[ARow];
}

TVXField* TVXMatrix::GetMatrix(int ARow, int ACol) const {
    const TVXCellList& cells = RowList(ARow);
    if (ACol < 0 || ACol >= static_cast<int>(cells.size())) throw EListError::OutOfBounds(ACol);
    return cells[ACol].get();
}

std::unique_ptr<TVXField> TVXMatrix::SetMatrix(int ARow, int ACol, std::unique_ptr<TVXField> Field) {
    TVXCellList& cells = RowList(ARow);
    if (ACol < 0 || ACol >= static_cast<int>(cells.size())) throw EListError::OutOfBounds(ACol);
    // A nil cell would crash every later reader of the matrix.
    if (!Field) throw Exception("Invalid cell: nil");
    // After the swap Field owns the old cell, so returning it passes that ownership to the caller.
    std::swap(cells[ACol], Field);
    return Field;
}

std::unique_ptr<TVXCellList> TVXMatrix::NewRowList(int Cols) const {
    auto cells = std::make_unique<TVXCellList>();
    // A negative Cols would convert to a huge unsigned size and make reserve throw; with the guard
    // it gives an empty list.
    cells->reserve(Cols > 0 ? Cols : 0);
    for (int c = 0; c < Cols; ++c) cells->push_back(std::make_unique<TVXField>(FGrid));
    return cells;
}

void TVXMatrix::BuildMatrix(int Rows, int Cols) {
    FRowCount = Rows;
    FColCount = Cols;
    for (int r = 0; r < Rows; ++r) FRows.push_back(NewRowList(Cols));
}

void TVXMatrix::Clear() {
    // The stored row and column counts keep their values; only Count drops to 0.
    FRows.clear();
}

TPoint TVXMatrix::IndexOf(const TVXField* Field) const {
    for (int r = 0; r < Count(); ++r) {
        const TVXCellList& cells = *FRows[r];
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            if (cells[c].get() == Field) return {r, c};
    }
    return {-1, -1};
}

void TVXMatrix::AddRowList(std::shared_ptr<TVXCellList> List) {
    FRows.push_back(std::move(List));
}

void TVXMatrix::InsertRowList(int Index, std::shared_ptr<TVXCellList> List) {
    if (Index < 0 || Index > Count()) throw EListError::OutOfBounds(Index);
    FRows.insert(FRows.begin() + Index, std::move(List));
}

void TVXMatrix::DeleteRowList(int Index) {
    CheckRow(Index);
    FRows.erase(FRows.begin() + Index);
}

void TVXMatrix::MoveRowList(int From, int To) {
    CheckRow(From);
    CheckRow(To);
    auto list = std::move(FRows[From]);
    FRows.erase(FRows.begin() + From);
    // To is the final index, counted after the removal: moving 0 to 2 in A B C D leaves B C D,
    // then gives B C A D.
    FRows.insert(FRows.begin() + To, std::move(list));
}

bool TVXMatrix::RowListAtOwnPlace(int ARow, bool MayStandTwice) const {
    if (ARow < 0 || ARow >= Count()) return false;
    if (!MayStandTwice) return true;
    const TVXCellList* list = FRows[static_cast<std::size_t>(ARow)].get();
    // With lists A B A, row 0 passes and row 2 fails, so a shared list counts once.
    for (int r = 0; r < ARow; ++r)
        if (FRows[static_cast<std::size_t>(r)].get() == list) return false;
    return true;
}

void TVXMatrix::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXMatrix*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    // Both matrices now hold the same row lists; the ones dropped here are released only when no
    // other matrix holds them.
    FRows = src->FRows;
    FRowCount = src->FRowCount;
    FColCount = src->FColCount;
    FGrid = src->FGrid;
}

}  // namespace vx
