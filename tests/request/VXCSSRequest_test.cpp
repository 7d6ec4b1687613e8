// The style-sheet component's access to the request: variables and posted fields in the three hosts.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/request/RequestFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

using test::EnvGuard;
using test::MemoryRequest;
using test::StdinPipe;

// A null list comes back as an empty vector, so a missing list shows up as a failed comparison and
// not as a crash.
std::vector<std::string> LinesOf(const TStringList* L) {
    return L ? L->Lines() : std::vector<std::string>{};
}

// Each case builds its own environment, pipe and component, because a component that has read its
// body once hands back the same list afterwards.
TEST(VXCSSRequestTest, ConsolePostReadsBodyFromStandardInput) {
    const struct {
        std::string method, body;
        std::vector<std::string> lines;
    } cases[] = {
        {"POST", "a=1&b=x%26y", {"a=1", "b=x&y"}},  // an encoded "&" stays in its value
        {"post", "a=1", {"a=1"}},
        // A value keeps its line breaks and never becomes another field.
        {"POST", "v=1%0D%0A2&w=+3", {"v=1\r\n2", "w= 3"}},
        {"POST", "GCELL_0_1=x%0D%0AGDEL.x%3D1&n", {"GCELL_0_1=x\r\nGDEL.x=1", "n="}},
        {"GET", "a=1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        EnvGuard env{{"REQUEST_METHOD", c.method}, {"CONTENT_LENGTH", std::to_string(c.body.size())}};
        StdinPipe in(c.body);
        TVXCSS css;
        EXPECT_EQ(LinesOf(css.GetPostData()), c.lines);
        // The flag is set for the GET case too: finding nothing to read still counts as a finished
        // read, so the replacement list below is kept in all five cases.
        EXPECT_TRUE(css.PostDataRead());
        // Read once: a second read returns the list as it now is.
        TStringList other;
        other.Add("z=9");
        css.SetPostData(&other);
        EXPECT_EQ(LinesOf(css.GetPostData()), std::vector<std::string>{"z=9"});
    }
}

TEST(VXCSSRequestTest, LongBodyIsReadInBlocks) {
    // The body comes to 300012 bytes, more than a Linux pipe holds by default (65536). The writer
    // thread blocks until the component drains the pipe, so one read call cannot deliver it all
    // and the pieces have to be joined.
    const std::string value(300000, 'x');
    const std::string body = "a=1&big=" + value + "&c=3";
    EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::to_string(body.size())}};
    StdinPipe in(body);
    TVXCSS css;
    TStringList* data = css.GetPostData();
    // An assertion that stops the test, since looking up single values says little once the fields
    // were split wrongly.
    ASSERT_EQ(data->Count(), 3);
    EXPECT_EQ(data->Values("big"), value);
    EXPECT_EQ(data->Values("c"), "3");
}

TEST(VXCSSRequestTest, ShortBodyFailsAndLeavesTheListEmpty) {
    // Ten bytes are promised and three arrive. The fixture's writer closes its end after them, so
    // the reader meets end of file instead of waiting for the other seven.
    EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "10"}};
    StdinPipe in("a=1");
    TVXCSS css;
    // The old line shows that a failed read empties the list: neither earlier content nor the
    // partial "a=1" is left behind.
    css.PostDataList()->Add("stale=1");
    EXPECT_THROW(css.GetPostData(), EInOutError);
    EXPECT_FALSE(css.PostDataRead());
    EXPECT_EQ(css.PostDataList()->Count(), 0);
}

// A length that is not a plain positive number means no body, without an exception or error text.
// "12 " must not pass as 12: the pipe holds three bytes, so that read would fail as a short body.
TEST(VXCSSRequestTest, UnusableLengthReadsNothing) {
    for (const char* length : {"", "abc", "-5", "0", "12 "}) {
        SCOPED_TRACE(length);
        EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::string(length)}};
        StdinPipe in("a=1");
        TVXCSS css;
        EXPECT_EQ(css.GetPostData()->Count(), 0);
        EXPECT_TRUE(css.PostDataRead());
        EXPECT_EQ(css.ErrorText(), "");
    }
}

