// The grid application driven through the host interface in memory: pages, master/detail,
// downloads, errors and concurrent requests, in the web-module and the script-host mode.
#include "hosts/app/GridApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "HostFixture.h"
#include "tests/HostileValues.h"
#include "hosts/app/PageWriter.h"
#include "vxgrid/sources/memory/MemoryDataSet.h"

namespace vx::host::test {
namespace {

class GridAppTest : public ::testing::TestWithParam<TModuleType> {
protected:
    void SetUp() override {
        const std::string name = GetParam() == ASP ? "hosts_asp.db" : "hosts_webmodule.db";
        App = std::make_unique<GridApp>(MakeSite(MakeDatabase(name), GetParam()), [this](const std::string& Line) {
            std::lock_guard<std::mutex> lock(LogMutex);
            Log.push_back(Line);
        });
    }
    std::unique_ptr<GridApp> App;
    std::mutex LogMutex;
    std::vector<std::string> Log;
};

// Which customers a request shows: the fields a browser posts for the master grid, and the
// first and last customer of the page with one that must not be there.
TEST_P(GridAppTest, PagesFollowThePostedState) {
    struct Case {
        const char* Name;
        HostRequest Request;
        const char* First;
        const char* Last;
        const char* Absent;
    };
    const std::vector<Case> cases = {
        {"first visit", Get("/"), "Customer 01", "Customer 05", "Customer 06"},
        {"next page",
         Post("/", {{"GName", "Grid1"}, {"GPage", "1"}, {"GRPP", "5"}, {"GNEXT.x", "3"}, {"GNEXT.y", "4"}}),
         "Customer 06", "Customer 10", "Customer 05"},
        {"last page",
         Post("/", {{"GName", "Grid1"}, {"GPage", "1"}, {"GRPP", "5"}, {"GLAST.x", "3"}, {"GLAST.y", "4"}}),
         "Customer 11", "Customer 12", "Customer 10"},
        {"rows per page",
         Post("/", {{"GName", "Grid1"}, {"GPage", "1"}, {"GRPP", "8"}, {"GOK.x", "1"}, {"GOK.y", "1"}}), "Customer 01",
         "Customer 08", "Customer 09"},
        {"query string", Get("/", "GName=Grid1&GPage=2&GRPP=5"), "Customer 06", "Customer 10", "Customer 11"},
        // The other grid's section does not move this one.
        {"other section",
         Post("/", {{"GName", "Grid2"}, {"GPage", "3"}, {"GName", "Grid1"}, {"GPage", "2"}, {"GRPP", "5"}}),
         "Customer 06", "Customer 10", "Customer 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HostResponse r = Serve(*App, c.Request);
        ASSERT_EQ(r.Status, 200) << r.Body;
        EXPECT_EQ(r.Header("Content-Type"), kPageContentType);
        EXPECT_TRUE(Contains(r.Body, c.First));
        EXPECT_TRUE(Contains(r.Body, c.Last));
        EXPECT_FALSE(Contains(r.Body, c.Absent));
    }
}

TEST_P(GridAppTest, PageHasStyleSheetAndBothGrids) {
    const HostResponse r = Serve(*App, Get("/"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    const std::size_t style = r.Body.find("<STYLE");
    const std::size_t body = r.Body.find("<BODY>");
    ASSERT_NE(style, std::string::npos);
    ASSERT_NE(body, std::string::npos);
    // The classes the fragment uses are in the head.
    EXPECT_TRUE(Contains(r.Body.substr(style, body - style), ".GS0   {"));
    EXPECT_TRUE(Contains(r.Body, "NAME=\"Grid1_TABLE\""));
    EXPECT_TRUE(Contains(r.Body, "NAME=\"Grid2_TABLE\""));
    EXPECT_TRUE(Contains(r.Body, "SRC=\"/img/GBevel.gif\""));
    EXPECT_TRUE(Contains(r.Body, "HREF=\"/t/orders\""));
}

// The page of the host defaults is written for standards mode in its language, with a viewport,
// and leads with the grid's skip link, before the links to the tables; under the classic switch
// it is the lenient page of the grid's own markup.
TEST_P(GridAppTest, PagesEveryoneCanUseAndTheClassicPage) {
    const std::string skip = "<A HREF=\"#Grid1_first\" CLASS=\"VXSkip\">Skip to the records</A>";
    const GridSite site = MakeSite(MakeDatabase(GetParam() == ASP ? "hosts_look_asp.db" : "hosts_look.db"), GetParam());
    GridSite german = site;
    german.Language = "de";
    const HostResponse page = Serve(GridApp(german, [](const std::string&) {}), Get("/"));
    ASSERT_EQ(page.Status, 200) << page.Body;
    EXPECT_EQ(page.Body.rfind("<!DOCTYPE html>\r\n<HTML LANG=\"de\">\r\n<HEAD>\r\n", 0), 0u);
    EXPECT_TRUE(Contains(page.Body, "<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">"));
    const std::size_t body = page.Body.find("<BODY>\r\n");
    EXPECT_EQ(page.Body.compare(body + 8, skip.size() + 2, skip + "\r\n"), 0);
    EXPECT_EQ(page.Body.find("CLASS=\"VXSkip\"", body + 8 + skip.size()), std::string::npos) << "two skip links";
    EXPECT_LT(page.Body.find(skip), page.Body.find("<P CLASS=\"VXLinks\">"));
    EXPECT_TRUE(Contains(page.Body, "ID=\"Grid1_first\""));

    GridSite classic = site;
    classic.AccessiblePages = false;
    classic.PhoneLayout = false;
    const HostResponse old = Serve(GridApp(classic, [](const std::string&) {}), Get("/"));
    ASSERT_EQ(old.Status, 200) << old.Body;
    EXPECT_EQ(old.Body.rfind("<HTML>\r\n<HEAD>\r\n", 0), 0u);
    EXPECT_FALSE(Contains(old.Body, "viewport"));
    EXPECT_FALSE(Contains(old.Body, "VXSkip"));
    EXPECT_FALSE(Contains(old.Body, "VXGrid"));
}

// The detail grid shows the orders of the master's current record.
TEST_P(GridAppTest, DetailFollowsTheCurrentRecord) {
    HostResponse r = Serve(*App, Get("/"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_TRUE(Contains(r.Body, "for Customer 01 #1"));
    EXPECT_FALSE(Contains(r.Body, "for Customer 03"));

    r = Serve(*App,
              Post("/", {{"GName", "Grid1"}, {"GPage", "1"}, {"GRPP", "5"}, {"GRecNo2.x", "4"}, {"GRecNo2.y", "4"}}));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_TRUE(Contains(r.Body, "for Customer 03 #1"));
    EXPECT_FALSE(Contains(r.Body, "for Customer 01"));

    // The detail pages through the current record's rows on its own: customer 02 has three
    // orders, two a page.
    r = Serve(*App, Post("/", {{"GName", "Grid1"},
                               {"GPage", "1"},
                               {"GRPP", "5"},
                               {"GRecNo1.x", "0"},
                               {"GRecNo1.y", "0"},
                               {"GName", "Grid2"},
                               {"GPage", "1"},
                               {"GRPP", "2"},
                               {"GNEXT.x", "5"},
                               {"GNEXT.y", "5"}}));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_TRUE(Contains(r.Body, "for Customer 02 #3"));
    EXPECT_FALSE(Contains(r.Body, "for Customer 02 #1"));
    EXPECT_TRUE(Contains(r.Body, "Customer 05"));  // the master stays on its page
}

TEST_P(GridAppTest, EveryTableHasItsOwnAddress) {
    const HostResponse r = Serve(*App, Get("/t/orders"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_TRUE(Contains(r.Body, "for Customer 01 #1"));
    // Only the main table gets the detail grid.
    EXPECT_FALSE(Contains(r.Body, "Grid2"));
}

// The save button: the chosen kind comes back as a download with the grid's title as its name,
// and nothing of the page.
TEST_P(GridAppTest, SaveSendsTheDataAsAFile) {
    struct Case {
        const char* Save;
        const char* Type;
        const char* Name;
        const char* Start;  // the file's first bytes
    };
    const Case cases[] = {
        {"TXT", "text/plain", "customers.txt", "\""},
        {"XLS", "application/x-msexcel", "customers.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
        {"DBF", "application/octet-stream", "customers.dbf", "\x03"},
        // The hosts offer CSV and .xlsx too (a host default).
        {"CSV", "text/csv; charset=utf-8", "customers.csv", "COLUMN 0,Id,Company,Credit,Active\r\n"},
        {"XLSX", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "customers.xlsx", "PK\x03\x04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Save);
        const HostResponse r = Serve(*App, Post("/", {{"GName", "Grid1"},
                                                      {"GPage", "1"},
                                                      {"GRPP", "5"},
                                                      {"GSave", c.Save},
                                                      {"GSAVEAS.x", "2"},
                                                      {"GSAVEAS.y", "2"}}));
        ASSERT_EQ(r.Status, 200) << r.Body << (Log.empty() ? "" : Log.back());
        EXPECT_EQ(r.Header("Content-Type"), c.Type);
        EXPECT_EQ(r.Header("Content-Disposition"), std::string("attachment;filename=\"") + c.Name + "\"");
        EXPECT_EQ(r.Body.substr(0, std::strlen(c.Start)), c.Start);
        EXPECT_FALSE(Contains(r.Body, "<TABLE"));
        if (std::string(c.Save) == "TXT") {
            EXPECT_TRUE(Contains(r.Body, "Customer 05"));
        }
    }
}

// Refused requests get a page with the right status, an escaped message and a log line.
TEST_P(GridAppTest, BadRequestsGetAnErrorPage) {
    struct Case {
        const char* Name;
        HostRequest Request;
        int Status;
        const char* InBody;
    };
    HostRequest huge = Post("/", {});
    huge.Headers.emplace_back("Content-Length", "99999999999");
    HostRequest put = Get("/");
    put.Method = "PUT";
    // One field more than the site takes (10,000 by default), in the address or in the body.
    std::string manyQuery = "GName=Grid1";
    NameValues manyFields = {{"GName", "Grid1"}};
    for (int i = 0; i < 10000; ++i) {
        manyQuery += "&GSel=1";
        manyFields.emplace_back("GSel", "1");
    }
    const std::vector<Case> cases = {
        {"unknown table", Get("/t/nope"), 404, "Unknown table: nope"},
        {"markup in the name", Get("/t/<b>x</b>"), 404, "Unknown table: &lt;b&gt;x&lt;/b&gt;"},
        // A name that matches a table up to a NUL is another name: its markup must not reach the
        // forms of a page.
        {"a known name ended by a NUL", Get(std::string("/t/customers") + '\0' + "\"><script>alert(13)</script>"), 404,
         "Unknown table: customers"},
        {"terminal codes in the name", Get("/t/\x1b[2J\tx"), 404, "Unknown table: "},
        {"no such page", Get("/admin"), 404, "No page at /admin"},
        {"method", put, 405, "PUT"},
        {"body too large", huge, 400, "larger than"},
        {"too many fields in the address", Get("/", manyQuery), 413, "more than 10000 form fields"},
        {"too many posted fields", Post("/", manyFields), 413, "more than 10000 form fields"},
        // Pages are UTF-8, so a browser never posts anything else; nothing of such a request is used.
        {"posted value not UTF-8", Post("/", {{"GName", "Grid1"}, {"Note", "Z\xFCrich"}}), 400,
         "The posted field &quot;Note&quot; is not UTF-8 text"},
        {"query value not UTF-8", Get("/", "GName=Grid1&GPage=%FF"), 400, "&quot;GPage&quot; is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        const HostResponse r = Serve(*App, c.Request);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_TRUE(Contains(r.Body, c.InBody)) << r.Body;
        EXPECT_FALSE(Contains(r.Body, "<b>x"));
        EXPECT_FALSE(Contains(r.Body, "<script>"));
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_TRUE(Contains(Log[0], "\"" + c.Request.RequestLine() + "\" " + std::to_string(c.Status))) << Log[0];
        EXPECT_EQ(
            std::count_if(Log[0].begin(), Log[0].end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
            0)
            << Log[0];
    }
}

// Fields the grid does not know, garbage and numbers that are not numbers where the grid
// ignores them: the page, and nothing logged.
TEST_P(GridAppTest, UnknownAndMalformedFieldsStillGiveThePage) {
    const std::vector<NameValues> forms = {
        {{"\x01\x02", "ÿ"}, {"", ""}, {"=", "=="}},
        {{"GName", "Grid1"}, {"GPage", "two"}, {"GRPP", "many"}, {"GSel", "x"}, {"GSortASC_x.x", "0"}},
        // Sort buttons of the row-number column (no field) and of columns the grid does not have.
        {{"GName", "Grid1"}, {"GSortASC_0.x", "1"}, {"GSortASC_0.y", "1"}},
        {{"GName", "Grid1"}, {"GSortDESC_0.x", "1"}},
        {{"GName", "Grid1"}, {"GSortDESC_40.x", "1"}},
        {{"GName", "Grid1"}, {"GSortASC_99999.x", "1"}},
        {{"GName", "Grid1"}, {"GRecNoabc.x", "1"}, {"GRecNoabc.y", "1"}, {"GRPP", "-3"}, {"GPage", "-1"}},
        {{"GName", "Grid1"}, {"GPage", "99999"}, {"GRPP", "5"}, {"GNEXT.x", "1"}},
        {{"GName", "Grid1"}, {"GUID", "../../etc/passwd"}, {"Unknown", "1"}},
        // As many fields as the site takes.
        [] {
            NameValues many = {{"GName", "Grid1"}};
            many.resize(10000, {"GSel", "1"});
            return many;
        }(),
    };
    for (const NameValues& form : forms) {
        Log.clear();
        const HostResponse r = Serve(*App, Post("/", form));
        EXPECT_EQ(r.Status, 200) << r.Body;
        EXPECT_TRUE(Contains(r.Body, "NAME=\"Grid1_TABLE\""));
        EXPECT_FALSE(Contains(r.Body, "etc/passwd"));
        EXPECT_TRUE(Log.empty());
    }
}

// Requests on several threads at once each get their own components and their own page.
TEST_P(GridAppTest, ConcurrentRequestsDoNotMix) {
    std::vector<std::thread> threads;
    std::mutex failures;
    std::vector<std::string> wrong;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const int page = (t + i) % 3 + 1;
                const HostResponse r =
                    Serve(*App, Post("/", {{"GName", "Grid1"}, {"GPage", std::to_string(page)}, {"GRPP", "5"}}));
                const std::string first = page == 1 ? "Customer 01" : page == 2 ? "Customer 06" : "Customer 11";
                if (r.Status != 200 || !Contains(r.Body, first)) {
                    std::lock_guard<std::mutex> lock(failures);
                    wrong.push_back("page " + std::to_string(page) + ": status " + std::to_string(r.Status));
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

// The hosts' navigation: forms sent with GET and without a page identifier, and an address that
// shows the same view each time it is asked for (Next from page 1 of the descending order is
// page 2 of it, on every reload).
TEST_P(GridAppTest, AnAddressReproducesItsView) {
    const HostResponse first = Serve(*App, Get("/"));
    EXPECT_TRUE(Contains(first.Body, "METHOD=\"GET\""));
    EXPECT_FALSE(Contains(first.Body, "METHOD=\"POST\""));
    EXPECT_FALSE(Contains(first.Body, "NAME=\"GUID\""));
    const HostRequest next =
        Get("/",
            "GName=Grid1&GRPP=5&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GSortDESC_1.x=0&GSortDESC_1.y=0"
            "&GPage=1&GPage=&GNEXT.x=7&GNEXT.y=9");
    const HostResponse once = Serve(*App, next);
    ASSERT_EQ(once.Status, 200) << once.Body;
    for (const char* shown : {"Customer 07", "Customer 03"}) EXPECT_TRUE(Contains(once.Body, shown)) << shown;
    for (const char* absent : {"Customer 08", "Customer 02"}) EXPECT_FALSE(Contains(once.Body, absent)) << absent;
    // Every form of both grids carries the order on, the master's toolbars and both grids' filter
    // rows included (10 forms), and the view comes back byte for byte.
    int sortFields = 0;
    for (std::size_t at = once.Body.find("NAME=\"GSortDESC_1.x\""); at != std::string::npos;
         at = once.Body.find("NAME=\"GSortDESC_1.x\"", at + 1))
        ++sortFields;
    EXPECT_EQ(sortFields, 10);
    EXPECT_EQ(Serve(*App, next).Body, once.Body);
}

INSTANTIATE_TEST_SUITE_P(Modes, GridAppTest, ::testing::Values(WebModule, ASP),
                         [](const auto& Info) { return Info.param == ASP ? "ASP" : "WebModule"; });

// The download is named after the table: a name with quotes cannot end the file name and so
// change the kind of file the browser saves, in either mode.
TEST(GridAppDownload, ATableNameCannotBreakOutOfTheFileName) {
    const std::string path = TempPath("hosts_download_name.db");
    std::filesystem::remove(path);
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.SetCreateIfMissing(true);
        db.ExecSQL("CREATE TABLE \"report.html\"\"; x=\"\"\" (Id INTEGER, Note TEXT)");
        db.ExecSQL("INSERT INTO \"report.html\"\"; x=\"\"\" VALUES (1, 'one')");
    }
    for (const TModuleType mode : {WebModule, ASP}) {
        SCOPED_TRACE(mode == ASP ? "asp" : "webmodule");
        GridSite site;
        site.Source = path;
        site.Mode = mode;
        PrepareSite(site);
        const GridApp app(site, [](const std::string&) {});
        const HostResponse r = Serve(
            app,
            Post("/", {{"GName", "Grid1"}, {"GPage", "1"}, {"GSave", "TXT"}, {"GSAVEAS.x", "1"}, {"GSAVEAS.y", "1"}}));
        ASSERT_EQ(r.Status, 200) << r.Body;
        EXPECT_EQ(r.Header("Content-Disposition"),
                  "attachment; filename=\"report.html_; x=_.txt\"; filename*=UTF-8''report.html%22%3B%20x%3D%22.txt");
        EXPECT_TRUE(Contains(r.Body, "one"));
    }
}

// A detail link whose fields hold the field-list separator ";", a quote or outer blanks: the
// start-up check takes exactly the names the datasets will look up, and the pages show the
// detail rows of the current master record. A name the lists would read otherwise is refused.
TEST(GridAppDetail, LinkFieldsWithSeparatorsAndQuotes) {
    const std::string path = TempPath("hosts_link_names.db");
    std::filesystem::remove(path);
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.SetCreateIfMissing(true);
        db.ExecSQL("CREATE TABLE m (\"Id;x\" INTEGER, \"say \"\"hi\"\"\" INTEGER, \" k \" INTEGER, Name TEXT)");
        db.ExecSQL("CREATE TABLE d (\"Ref;m\" INTEGER, \"a\"\"b\" INTEGER, Note TEXT)");
        db.ExecSQL("INSERT INTO m VALUES (1, 1, 1, 'first'), (2, 2, 2, 'second')");
        db.ExecSQL("INSERT INTO d VALUES (1, 1, 'note of first'), (2, 2, 'note of second')");
    }
    for (const char* link : {"d:Ref;m=Id;x", "d:a\"b=say \"hi\"", "d:REF;M= k "}) {
        SCOPED_TRACE(link);
        GridSite site;
        site.Source = path;
        site.Detail = ParseDetailLink(link);
        PrepareSite(site);
        const GridApp app(site, [](const std::string&) {});
        const HostResponse r = Serve(app, Get("/"));
        ASSERT_EQ(r.Status, 200) << r.Body;
        EXPECT_TRUE(Contains(r.Body, "note of first"));
        EXPECT_FALSE(Contains(r.Body, "note of second"));
    }
    for (const char* link : {"d:Ref=Id;x", "d:\"Ref;m\"=Id;x", "d:Ref;m;x=Id;x", "d:Ref;m=Id", "d:Ref;m=k"}) {
        SCOPED_TRACE(link);
        GridSite site;
        site.Source = path;
        site.Detail = ParseDetailLink(link);
        EXPECT_THROW(PrepareSite(site), SiteError);
    }
}

// Columns whose names hold the field-list separator ";", quotes or outer blanks sort like any
// other: each sort button orders the rows by its own column.
TEST(GridAppSort, FieldNamesWithSeparatorsAndQuotesSort) {
    const std::string path = TempPath("hosts_sort_names.db");
    std::filesystem::remove(path);
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.SetCreateIfMissing(true);
        db.ExecSQL("CREATE TABLE t (\"a;b\" TEXT, \"say \"\"hi\"\"; x\" TEXT, \" c \" TEXT)");
        db.ExecSQL("INSERT INTO t VALUES ('row2', 'zz3', 'm1'), ('row1', 'zz1', 'm3'), ('row3', 'zz2', 'm2')");
    }
    GridSite site;
    site.Source = path;
    site.Table = "t";
    PrepareSite(site);
    const GridApp app(site, [](const std::string&) {});
    struct Case {
        const char* Sort;                      // the button's field
        std::vector<const char*> FirstColumn;  // the rows' "a;b" values, in the page's order
    };
    const Case cases[] = {
        {"GSortASC_1", {"row1", "row2", "row3"}}, {"GSortDESC_1", {"row3", "row2", "row1"}},
        {"GSortASC_2", {"row1", "row3", "row2"}}, {"GSortDESC_2", {"row2", "row3", "row1"}},
        {"GSortASC_3", {"row2", "row3", "row1"}}, {"GSortDESC_3", {"row1", "row3", "row2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sort);
        const HostResponse r = Serve(app, Get("/", std::string("GName=Grid1&") + c.Sort + ".x=1&" + c.Sort + ".y=1"));
        ASSERT_EQ(r.Status, 200) << r.Body;
        std::vector<std::size_t> at;
        for (const char* row : c.FirstColumn) at.push_back(r.Body.find(row));
        EXPECT_NE(at[0], std::string::npos);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    }
}

// A source is whatever a driver takes: the hosts serve a store of the in-memory driver with its
// detail grid and sorting as they serve a database file.
TEST(GridAppSource, AnyDriversSourceIsServed) {
    const std::string source = "memory:hosts-app";
    const auto store = memory::Store(source);
    store->AddTable("fruit", {{"name", ftString, 20}, {"id", ftInteger}},
                    {{TVariant("pear"), TVariant(2)}, {TVariant("apple"), TVariant(1)}});
    store->AddTable("stock", {{"fruit", ftInteger}, {"shop", ftString, 20}},
                    {{TVariant(1), TVariant("north-shop")}, {TVariant(2), TVariant("south-shop")}});
    GridSite site;
    site.Source = source;
    site.Detail = ParseDetailLink("stock:fruit=id");
    PrepareSite(site);
    EXPECT_EQ(site.Driver, "memory");
    EXPECT_EQ(site.Tables, (std::vector<std::string>{"fruit", "stock"}));
    EXPECT_EQ(site.Table, "fruit");
    const GridApp app(site, [](const std::string&) {});
    HostResponse r = Serve(app, Get("/"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_LT(r.Body.find("pear"), r.Body.find("apple"));
    EXPECT_TRUE(Contains(r.Body, "south-shop"));  // the detail of pear, the current record
    EXPECT_FALSE(Contains(r.Body, "north-shop"));
    r = Serve(app, Get("/", "GName=Grid1&GSortASC_1.x=1&GSortASC_1.y=1"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_LT(r.Body.find("apple"), r.Body.find("pear"));
    EXPECT_TRUE(Contains(r.Body, "north-shop"));

    // A field the settings name is checked through the driver's tables.
    GridSite bad = site;
    bad.Detail = ParseDetailLink("stock:nothing=id");
    EXPECT_THROW(PrepareSite(bad), SiteError);
    memory::DropStore(source);
}

TEST(GridAppTextFile, ShowsATabSeparatedFile) {
    const std::string path = TempPath("people.txt");
    std::ofstream(path, std::ios::binary) << "Name\tCity\r\nAnn\tOslo\r\nBo\tLund\r\n</script><b>\tA&B\r\n";
    GridSite site;
    site.Source = path;
    PrepareSite(site);
    EXPECT_EQ(site.Kind, SourceKind::TextFile);
    const GridApp app(site, [](const std::string&) {});
    const HostResponse r = Serve(app, Get("/"));
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_TRUE(Contains(r.Body, "Oslo"));
    EXPECT_TRUE(Contains(r.Body, "Lund"));
    EXPECT_TRUE(Contains(r.Body, "&lt;/script&gt;&lt;b&gt;"));
    EXPECT_TRUE(Contains(r.Body, "A&amp;B"));
    EXPECT_FALSE(Contains(r.Body, "</script><b>"));
}

// Delimited text files: a .csv file's separator comes from its caption line unless the site
// names one; other files are TAB-separated. The page's title names the file.
TEST(GridAppTextFile, SeparatorFromTheCaptionLineOrTheSettings) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Text;
        char Separator;
        std::vector<const char*> Cells;
    };
    const std::vector<Case> cases = {
        {"comma", "c.csv", "Name,City\r\nAnn,Oslo\r\n", 0, {">Ann<", ">Oslo<"}},
        {"semicolon wins the caption line",
         "s.CSV",
         "Name;\"City, town\";Note\r\nAnn;Oslo;a,b\r\n",
         0,
         {">Ann<", ">Oslo<", ">a,b<"}},
        {"named by the site", "n.txt", "Name|City\r\nAnn|Oslo\r\n", '|', {">Ann<", ">Oslo<"}},
        {"a .csv file the site calls tab-separated",
         "t.csv",
         "Name\tCity\r\nAnn,1\tOslo\r\n",
         '\t',
         {">Ann,1<", ">Oslo<"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = TempPath(c.File);
        std::ofstream(path, std::ios::binary) << c.Text;
        GridSite site;
        site.Source = path;
        site.Separator = c.Separator;
        PrepareSite(site);
        const GridApp app(site, [](const std::string&) {});
        const HostResponse r = Serve(app, Get("/"));
        ASSERT_EQ(r.Status, 200) << r.Body;
        for (const char* cell : c.Cells) EXPECT_TRUE(Contains(r.Body, cell)) << cell;
        EXPECT_TRUE(Contains(r.Body, "<TITLE>vxgrid: " + path.substr(path.rfind('/') + 1) + "</TITLE>"));
    }
}

// A text file in whatever encoding it is in: recognised (UTF-8, else Windows-1252) or named.
TEST(GridAppTextFile, ShowsEachEncodingAsUtf8) {
    struct Case {
        const char* Bytes;
        const char* Encoding;
        const char* Shown;
    } cases[] = {
        {"Stadt\r\nZ\xC3\xBCrich\r\n", "", "Zürich"},
        {"Stadt\r\nZ\xFCrich\r\n", "", "Zürich"},
        {"Miasto\r\n\xA3\xF3"
         "d\xBC\r\n",
         "ISO-8859-2", "Łódź"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        const std::string path = TempPath("cities.txt");
        std::ofstream(path, std::ios::binary) << c.Bytes;
        GridSite site;
        site.Source = path;
        site.Encoding = c.Encoding;
        PrepareSite(site);
        const GridApp app(site, [](const std::string&) {});
        const HostResponse r = Serve(app, Get("/"));
        ASSERT_EQ(r.Status, 200) << r.Body;
        EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_TRUE(Contains(r.Body, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"));
        EXPECT_TRUE(Contains(r.Body, c.Shown)) << r.Body;
    }
    GridSite site;
    site.Source = TempPath("cities.txt");
    site.Encoding = "UTF-16";
    EXPECT_THROW(PrepareSite(site), SiteError);
    site.Source = MakeDatabase("hosts_encoding.db");
    site.Encoding = "windows-1252";
    EXPECT_THROW(PrepareSite(site), SiteError);  // SQLite text is UTF-8
}

// The hosts' error pages hold their message escaped, whatever text it carries.
TEST(ErrorPage, HoldsTheMessageEscaped) {
    for (const std::string& value : vx::test::HostileValues()) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(Contains(ErrorPage(400, "Unknown table: " + value),
                             "<P>Unknown table: " + vx::test::Escaped(value) + "</P>"));
    }
}

}  // namespace
}  // namespace vx::host::test
