// The replacement routine: this program's own copy, so that it links nothing else.
#include "picserve/StringReplace.h"

#include "picserve/UpperCase.h"

namespace vx {

std::string StringReplace(const std::string& S, const std::string& OldPattern,
                          const std::string& NewPattern, TReplaceFlags Flags) {
  if (OldPattern.empty()) return S;
  // Upper-casing is byte for byte, so positions in the copies are positions in S.
  const bool IgnoreCase = (Flags & rfIgnoreCase) != 0;
  const std::string Text = IgnoreCase ? AnsiUpperCase(S) : S;
  const std::string Pattern = IgnoreCase ? AnsiUpperCase(OldPattern) : OldPattern;

  std::string Result;
  std::string::size_type From = 0;
  while (true) {
    const std::string::size_type At = Text.find(Pattern, From);
    if (At == std::string::npos) break;
    Result.append(S, From, At - From);
    Result += NewPattern;
    From = At + Pattern.size();
    if ((Flags & rfReplaceAll) == 0) break;
  }
  Result.append(S, From, std::string::npos);
  return Result;
}

}  // namespace vx
