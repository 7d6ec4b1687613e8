// A grid reading a whole request: GET query strings, console POST bodies and script-host Request objects.
#include <gtest/gtest.h>

#include "tests/request/RequestFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::EnvGuard;
using test::MemoryRequest;
using test::StdinPipe;

TEST(ProcessParametersTest, GetTakesTheQueryString) {
    EnvGuard env{{"REQUEST_METHOD", "get"}, {"QUERY_STRING", "GName=G&GPage=3&GSel=1%262"}};
    TVXCSS css;
    TVXHTMLGrid grid;
    grid.SetName("G");
    grid.SetCSS(&css);
    grid.SetQueryString("ignored=1");
    EXPECT_EQ(grid.ProcessParameters(), gaNoAction);
    EXPECT_EQ(grid.Page(), 3);
    EXPECT_EQ(grid.QueryString(), "");

    EnvGuard empty{{"QUERY_STRING", ""}};
    grid.SetQueryString("x=1");
    EXPECT_EQ(grid.ProcessQueryString(), gaNoAction);
    EXPECT_EQ(grid.QueryString(), "");
}

// A query string is read one field per "&", like a posted body: an encoded line break stays in
// its value and never adds a field (here the delete button). GET reads the request's query string,
// POST the text the host put into QueryString.
TEST(ProcessParametersTest, EncodedLineBreaksInTheQueryAddNoField) {
    const std::string query = "GName=G&GPage=x%0D%0AGDEL.x%3D1%0D%0AGDEL.y%3D1&GRPP=5";
    for (const bool get : {true, false}) {
        SCOPED_TRACE(get ? "GET" : "POST");
        EnvGuard env{
            {"REQUEST_METHOD", get ? "GET" : "POST"}, {"QUERY_STRING", get ? query : ""}, {"CONTENT_LENGTH", "0"}};
        StdinPipe in("");
        TVXCSS css;
        TVXHTMLGrid grid;
        grid.SetName("G");
        grid.SetCSS(&css);
        if (!get) grid.SetQueryString(query);
        EXPECT_EQ(grid.ProcessParameters(), gaNoAction);
        EXPECT_EQ(grid.RowsPerPage(), 5);  // the field after it still counts
    }
}

TEST(ProcessParametersTest, ConsolePostServesEveryGridOfThePage) {
    const std::string body = "GName=Detail&GPage=4&GNEXT.x=3&GNEXT.y=8&GCELL_1_1=a%26b";
    EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::to_string(body.size())}};
    StdinPipe in(body);
    TVXCSS css;
    TVXHTMLGrid master, detail;
    master.SetName("Master");
    detail.SetName("Detail");
    master.SetCSS(&css);
    detail.SetCSS(&css);
    // Lines the host put into QueryString come before the posted ones; here they hold the
    // master's whole section.
    master.SetQueryString("GName=Master&GPage=2&GRPP=5&GLAST.x=1&GLAST.y=1");

    EXPECT_EQ(master.ProcessParameters(), gaLastPage);
    EXPECT_EQ(detail.ProcessParameters(), gaNextPage);  // the body is read once, for both
    EXPECT_EQ(master.Page(), 2);
    EXPECT_EQ(master.RowsPerPage(), 5);
    EXPECT_EQ(detail.Page(), 4);
    EXPECT_EQ(master.QueryString(), "");
    EXPECT_EQ(css.GetPostData()->Values("GCELL_1_1"), "a&b");
    EXPECT_EQ(master.GUID(), css.GUIDValue());
    EXPECT_EQ(detail.GUID(), master.GUID());
}

TEST(ProcessParametersTest, ShortBodyReachesTheHost) {
    EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "100"}};
    StdinPipe in("GName=G&GPage=3");
    TVXCSS css;
    TVXHTMLGrid grid;
    grid.SetName("G");
    grid.SetCSS(&css);
    grid.SetQueryString("a=1");
    EXPECT_THROW(grid.ProcessParameters(), EInOutError);
    EXPECT_EQ(grid.Page(), 1);
    EXPECT_EQ(grid.QueryString(), "a=1");
}

TEST(ProcessParametersTest, AspRequestObject) {
    auto request = std::make_shared<MemoryRequest>();
    request->Variables = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "64"}};
    request->Fields = {
        {"GName", {"Grid1"}}, {"GPage", {"2"}}, {"GSAVEAS.x", {"4"}}, {"GSAVEAS.y", {"5"}}, {"GSave", {"MDB"}}};
    TVXCSS css;
    css.SetModuleType(ASP);
    css.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(request)));
    TVXHTMLGrid grid;
    grid.SetName("Grid1");
    grid.SetCSS(&css);
    EXPECT_EQ(grid.ProcessParameters(), gaSaveAs);
    EXPECT_EQ(grid.SaveAsType(), Access);
    EXPECT_EQ(grid.Page(), 2);

    // Without a request method nothing is read.
    request->Variables.clear();
    TVXCSS css2;
    css2.SetModuleType(ASP);
    css2.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(request)));
    grid.SetCSS(&css2);
    EXPECT_EQ(grid.ProcessParameters(), gaNoAction);
}

}  // namespace
}  // namespace vx
