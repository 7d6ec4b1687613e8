// The grid's filter texts, by column (FilterRow).
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

// Setting an empty text erases the column's entry, and a column without an entry reads as empty.
const std::string& TVXHTMLGrid::FilterText(int ACol) const {
    // Static, since the caller gets a reference to it.
    static const std::string none;
    const auto it = FFilterTexts.find(ACol);
    return it == FFilterTexts.end() ? none : it->second;
}

void TVXHTMLGrid::SetFilterText(int ACol, const std::string& Value) {
    if (Value.empty())
        FFilterTexts.erase(ACol);
    else
        FFilterTexts[ACol] = Value;
}

void TVXHTMLGrid::ClearFilters() {
    FFilterTexts.clear();
    // Held outside the per-column map, so cleared separately.
    FSearchText.clear();
}

}  // namespace vx
