// The temporary directory and new, uniquely named files in it.
#pragma once

#include <string>

namespace vx {

// $TMPDIR when it is set and not empty, else "/tmp"; always ending in "/".
std::string TempDirectory();

// Creates a new, empty file named Prefix + six random characters + ".tmp" in Directory (with or
// without a trailing "/") and returns its full name; "" when no file can be created there. The
// create is exclusive, so an existing file is never taken over. The caller deletes the file.
std::string CreateTempFile(const std::string& Directory, const std::string& Prefix);

}  // namespace vx
