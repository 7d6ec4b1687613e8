// A matrix row: construction, moving it with its cells, its colour and copying.
#include "vxgrid/model/VXRow.h"

#include <algorithm>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

TVXRow::TVXRow(TVXHTMLGrid* Grid) : FGrid(Grid) {}

// Moving a row:
//  1. N must lie in 0 .. RowCount - 1, else "Invalid row number: N" and nothing changes.
//  2. The row's cell list moves from RowNo to N in the matrix, the row object likewise in the
//     grid's row list, so Cells[N, c] afterwards are the cells the row had before.
//  3. Every row gets its index as RowNo.
void TVXRow::SetRowNo(int Value) {
    if (Value < 0 || Value >= FGrid->GetRowCount()) throw Exception("Invalid row number: " + IntToStr(Value));
    if (Value == FRowNo) return;
    auto& rows = FGrid->FRows;
    // A row that is not at its own index (never placed, or replaced through SetRows) cannot be
    // moved: the lists would be cut at a wrong place.
    if (FRowNo < 0 || FRowNo >= static_cast<int>(rows.size()) || rows[FRowNo].get() != this)
        throw Exception("Invalid row number: " + IntToStr(FRowNo));
    TVXMatrix* matrix = FGrid->Matrix();
    if (std::max(FRowNo, Value) >= matrix->Count()) throw EListError::OutOfBounds(std::max(FRowNo, Value));

    matrix->MoveRowList(FRowNo, Value);
    auto self = std::move(rows[FRowNo]);
    rows.erase(rows.begin() + FRowNo);
    rows.insert(rows.begin() + Value, std::move(self));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) rows[r]->FRowNo = r;
}

void TVXRow::SetColor(TColor Value) {
    FColor = Value;
    TVXMatrix* matrix = FGrid->Matrix();
    if (FRowNo < 0 || FRowNo >= matrix->Count()) return;
    TVXCellList& cells = matrix->RowList(FRowNo);
    int n = std::min(FGrid->GetColCount(), static_cast<int>(cells.size()));
    for (int c = 0; c < n; ++c) cells[c]->SetColor(Value);
}

TVXField* TVXRow::GetItems(int Index) const {
    return FGrid->Matrix()->GetMatrix(FRowNo, Index);
}

std::unique_ptr<TVXField> TVXRow::SetItems(int Index, std::unique_ptr<TVXField> Field) {
    return FGrid->Matrix()->SetMatrix(FRowNo, Index, std::move(Field));
}

void TVXRow::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXRow*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FRowNo = src->FRowNo;
    FRecNo = src->FRecNo;
    FColor = src->FColor;
    FVisible = src->FVisible;
    FCSS = src->FCSS;
    FHTML = src->FHTML;
}

}  // namespace vx
