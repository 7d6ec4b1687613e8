// Comparing two rows of the grid by one column: numbers, dates or locale-aware text.
#include "vxgrid/model/VXHTMLGridClass.h"

#include "vxgrid/ops/SortCompare.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

int TVXHTMLGrid::CompareValues(int ACol, int ARow1, int ARow2) {
    const TVXCompareClass kind = CompareClassOf(GetColumns(ACol)->DataType());
    const TVXField* a = GetCells(ARow1, ACol);
    const TVXField* b = GetCells(ARow2, ACol);
    switch (kind) {
        case TVXCompareClass::Numeric:
            return CompareNumbers(a->NumericValue(), b->NumericValue());
        case TVXCompareClass::Date:
            return CompareNumbers(a->DateValue(), b->DateValue());
        case TVXCompareClass::Text:
            break;
    }
    return AnsiCompareStr(a->Value(), b->Value());
}

}  // namespace vx
