// ApplySettings: what every read ends with, so that freshly read columns and rows follow the
// grid's switches, sort order and extra rows.
#include <algorithm>

#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

// In this order:
//  1. The display switches go through their setters again: the request may have stored them
//     directly, and the columns just made must follow them.
//  2. Fixed columns cannot be hidden by the column selection.
//  3. The sort column's order is set again through the column's setter, which sorts; with
//     several keys (MultiColumnSort) the grid sorts by all of them.
//  4. At most one extra row: the sum, else the average, else the record being added.
//  5. Boolean columns are centred, whatever alignment they had.
void TVXHTMLGrid::ApplySettings() {
    SetShowGlyphs(FShowGlyphs);
    SetShowSelectors(FShowSelectors);
    SetShowBlobs(FShowBlobs);
    SetShowMemos(FShowMemos);

    for (int c = 0; c < std::min(FFixedCols, ColCount()); ++c) Columns(c)->SetSelectable(false);

    // Several sort keys sort by all of them at once; one key sorts as without MultiColumnSort.
    const std::vector<int> keys = SortKeyColumns();
    if (keys.size() > 1) {
        // Each key shows its direction's "A" image, as the setter shows a single sort column's.
        for (const int c : keys) {
            const bool asc = Columns(c)->SortOrder() == soAscending;
            Columns(c)->Glyph()->SetURLASC(asc ? "GAscA.gif" : "GAsc.gif");
            Columns(c)->Glyph()->SetURLDSC(asc ? "GDesc.gif" : "GDescA.gif");
        }
        SortByKeys(keys);
    } else if (!keys.empty())
        Columns(keys.front())->SetSortOrder(Columns(keys.front())->SortOrder());

    if (FDoMadeSum)
        CalcSum();
    else if (FDoMadeSA)
        CalcSA();
    else if (FAddingRecord)
        AddNew();

    for (int c = 0; c < ColCount(); ++c) {
        TVXColumn* column = Columns(c);
        if (column->DataType() != ftBoolean) continue;
        column->SetHAlign(alCenter);
        column->SetVAlign(alMiddle);
    }
}

}  // namespace vx
