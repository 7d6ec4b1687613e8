// Data rows written straight into the page: what the cells of one page share is worked out once.
#pragma once

#include <vector>

#include "vxgrid/model/VXCSS.h"

namespace vx {

class TVXHTMLGrid;

// Kept for one rendering of the rows of a grid that sets no event that sees or changes a cell's
// or a row's markup (Applies): rows and cells then append their markup to the page itself, and
// what every cell of a column would compute again is kept here:
//  - the class each column's cells composed to last (a cell with another look composes its own);
//  - whether any row list stands twice in the matrix, found once instead of searched per row.
// The markup is the same as GetHTML gives; only the work is shared.
class PageCells {
public:
    explicit PageCells(const TVXHTMLGrid& Grid);
    PageCells(const PageCells&) = delete;
    PageCells& operator=(const PageCells&) = delete;

    static bool Applies(const TVXHTMLGrid& Grid);
    // Whether the cells of matrix row ARow stand at their own place: its row list stands nowhere
    // earlier in the matrix.
    bool Placed(int ARow) const;
    // The class memo of column ACol's cells.
    TVXCSS::ClassMemo* ClassOf(int ACol);

private:
    const TVXHTMLGrid& FGrid;
    bool FAnyShared = false;
    std::vector<TVXCSS::ClassMemo> FClasses;
};

}  // namespace vx
