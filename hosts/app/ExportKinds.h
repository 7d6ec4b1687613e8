// Content type and file extension of each download format.
#pragma once

#include <string>

#include "vxgrid/model/VXTypes.h"

namespace vx::host {

struct ExportKind {
    const char* ContentType;
    const char* Extension;
};

ExportKind ExportKindOf(TExportType Type);

// A download's file name made safe for a quoted header parameter: no quotes, no control
// characters, no path separators.
std::string SafeFileName(const std::string& Name);

}  // namespace vx::host
