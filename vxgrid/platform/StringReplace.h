// The one text-replacement routine of the system, with its flag set.
#pragma once

#include <initializer_list>
#include <string>

namespace vx {

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };

// A set of replace flags: TReplaceFlags{rfReplaceAll, rfIgnoreCase} or TReplaceFlags{}.
class TReplaceFlags {
public:
    TReplaceFlags() = default;
    TReplaceFlags(std::initializer_list<TReplaceFlag> Flags) {
        for (auto f : Flags) Include(f);
    }
    bool Contains(TReplaceFlag F) const { return (FBits >> F) & 1u; }
    void Include(TReplaceFlag F) { FBits |= 1u << F; }
    void Exclude(TReplaceFlag F) { FBits &= ~(1u << F); }
    bool operator==(const TReplaceFlags&) const = default;

private:
    unsigned FBits = 0;
};

// S with OldPattern replaced by NewPattern: the first match only, or every match with
// rfReplaceAll. With rfIgnoreCase the search compares case-folded copies ("STRASSE" matches
// "Straße"), and a match covers whole characters of S.
// Matches never overlap and the inserted text is not searched again; an empty OldPattern
// matches nothing.
std::string StringReplace(const std::string& S, const std::string& OldPattern, const std::string& NewPattern,
                          TReplaceFlags Flags);

}  // namespace vx
