// Late-bound automation objects: methods and indexed properties called by name with variant arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/Variant.h"

namespace vx {

// An object reached only by name, as a script host's Request and Response objects are. A name the
// object does not know, or arguments it cannot take, raise EAutomationError.
class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;
    // Calls the method Name.
    virtual TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) = 0;
    // Reads the (possibly indexed) property Name.
    virtual TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) = 0;
    // The object's default value, used when the object itself is taken as text; the base class
    // has none.
    virtual TVariant DefaultValue();
};

// True when V holds an object to call: neither empty, Null nor a nil object.
bool VarIsObject(const TVariant& V);
// True when V is empty, Null or a nil object: nothing has been handed over.
bool VarIsUnassigned(const TVariant& V);

// Obj.Name(Args...) and Obj.Name[Args...]; Obj must hold an object, else EAutomationError.
TVariant DispatchInvoke(const TVariant& Obj, const std::string& Name, const std::vector<TVariant>& Args = {});
TVariant DispatchGet(const TVariant& Obj, const std::string& Name, const std::vector<TVariant>& Args = {});

// V as text; an object gives the text of its default value.
std::string DispatchToText(const TVariant& V);

}  // namespace vx
