// Decoding of form-encoded text and the form of page identifiers.
#include "vxgrid/request/FormDecode.h"

#include <gtest/gtest.h>

#include "vxgrid/model/VXCSS.h"
#include "vxgrid/platform/OS.h"

namespace vx {
namespace {

TEST(FormDecodeTest, Table) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a+b%41%zz%00c", "a bAc"},  // a malformed or zero escape yields nothing
        {"%4", "\x04"},              // fewer than two digits at the end
        {"%", ""},
        {"%%41", "1"},  // "%4" is no number and is consumed with the "%"
        {"100%", "100"},
        {"%4z1", "1"},
        {"%e9%C4", "\xE9\xC4"},  // either case, 8-bit bytes kept as they are
        {"%2B+%26", "+ &"},      // an encoded "+" is not a blank
        {"x%0D%0Ay", "x\r\ny"},
    };
    TVXCSS css;
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeFormText(c.in), c.out) << c.in;
        EXPECT_EQ(css.WWWDecode(c.in), c.out) << c.in;
    }
}

TEST(FormDecodeTest, IdentifierForm) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {"0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D", true},    {"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d", true},
        {"{0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D}", false}, {"0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5", false},
        {"0A1B2C3D4-E5F-4A7B-8C9D-0E1F2A3B4C5D", false},   {"0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5G", false},
        {"../../../../../etc/passwd-xxxxxxxxxx", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGUIDText(c.text), c.ok) << c.text;
}

TEST(FormDecodeTest, NewIdentifiersAreRandomVersion4) {
    TVXCSS a, b;
    const std::string g = a.GetGUID();
    ASSERT_TRUE(IsGUIDText(g)) << g;
    EXPECT_EQ(g[14], '4');                                          // version
    EXPECT_NE(std::string("89AB").find(g[19]), std::string::npos);  // variant
    EXPECT_EQ(g.find_first_of("abcdef"), std::string::npos);        // upper case
    EXPECT_EQ(a.GetGUID(), g);                                      // made once
    EXPECT_NE(b.GetGUID(), g);
    a.SetGUID("x");
    EXPECT_EQ(a.GetGUID(), "x");
}

}  // namespace
}  // namespace vx
