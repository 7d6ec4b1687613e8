// The style-sheet and request component: construction, its plain setters and copying.
#include "vxgrid/model/VXCSS.h"

#include "vxgrid/platform/OS.h"

namespace vx {

TVXCSS::TVXCSS(TComponent* AOwner)
    : TComponent(AOwner),
      FCSS(std::make_unique<TStringList>()),
      FPostData(std::make_unique<TStringList>()),
      FModuleFileName(LibraryFileName()) {}

TVXCSS::~TVXCSS() = default;

// Replaces Target's lines (and their object slots) by Source's inside one update bracket; a nil
// Source empties Target.
static void CopyLines(TStringList& Target, const TStringList* Source) {
    Target.BeginUpdate();
    struct Close {
        TStringList& list;
        ~Close() { list.EndUpdate(); }
    } close{Target};
    if (Source)
        Target.Assign(Source);
    else
        Target.Clear();
}

void TVXCSS::SetCSS(const TStringList* Value) {
    CopyLines(*FCSS, Value);
}

void TVXCSS::SetPostData(const TStringList* Value) {
    CopyLines(*FPostData, Value);
}

void TVXCSS::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXCSS*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    if (src == this) return;
    FCSSUnits = src->FCSSUnits;
    FWordWrap = src->FWordWrap;
    FPostDataRead = src->FPostDataRead;
    FCSS->Assign(src->FCSS.get());
    FPostData->Assign(src->FPostData.get());
}

}  // namespace vx
