// The variant: an empty, null, string, integer, float, Boolean, date or object value with conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "vxgrid/platform/DateTime.h"

namespace vx {

class IDispatchObject;  // a late-bound automation object (see Automation.h)

enum TVarType { varEmpty, varNull, varString, varInteger, varDouble, varBoolean, varDate, varDispatch };

class TVariant {
public:
    TVariant() = default;  // empty (unassigned)
    TVariant(const std::string& S) : FType(varString), FValue(S) {}
    TVariant(std::string&& S) : FType(varString), FValue(std::move(S)) {}
    TVariant(const char* S) : FType(varString), FValue(std::string(S)) {}
    TVariant(int V) : FType(varInteger), FValue(static_cast<long long>(V)) {}
    TVariant(long long V) : FType(varInteger), FValue(V) {}
    TVariant(double V) : FType(varDouble), FValue(V) {}
    TVariant(bool V) : FType(varBoolean), FValue(V) {}
    TVariant(std::shared_ptr<IDispatchObject> Obj);
    static TVariant Null();
    static TVariant FromDate(TDateTime D);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    // Null or empty.
    bool IsClear() const { return FType == varEmpty || FType == varNull; }

    // Conversions. Empty converts to "", 0, false, 0.0; Null to text raises EVariantError
    // "Could not convert variant of type (Null) into type (String)" (likewise for the others).
    // Text to number, Boolean or date uses the platform's readers (EConvertError on bad text).
    // Floats become integers rounded half to even; True becomes 1.
    std::string AsString() const;
    long long AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    std::shared_ptr<IDispatchObject> AsDispatch() const;

    bool operator==(const TVariant& Other) const;

private:
    TVarType FType = varEmpty;
    std::variant<std::monostate, std::string, long long, double, bool, std::shared_ptr<IDispatchObject>> FValue;
};

// Name of a variant type as error messages write it ("String", "Null", "Integer" ...).
const char* VarTypeName(TVarType T);

}  // namespace vx
