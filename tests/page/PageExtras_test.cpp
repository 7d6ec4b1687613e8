// The page extras: delete confirmation script, error box, image preload list and the compact form.
#include <gtest/gtest.h>

#include <string>

#include "tests/page/PageFixture.h"

namespace vx {
namespace {

using pagetest::ExpectGolden;
using pagetest::FillGrid;
using pagetest::PageEnv;

TEST(PageExtrasTest, ConfirmationScript) {
    TVXHTMLGrid grid;
    ExpectGolden("script.html", grid.GetJavaScript());
}

TEST(PageExtrasTest, PreloadListNamesTheFilesBare) {
    TVXHTMLGrid grid;
    grid.SetImagesURL("/img/");
    const std::string list = grid.GetCachedBitmaps();
    ExpectGolden("cached_bitmaps.html", list);
    EXPECT_EQ(list.find("/img/"), std::string::npos);
}

// The default update error: three upper-case lines in a red box.
TEST(PageExtrasTest, ErrorBoxOfTheDefaultMessage) {
    TVXHTMLGrid grid;
    grid.SetImagesURL("img/");
    ExpectGolden("error_box.html", grid.GetErrorBox(grid.TextUpdateError()));
}

// The text between <TEXTAREA ...> and </TEXTAREA> of an error box.
std::string Message(const std::string& Box) {
    const std::size_t open = Box.find("<TEXTAREA STYLE=\"");
    const std::size_t start = Box.find("\">", open) + 2;
    return Box.substr(start, Box.rfind("</TEXTAREA>") - start);
}

std::string Style(const std::string& Box) {
    const std::size_t start = Box.find("<TEXTAREA STYLE=\"") + 17;
    return Box.substr(start, Box.find('"', start) - start);
}

TEST(PageExtrasTest, ErrorBoxMessageAndStyle) {
    struct Case {
        std::string text;
        bool controlStyles;
        std::string message;
        std::string style;
        bool plain = false;
    };
    const std::string red = "width: 470;height: 38;color: #FFFFE0;background-color: #FF0000;font-weight: bold;";
    const auto tall = [](int Lines) {
        return "width: 470;height: " + std::to_string(Lines * 16 + 6) +
               ";color: #FFFFE0;background-color: #FF0000;font-weight: bold;";
    };
    const Case cases[] = {
        {"Key violation\\nPlease retry", true, "KEY VIOLATION\r\nPLEASE RETRY", red},
        {"a\\Nb", true, "A\r\nB", red},
        {"café straße ωμέγα", false, "CAFÉ STRASSE ΩΜΈΓΑ", "font-weight: bold;"},
        // Database messages may quote the offending value; it must not end the box or add markup.
        {"bad value \"</TEXTAREA><SCRIPT>x&y", true, "BAD VALUE &quot;&lt;/TEXTAREA&gt;&lt;SCRIPT&gt;X&amp;Y", red},
        // PlainErrorBox: the letter case kept, and as many lines as the text needs (two at least;
        // a line of 130 characters takes three).
        {"Record 3 was changed.", true, "Record 3 was changed.", tall(2), true},
        {"One\\nTwo\\n" + std::string(130, 'x'), true, "One\r\nTwo\r\n" + std::string(130, 'x'), tall(5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TVXHTMLGrid grid;
        grid.SetUseControlStyles(c.controlStyles);
        grid.SetPlainErrorBox(c.plain);
        const std::string box = grid.GetErrorBox(c.text);
        EXPECT_EQ(Message(box), c.message);
        EXPECT_EQ(Style(box), c.style);
    }
}

// Edit mode: the script's lines stay apart, everything else joins into one line.
TEST(PageExtrasTest, CompactFormKeepsOnlyTheScriptLines) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 2);
    grid.SetCSS(env.Css.get());
    grid.SetEditMode(true);
    const std::string zip = grid.GetHTMLZip();
    ExpectGolden("compact_edit.html", zip);

    const std::size_t end = zip.find("<!-- SCRIPT END -->\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(zip.find("\r\n", end + 21), std::string::npos);
    EXPECT_EQ(zip.find("\n "), std::string::npos);
}

TEST(PageExtrasTest, CompactFormWithoutScriptHasNoLineBreak) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 2);
    grid.SetCSS(env.Css.get());
    const std::string zip = grid.GetHTMLZip();
    EXPECT_EQ(zip.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(zip.find(">  <"), std::string::npos);  // indentation at line starts is gone
    EXPECT_EQ(zip.substr(0, 20), "<A NAME=\"Grid1\"></A>");
}

// Without a toolbar nothing re-splits the list: the script stays one entry, kept whole and followed
// by one line break, and the compact text goes on with the anchor.
TEST(PageExtrasTest, CompactFormOfAnUnsplitScript) {
    TVXHTMLGrid grid;
    FillGrid(grid, "Grid1", 1);
    grid.SetShowTopToolBar(false);
    grid.SetShowBottomToolBar(false);
    grid.SetEditMode(true);
    const std::string zip = grid.GetHTMLZip();
    const std::string script = grid.GetJavaScript();
    ASSERT_EQ(zip.substr(0, script.size() + 2), script + "\r\n");
    EXPECT_EQ(zip.substr(script.size() + 2, 20), "<A NAME=\"Grid1\"></A>");
}

}  // namespace
}  // namespace vx
