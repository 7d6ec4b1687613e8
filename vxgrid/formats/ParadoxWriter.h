// The Paradox 7 table writer: an unkeyed .db table in Windows-1252, with a .mb blob file beside
// it when a memo, a long text or a long byte value needs one (NeedsCompanion).
#pragma once

#include <memory>

#include "vxgrid/formats/ExportTable.h"

namespace vx::fmt {

std::unique_ptr<TableWriter> MakeParadoxWriter();

}  // namespace vx::fmt
