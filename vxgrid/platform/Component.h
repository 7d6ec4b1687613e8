// The component model: owner, name, loading state, free notification and a registry of classes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/Persistent.h"

namespace vx {

enum TOperation { opInsert, opRemove };

// A component. An owner destroys the components it owns when it is destroyed itself.
// FreeNotification links two components so that each hears, through Notification(x, opRemove),
// that the other is going away; the link is dropped on both sides when either one dies.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }

    // True between BeginLoading and EndLoading (the component is being read from a stream).
    bool Loading() const { return FLoading; }
    // Marks the component as being loaded; EndLoading clears the mark and calls Loaded().
    void BeginLoading() { FLoading = true; }
    void EndLoading();

    // Called once after the component's properties have been loaded.
    virtual void Loaded() {}

    // Asks AComponent to call our Notification(AComponent, opRemove) before it is destroyed.
    void FreeNotification(TComponent* AComponent);
    // Drops the link made by FreeNotification.
    void RemoveFreeNotification(TComponent* AComponent);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;

protected:
    // Called with opRemove when a linked component is being destroyed. The base version drops the
    // link; an override should call it and then forget its own references to AComponent.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    bool FLoading = false;
    bool FDestroying = false;
    std::vector<TComponent*> FComponents;    // owned
    std::vector<TComponent*> FFreeNotifies;  // linked both ways, not owned
};

// A registered component class: its name, palette page and a factory.
struct TComponentClassInfo {
    std::string ClassName;
    std::string Page;
    std::function<TComponent*(TComponent* AOwner)> Create;
};

// Registers component classes on a palette page, in the order given.
void RegisterComponents(const std::string& Page, const std::vector<TComponentClassInfo>& Classes);
// The registered classes in registration order.
const std::vector<TComponentClassInfo>& RegisteredComponents();
// The class registered under Name (ignoring letter case), or nullptr.
const TComponentClassInfo* FindComponentClass(const std::string& Name);
// Creates a registered class by name; nullptr when it is unknown.
TComponent* CreateComponent(const std::string& ClassName, TComponent* AOwner = nullptr);

// The package description shown with the registered classes.
void SetPackageDescription(const std::string& Description);
const std::string& PackageDescription();

}  // namespace vx
