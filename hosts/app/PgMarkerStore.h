// The edit markers of every web server of one PostgreSQL source, kept in a table of that
// database, so that an edit page made by one server is refused by all of them after a record
// was added or deleted through any of them.
#pragma once

#include <memory>
#include <string>

#include "vxgrid/model/EditMarkerStore.h"

namespace vx::host {

// The markers' table; the hosts create it when it is missing.
inline constexpr const char* kMarkerTable = "vxgrid_edit_markers";

// A store on the database ConnInfo names (nullptr in a build without PostgreSQL). Each
// operation runs on the calling thread's connection.
std::shared_ptr<TEditMarkerStore> MakePgMarkerStore(const std::string& ConnInfo);

}  // namespace vx::host
