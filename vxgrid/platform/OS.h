// Operating-system services the request layer needs: environment, standard input, module name, GUIDs.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

// The value of the process environment variable Name; "" when it is not set.
std::string GetEnvVar(const std::string& Name);

// Reads exactly Count bytes from standard input, in blocks. A body that ends early, or a read
// that fails, raises EInOutError; standard input itself stays open.
std::string ReadStandardInput(std::size_t Count);

// Full path of the shared object (or program) that holds this library's code, at most 999
// characters; "" when the system cannot tell.
std::string LibraryFileName();
// Full path of the shared object (or program) mapped at Address; "" when the system cannot tell.
// The path stays right after the working directory changes.
std::string ModuleFileNameAt(const void* Address);

// A new random (version 4) identifier in the registry form:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal digits.
std::string CreateGUIDString();

// True when S has the form of an identifier without its braces: 36 characters, hexadecimal
// digits (either case) in groups of 8, 4, 4, 4 and 12 separated by "-".
bool IsGUIDText(const std::string& S);

}  // namespace vx
