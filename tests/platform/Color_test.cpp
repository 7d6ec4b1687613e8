// Colour text in both directions and the system-colour table.
#include "vxgrid/platform/Color.h"

#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Checks how colours turn into text and back, and how system colours resolve to plain RGB values.
// The first test sends each value through both directions, the second covers further spellings the
// reader accepts or refuses, and the last looks at the system-colour table.
TEST(ColorTest, ColorTextBothWays) {
    struct Case {
        TColor Value;
        const char* Text;
    } cases[] = {
        {clBlack, "clBlack"},
        {clRed, "clRed"},
        {clWhite, "clWhite"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clCream, "clCream"},
        {clBtnFace, "clBtnFace"},
        {clInfoBk, "clInfoBk"},
        {0x00C8FFC8, "$00C8FFC8"},
        {0x123, "$00000123"},
        {static_cast<TColor>(0x80000030u), "$80000030"},
        {-1, "$FFFFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.Value), c.Text);
        EXPECT_EQ(StringToColor(c.Text), c.Value) << c.Text;
    }
}

TEST(ColorTest, StringToColorAcceptsAnyCaseAndIntegers) {
    // Blue is the high byte of a colour number, so $ff0000 reads as clBlue and not as red.
    struct Case {
        const char* Text;
        TColor Value;
    } cases[] = {{"clred", clRed}, {"CLBTNFACE", clBtnFace}, {"255", 255}, {"-1", -1}, {"$ff0000", clBlue}};
    for (const auto& c : cases) EXPECT_EQ(StringToColor(c.Text), c.Value) << c.Text;
    // Text that is neither a known name nor a number throws instead of giving a default colour.
    for (const char* bad : {"clRedd", "", "#FF0000", "red"}) EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
}

TEST(ColorTest, SystemColorsResolveThroughTheTable) {
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clNone));
    EXPECT_FALSE(IsSystemColor(clWhite));
    EXPECT_EQ(ColorToRGBValue(clBtnFace), 0x00C8D0D4);
    EXPECT_EQ(ColorToRGBValue(clWindow), clWhite);
    EXPECT_EQ(ColorToRGBValue(clWindowText), clBlack);
    // Values that are not system colours, clNone and clDefault included, come back unchanged.
    EXPECT_EQ(ColorToRGBValue(clRed), clRed);
    EXPECT_EQ(ColorToRGBValue(clNone), clNone);
    EXPECT_EQ(ColorToRGBValue(clDefault), clDefault);
}

}  // namespace
}  // namespace vx
