// Editing through the grid application as a browser does it: the page's own form posted back
// with changed cells, in the web-module and the script-host mode; posts from other sites refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "HostFixture.h"
#include "hosts/app/SameOrigin.h"
#include "tests/edit/EditFixture.h"

namespace vx::host::test {
namespace {

// The hidden fields of the form named Form in Page, in page order.
NameValues HiddenFields(const std::string& Page, const std::string& Form) {
    const std::size_t start = Page.find("<FORM NAME=\"" + Form + "\"");
    const std::size_t end = Page.find("</FORM>", start);
    EXPECT_NE(start, std::string::npos) << Form;
    const std::string form = Page.substr(start, end - start);
    static const std::regex hidden("<INPUT TYPE=\"?HIDDEN\"? NAME=\"([^\"]*)\" VALUE=\"([^\"]*)\">");
    NameValues fields;
    for (std::sregex_iterator i(form.begin(), form.end(), hidden), e; i != e; ++i)
        fields.emplace_back((*i)[1].str(), (*i)[2].str());
    return fields;
}

// The master's data form posted with Extra added (changed cells, the button pressed).
HostRequest PostForm(const std::string& Page, const NameValues& Extra) {
    NameValues fields = HiddenFields(Page, "Grid1_TABLE");
    fields.insert(fields.end(), Extra.begin(), Extra.end());
    HostRequest r = Post("/", fields);
    r.Headers.emplace_back("Host", "localhost:8080");
    r.Headers.emplace_back("Origin", "http://localhost:8080");
    return r;
}

// The error box: a red text area at the top of the grid.
bool ShowsErrorBox(const std::string& Page) {
    return Contains(Page, "color: #FFFFE0;background-color: #FF0000;");
}

std::string Companies(const std::string& Path) {
    TDatabase db;
    db.SetDatabaseName(Path);
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(
        "SELECT group_concat(Company || '/' || ifnull(Active, ''), ';') FROM (SELECT * FROM customers ORDER BY Id)");
    q.Open();
    return q.Fields(0)->AsString();
}

class GridEditTest : public ::testing::TestWithParam<TModuleType> {
protected:
    void SetUp() override {
        Path = MakeDatabase(GetParam() == ASP ? "edit_asp.db" : "edit_webmodule.db");
        GridSite site = MakeSite(Path, GetParam());
        site.Edit = true;
        site.MarkerDirectory = Markers.Path;
        App = std::make_unique<GridApp>(site, [](const std::string&) {});
    }
    vx::test::TempFolder Markers{"markers"};
    std::string Path;
    std::unique_ptr<GridApp> App;
};

TEST_P(GridEditTest, UpdateAddDeleteCancel) {
    const std::string before = Companies(Path);
    HostResponse page = Serve(*App, Get("/"));
    ASSERT_EQ(page.Status, 200);

    // Update: the current row (record 0) edited, its box ticked; the memo-like value keeps its
    // line break and cannot pose as the delete button.
    page = Serve(*App, PostForm(page.Body, {{"GCELL_0_1", "First & <Co>\r\nGDEL.x=1"},
                                            {"GCELL_0_3", "on"},
                                            {"GUPDATE.x", "3"},
                                            {"GUPDATE.y", "4"}}));
    ASSERT_EQ(page.Status, 200) << page.Body;
    EXPECT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_EQ(Companies(Path).substr(0, 40), std::string("First & <Co>\r\nGDEL.x=1/1;Customer 02/0;C").substr(0, 40));

    // Add: the add button, then the new row's values with the update button.
    page = Serve(*App, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_TRUE(Contains(page.Body, "GCELL_-1_1"));
    page = Serve(*App, PostForm(page.Body, {{"GCELL_-1_1", "Newcomer"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_TRUE(Contains(Companies(Path), ";Newcomer/")) << Companies(Path);
    EXPECT_TRUE(Contains(page.Body, "VALUE=\"Newcomer\"")) << "the page moved to the new record";

    // Cancel while adding changes nothing.
    page = Serve(*App, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    const std::string withNew = Companies(Path);
    page = Serve(*App, PostForm(page.Body, {{"GCELL_-1_1", "Never"}, {"GCANCEL.x", "1"}, {"GCANCEL.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_EQ(Companies(Path), withNew);

    // Delete the current record (the new one).
    page = Serve(*App, PostForm(page.Body, {{"GDEL.x", "1"}, {"GDEL.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_FALSE(Contains(Companies(Path), "Newcomer"));
    EXPECT_NE(Companies(Path), before);
}

// A delimited file is edited like a TAB-separated one and keeps its separator: a comma file stays
// one, a value holding a comma stays one value.
TEST(GridEditTextFile, ACommaFileStaysOne) {
    vx::test::TempFolder dir{"csvedit"}, markers{"csvmarkers"};
    const std::string path = dir.Path + "/people.csv";
    vx::test::WriteFile(path, "Name,City\r\nAnn,Oslo\r\nBo,Rome\r\n");
    GridSite site;
    site.Source = path;
    site.Edit = true;
    site.MarkerDirectory = markers.Path;
    PrepareSite(site);
    const GridApp app(site, [](const std::string&) {});
    HostResponse page = Serve(app, Get("/"));
    ASSERT_EQ(page.Status, 200);
    page = Serve(app, PostForm(page.Body, {{"GCELL_0_1", "Bergen, West"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(page.Status, 200) << page.Body;
    EXPECT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_EQ(vx::test::ReadFile(path), "\"Name\",\"City\"\r\n\"Ann\",\"Bergen, West\"\r\n\"Bo\",\"Rome\"\r\n");
}

// A page made before another user's addition: its update is refused and the page says so.
TEST_P(GridEditTest, StalePageIsRefusedVisibly) {
    const HostResponse first = Serve(*App, Get("/"));
    const HostResponse other = Serve(*App, Get("/"));
    Serve(*App, PostForm(other.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    const HostResponse added = Serve(
        *App,
        PostForm(other.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "Other"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(added.Status, 200);
    const std::string data = Companies(Path);
    const HostResponse stale =
        Serve(*App, PostForm(first.Body, {{"GCELL_0_1", "Lost"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(stale.Status, 200);
    EXPECT_EQ(Companies(Path), data);
    EXPECT_TRUE(ShowsErrorBox(stale.Body));
    EXPECT_TRUE(Contains(stale.Body, "ANOTHER USER HAS MODIFYED THE TABLE")) << stale.Body;
}

TEST_P(GridEditTest, PostsFromOtherSitesAreRefused) {
    const HostResponse page = Serve(*App, Get("/"));
    const std::string data = Companies(Path);
    struct Case {
        const char* Name;
        NameValues Headers;
        int Status;
    };
    const Case cases[] = {
        {"other origin", {{"Origin", "http://evil.example"}}, 403},
        {"null origin", {{"Origin", "null"}}, 403},
        {"other port", {{"Origin", "http://localhost:9090"}}, 403},
        {"cross-site fetch", {{"Sec-Fetch-Site", "cross-site"}}, 403},
        {"same-site is not same-origin", {{"Sec-Fetch-Site", "same-site"}}, 403},
        {"foreign referer", {{"Referer", "http://evil.example/page"}}, 403},
        {"own origin", {{"Origin", "http://LOCALHOST:8080"}}, 200},
        {"own referer", {{"Referer", "http://localhost:8080/t/customers?x=1"}}, 200},
        {"no browser headers", {}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HostRequest r = Post("/", HiddenFields(page.Body, "Grid1_TABLE"));
        r.Form.emplace_back("GCELL_0_1", "Forged");
        r.Headers.emplace_back("Host", "localhost:8080");
        r.Headers.insert(r.Headers.end(), c.Headers.begin(), c.Headers.end());
        EXPECT_EQ(Serve(*App, r).Status, c.Status);
        EXPECT_EQ(Companies(Path), data);  // no update button: nothing is written either way
    }
}

// Every file under Dir with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> FilesUnder(const std::string& Dir) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir))
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return files;
}

// Making edit pages stores nothing: 10,000 views of the master/detail page and of a table alone,
// through links and through posted paging, leave the temporary directory (the data source, the
// edit lock's own directory) as it was. An addition then raises the lock of its table only.
TEST(GridEditLock, EditPageViewsWriteNothing) {
    vx::test::TempFolder tmp{"views"};
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    ::setenv("TMPDIR", tmp.Path.c_str(), 1);
    struct Restore {
        std::string value;
        ~Restore() { ::setenv("TMPDIR", value.c_str(), 1); }
    } restore{savedTmp};
    GridSite site = MakeSite(MakeDatabase("views.db"), WebModule);
    site.Edit = true;
    const GridApp app(site, [](const std::string&) {});
    HostResponse page = Serve(app, Get("/"));
    HostResponse orders = Serve(app, Get("/t/orders"));
    ASSERT_TRUE(Contains(page.Body, "NAME=\"GEditGen\"")) << page.Body;
    ASSERT_TRUE(Contains(orders.Body, "NAME=\"GEditGen\""));

    const auto before = FilesUnder(tmp.Path);
    for (int i = 0; i < 10000; ++i) {
        switch (i % 4) {
            case 0:
                page = Serve(app, Get("/"));
                break;
            case 1:
                page = Serve(app, PostForm(page.Body, {{"GNEXT.x", "1"}, {"GNEXT.y", "1"}}));
                break;
            case 2:
                page = Serve(app, PostForm(page.Body, {{"GRecNo1.x", "1"}, {"GRecNo1.y", "1"}}));
                break;
            default:
                orders = Serve(app, Get("/t/orders"));
                break;
        }
        ASSERT_EQ(page.Status, 200) << i;
    }
    EXPECT_EQ(FilesUnder(tmp.Path), before);

    // An addition of a customer refuses the older customers page, not the orders page.
    const HostResponse older = Serve(app, Get("/"));
    page = Serve(app, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    page = Serve(
        app, PostForm(page.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "New"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_EQ(FilesUnder(tmp.Path).size(), before.size() + 1) << "one generation file";
    EXPECT_TRUE(ShowsErrorBox(
        Serve(app, PostForm(older.Body, {{"GCELL_0_1", "Late"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}})).Body));
    NameValues fields = HiddenFields(orders.Body, "Grid1_TABLE");
    fields.insert(fields.end(), {{"GCELL_0_2", "kept"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}});
    HostRequest post = Post("/t/orders", fields);
    post.Headers = {{"Host", "localhost:8080"}, {"Origin", "http://localhost:8080"}};
    EXPECT_FALSE(ShowsErrorBox(Serve(app, post).Body));
}

// With the edit generations switched off, every view of an edit page leaves a marker, and an
// addition still refuses the pages made before it.
TEST(GridEditLock, PageMarkersWhenSwitchedOff) {
    vx::test::TempFolder markers{"page-markers"};
    GridSite site = MakeSite(MakeDatabase("page-markers.db"), WebModule);
    site.Edit = true;
    site.EditGenerations = false;
    site.MarkerDirectory = markers.Path;
    const GridApp app(site, [](const std::string&) {});
    const HostResponse older = Serve(app, Get("/"));
    HostResponse page = Serve(app, Get("/"));
    EXPECT_FALSE(Contains(page.Body, "GEditGen"));
    EXPECT_EQ(FilesUnder(markers.Path).size(), 2u) << "one marker per view";
    page = Serve(
        app, PostForm(page.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "New"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_TRUE(ShowsErrorBox(
        Serve(app, PostForm(older.Body, {{"GCELL_0_1", "Late"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}})).Body));
}

INSTANTIATE_TEST_SUITE_P(Modes, GridEditTest, ::testing::Values(WebModule, ASP),
                         [](const auto& Info) { return Info.param == ASP ? "ASP" : "WebModule"; });

TEST(SameOriginTest, Origins) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://Example.org:80/a?b", "http://example.org"},
        {"https://example.org:443", "https://example.org"},
        {"https://example.org:8443/", "https://example.org:8443"},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"http://[::1]/x", "http://[::1]"},
        {"http://user@example.org/", ""},
        {"example.org/a", ""},
    };
    for (const auto& [url, origin] : cases) EXPECT_EQ(OriginOf(url), origin) << url;

    HostRequest r;
    r.Headers = {{"Host", "grid.internal:8080"}, {"Origin", "https://grid.example.org"}};
    EXPECT_FALSE(SameOrigin(r, "", "http"));
    EXPECT_TRUE(SameOrigin(r, "https://grid.example.org/", "http"));  // named behind a proxy
}

}  // namespace
}  // namespace vx::host::test
