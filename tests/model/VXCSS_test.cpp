// The style-sheet component's model part: its first state, its list setters and copying.
#include "vxgrid/model/VXCSS.h"

#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

TEST(VXCSSTest, NewComponent) {
    TVXCSS css;
    EXPECT_EQ(css.CSSUnits(), cuPoints);
    EXPECT_FALSE(css.WordWrap());
    EXPECT_EQ(css.ModuleType(), Console);
    EXPECT_EQ(css.GetCSS()->Count(), 0);
    EXPECT_FALSE(css.PostDataRead());
    EXPECT_EQ(css.GUIDValue(), "");
    EXPECT_TRUE(css.ASPRequest().IsNull());
    EXPECT_TRUE(css.ASPResponse().IsNull());
    // The module that holds this code, as a full path.
    ASSERT_FALSE(css.ModuleFileName().empty());
    EXPECT_EQ(css.ModuleFileName()[0], '/');
    EXPECT_LE(css.ModuleFileName().size(), 999u);
}

TEST(VXCSSTest, ListSettersCopyInsideOneUpdate) {
    TVXCSS css;
    int changes = 0;
    // Counts notifications, to tell a single update from one per line.
    css.GetCSS()->OnChange = [&](TStringList*) { ++changes; };
    TStringList lines;
    lines.Add(".GS0   { }");
    lines.Add(".GS1   { }");
    css.SetCSS(&lines);
    // Two lines went in but only one change was reported.
    EXPECT_EQ(changes, 1);
    // Emptying the source shows that the component holds its own copy of the lines and not a
    // reference to the caller's list.
    lines.Clear();
    EXPECT_EQ(css.GetCSS()->Count(), 2);

    lines.Add("a=1");
    css.SetPostData(&lines);
    EXPECT_EQ(css.PostDataList()->Values("a"), "1");
    // Handing over the data does not mark it as read; that flag has its own setter.
    EXPECT_FALSE(css.PostDataRead());
}

TEST(VXCSSTest, AssignCopiesStyleAndPostedDataOnly) {
    TVXCSS src;
    src.SetCSSUnits(cuPixels);
    src.SetWordWrap(true);
    src.SetPostDataRead(true);
    src.GetCSS()->AddObject(".GS0   { }", 3);
    src.PostDataList()->Add("GName=Grid1");
    // These three get values that differ from a new component's, so the checks on dst can tell a
    // skipped property from a copied one.
    src.SetModuleType(ASP);
    src.SetGUID("g");
    src.SetErrorText("e");

    TVXCSS dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.CSSUnits(), cuPixels);
    EXPECT_TRUE(dst.WordWrap());
    EXPECT_TRUE(dst.PostDataRead());
    ASSERT_EQ(dst.GetCSS()->Count(), 1);
    EXPECT_EQ(dst.GetCSS()->Objects(0), 3);  // the use count travels with the class
    EXPECT_EQ(dst.PostDataList()->Strings(0), "GName=Grid1");
    // Module type, GUID and error text stay as they are in a new component, although src has ASP,
    // "g" and "e".
    EXPECT_EQ(dst.ModuleType(), Console);
    EXPECT_EQ(dst.GUIDValue(), "");
    EXPECT_EQ(dst.ErrorText(), "");

    // A string list is no style-sheet component, so Assign has to throw instead of silently
    // copying nothing.
    TStringList other;
    EXPECT_THROW(dst.Assign(&other), EAssignError);
}

}  // namespace
}  // namespace vx
