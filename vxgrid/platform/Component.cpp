// Component ownership, free-notification links and the registry of component classes.
#include "vxgrid/platform/Component.h"

#include <algorithm>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

void RemoveFrom(std::vector<TComponent*>& List, TComponent* C) {
    List.erase(std::remove(List.begin(), List.end(), C), List.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

// Tear-down order:
//   1. every linked component hears Notification(this, opRemove), after the link is gone on
//      both sides, so it can neither call back into us nor notify us later;
//   2. the owned components are destroyed, newest first;
//   3. we leave our owner's list.
// The derived parts are already destroyed here, so Notification calls on us reach this base.
TComponent::~TComponent() {
    FDestroying = true;
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        RemoveFrom(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        FComponents.pop_back();
        child->FOwner = nullptr;
        delete child;
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::EndLoading() {
    FLoading = false;
    Loaded();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    RemoveFrom(FFreeNotifies, AComponent);
    RemoveFrom(AComponent->FFreeNotifies, this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError::OutOfBounds(Index);
    return FComponents[Index];
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    AComponent->FOwner = this;
    FComponents.push_back(AComponent);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    RemoveFrom(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

// ---- Registry ---------------------------------------------------------------------------------

namespace {

std::vector<TComponentClassInfo>& Registry() {
    static std::vector<TComponentClassInfo> classes;
    return classes;
}

std::string& Description() {
    static std::string text;
    return text;
}

}  // namespace

void RegisterComponents(const std::string& Page, const std::vector<TComponentClassInfo>& Classes) {
    for (TComponentClassInfo info : Classes) {
        info.Page = Page;
        // Registering a class again replaces the earlier entry instead of listing it twice.
        auto& reg = Registry();
        auto it = std::find_if(reg.begin(), reg.end(),
                               [&](const TComponentClassInfo& r) { return SameText(r.ClassName, info.ClassName); });
        if (it != reg.end())
            *it = std::move(info);
        else
            reg.push_back(std::move(info));
    }
}

const std::vector<TComponentClassInfo>& RegisteredComponents() {
    return Registry();
}

const TComponentClassInfo* FindComponentClass(const std::string& Name) {
    for (const auto& info : Registry())
        if (SameText(info.ClassName, Name)) return &info;
    return nullptr;
}

TComponent* CreateComponent(const std::string& ClassName, TComponent* AOwner) {
    const TComponentClassInfo* info = FindComponentClass(ClassName);
    if (!info || !info->Create) return nullptr;
    return info->Create(AOwner);
}

void SetPackageDescription(const std::string& Description_) {
    Description() = Description_;
}

const std::string& PackageDescription() {
    return Description();
}

}  // namespace vx