TEST(VXCSSRequestTest, OversizeBodyIsNeitherAllocatedNorRead) {
    // 1001 is one byte over the limit set below. The second length does not fit in 32 bits, so a
    // narrowed value could slip under the limit.
    const char* lengths[] = {"1001", "99999999999999"};
    for (const char* length : lengths) {
        SCOPED_TRACE(length);
        EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::string(length)}};
        StdinPipe in("a=1");
        TVXCSS css;
        css.SetMaxPostSize(1000);
        EXPECT_EQ(css.GetPostData()->Count(), 0);
        // Too many bytes end as a completed, empty read with an error text, whereas too many
        // fields throw ERequestTooLarge and leave the flag unset.
        EXPECT_TRUE(css.PostDataRead());
        EXPECT_NE(css.ErrorText().find("exceeds the limit of 1000 bytes"), std::string::npos) << css.ErrorText();
        // Standard input was left alone.
        char buf[8] = {};
        // The three bytes are written in one piece, and read waits for them, so a count of 3
        // proves that the component consumed none.
        EXPECT_EQ(read(STDIN_FILENO, buf, sizeof buf), 3);
    }
    TVXCSS fresh;
    EXPECT_EQ(fresh.MaxPostSize(), 16 * 1024 * 1024);
}

// A body of more fields than MaxPostFields is refused before it is decoded; empty parts between
// "&" are no fields. The list stays empty and unread.
TEST(VXCSSRequestTest, BodyOfTooManyFieldsIsRefused) {
    // In the third case five "&" make six parts, three of them empty, which leaves exactly the
    // three fields allowed. The second has four real fields, and its bare "d" counts as one.
    const struct {
        std::string body;
        long long limit;
        int lines;  // -1: refused
    } cases[] = {
        {"a=1&b=2&c=3", 3, 3},
        {"a=1&b=2&c=3&d", 3, -1},
        {"&a=1&&b=2&c=3&", 3, 3},
        {"a=1&b=2&c=3&d", 0, 4},  // 0: no limit, the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body + " limit " + std::to_string(c.limit));
        EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", std::to_string(c.body.size())}};
        StdinPipe in(c.body);
        TVXCSS css;
        css.SetMaxPostFields(c.limit);
        if (c.lines < 0) {
            EXPECT_THROW(css.GetPostData(), ERequestTooLarge);
            EXPECT_FALSE(css.PostDataRead());
            EXPECT_EQ(css.PostDataList()->Count(), 0);
        } else {
            EXPECT_EQ(css.GetPostData()->Count(), c.lines);
        }
    }
    // A script host's form: its values are counted, whatever the keys.
    auto request = std::make_shared<MemoryRequest>();
    request->Variables = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "40"}};
    request->Fields = {{"GName", {"Grid1"}}, {"GSel", {"0", "1", "2"}}};
    // GName has one value and GSel three, so the form counts as 4: refused at 3, accepted at 4.
    // Counting the two keys would let both limits pass.
    for (const long long limit : {3, 4}) {
        TVXCSS css;
        css.SetModuleType(ASP);
        css.SetMaxPostFields(limit);
        css.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(request)));
        if (limit == 3) {
            EXPECT_THROW(css.GetPostData(), ERequestTooLarge);
            EXPECT_EQ(css.PostDataList()->Count(), 0);
        } else {
            EXPECT_EQ(css.GetPostData()->Count(), 4);
        }
    }
}

TEST(VXCSSRequestTest, VariablesByHostKind) {
    // The nullopt entry removes VX_NOT_SET, so a value from the surrounding shell cannot disturb
    // the check that an unset variable reads as an empty string.
    EnvGuard env{{"SCRIPT_NAME", "/cgi-bin/app.cgi"}, {"SERVER_NAME", "example.org"}, {"VX_NOT_SET", std::nullopt}};
    TVXCSS css;
    EXPECT_EQ(css.GetScriptName(), "/cgi-bin/app.cgi");
    EXPECT_EQ(css.GetScriptPath(), "/cgi-bin/");
    EXPECT_EQ(css.GetServerName(), "example.org");
    EXPECT_EQ(css.GetEnvironmentVariable("VX_NOT_SET"), "");

    // The same component changes host kind here, and the lookups follow at once. The environment
    // still holds both names, yet this kind does not consult it.
    css.SetModuleType(WebModule);
    EXPECT_EQ(css.GetScriptName(), "");
    EXPECT_EQ(css.GetServerName(), "");

    // ASP without a Request object sees nothing.
    css.SetModuleType(ASP);
    EXPECT_EQ(css.GetScriptName(), "");
    EXPECT_EQ(css.GetPostData()->Count(), 0);
}

