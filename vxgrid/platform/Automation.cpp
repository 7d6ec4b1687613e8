// Calls on late-bound automation objects and the conversion of their results to text.
#include "vxgrid/platform/Automation.h"

#include "vxgrid/platform/Exceptions.h"

namespace vx {

TVariant IDispatchObject::DefaultValue() {
    throw EAutomationError("Object has no default value");
}

bool VarIsObject(const TVariant& V) {
    return V.VarType() == varDispatch && V.AsDispatch() != nullptr;
}

bool VarIsUnassigned(const TVariant& V) {
    return V.IsClear() || (V.VarType() == varDispatch && V.AsDispatch() == nullptr);
}

static IDispatchObject& Target(const TVariant& Obj, const std::string& Name) {
    if (!VarIsObject(Obj)) throw EAutomationError("Cannot call \"" + Name + "\": the variant holds no object");
    return *Obj.AsDispatch();
}

TVariant DispatchInvoke(const TVariant& Obj, const std::string& Name, const std::vector<TVariant>& Args) {
    return Target(Obj, Name).Invoke(Name, Args);
}

TVariant DispatchGet(const TVariant& Obj, const std::string& Name, const std::vector<TVariant>& Args) {
    return Target(Obj, Name).GetProperty(Name, Args);
}

std::string DispatchToText(const TVariant& V) {
    // An object's default value may be an object again (a collection's default item); a short
    // chain is followed, a loop is refused.
    TVariant value = V;
    for (int depth = 0; value.VarType() == varDispatch; ++depth) {
        if (depth == 8 || !VarIsObject(value)) throw EAutomationError("Object has no text value");
        value = value.AsDispatch()->DefaultValue();
    }
    return value.AsString();
}

}  // namespace vx
