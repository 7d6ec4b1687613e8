// The grid's one paging rule, used by the page count, the toolbar and both readers, so that the
// last page is the same page wherever it is asked for.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

namespace vx {

// A record number or count worked out in long long (page times rows per page), held to the
// range of the int that the dataset and the grid's RecNo take.
inline int ClampToInt(long long V) {
    return static_cast<int>(std::clamp<long long>(V, INT_MIN, INT_MAX));
}

// Pages of Total records at RowsPerPage a page, the last one possibly partial. RowsPerPage 0 or
// less means every record on one page; no records make no pages.
int PagesOf(long long Total, long long RowsPerPage);

// The page a reader shows when Page is asked for: below 1 shows page 1, a page past the last
// shows the last, and with no records the grid stays on page 1.
int PageInRange(long long Page, long long Total, long long RowsPerPage);

// The pages a page box lists, ascending. With Max 0 or less, or no more than Max pages, every page
// from 1 to Pages. Otherwise at most Max of them (values of Max below 3 count as 3): the first
// and the last page, the pages around Current, and pages evenly spaced between, so the list stays
// the same size however many pages there are.
std::vector<int> PageChoices(int Pages, int Current, int Max);

}  // namespace vx
