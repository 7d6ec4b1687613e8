// One whole request through the public interface: a CGI post of the next-page button to a grid
// over a SQLite table, carried out and rendered.
#include <gtest/gtest.h>

#include "tests/data/DataFixture.h"
#include "tests/request/RequestFixture.h"
#include "vxgrid/VXHTMLGrid.h"

namespace vx {
namespace {

using test::EnvGuard;
using test::StdinPipe;
using test::TempDatabase;

bool Has(const std::string& Html, const std::string& Text) {
    return Html.find(Text) != std::string::npos;
}

TEST(RequestFlowTest, NextPageButtonPostedToACgiProgram) {
    TempDatabase db;
    db.MakeNumbers(95);
    auto table = db.Open("numbers");

    // The form of page 1 as the browser posts it after a click on the next-page button.
    const std::string body =
        "GName=Grid1&GPage=1&GRPP=40&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GNEXT.x=11&GNEXT.y=9";
    EnvGuard env{{"REQUEST_METHOD", "POST"},
                 {"CONTENT_LENGTH", std::to_string(body.size())},
                 {"QUERY_STRING", std::nullopt},
                 {"SCRIPT_NAME", "/cgi-bin/app"}};
    StdinPipe input(body);

    TVXCSS css;
    css.SetModuleType(Console);
    TVXHTMLGrid grid;
    grid.SetName("Grid1");
    grid.SetHeader("Numbers");
    grid.SetCSS(&css);
    grid.SetDataset(table.get());

    const TGridAction action = grid.ProcessParameters();
    ASSERT_EQ(action, gaNextPage);
    ASSERT_TRUE(grid.DoDefaultAction(action));
    ASSERT_NE(grid.GetCSS(), nullptr);  // renders, completing the style sheet
    const std::string html = grid.HTMLList()->Text();

    EXPECT_EQ(grid.Page(), 2);
    EXPECT_EQ(grid.RecNo(), 40);
    EXPECT_TRUE(Has(html, "<INPUT TYPE=\"HIDDEN\" NAME=\"GPage\" VALUE=\"2\">"));
    EXPECT_TRUE(Has(html, "<OPTION VALUE=\"2\" SELECTED>2"));
    EXPECT_TRUE(Has(html, "NAME=\"GRecNo40\" SRC=\"GCurrent.gif\""));
    for (int rec = 40; rec <= 79; ++rec) {
        EXPECT_TRUE(Has(html, "\">R" + std::to_string(rec) + "</TD>")) << rec;
        EXPECT_TRUE(Has(html, "NAME=\"GRecNo" + std::to_string(rec) + "\"")) << rec;
    }
    for (int rec : {0, 39, 80, 94}) {
        EXPECT_FALSE(Has(html, "\">R" + std::to_string(rec) + "</TD>")) << rec;
        EXPECT_FALSE(Has(html, "NAME=\"GRecNo" + std::to_string(rec) + "\" SRC")) << rec;
    }
    EXPECT_FALSE(css.GetCSS()->Text().empty());
}

}  // namespace
}  // namespace vx
