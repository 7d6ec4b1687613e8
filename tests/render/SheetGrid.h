// A grid with its own style sheet and a given shape, the starting point of the render tests.
#pragma once

#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx::rendertest {

struct SheetGrid {
    TVXCSS css;
    TVXHTMLGrid grid;
    SheetGrid(int Rows, int Cols) {
        grid.SetCSS(&css);
        grid.SetColCount(Cols);
        grid.SetRowCount(Rows);
    }
};

}  // namespace vx::rendertest