// The path runs up to and including the last slash: "/cgi-bin/app.exe" gives "/cgi-bin/", and a
// name without a slash gives an empty path.
TEST(VXCSSRequestTest, ScriptPath) {
    const struct {
        const char *name, *path;
    } cases[] = {{"/cgi-bin/app.exe", "/cgi-bin/"}, {"app.exe", ""}, {"/", "/"}, {"", ""}};
    for (const auto& c : cases) {
        EnvGuard env{{"SCRIPT_NAME", std::string(c.name)}};
        TVXCSS css;
        EXPECT_EQ(css.GetScriptPath(), c.path) << c.name;
    }
}

TEST(VXCSSRequestTest, WebModulePostReadsNothing) {
    EnvGuard env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}};
    StdinPipe in("a=1");
    TVXCSS css;
    css.SetModuleType(WebModule);
    EXPECT_EQ(css.GetPostData()->Count(), 0);
    // The host fills the list after the first read.
    css.PostDataList()->Add("GName=Grid1");
    // The second call must neither clear the list nor read again, or the line the host added would
    // be lost.
    EXPECT_EQ(css.GetPostData()->Count(), 1);
}

TEST(VXCSSRequestTest, AspReadsTheRequestObject) {
    // The object has to be owned by a shared_ptr, because its Form call uses shared_from_this,
    // which throws for an object on the stack.
    auto request = std::make_shared<MemoryRequest>();
    request->Variables = {{"REQUEST_METHOD", "post"}, {"CONTENT_LENGTH", "40"}, {"SCRIPT_NAME", "/app/page.asp"}};
    // A key with several values gives one line per value, and a key with none gives no line. The
    // "&" in note stays as it is, because these values arrive already decoded.
    request->Fields = {{"GName", {"Grid1"}}, {"GSel", {"0", "2"}}, {"note", {"a&b=c"}}, {"empty", {}}};
    TVXCSS css;
    css.SetModuleType(ASP);
    css.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(request)));
    EXPECT_EQ(css.GetScriptPath(), "/app/");
    EXPECT_EQ(LinesOf(css.GetPostData()), (std::vector<std::string>{"GName=Grid1", "GSel=0", "GSel=2", "note=a&b=c"}));

    // A failing automation call reaches the reader; the list stays empty and is read again next time.
    struct NoForm : MemoryRequest {
        // Just Form fails. ServerVariables still reaches the base class, so the component sees a
        // POST with a length and gets as far as asking for the form.
        TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override {
            if (Name == "Form") throw EAutomationError("Form failed");
            return MemoryRequest::Invoke(Name, Args);
        }
    };
    auto failing = std::make_shared<NoForm>();
    failing->Variables = request->Variables;
    TVXCSS css2;
    css2.SetModuleType(ASP);
    css2.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(failing)));
    EXPECT_THROW(css2.GetPostData(), EAutomationError);
    EXPECT_FALSE(css2.PostDataRead());
}

TEST(VXCSSRequestTest, GridWithoutComponentSeesNoRequest) {
    // The query names this very grid and asks for page 3, so a page that stays at 1 shows that the
    // grid reaches the request through its component alone.
    EnvGuard env{{"SCRIPT_NAME", "/x/y"}, {"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "GName=Grid1&GPage=3"}};
    TVXHTMLGrid grid;
    grid.SetName("Grid1");
    EXPECT_EQ(grid.GetScriptName(), "");
    EXPECT_EQ(grid.GetScriptPath(), "");
    EXPECT_EQ(grid.GetServerName(), "");
    // Without a component the result is null, not an empty list, so callers have to check it
    // before use.
    EXPECT_EQ(grid.GetPostData(), nullptr);
    EXPECT_EQ(grid.ProcessParameters(), gaNoAction);
    EXPECT_EQ(grid.Page(), 1);

    TVXCSS css;
    grid.SetCSS(&css);
    EXPECT_EQ(grid.GetScriptPath(), "/x/");
    EXPECT_EQ(grid.WWWDecode("a+%41"), "a A");
}

}  // namespace
}  // namespace vx
