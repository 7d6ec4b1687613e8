// Finding the requested image name in the decoded query.
#include "picserve/RequestedName.h"

#include "vxgrid/platform/SysUtils.h"

namespace vx {

bool RequestedName(const std::string& DecodedQuery, std::string& Name) {
    static const std::string Parameter = "FILENAME=";
    const std::string Text = AnsiUpperCase(DecodedQuery);
    const std::string::size_type At = Text.find(Parameter);
    if (At == std::string::npos) return false;
    const std::string Raw = Text.substr(At + Parameter.size());
    // Only the last component counts, so a name never leaves the image directory.
    const std::string::size_type Sep = Raw.find_last_of("\\/:");
    Name = Sep == std::string::npos ? Raw : Raw.substr(Sep + 1);
    return true;
}

}  // namespace vx
