// The generation a page of a grid that edits by generations carries (EditLockName).
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

bool TVXHTMLGrid::UsesEditGenerations() const {
    return FCSS && FCSS->GenerationStore() && !FEditLockName.empty() && GetEditMode();
}

std::uint64_t TVXHTMLGrid::EditGeneration() {
    if (!FEditGenerationRead && UsesEditGenerations()) {
        FEditGeneration = FCSS->GenerationStore()->Current(FEditLockName);
        FEditGenerationRead = true;
    }
    return FEditGeneration;
}

}  // namespace vx
