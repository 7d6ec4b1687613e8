// The file name a host puts into a download's Content-Disposition header.
#pragma once

#include <string>

namespace vx::host {

// Name made safe for a quoted header parameter: no quotes, backslashes, path separators or
// control characters ("grid" when nothing is left).
std::string SafeFileName(const std::string& Name);

}  // namespace vx::host
