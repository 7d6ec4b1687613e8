// Copying one grid into another: properties, shape, columns and cells.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <algorithm>

#include "vxgrid/grid/GridProperties.h"

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

// Copying a grid:
//  1. Check the master link first, so that a refused copy changes nothing.
//  2. Link the references (Dataset, MasterGrid, CSS) with free notification, so the copy also
//     forgets a component that goes away.
//  3. Bring this grid to the source's shape (rows, then columns), so every pair exists.
//  4. Copy the value rows of the grid's property table (GridProperties) and the fonts'
//     content. Values are stored directly: the setters' side effects (loading the file, moving
//     the dataset, making the row-number column, passing switches to the columns) would work
//     against the columns and cells copied afterwards.
//  5. Copy the columns, then the cells, pairwise. The copies stay bound to this grid.
// What each grid keeps (the table's kept rows: TextSum, TextAverage, TextConfirmDelete; and
// GridFieldsNotCopied: DetailGrid, the HTML list, the state of one request) and the events stay
// as they are.
void TVXHTMLGrid::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXHTMLGrid*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    if (src == this) return;
    if (src->FMasterGrid == this) throw Exception("Circular references are not allowed!");
    if (src->FMasterGrid && src->FMasterGrid == FDetailGrid)
        throw Exception("Master and Detail grid must be different!");

    FDataset = src->FDataset;
    if (FDataset) FreeNotification(FDataset);
    FMasterGrid = src->FMasterGrid;
    if (FMasterGrid) FreeNotification(FMasterGrid);
    SetCSS(src->FCSS);

    // The shape, with the source's column limit so that every column fits.
    FMaxCols = src->FMaxCols;
    SetRowCount(src->GetRowCount());
    SetColCount(src->GetColCount());

    for (const TGridProperty& property : GridProperties())
        if (property.Assign == TAssignMode::Value) property.Copy(*this, *src);
    FToolbarFont->Assign(src->FToolbarFont.get());
    FHeaderFont->Assign(src->FHeaderFont.get());

    int cols = std::min(src->GetColCount(), GetColCount());
    for (int c = 0; c < cols; ++c) FColumns[c]->Assign(src->FColumns[c].get());
    // Pairs by the matrices' own row lists, which a replaced matrix may have in another number.
    int rows = std::min(src->FMatrix->Count(), FMatrix->Count());
    for (int r = 0; r < rows; ++r) {
        const TVXCellList& from = src->FMatrix->RowList(r);
        TVXCellList& to = FMatrix->RowList(r);
        int n = static_cast<int>(std::min(from.size(), to.size()));
        for (int c = 0; c < n; ++c) to[c]->Assign(from[c].get());
    }
}

}  // namespace vx
