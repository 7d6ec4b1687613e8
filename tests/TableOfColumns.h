// The writers' tests describe a table column by column: each test column has its definition
// (Def) and per row a pair of the value written and what should come back (Cells). This builds
// the table to write from such columns; a column with fewer cells is null in the rows below.
#pragma once

#include <algorithm>
#include <vector>

#include "vxgrid/formats/ExportTable.h"

namespace vx::test {

template <class TestColumn>
fmt::Table TableOf(const std::vector<TestColumn>& Cols) {
    fmt::Table T;
    std::size_t Rows = 0;
    for (const auto& C : Cols) {
        T.Columns.push_back(C.Def);
        Rows = std::max(Rows, C.Cells.size());
    }
    T.Rows.assign(Rows, std::vector<fmt::Value>(Cols.size()));
    for (std::size_t C = 0; C < Cols.size(); ++C)
        for (std::size_t R = 0; R < Cols[C].Cells.size(); ++R) T.Rows[R][C] = Cols[C].Cells[R].first;
    return T;
}

}  // namespace vx::test
