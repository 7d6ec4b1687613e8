// Finding the requested image name in the decoded query.
#pragma once

#include <string>

namespace vx {

// Upper-cases the decoded query and returns the text after its first "FILENAME=" (later parameters
// included), cut to its last path component. False when the query has no such parameter.
bool RequestedName(const std::string& DecodedQuery, std::string& Name);

}  // namespace vx
