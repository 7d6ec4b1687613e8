// The replacement routine: first or every match, with or without letter case.
#include "vxgrid/platform/StringReplace.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(StringReplaceTest, Table) {
    const TReplaceFlags none{};
    const TReplaceFlags all{rfReplaceAll};
    const TReplaceFlags ic{rfIgnoreCase};
    const TReplaceFlags allIc{rfReplaceAll, rfIgnoreCase};
    struct Case {
        const char* S;
        const char* Old;
        const char* New;
        TReplaceFlags Flags;
        const char* Out;
    } cases[] = {
        {"abcabc", "b", "X", none, "aXcabc"},
        {"abcabc", "b", "X", all, "aXcaXc"},
        {"ABCabc", "b", "x", all, "ABCaxc"},
        {"ABCabc", "b", "x", ic, "AxCabc"},
        {"ABCabc", "b", "x", allIc, "AxCaxc"},
        {"aaa", "aa", "b", all, "ba"},  // no overlapping matches
        {"a", "a", "aa", all, "aa"},    // inserted text is not searched again
        {"abc", "", "X", all, "abc"},   // an empty pattern matches nothing
        {"", "a", "X", all, ""},
        {"abc", "abc", "", all, ""},
        {"Été", "é", "e", allIc, "ete"},                        // accented letters fold too
        {"Straße STRASSE", "SS", "_", allIc, "Stra_e STRA_E"},  // ß folds to ss, one character
        {"Strasse", "ß", "<ß>", allIc, "Stra<ß>e"},             // the pattern's ß matches "ss" of the text
        {"ßx", "s", "_", allIc, "ßx"},                          // half of a folded character is no match
        {"aé\xFF"
         "b",
         "\xFF"
         "B",
         "!", allIc, "aé!"},  // invalid bytes stay and still match
        {"GPage=1\r\nGName=G", "\r\n", "&", all, "GPage=1&GName=G"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringReplace(c.S, c.Old, c.New, c.Flags), c.Out) << c.S << " / " << c.Old;
}

}  // namespace
}  // namespace vx
