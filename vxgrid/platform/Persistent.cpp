// The base assignment, which accepts no source and reports the two classes involved.
#include "vxgrid/platform/Persistent.h"

#include "vxgrid/platform/Exceptions.h"

namespace vx {

void TPersistent::Assign(const TPersistent* Source) {
    const std::string from = Source ? Source->ClassName() : std::string("nil");
    throw EAssignError("Cannot assign a " + from + " to a " + ClassName());
}

}  // namespace vx
