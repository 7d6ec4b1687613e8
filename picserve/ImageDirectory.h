// Where the images wait: the INI file beside the program, or a folder of the temporary directory.
#pragma once

#include <string>

namespace vx {

// The value of Path in [Settings] of the program's INI file, used as a prefix exactly as written;
// "vxgrid-images/" in the temporary directory when the file, the key or its value is missing.
std::string ImageDirectory();

}  // namespace vx
