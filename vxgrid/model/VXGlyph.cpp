// The sort-button pair of a column caption: construction and copying.
#include "vxgrid/model/VXGlyph.h"

namespace vx {

// Starts a button pair with the header's default images, bound to one grid and column, and lets
// Assign overwrite its look.
TVXGlyph::TVXGlyph(TVXHTMLGrid* Grid, TVXColumn* Column) : FGrid(Grid), FColumn(Column) {}

void TVXGlyph::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXGlyph*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The URLs also carry the sort mark: a column sorted ascending passes on GAscA.gif.
    FURLASC = src->FURLASC;
    FURLDSC = src->FURLDSC;
    FWidthASC = src->FWidthASC;
    FWidthDSC = src->FWidthDSC;
    FHeightASC = src->FHeightASC;
    FHeightDSC = src->FHeightDSC;
    FBorderASC = src->FBorderASC;
    FBorderDSC = src->FBorderDSC;
    FAlignASC = src->FAlignASC;
    FAlignDSC = src->FAlignDSC;
    FHTML = src->FHTML;
}

}  // namespace vx
