// Colour arithmetic and inline styles: HTML colour values, bevel shades and row/cell colour mixes.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/render/Colors.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Checks the grid's colour arithmetic and the style text built from it, using tables of inputs and
// expected results. A TColor holds blue, green and red from high to low byte while HTML wants red
// first, so the expected texts have the outer bytes swapped. ComposeSTYLE also obeys a grid
// setting, which is why its test changes the grid between calls.
TEST(ColorsRenderTest, ColorToRGBAndItsText) {
    struct Case {
        TColor in;
        int rgb;
        const char* hex;
    } cases[] = {
        {0x000080FF, 0xFF8000, "FF8000"},  // orange: red FF, green 80
        {clNone, 0xFFFFFF, "FFFFFF"},      // high byte ignored
        {clBlack, 0, "000000"},           {0x00C8D0D4, 0xD4D0C8, "D4D0C8"},
        {clBtnFace, 0x0F0000, "0F0000"},  // system colours are not resolved
    };
    TVXHTMLGrid g;
    for (const Case& c : cases) {
        EXPECT_EQ(g.ColorToRGB(c.in), c.rgb) << std::hex << c.in;
        // Two routes to one text: HexRGB takes the already swapped number, ColorHex the TColor
        // itself.
        EXPECT_EQ(HexRGB(g.ColorToRGB(c.in)), c.hex);
        EXPECT_EQ(ColorHex(c.in), c.hex);
    }
}

TEST(ColorsRenderTest, AddBrigthnessClampsEachChannel) {
    struct Case {
        TColor in;
        int delta;
        TColor out;
    } cases[] = {
        {0x00C8D0D4, 47, 0x00F7FFFF},  // red 0xD4 + 47 clamps at FF
        {0x00C8D0D4, 32, 0x00E8F0F4},  {0x00C8D0D4, -32, 0x00A8B0B4},
        {0x00C8D0D4, -80, 0x00788084}, {0x00102030, -0x40, 0x00000000},  // clamps at 0
        {clNone, 0, 0x00FFFFFF},                                         // high byte dropped
    };
    TVXHTMLGrid g;
    // Channels are clamped one by one: 0x00C8D0D4 plus 47 gives 247, 255 and 259, and only the
    // last is cut to 255.
    for (const Case& c : cases) EXPECT_EQ(g.AddBrigthness(c.in, c.delta), c.out) << std::hex << c.in << " " << c.delta;
}

TEST(ColorsRenderTest, MixColors) {
    struct Case {
        TColor a, b, out;
    } cases[] = {
        {clNone, clNone, clNone},
        {clNone, 0x00123456, 0x00123456},
        {0x00123456, clNone, 0x00123456},
        {0x00E0FFFF, clWhite, 0x00E0FFFF},  // white is neutral on either side
        {clWhite, 0x00E0FFFF, 0x00E0FFFF},
        {0x000000FF, 0x00FF0000, 0x00800080},  // 255 / 2 = 127.5 -> 128 (even)
        {0x00000005, 0x00000000, 0x00000002},  // 2.5 -> 2 (even)
        {0x00000007, 0x00000000, 0x00000004},  // 3.5 -> 4 (even)
        {0x00000003, 0x00000001, 0x00000002},  // exact
        {0x00E0FFFF, 0x00C8C8C8, 0x00D4E4E4},
    };
    TVXHTMLGrid g;
    // Channels are averaged one by one: E0 with C8 gives 212 (D4), FF with C8 gives 227.5, rounded
    // to the even 228 (E4).
    for (const Case& c : cases) EXPECT_EQ(g.MixColors(c.a, c.b), c.out) << std::hex << c.a << " " << c.b;
}

TEST(ColorsRenderTest, ComposeSTYLE) {
    TVXHTMLGrid g;
    EXPECT_EQ(g.ComposeSTYLE("100%", "100%", "", clBlack, clWhite),
              "width: 100%;height: 100%;color: #000000;background-color: #FFFFFF;");
    // An empty width, height or border leaves its declaration out altogether.
    EXPECT_EQ(g.ComposeSTYLE("", "", "1px solid", clRed, 0x00E0FFFF),
              "border: 1px solid;color: #FF0000;background-color: #FFFFE0;");
    g.SetUseControlStyles(false);
    EXPECT_EQ(g.ComposeSTYLE("100%", "100%", "1px", clBlack, clWhite), "");
}

}  // namespace
}  // namespace vx
