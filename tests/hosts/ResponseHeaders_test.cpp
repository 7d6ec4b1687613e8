// The protective headers: on every kind of answer of the grid application, in both modes, and
// as the frame-ancestors setting shapes them.
#include "hosts/app/ResponseHeaders.h"

#include <gtest/gtest.h>
#include <strings.h>

#include "HostFixture.h"

namespace vx::host::test {
namespace {

// FrameOptions is "" where Ancestors names a host: X-Frame-Options can say only DENY or
// SAMEORIGIN, so a list of hosts is left to frame-ancestors.
void ExpectProtected(const HostResponse& R, const std::string& FrameOptions, const std::string& Ancestors) {
    EXPECT_EQ(R.Header("X-Frame-Options"), FrameOptions);
    EXPECT_EQ(R.Header("Content-Security-Policy"), "frame-ancestors " + Ancestors);
    EXPECT_EQ(R.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(R.Header("Referrer-Policy"), "same-origin");
    EXPECT_EQ(R.Header("Cache-Control"), "no-store");
    // Each once: a second X-Frame-Options makes browsers ignore both.
    for (const char* name : {"X-Frame-Options", "Content-Security-Policy", "Cache-Control"}) {
        int count = 0;
        // Header names ignore letter case, so a duplicate spelled "x-frame-options" counts too.
        // The limit is at most one, not exactly one, since X-Frame-Options may be absent.
        for (const auto& header : R.Headers) count += strcasecmp(header.first.c_str(), name) == 0;
        EXPECT_LE(count, 1) << name;
    }
}

class ProtectiveHeadersTest : public ::testing::TestWithParam<TModuleType> {};

TEST_P(ProtectiveHeadersTest, EveryAnswerCarriesThem) {
    // Each mode has its own file, because MakeDatabase deletes the one it is given and the two
    // instances may run at the same time.
    GridSite site = MakeSite(MakeDatabase(GetParam() == ASP ? "headers_asp.db" : "headers_webmodule.db"), GetParam());
    // Built before Edit and FrameAncestors are set below: the cases expect this application to
    // answer with the defaults, DENY and 'none'.
    const GridApp plain(site, [](const std::string&) {});
    site.Edit = true;
    site.FrameAncestors = "'self' https://portal.example.org";
    const GridApp editing(site, [](const std::string&) {});

    HostRequest put = Get("/");
    put.Method = "PUT";
    // The form is empty; the declared length alone has to bring the 400.
    HostRequest huge = Post("/", {});
    huge.Headers.emplace_back("Content-Length", "99999999999");
    // Origin names a host other than Host, which the editing application answers with 403.
    HostRequest foreign = Post("/", {{"GName", "Grid1"}});
    foreign.Headers.emplace_back("Host", "localhost");
    foreign.Headers.emplace_back("Origin", "https://evil.example");
    // The .x and .y pair is what a browser sends for a click on an image button; here it asks for
    // the grid as a text download.
    const HostRequest save = Post(
        "/",
        {{"GName", "Grid1"}, {"GPage", "1"}, {"GRPP", "5"}, {"GSave", "TXT"}, {"GSAVEAS.x", "2"}, {"GSAVEAS.y", "2"}});
    // App is a reference because the loop tells the two applications apart by address; a copy
    // would never equal &plain, and each case would then expect the editing headers.
    struct Case {
        const char* Name;
        const GridApp& App;
        HostRequest Request;
        int Status;
        const char* Type;  // the start of the Content-Type
    };
    // Refusals and downloads stand beside the pages, since an answer that leaves the usual path
    // early could miss the headers.
    const std::vector<Case> cases = {
        {"grid page", plain, Get("/"), 200, "text/html"},
        {"another table", plain, Get("/t/orders"), 200, "text/html"},
        {"download", plain, save, 200, "text/plain"},
        {"unknown table", plain, Get("/t/nope"), 404, "text/html"},
        {"method", plain, put, 405, "text/html"},
        {"body too large", plain, huge, 400, "text/html"},
        {"edit page", editing, Get("/"), 200, "text/html"},
        {"edit download", editing, save, 200, "text/plain"},
        {"post of another site", editing, foreign, 403, "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HostResponse r = Serve(c.App, c.Request);
        // A wrong status ends the test for this mode, as the later checks would say little about
        // another answer.
        ASSERT_EQ(r.Status, c.Status) << r.Body;
        // rfind from position 0 matches only at the start, so a charset may follow the type.
        EXPECT_EQ(r.Header("Content-Type").rfind(c.Type, 0), 0u) << r.Header("Content-Type");
        if (&c.App == &plain)
            ExpectProtected(r, "DENY", "'none'");
        else
            ExpectProtected(r, "", "'self' https://portal.example.org");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ProtectiveHeadersTest, ::testing::Values(WebModule, ASP),
                         [](const auto& Info) { return Info.param == ASP ? "ASP" : "WebModule"; });

// The setting as given, what X-Frame-Options and frame-ancestors become, or the refusal.
TEST(FrameAncestors, ShapeTheFramingHeadersOrAreRefused) {
    struct Case {
        const char* Setting;
        const char* FrameOptions;  // nullptr: the setting is refused
        const char* Ancestors;
    };
    // Blanks around and between the sources are evened out and the bare words self and none gain
    // their quotes: "  'none' " gives DENY with 'none'. A host, even next to 'self', leaves
    // X-Frame-Options empty.
    const Case cases[] = {
        {"", "DENY", "'none'"},
        {"  'none' ", "DENY", "'none'"},
        {"'self'", "SAMEORIGIN", "'self'"},
        {"self", "SAMEORIGIN", "'self'"},
        {"none", "DENY", "'none'"},
        {"\t'self'   https://portal.example.org ", "", "'self' https://portal.example.org"},
        {"https://*.example.org:8443", "", "https://*.example.org:8443"},
        // Another directive, another policy, a header of its own, quotes that end the value.
        {"'self'; script-src *", nullptr, nullptr},
        {"https://a.example, https://b.example", nullptr, nullptr},
        {"https://a.example\r\nSet-Cookie: x=1", nullptr, nullptr},
        {"https://a.example\"", nullptr, nullptr},
        {"'unsafe-inline'", nullptr, nullptr},
        {"'none' 'self'", nullptr, nullptr},
        {"https://b\xC3\xA4r.example", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting);
        // Refused settings are handled apart, since their null expectations cannot be turned into
        // the strings ExpectProtected takes.
        if (!c.FrameOptions) {
            try {
                CheckFrameAncestors(c.Setting, "--frame-ancestors");
                // Records the failure without leaving the test, so the remaining settings are
                // still tried.
                ADD_FAILURE() << "taken";
            } catch (const SiteError& e) {
                // The message must name the option passed in, so that whoever starts the host
                // knows which setting to correct.
                EXPECT_NE(std::string(e.what()).find("--frame-ancestors"), std::string::npos) << e.what();
            }
            continue;
        }
        HostResponse r;
        // The checked form is passed on, not the raw setting; the trimming and quoting expected in
        // the table come from this pair of calls.
        AddProtectiveHeaders(r, CheckFrameAncestors(c.Setting, "--frame-ancestors"));
        ExpectProtected(r, c.FrameOptions, c.Ancestors);
    }
    // An image keeps its own caching.
    HostResponse image;
    // Set before the protective headers are added: a Cache-Control already present stays, while
    // the other answers get no-store.
    image.SetHeader("Cache-Control", "max-age=3600");
    AddProtectiveHeaders(image, "");
    EXPECT_EQ(image.Header("Cache-Control"), "max-age=3600");
    EXPECT_EQ(image.Header("X-Content-Type-Options"), "nosniff");
}

}  // namespace
}  // namespace vx::host::test
