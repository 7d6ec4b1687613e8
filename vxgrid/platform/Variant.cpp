// Variant construction and conversions between the variant's value kinds.
#include "vxgrid/platform/Variant.h"

#include <cmath>
#include <limits>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Never returns: it throws EVariantError naming both kinds, which lets the default branches of the
// value-returning conversions end here without a return. Null reaches it from each conversion in
// this file.
[[noreturn]] void CannotConvert(TVarType From, TVarType To) {
    throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(From) + ") into type (" +
                        VarTypeName(To) + ")");
}

// Rounds to the nearest integer, halves to even, as the platform's variant conversion does.
long long RoundToInteger(double V, TVarType From) {
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(V);
    // The bounds are -2^63 and 2^63. The lower one fits a long long and is let through, the upper
    // one is one too many, hence >=. NaN and the infinities are caught by isfinite; casting any of
    // these values would be undefined behaviour.
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        throw EVariantError(std::string("Overflow while converting variant of type (") + VarTypeName(From) +
                            ") into type (Integer)");
    return static_cast<long long>(r);
}

// A float and a date are the same number; they differ only in how text is read and in the type
// an error names.
template <class Value>
double RealOf(TVarType Type, const Value& V, double (*ParseText)(const std::string&), TVarType Target) {
    // ParseText is called for the string kind alone, and Target serves only the error text. Null
    // and dispatch values end in the default branch.
    switch (Type) {
        case varEmpty:
            return 0.0;
        case varString:
            return ParseText(std::get<std::string>(V));
        case varInteger:
            return static_cast<double>(std::get<long long>(V));
        case varDouble:
        case varDate:
            return std::get<double>(V);
        case varBoolean:
            return std::get<bool>(V) ? 1.0 : 0.0;
        default:
            CannotConvert(Type, Target);
    }
}

}  // namespace

// The kind is varDispatch even when Obj is a null pointer, so such a variant is not empty.
TVariant::TVariant(std::shared_ptr<IDispatchObject> Obj) : FType(varDispatch), FValue(std::move(Obj)) {}

// The value stays std::monostate, exactly as in an empty variant; FType alone tells the two apart.
TVariant TVariant::Null() {
    TVariant v;
    v.FType = varNull;
    return v;
}

// The constructor stores the number as a double; changing only the kind keeps std::get<double>
// right for varDate.
TVariant TVariant::FromDate(TDateTime D) {
    TVariant v(D);
    v.FType = varDate;
    return v;
}

std::string TVariant::AsString() const {
    switch (FType) {
        case varEmpty:
            return "";
        case varString:
            return std::get<std::string>(FValue);
        case varInteger:
            return IntToStr(std::get<long long>(FValue));
        case varDouble:
            return FloatToStr(std::get<double>(FValue));
        case varBoolean:
            return BoolToStr(std::get<bool>(FValue));
        case varDate:
            return DateTimeToStr(std::get<double>(FValue));
        default:
            CannotConvert(FType, varString);
    }
}

long long TVariant::AsInteger() const {
    switch (FType) {
        case varEmpty:
            return 0;
        case varString: {
            const std::string& s = std::get<std::string>(FValue);
            long long n;
            // Whole-number text is read as an integer first because a double cannot hold every
            // integer beyond 2^53. "2.5" takes the second path and becomes 2.
            try {
                n = StrToInt64(s);
            } catch (const EConvertError&) {
                // Number text with decimals or an exponent: read it as a float and round it.
                double d;
                // Text that is no number either way raises the original integer error again.
                if (!TryStrToFloat(s, d)) throw;
                n = RoundToInteger(d, varString);
            }
            return n;
        }
        case varInteger:
            return std::get<long long>(FValue);
        case varDouble:
        case varDate:
            return RoundToInteger(std::get<double>(FValue), FType);
        case varBoolean:
            return std::get<bool>(FValue) ? 1 : 0;
        default:
            CannotConvert(FType, varInteger);
    }
}

double TVariant::AsFloat() const {
    return RealOf(FType, FValue, StrToFloat, varDouble);
}

bool TVariant::AsBoolean() const {
    switch (FType) {
        case varEmpty:
            return false;
        case varString:
            return StrToBool(std::get<std::string>(FValue));
        case varInteger:
            return std::get<long long>(FValue) != 0;
        case varDouble:
        case varDate:
            // No rounding takes place, so 0.4 is true although AsInteger makes it 0.
            return std::get<double>(FValue) != 0.0;
        case varBoolean:
            return std::get<bool>(FValue);
        default:
            CannotConvert(FType, varBoolean);
    }
}

TDateTime TVariant::AsDateTime() const {
    return RealOf(FType, FValue, StrToDateTime, varDate);
}

std::shared_ptr<IDispatchObject> TVariant::AsDispatch() const {
    // Empty yields a null pointer, while Null raises an error like any other kind that is not
    // dispatch.
    if (FType == varEmpty) return nullptr;
    if (FType == varDispatch) return std::get<std::shared_ptr<IDispatchObject>>(FValue);
    CannotConvert(FType, varDispatch);
}

// Equal when of the same kind with the same value (dispatch: the same object); no conversion.
bool TVariant::operator==(const TVariant& Other) const {
    // The kinds must be compared too: Empty and Null hold the same monostate, and a float and a
    // date can hold the same double. Integer 1 and float 1.0 therefore differ, while two Nulls are
    // equal.
    return FType == Other.FType && FValue == Other.FValue;
}

const char* VarTypeName(TVarType T) {
    switch (T) {
        case varEmpty:
            return "Empty";
        case varNull:
            return "Null";
        case varString:
            return "String";
        case varInteger:
            return "Integer";
        case varDouble:
            return "Double";
        case varBoolean:
            return "Boolean";
        case varDate:
            return "Date";
        case varDispatch:
            return "Dispatch";
    }
    // Reached only when T is none of the listed enumerators.
    return "Unknown";
}

}  // namespace vx
