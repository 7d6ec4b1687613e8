// Data rows written straight into the page: what the cells of one page share is worked out once.
#pragma once

#include <string>
#include <vector>

#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXTypes.h"

namespace vx {

class TVXHTMLGrid;

// What a data cell's opening tag says besides its class: sizes (-1 = none), background as
// 0x00RRGGBB (-1 = none) and alignment.
struct CellOpening {
    int Width;
    int Height;
    int RGB;
    HAlignment HAlign;
    VAlignment VAlign;
    bool operator==(const CellOpening&) const = default;
};

// The opening tag of a data cell, "<TD ...>", appended to Out.
void AppendCellOpening(std::string& Out, const CellOpening& Look, const std::string& Class);

// Kept for one rendering of the rows of a grid that sets no event that sees or changes a cell's
// or a row's markup (Applies): rows and cells then append their markup to the page itself, and
// what every cell of a column would compute again is kept here:
//  - the class each column's cells composed to last (a cell with another look composes its own);
//  - the opening tags each column's cells had last (two, for rows of alternating colours);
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
    // The opening tag of a cell of column ACol with this look and class (AppendCellOpening's text).
    const std::string& Opening(int ACol, const CellOpening& Look, const std::string& Class);

private:
    struct KeptOpening {
        CellOpening Look{-1, -1, -1, alLeft, alMiddle};
        std::string Class;
        std::string Text;  // empty: nothing kept
    };
    struct ColumnWork {
        TVXCSS::ClassMemo Class;
        KeptOpening Openings[2];
        int Older = 0;  // the slot a new opening replaces
    };
    const TVXHTMLGrid& FGrid;
    bool FAnyShared = false;
    std::vector<ColumnWork> FColumns;
    KeptOpening FSpare;  // for a column the page did not have when it began
};

}  // namespace vx
