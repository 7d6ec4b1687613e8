// Left-to-right replacement of a pattern, optionally ignoring letter case.
#include "vxgrid/platform/StringReplace.h"

#include "vxgrid/platform/SysUtils.h"

namespace vx {

std::string StringReplace(const std::string& S, const std::string& OldPattern, const std::string& NewPattern,
                          TReplaceFlags Flags)
{
    if (OldPattern.empty() || S.empty()) return S;
    const bool ignoreCase = Flags.Contains(rfIgnoreCase);
    // Upper-casing maps byte to byte, so positions in the copies are positions in S.
    const std::string hay = ignoreCase ? AnsiUpperCase(S) : S;
    const std::string needle = ignoreCase ? AnsiUpperCase(OldPattern) : OldPattern;

    std::string out;
    std::size_t from = 0;
    while (from <= S.size()) {
        const std::size_t at = hay.find(needle, from);
        if (at == std::string::npos) break;
        out.append(S, from, at - from);
        out += NewPattern;
        from = at + OldPattern.size();
        if (!Flags.Contains(rfReplaceAll)) break;
    }
    out.append(S, from, std::string::npos);
    return out;
}

}  // namespace vx
