// How the cells of a column compare when rows are sorted by it (private to vxgrid/ops).
#pragma once

#include <cmath>

#include "vxgrid/model/CellText.h"
#include "vxgrid/platform/FieldType.h"

namespace vx {

// Which value of a cell a column compares: NumericValue, DateValue or the Value text.
enum class TVXCompareClass { Numeric, Date, Text };

// ftLargeint and ftBoolean compare as text, although sums count ftLargeint as a number.
inline TVXCompareClass CompareClassOf(TFieldType DataType) {
    if (celltext::IsNumericType(DataType)) return TVXCompareClass::Numeric;
    if (celltext::IsDateType(DataType)) return TVXCompareClass::Date;
    return TVXCompareClass::Text;
}

// -1, 0 or 1. A NaN (a value a host may store) equals another NaN and sorts before every number;
// without that rule a NaN compares "less" both ways, and an exchange sort that meets it in
// descending order never ends.
inline int CompareNumbers(double A, double B) {
    const bool nanA = std::isnan(A);
    const bool nanB = std::isnan(B);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    if (A == B) return 0;
    return A > B ? 1 : -1;
}

}  // namespace vx
