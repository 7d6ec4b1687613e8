// A cell: construction with its defaults, its font and copying from another cell.
#include "vxgrid/model/VXField.h"

namespace vx {

// Builds a cell on the header's defaults and copies fonts by content, so cells never share one.
TVXField::TVXField(TVXHTMLGrid* Grid) : FGrid(Grid) {}

TVXField::~TVXField() = default;

void TVXField::SetFont(const TFont* Value) {
    FFont.Assign(Value);
}

void TVXField::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXField*>(Source);
    // A null or non-cell Source goes to the base class before any field changes.
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The position hint is not copied, as it tells where the source stands.
    FHeight = src->FHeight;
    FWidth = src->FWidth;
    FColor = src->FColor;
    FFontStyle = src->FFontStyle;
    FHAlign = src->FHAlign;
    FVAlign = src->FVAlign;
    FCSS = src->FCSS;
    FHTML = src->FHTML;
    FValue = src->FValue;
    FNumericValue = src->FNumericValue;
    FDateValue = src->FDateValue;
    FBoolValue = src->FBoolValue;
    FVariantValue = src->FVariantValue;
    FFont.Assign(&src->FFont);
}

}  // namespace vx
