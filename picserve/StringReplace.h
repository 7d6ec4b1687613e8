// The replacement routine: this program's own copy, so that it links nothing else.
#pragma once

#include <string>

namespace vx {

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;

// Scans S from the left and replaces OldPattern by NewPattern, once or (rfReplaceAll) everywhere;
// rfIgnoreCase searches upper-cased copies. An empty OldPattern never matches.
std::string StringReplace(const std::string& S, const std::string& OldPattern,
                          const std::string& NewPattern, TReplaceFlags Flags);

}  // namespace vx
