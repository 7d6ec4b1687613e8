// The grid's component hooks: finishing a load from a form, and forgetting removed components.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"

namespace vx {

// While loading, ShowRowNumber was only stored; the row-number column is built now that every
// property is read. The sort-button toggle is offered only to a grid set up with sort buttons.
void TVXHTMLGrid::Loaded() {
    TComponent::Loaded();
    HTMLList()->Clear();
    if (FShowRowNumber) {
        FShowRowNumber = false;
        SetShowRowNumber(true);
    }
    FSortButtonsAllowed = FShowGlyphs;
}

// References are dropped directly, without their setters: the component is going away.
void TVXHTMLGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == nullptr) return;
    if (AComponent == FDataset) FDataset = nullptr;
    if (AComponent == FTextBound) FTextBound = nullptr;
    if (AComponent == FMasterGrid) FMasterGrid = nullptr;
    if (AComponent == FDetailGrid) FDetailGrid = nullptr;
    if (AComponent == FCSS) FCSS = nullptr;
}

}  // namespace vx
