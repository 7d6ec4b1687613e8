// Ready-made messages of the platform's exception classes.
#include "vxgrid/platform/Exceptions.h"

namespace vx {

EListError EListError::OutOfBounds(long long index) {
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace vx
