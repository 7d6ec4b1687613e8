// TVXMatrix: the two-dimensional store of the grid's cells, one list of cells per row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/model/VXField.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Persistent.h"

namespace vx {

class TVXHTMLGrid;

// The cells of one matrix row, in column order; the list owns its cells.
using TVXCellList = std::vector<std::unique_ptr<TVXField>>;

// The matrix. Ownership:
//  1. Each row list owns its cells.
//  2. Row lists are held by shared pointer, because Assign makes two matrices hold the same row
//     lists; a row list (and its cells) is released when the last matrix drops it, so Clear,
//     the destructor and Assign never release a cell that another matrix still shows.
//  3. SetMatrix hands the replaced cell back to the caller instead of dropping it.
class TVXMatrix : public TPersistent {
public:
    explicit TVXMatrix(TVXHTMLGrid* Grid);
    ~TVXMatrix() override;
    TVXMatrix(const TVXMatrix&) = delete;
    TVXMatrix& operator=(const TVXMatrix&) = delete;

    std::string ClassName() const override { return "TVXMatrix"; }
    // Shares the source's row lists (this matrix's own are dropped) and copies its counts and grid.
    void Assign(const TPersistent* Source) override;

    // The grid whose cells it holds; new cells are bound to it.
    TVXHTMLGrid* Grid() const { return FGrid; }
    // The row and column counts given to the last BuildMatrix (or copied by Assign); start at 0.
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }

    // Entry ACol of row list ARow; EListError outside the lists.
    TVXField* GetMatrix(int ARow, int ACol) const;
    // Puts Field (not nil) at ARow, ACol and hands the replaced cell back; EListError outside.
    std::unique_ptr<TVXField> SetMatrix(int ARow, int ACol, std::unique_ptr<TVXField> Field);
    // Stores the counts and appends Rows new row lists of Cols default cells after the existing ones.
    void BuildMatrix(int Rows, int Cols);
    // Drops every row list (see the ownership note above).
    void Clear();
    // Row and column of the cell (by identity), or (-1, -1).
    TPoint IndexOf(const TVXField* Field) const;

    // The row lists themselves, for the grid that keeps them in step with its rows and columns.
    int Count() const { return static_cast<int>(FRows.size()); }
    // Row list ARow; EListError outside.
    TVXCellList& RowList(int ARow);
    const TVXCellList& RowList(int ARow) const;
    // A new row list of Cols default cells bound to the grid.
    std::unique_ptr<TVXCellList> NewRowList(int Cols) const;
    void AddRowList(std::shared_ptr<TVXCellList> List);
    // Index may equal Count (append); EListError otherwise outside.
    void InsertRowList(int Index, std::shared_ptr<TVXCellList> List);
    // Drops row list Index; EListError outside.
    void DeleteRowList(int Index);
    // Takes row list From out and puts it back at index To; EListError outside.
    void MoveRowList(int From, int To);
    // Whether ARow is a row of the matrix whose row list is its own there: it stands at no earlier
    // index. MayStandTwice false says that no row list stands twice, which spares the search.
    bool RowListAtOwnPlace(int ARow, bool MayStandTwice = true) const;

    // ---- sorting (vxgrid/ops) ----
    // Puts the first Order.size() row lists in the order given: new row list i is old row list
    // Order[i]. Order must be a permutation of 0 .. Order.size() - 1, at most Count() long.
    void ReorderRowLists(const std::vector<int>& Order);

private:
    void CheckRow(int ARow) const;

    std::vector<std::shared_ptr<TVXCellList>> FRows;
    int FRowCount = 0;
    int FColCount = 0;
    TVXHTMLGrid* FGrid;
};

}  // namespace vx
