#include "vxgrid/model/Paging.h"

#include <algorithm>
#include <climits>
#include <set>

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

std::vector<int> PageChoices(int Pages, int Current, int Max) {
    std::vector<int> pages;
    if (Max <= 0 || Pages <= Max) {
        for (int i = 1; i <= Pages; ++i) pages.push_back(i);
        return pages;
    }
    Max = std::max(Max, 3);
    std::set<int> chosen{1, Pages};
    if (Current >= 1 && Current <= Pages) {
        // About a fifth of the list for the neighbourhood of the current page.
        const std::size_t nearby = chosen.size() + 1 + static_cast<std::size_t>(Max / 5);
        chosen.insert(Current);
        for (int d = 1; chosen.size() < nearby && (Current - d >= 1 || Current + d <= Pages); ++d) {
            if (Current - d >= 1) chosen.insert(Current - d);
            if (Current + d <= Pages && chosen.size() < nearby) chosen.insert(Current + d);
        }
    }
    // The rest of the budget spread evenly over the whole range; a page already chosen is not
    // listed twice, so the list may come out a little shorter than Max.
    const long long spread = Max - static_cast<long long>(chosen.size());
    for (long long i = 1; i <= spread; ++i) chosen.insert(static_cast<int>(1 + (Pages - 1LL) * i / (spread + 1)));
    return {chosen.begin(), chosen.end()};
}

}  // namespace vx
