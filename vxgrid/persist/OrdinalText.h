// Enumeration values read back from their ordinals.
#pragma once

#include <string>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Value as the enumeration E whose last value is Last. An ordinal outside the enumeration is a
// conversion error: stored, it would reach every switch over E as a value none of them handles.
template <class E>
E OrdinalFromInt(int Value, E Last) {
    if (Value < 0 || Value > static_cast<int>(Last))
        throw EConvertError("'" + IntToStr(Value) + "' is not a valid ordinal value");
    return static_cast<E>(Value);
}

}  // namespace vx
