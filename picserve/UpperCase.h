// Upper-casing of 8-bit Windows-1252 text, accented letters included.
#pragma once

#include <string>

namespace vx {

std::string AnsiUpperCase(const std::string& S);

}  // namespace vx
