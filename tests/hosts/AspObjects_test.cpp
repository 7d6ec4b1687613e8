// The Request and Response objects of the script-host mode, alone and as the grid's
// style-sheet component reads them.
#include "hosts/app/AspObjects.h"

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx::host::test {
namespace {

TVariant Object(std::shared_ptr<IDispatchObject> Obj) {
    return TVariant(std::move(Obj));
}

// Two grids' sections use the same field names; the order of the fields is what separates them,
// so it must reach the component unchanged.
TEST(AspRequest, FormKeepsTheOrderOfRepeatedNames) {
    const NameValues form = {{"GName", "Grid1"}, {"GPage", "2"}, {"GName", "Grid2"}, {"GPage", "5"}};
    const TVariant request = Object(std::make_shared<AspRequest>(Post("/t/x", form), "host", "80"));

    TVXCSS css;
    css.SetModuleType(ASP);
    css.SetASPRequest(request);
    EXPECT_EQ(css.GetPostData()->Text(), "GName=Grid1\r\nGPage=2\r\nGName=Grid2\r\nGPage=5\r\n");

    const TVariant all = DispatchInvoke(request, "Form");
    EXPECT_EQ(DispatchInvoke(all, "Count").AsInteger(), 4);
    EXPECT_EQ(DispatchGet(all, "Key", {TVariant(3)}).AsString(), "GName");
    EXPECT_EQ(DispatchToText(DispatchGet(request, "Form", {TVariant("gpage")})), "2, 5");
    EXPECT_THROW(DispatchGet(all, "Key", {TVariant(5)}), EAutomationError);
}

TEST(AspRequest, ServerVariablesDescribeTheRequest) {
    HostRequest r = Post("/t/orders", {{"a", "1"}});
    r.QueryString = "x=1";
    r.Headers.emplace_back("X-Forwarded-For", "10.0.0.1");
    AspRequest request(r, "example", "8080");
    const struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"REQUEST_METHOD", "POST"},
        {"request_method", "POST"},
        {"SCRIPT_NAME", "/t/orders"},
        {"QUERY_STRING", "x=1"},
        {"CONTENT_LENGTH", "3"},
        {"SERVER_NAME", "example"},
        {"HTTP_X_FORWARDED_FOR", "10.0.0.1"},
        {"NO_SUCH_VARIABLE", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(request.ServerVariable(c.Name), c.Value) << c.Name;
    EXPECT_THROW(request.Invoke("Cookies", {}), EAutomationError);
}

TEST(AspResponse, CollectsWhatTheDownloadWrites) {
    auto response = std::make_shared<AspResponse>();
    const TVariant obj = Object(response);
    DispatchInvoke(obj, "Clear");
    DispatchInvoke(obj, "ContentType", {TVariant("text/plain")});
    DispatchInvoke(obj, "AddHeader", {TVariant("content-disposition"), TVariant("attachment;filename=\"a.txt\"")});
    DispatchInvoke(obj, "BinaryWrite", {TVariant(std::string("a\0b", 3))});
    DispatchInvoke(obj, "End");
    // After End nothing the page code calls reaches the browser.
    DispatchInvoke(obj, "Write", {TVariant("after the end")});
    DispatchInvoke(obj, "Clear");
    DispatchInvoke(obj, "ContentType", {TVariant("text/html")});
    DispatchInvoke(obj, "AddHeader", {TVariant("X-After"), TVariant("1")});
    // A header value may not carry a second header.
    EXPECT_THROW(DispatchInvoke(obj, "AddHeader", {TVariant("X"), TVariant("1\r\nSet-Cookie: a=b")}), EAutomationError);

    HostResponse out;
    response->CopyTo(out);
    EXPECT_TRUE(response->Used());
    EXPECT_EQ(out.Header("Content-Type"), "text/plain");
    EXPECT_EQ(out.Header("Content-Disposition"), "attachment;filename=\"a.txt\"");
    EXPECT_EQ(out.Header("X-After"), "");
    EXPECT_EQ(out.Body, std::string("a\0b", 3));
}

}  // namespace
}  // namespace vx::host::test
