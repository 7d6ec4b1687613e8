// The shared percent encoder: kept bytes, upper-case digits for the rest, blanks as "+" or "%20".
#include "vxgrid/platform/PercentEncoding.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

bool KeepNothing(unsigned char) {
    return false;
}

TEST(PercentEncodingTest, Table) {
    struct Case {
        const char* Text;
        bool (*Keep)(unsigned char);
        TBlank Blank;
        const char* Out;
    } cases[] = {
        {"a-b_c.d", IsUnreservedByte, TBlank::Percent, "a-b_c.d"},
        {"a b", IsUnreservedByte, TBlank::Percent, "a%20b"},
        {"a b", IsUnreservedByte, TBlank::Plus, "a+b"},
        {"a+b&c=%", IsUnreservedByte, TBlank::Plus, "a%2Bb%26c%3D%25"},
        {"\xC3\xA4\xFF\x01", IsUnreservedByte, TBlank::Percent, "%C3%A4%FF%01"},
        {"z", KeepNothing, TBlank::Percent, "%7A"},
        {"", KeepNothing, TBlank::Plus, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.Text, c.Keep, c.Blank), c.Out) << c.Text;
    // A NUL inside the text is a byte like any other.
    EXPECT_EQ(PercentEncode(std::string_view("a\0b", 3), IsUnreservedByte), "a%00b");
}

}  // namespace
}  // namespace vx
