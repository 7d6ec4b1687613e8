// Font size and height at 96 dots per inch, change notification and assignment.
#include "vxgrid/platform/Font.h"

#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/StringList.h"

namespace vx {
namespace {

// Size is in points and height in pixels, linked by 96 dots per inch against 72 points. The height
// is negative and rounded to a whole pixel: size 8 gives 8 * 96 / 72 = 10.67, so -11.
TEST(FontTest, DefaultsAndSizeHeightLink) {
    TFont f;
    EXPECT_EQ(f.Name(), "Arial");
    EXPECT_EQ(f.Size(), 8);
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Color(), clBlack);
    EXPECT_TRUE(f.Style().Empty());

    struct Case {
        int Size, Height;
    } bySize[] = {{8, -11}, {9, -12}, {10, -13}, {11, -15}, {12, -16}, {72, -96}, {1, -1}};
    for (const auto& c : bySize) {
        f.SetSize(c.Size);
        EXPECT_EQ(f.Height(), c.Height) << c.Size;
        EXPECT_EQ(f.Size(), c.Size) << c.Size;
    }
    struct {
        int Height, Size;
    } byHeight[] = {{-11, 8}, {-14, 11}, {-20, 15}, {-13, 10}};
    // Going back rounds too: height -14 gives 14 * 72 / 96 = 10.5 and so size 11, although size 11
    // itself yields height -15. A height set directly need not survive a trip through the size.
    for (const auto& c : byHeight) {
        f.SetHeight(c.Height);
        EXPECT_EQ(f.Size(), c.Size) << c.Height;
    }
}

TEST(FontTest, EveryRealChangeNotifiesOnce) {
    TFont f;
    int changes = 0;
    f.OnChange = [&](TFont* Sender) {
        EXPECT_EQ(Sender, &f);
        ++changes;
    };
    f.SetName("Verdana");
    f.SetSize(10);
    f.SetHeight(-20);
    f.SetColor(clRed);
    f.SetStyle({fsBold, fsUnderline});
    EXPECT_EQ(changes, 5);

    // Each setter compares with the current state first. Size 15 maps to -20, which is already the
    // height, and a style is a set, so the order of its members makes no difference.
    f.SetName("Verdana");
    f.SetHeight(-20);
    f.SetSize(15);  // the same height
    f.SetColor(clRed);
    f.SetStyle({fsUnderline, fsBold});
    f.SetName("");  // a face name cannot be emptied
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(f.Name(), "Verdana");
}

TEST(FontTest, AssignCopiesAndNotifiesOnce) {
    TFont src;
    src.SetName("Times");
    src.SetSize(12);
    src.SetColor(clNavy);
    src.SetStyle({fsItalic});

    TFont dst;
    int changes = 0;
    dst.OnChange = [&](TFont*) { ++changes; };
    dst.Assign(&src);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dst.SameAs(src));
    EXPECT_EQ(dst.Size(), 12);
    EXPECT_TRUE(dst.Style().Contains(fsItalic));

    // An unchanged assignment is silent, so a handler that re-assigns its own font ends.
    dst.OnChange = [&](TFont* Sender) {
        ++changes;
        Sender->Assign(Sender);
    };
    dst.Assign(&src);
    dst.Assign(&dst);
    EXPECT_EQ(changes, 1);
    // This real change runs the handler once. The self-assignment inside it finds nothing
    // different and does not notify again, so the count goes from 1 to 2 and the recursion stops.
    src.SetColor(clRed);
    dst.Assign(&src);
    EXPECT_EQ(changes, 2);

    TStringList list;
    try {
        dst.Assign(&list);
        ADD_FAILURE();
    } catch (const EAssignError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TStringList to a TFont");
    }
}

}  // namespace
}  // namespace vx
