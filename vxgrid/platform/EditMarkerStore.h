// Where the edit lock keeps its markers: one marker per open edit page, named by the module
// and the page identifier (vxgrid/grid/EditLock.cpp). The grids use a directory of marker files
// unless the host gives them another store (a table in a database shared by several machines).
#pragma once

#include <string>

namespace vx {

class TEditMarkerStore {
public:
    virtual ~TEditMarkerStore() = default;
    // Whether the marker of page Guid of Module exists.
    virtual bool Has(const std::string& Module, const std::string& Guid) = 0;
    // Creates the marker (an existing one stays); raises when it cannot be stored.
    virtual void Put(const std::string& Module, const std::string& Guid) = 0;
    // Removes every marker of Module; a marker that cannot go stays, the others still go.
    virtual void RemoveModule(const std::string& Module) = 0;
};

}  // namespace vx
