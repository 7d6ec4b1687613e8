// Left-to-right replacement of a pattern, optionally ignoring letter case.
#include "vxgrid/platform/StringReplace.h"

#include <vector>

#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// S folded one character at a time. Folding can change a character's length ("ß" gives "ss"),
// so From[i] keeps the offset in S of the character that folded byte i came from; From has one
// more entry, S.size(), for the end.
struct TFolded {
    std::string Text;
    std::vector<std::size_t> From;

    explicit TFolded(const std::string& S) {
        Text.reserve(S.size());
        From.reserve(S.size() + 1);
        char32_t cp;
        bool valid;
        for (std::size_t i = 0; i < S.size();) {
            if (static_cast<unsigned char>(S[i]) < 0x80) {  // ASCII folds to its lower case
                const char c = S[i];
                Text += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
                From.push_back(i++);
                continue;
            }
            const std::size_t n = Utf8Decode(S, i, cp, valid);
            const std::string folded = FoldCase(S.substr(i, n));
            Text += folded;
            From.insert(From.end(), folded.size(), i);
            i += n;
        }
        From.push_back(S.size());
    }

    // Whether byte At starts a character's folded form (or is the end).
    bool Boundary(std::size_t At) const { return At == 0 || At == Text.size() || From[At] != From[At - 1]; }
};

}  // namespace

std::string StringReplace(const std::string& S, const std::string& OldPattern, const std::string& NewPattern,
                          TReplaceFlags Flags) {
    if (OldPattern.empty() || S.empty()) return S;
    std::string out;
    std::size_t from = 0;
    if (!Flags.Contains(rfIgnoreCase)) {
        while (from <= S.size()) {
            const std::size_t at = S.find(OldPattern, from);
            if (at == std::string::npos) break;
            out.append(S, from, at - from);
            out += NewPattern;
            from = at + OldPattern.size();
            if (!Flags.Contains(rfReplaceAll)) break;
        }
        out.append(S, from, std::string::npos);
        return out;
    }

    // Matches are searched in the folded copy and taken only where they cover whole characters.
    const TFolded hay(S);
    const std::string needle = FoldCase(OldPattern);
    if (needle.empty()) return S;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = hay.Text.find(needle, pos);
        if (at == std::string::npos) break;
        const std::size_t end = at + needle.size();
        if (!hay.Boundary(at) || !hay.Boundary(end)) {
            pos = at + 1;
            continue;
        }
        out.append(S, from, hay.From[at] - from);
        out += NewPattern;
        from = hay.From[end];
        pos = end;
        if (!Flags.Contains(rfReplaceAll)) break;
    }
    out.append(S, from, std::string::npos);
    return out;
}

}  // namespace vx
