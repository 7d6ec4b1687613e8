// Component ownership, free notification in both directions, loading and the class registry.
#include "vxgrid/platform/Component.h"

#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Remembers a reference to another component and forgets it when told of its removal; logs
// its own destruction so ownership can be checked (the sanitizer build catches any access to a
// component after its end).
class TProbe : public TComponent {
public:
    TProbe(TComponent* AOwner, std::vector<std::string>* Log, std::string Name) : TComponent(AOwner), FLog(Log) {
        SetName(std::move(Name));
    }
    ~TProbe() override {
        if (FLog) FLog->push_back("~" + Name());
    }
    void Refer(TComponent* C) {
        Ref = C;
        if (C) C->FreeNotification(this);
    }
    void Loaded() override { ++LoadedCalls; }

    TComponent* Ref = nullptr;
    int Removals = 0;
    int LoadedCalls = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) {
            ++Removals;
            if (AComponent == Ref) Ref = nullptr;
        }
    }

private:
    std::vector<std::string>* FLog;
};

TEST(ComponentTest, OwnerDestroysWhatItOwns) {
    std::vector<std::string> log;
    auto* form = new TProbe(nullptr, &log, "form");
    auto* a = new TProbe(form, &log, "a");
    auto* b = new TProbe(form, &log, "b");
    new TProbe(a, &log, "a1");
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->Components(1), b);
    EXPECT_EQ(a->Owner(), form);
    EXPECT_THROW(form->Components(2), EListError);

    delete b;  // leaves its owner's list
    EXPECT_EQ(form->ComponentCount(), 1);
    delete form;
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "~form", "~a", "~a1"}));
}

TEST(ComponentTest, FreeNotificationWorksBothWaysAndUnlinks) {
    // The grid refers to the dataset; whichever goes first, the other is told and nobody
    // touches a destroyed component.
    for (bool datasetFirst : {true, false}) {
        auto* grid = new TProbe(nullptr, nullptr, "grid");
        auto* dataset = new TProbe(nullptr, nullptr, "dataset");
        grid->Refer(dataset);
        if (datasetFirst) {
            delete dataset;
            EXPECT_EQ(grid->Ref, nullptr);
            EXPECT_EQ(grid->Removals, 1);
            delete grid;
        } else {
            delete grid;
            EXPECT_EQ(dataset->Removals, 1);
            delete dataset;
        }
    }
}

TEST(ComponentTest, LinkedSiblingsDieWithTheirOwner) {
    auto* form = new TProbe(nullptr, nullptr, "form");
    auto* css = new TProbe(form, nullptr, "css");
    auto* master = new TProbe(form, nullptr, "master");
    auto* detail = new TProbe(form, nullptr, "detail");
    master->Refer(detail);
    detail->Refer(master);
    css->Refer(master);
    master->FreeNotification(css);  // a second link request between the same pair is no new link
    delete form;                    // destroys detail, master, css in turn
}

TEST(ComponentTest, RemovedLinkIsSilent) {
    auto* a = new TProbe(nullptr, nullptr, "a");
    auto* b = new TProbe(nullptr, nullptr, "b");
    a->Refer(b);
    a->RemoveFreeNotification(b);
    delete b;
    EXPECT_EQ(a->Removals, 0);
    delete a;
}

TEST(ComponentTest, EndLoadingCallsLoadedOnce) {
    TProbe p(nullptr, nullptr, "p");
    p.BeginLoading();
    EXPECT_TRUE(p.Loading());
    p.EndLoading();
    EXPECT_FALSE(p.Loading());
    EXPECT_EQ(p.LoadedCalls, 1);
}

TEST(ComponentTest, RegistryFindsClassesByNameIgnoringCase) {
    RegisterComponents("Tests", {{"TProbeForRegistry", "", [](TComponent* Owner) -> TComponent* {
                                      return new TProbe(Owner, nullptr, "made");
                                  }}});
    const TComponentClassInfo* info = FindComponentClass("tprobeforregistry");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Page, "Tests");
    EXPECT_EQ(FindComponentClass("TNoSuchClass"), nullptr);
    EXPECT_EQ(CreateComponent("TNoSuchClass"), nullptr);

    TComponent owner;
    TComponent* made = CreateComponent("TProbeForRegistry", &owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace
}  // namespace vx
