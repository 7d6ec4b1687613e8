// The scheme that opens a source's name ("postgresql:", "memory:"), which the drivers and the
// registry both look at.
#include <cctype>

#include "vxgrid/sources/Drivers.h"

namespace vx {

std::string SourceScheme(const std::string& Source) {
    std::size_t i = 0;
    while (i < Source.size() && (std::isalnum(static_cast<unsigned char>(Source[i])) || Source[i] == '+' ||
                                 Source[i] == '-' || Source[i] == '.'))
        ++i;
    if (i < 2 || i >= Source.size() || Source[i] != ':' || !std::isalpha(static_cast<unsigned char>(Source[0])))
        return "";
    std::string scheme = Source.substr(0, i);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace vx
