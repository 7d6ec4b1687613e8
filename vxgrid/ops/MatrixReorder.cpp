// Putting the matrix's row lists into a new order in one step (the in-matrix sort's move).
#include "vxgrid/model/VXMatrix.h"

#include <cassert>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

// The row lists themselves (shared pointers) change places, exactly as the one-by-one moves of
// MoveRowList would: a matrix that shares row lists with this one through Assign keeps its order.
void TVXMatrix::ReorderRowLists(const std::vector<int>& Order) {
    const std::size_t n = Order.size();
    if (n > FRows.size()) throw EListError::OutOfBounds(static_cast<long long>(n) - 1);
    std::vector<std::shared_ptr<TVXCellList>> moved(n);
    for (std::size_t i = 0; i < n; ++i) {
        assert(Order[i] >= 0 && static_cast<std::size_t>(Order[i]) < n && FRows[Order[i]] && "not a permutation");
        moved[i] = std::move(FRows[Order[i]]);
    }
    for (std::size_t i = 0; i < n; ++i) FRows[i] = std::move(moved[i]);
}

}  // namespace vx
