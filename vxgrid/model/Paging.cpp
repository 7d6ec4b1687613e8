#include "vxgrid/model/Paging.h"

#include <algorithm>
#include <climits>

namespace vx {

int PagesOf(long long Total, long long RowsPerPage) {
    if (Total <= 0) return 0;
    if (RowsPerPage <= 0) return 1;
    const long long pages = Total / RowsPerPage + (Total % RowsPerPage > 0 ? 1 : 0);
    return static_cast<int>(std::min<long long>(pages, INT_MAX));
}

int PageInRange(long long Page, long long Total, long long RowsPerPage) {
    const long long last = std::max(PagesOf(Total, RowsPerPage), 1);
    return static_cast<int>(std::clamp(Page, 1LL, last));
}

}  // namespace vx
