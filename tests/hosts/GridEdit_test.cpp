// Editing through the grid application as a browser does it: the page's own form posted back
// with changed cells, in the web-module and the script-host mode; posts from other sites refused.
#include <algorithm>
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

// The data form Form (the master's unless named) posted with Extra added (changed cells, the
// button pressed).
HostRequest PostForm(const std::string& Page, const NameValues& Extra, const std::string& Form = "Grid1_TABLE") {
    NameValues fields = HiddenFields(Page, Form);
    fields.insert(fields.end(), Extra.begin(), Extra.end());
    HostRequest r = Post("/", fields);
    r.Headers.emplace_back("Host", "localhost:8080");
    r.Headers.emplace_back("Origin", "http://localhost:8080");
    return r;
}

// The data form's hidden fields and its text controls as they stand (plain values only), as a
// browser posts them, with Extra added.
HostRequest SubmitForm(const std::string& Page, const NameValues& Extra) {
    NameValues controls;
    static const std::regex text("<INPUT [^>]*TYPE=\"TEXT\" NAME=\"(GCELL_[^\"]*)\" VALUE=\"([^\"&]*)\"");
    for (std::sregex_iterator i(Page.begin(), Page.end(), text), e; i != e; ++i)
        controls.emplace_back((*i)[1].str(), (*i)[2].str());
    controls.insert(controls.end(), Extra.begin(), Extra.end());
    return PostForm(Page, controls);
}

// Serves Request as a browser does: a 303 answer is followed with a GET of its Location.
HostResponse Browse(const GridApp& App, const HostRequest& Request) {
    HostResponse response = Serve(App, Request);
    if (response.Status != 303) return response;
    std::string location = response.Header("Location");
    if (const std::size_t scheme = location.find("://"); scheme != std::string::npos)
        location = location.substr(location.find('/', scheme + 3));
    const std::size_t query = location.find('?');
    HostRequest get = Get(location.substr(0, query), query == std::string::npos ? "" : location.substr(query + 1));
    get.Headers = {{"Host", "localhost:8080"}};
    return Serve(App, get);
}

// The error box: a red text area at the top of the grid (the dark red of the accessible markup).
bool ShowsErrorBox(const std::string& Page) {
    return Contains(Page, "color: #FFFFE0;background-color: #C00000;");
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
    page = Browse(*App, PostForm(page.Body, {{"GCELL_0_1", "First & <Co>\r\nGDEL.x=1"},
                                             {"GCELL_0_3", "on"},
                                             {"GUPDATE.x", "3"},
                                             {"GUPDATE.y", "4"}}));
    ASSERT_EQ(page.Status, 200) << page.Body;
    EXPECT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_EQ(Companies(Path).substr(0, 40), std::string("First & <Co>\r\nGDEL.x=1/1;Customer 02/0;C").substr(0, 40));

    // Add: the add button, then the new row's values with the update button.
    page = Browse(*App, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_TRUE(Contains(page.Body, "GCELL_-1_1"));
    page = Browse(*App, PostForm(page.Body, {{"GCELL_-1_1", "Newcomer"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_TRUE(Contains(Companies(Path), ";Newcomer/")) << Companies(Path);
    EXPECT_TRUE(Contains(page.Body, "VALUE=\"Newcomer\"")) << "the page moved to the new record";

    // Cancel while adding changes nothing.
    page = Browse(*App, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    const std::string withNew = Companies(Path);
    page = Browse(*App, PostForm(page.Body, {{"GCELL_-1_1", "Never"}, {"GCANCEL.x", "1"}, {"GCANCEL.y", "1"}}));
    ASSERT_EQ(page.Status, 200);
    EXPECT_EQ(Companies(Path), withNew);

    // Delete the current record (the new one).
    page = Browse(*App, PostForm(page.Body, {{"GDEL.x", "1"}, {"GDEL.y", "1"}}));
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
    page = Browse(app, PostForm(page.Body, {{"GCELL_0_1", "Bergen, West"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(page.Status, 200) << page.Body;
    EXPECT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_EQ(vx::test::ReadFile(path), "\"Name\",\"City\"\r\n\"Ann\",\"Bergen, West\"\r\n\"Bo\",\"Rome\"\r\n");
}

// A page made before another user's addition: its update is refused and the page says so.
TEST_P(GridEditTest, StalePageIsRefusedVisibly) {
    const HostResponse first = Serve(*App, Get("/"));
    const HostResponse other = Serve(*App, Get("/"));
    Browse(*App, PostForm(other.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    const HostResponse added = Browse(
        *App,
        PostForm(other.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "Other"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(added.Status, 200);
    const std::string data = Companies(Path);
    const HostResponse stale =
        Browse(*App, PostForm(first.Body, {{"GCELL_0_1", "Lost"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(stale.Status, 200);
    EXPECT_EQ(Companies(Path), data);
    EXPECT_TRUE(ShowsErrorBox(stale.Body));
    EXPECT_TRUE(Contains(stale.Body, "Another user changed the table since this page was made")) << stale.Body;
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
        EXPECT_EQ(Browse(*App, r).Status, c.Status);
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
                page = Browse(app, PostForm(page.Body, {{"GNEXT.x", "1"}, {"GNEXT.y", "1"}}));
                break;
            case 2:
                page = Browse(app, PostForm(page.Body, {{"GRecNo1.x", "1"}, {"GRecNo1.y", "1"}}));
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
    page = Browse(app, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    page = Browse(
        app, PostForm(page.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "New"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    // The addition wrote its table's generation and the add's used token (kept a day), nothing else.
    std::vector<std::string> made;
    for (const auto& [path, stamp] : FilesUnder(tmp.Path))
        if (!before.count(path)) made.push_back(std::filesystem::path(path).filename().string());
    ASSERT_EQ(made.size(), 2u);
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made[0].rfind("gen-", 0), 0u) << made[0];
    EXPECT_EQ(made[1].rfind("vxgrid-add-", 0), 0u) << made[1];
    EXPECT_TRUE(ShowsErrorBox(
        Browse(app, PostForm(older.Body, {{"GCELL_0_1", "Late"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}})).Body));
    NameValues fields = HiddenFields(orders.Body, "Grid1_TABLE");
    fields.insert(fields.end(), {{"GCELL_0_2", "kept"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}});
    HostRequest post = Post("/t/orders", fields);
    post.Headers = {{"Host", "localhost:8080"}, {"Origin", "http://localhost:8080"}};
    EXPECT_FALSE(ShowsErrorBox(Browse(app, post).Body));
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
    page = Browse(
        app, PostForm(page.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_1", "New"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    EXPECT_TRUE(ShowsErrorBox(
        Browse(app, PostForm(older.Body, {{"GCELL_0_1", "Late"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}})).Body));
}

// How many rows Table holds.
long long RowCount(const std::string& Path, const std::string& Table) {
    TDatabase db;
    db.SetDatabaseName(Path);
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL("SELECT count(*) FROM " + Table);
    q.Open();
    return q.Fields(0)->AsInteger();
}

// The fixture's database with the orders' reference to their customer declared.
std::string MakeLinkedDatabase(const std::string& Name) {
    const std::string path = MakeDatabase(Name);
    TDatabase db;
    db.SetDatabaseName(path);
    db.ExecSQL("ALTER TABLE orders RENAME TO old_orders");
    db.ExecSQL(
        "CREATE TABLE orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER NOT NULL REFERENCES customers(Id), "
        "Note VARCHAR(40), Amount CURRENCY)");
    db.ExecSQL("INSERT INTO orders SELECT * FROM old_orders");
    db.ExecSQL("DROP TABLE old_orders");
    return path;
}

// Deleting a customer that has orders: refused with a message while the foreign keys are
// enforced, both tables as they were; allowed (orders left behind) with enforcement off.
TEST(GridEditForeignKeys, DeleteOfAReferredRecord) {
    for (const bool enforce : {true, false}) {
        SCOPED_TRACE(enforce ? "enforced" : "not enforced");
        vx::test::TempFolder markers{"fkmarkers"};
        const std::string path = MakeLinkedDatabase("fk.db");
        GridSite site = MakeSite(path, WebModule);
        site.Edit = true;
        site.MarkerDirectory = markers.Path;
        site.ForeignKeys = enforce;
        const GridApp app(site, [](const std::string&) {});
        const HostResponse page = Serve(app, Get("/"));
        const HostResponse deleted = Browse(app, PostForm(page.Body, {{"GDEL.x", "1"}, {"GDEL.y", "1"}}));
        ASSERT_EQ(deleted.Status, 200);
        EXPECT_EQ(RowCount(path, "customers"), enforce ? 12 : 11);
        EXPECT_EQ(RowCount(path, "orders"), 24);
        EXPECT_EQ(ShowsErrorBox(deleted.Body), enforce);
        EXPECT_EQ(
            Contains(deleted.Body, "The record is still referred to by other records (FOREIGN KEY constraint failed)."),
            enforce)
            << deleted.Body;
    }
}

// The notes of customer Id's orders, in order of their ids.
std::string OrderNotes(const std::string& Path, int Id) {
    TDatabase db;
    db.SetDatabaseName(Path);
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL("SELECT group_concat(Note, ';') FROM (SELECT Note FROM orders WHERE CustomerId = " + std::to_string(Id) +
             " ORDER BY Id)");
    q.Open();
    return q.Fields(0)->AsString();
}

// Add in the orders grid while customer 3 is current: the new row shows the customer's id as
// text, not as a control, and the order is saved under customer 3 even when the post carries
// another value for that field. Without the setting the row is saved as posted.
TEST_P(GridEditTest, DetailAddBelongsToTheMastersRecord) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "linked" : "as posted");
        const std::string path = MakeLinkedDatabase(GetParam() == ASP ? "detail_add_asp.db" : "detail_add.db");
        GridSite site = MakeSite(path, GetParam());
        site.Edit = true;
        site.MarkerDirectory = Markers.Path;
        site.LinkNewRecords = link;
        const GridApp app(site, [](const std::string&) {});
        HostResponse page = Browse(app, PostForm(Serve(app, Get("/")).Body, {{"GRecNo2.x", "1"}, {"GRecNo2.y", "1"}}));
        page = Browse(app, PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}, "Grid2_TABLE"));
        ASSERT_EQ(page.Status, 200);
        const std::size_t note = page.Body.find("NAME=\"GCELL_-1_2\"");
        ASSERT_NE(note, std::string::npos);
        const std::string newRow = page.Body.substr(page.Body.rfind("<TR", note), note - page.Body.rfind("<TR", note));
        EXPECT_EQ(Contains(newRow, "NAME=\"GCELL_-1_1\""), !link) << newRow;
        EXPECT_EQ(Contains(newRow, ">3</TD>"), link) << newRow;
        const long long orders = RowCount(path, "orders");
        page = Browse(app, PostForm(page.Body,
                                    {{"GCELL_-1_1", "7"},
                                     {"GCELL_-1_2", "phoned in"},
                                     {"GCELL_-1_3", "12.5"},
                                     {"GUPDATE.x", "1"},
                                     {"GUPDATE.y", "1"}},
                                    "Grid2_TABLE"));
        ASSERT_EQ(page.Status, 200);
        EXPECT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
        EXPECT_EQ(RowCount(path, "orders"), orders + 1);
        EXPECT_EQ(Contains(OrderNotes(path, 3), "phoned in"), link);
        EXPECT_EQ(Contains(OrderNotes(path, 7), "phoned in"), !link);
    }
}

// Every post of an edit page is answered with 303 to the address of the view it leads to; that
// address shows the view again and repeats nothing, and the outcome shows once.
TEST_P(GridEditTest, PostsAreAnsweredWithARedirectToTheirView) {
    HostResponse page = Browse(*App, PostForm(Serve(*App, Get("/")).Body, {{"GNEXT.x", "1"}, {"GNEXT.y", "1"}}));
    // The add row: its own address, and a token in its data form.
    HostRequest post = PostForm(page.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}});
    HostResponse answer = Serve(*App, post);
    ASSERT_EQ(answer.Status, 303);
    EXPECT_EQ(answer.Header("Location").rfind("/?GName=", 0), 0u) << answer.Header("Location");
    EXPECT_TRUE(Contains(answer.Header("Location"), "GPage=2")) << answer.Header("Location");
    page = Browse(*App, post);
    ASSERT_TRUE(Contains(page.Body, "NAME=\"GCELL_-1_1\""));
    ASSERT_TRUE(Contains(page.Body, "NAME=\"GADDTOKEN\""));

    const long long before = RowCount(Path, "customers");
    post = PostForm(page.Body, {{"GCELL_-1_1", "Newcomer"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}});
    answer = Serve(*App, post);
    ASSERT_EQ(answer.Status, 303);
    EXPECT_EQ(RowCount(Path, "customers"), before + 1);
    const std::string location = answer.Header("Location");
    ASSERT_TRUE(Contains(location, "GOutcome=")) << location;
    EXPECT_FALSE(Contains(location, "saved")) << "the address carries a token, not the text";
    const std::string query = location.substr(location.find('?') + 1);
    page = Serve(*App, Get("/", query));
    EXPECT_TRUE(Contains(page.Body, "The changes were saved.")) << page.Body;
    EXPECT_TRUE(Contains(page.Body, "VALUE=\"Newcomer\"")) << "the view shows the new record";

    // The same address again (a reload, Back, Forward): the same view, the outcome used up.
    const HostResponse again = Serve(*App, Get("/", query));
    EXPECT_EQ(again.Status, 200);
    EXPECT_FALSE(Contains(again.Body, "The changes were saved."));
    EXPECT_TRUE(Contains(again.Body, "VALUE=\"Newcomer\""));
    EXPECT_EQ(RowCount(Path, "customers"), before + 1);

    // The same add sent twice (a double click): one record, and the page says so.
    page = Browse(*App, post);
    EXPECT_EQ(RowCount(Path, "customers"), before + 1);
    EXPECT_TRUE(Contains(page.Body, "saved already")) << page.Body;

    // An outcome token no post left shows nothing.
    page = Serve(*App, Get("/", "GOutcome=0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D"));
    EXPECT_EQ(page.Status, 200);
    EXPECT_FALSE(Contains(page.Body, "VXNotice"));
}

// A stale edit: refused with a message that names the record and its stored value, the typed
// value back in its control; posting again from the answer page lands. A refused new record
// comes back in its open row.
TEST_P(GridEditTest, ARefusedEditKeepsWhatWasTyped) {
    const std::string page = Serve(*App, Get("/")).Body;
    {
        TDatabase db;
        db.SetDatabaseName(Path);
        db.ExecSQL("UPDATE customers SET Company = 'Theirs' WHERE Id = 1");
    }
    HostResponse answer = Browse(
        *App, PostForm(page, {{"GCELL_0_1", "Mine"}, {"GCELL_0_3", "on"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(answer.Status, 200);
    EXPECT_TRUE(Companies(Path).rfind("Theirs/", 0) == 0) << Companies(Path);
    EXPECT_TRUE(ShowsErrorBox(answer.Body));
    EXPECT_TRUE(Contains(answer.Body, "Record 1 now holds: Company &quot;Theirs&quot; (yours: &quot;Mine&quot;)."))
        << answer.Body;
    EXPECT_TRUE(Contains(answer.Body, "so your changes were not saved.")) << "sentence case";
    // The control that shows the typed value names the stored one.
    EXPECT_TRUE(Contains(answer.Body,
                         "<INPUT TITLE=\"Stored: &quot;Theirs&quot;\" TYPE=\"TEXT\" NAME=\"GCELL_0_1\" "
                         "VALUE=\"Mine\""))
        << answer.Body;

    // The browser posts the control as it stands.
    const std::smatch typed = [&] {
        std::smatch m;
        std::regex_search(answer.Body, m, std::regex("NAME=\"GCELL_0_1\" VALUE=\"([^\"]*)\""));
        return m;
    }();
    ASSERT_EQ(typed.size(), 2u);
    answer = Browse(
        *App, PostForm(answer.Body,
                       {{"GCELL_0_1", typed[1].str()}, {"GCELL_0_3", "on"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    EXPECT_FALSE(ShowsErrorBox(answer.Body)) << answer.Body;
    EXPECT_TRUE(Companies(Path).rfind("Mine/", 0) == 0) << Companies(Path);

    // A new record the database refuses (a Credit that is no number).
    const HostResponse adding = Browse(*App, PostForm(answer.Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    answer = Browse(
        *App, PostForm(adding.Body,
                       {{"GCELL_-1_1", "Newcomer"}, {"GCELL_-1_2", "lots"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    EXPECT_TRUE(ShowsErrorBox(answer.Body));
    EXPECT_TRUE(Contains(answer.Body, "NAME=\"GCELL_-1_1\" VALUE=\"Newcomer\"")) << answer.Body;
    EXPECT_TRUE(Contains(answer.Body, "NAME=\"GCELL_-1_2\" VALUE=\"lots\"")) << answer.Body;
    EXPECT_FALSE(Contains(Companies(Path), "Newcomer"));
}

// An edit that fails on the way (here: the text file's lock cannot be made) leads to its view
// with a message, the typed value back in its control.
TEST(GridEditTextFile, AFailedWriteKeepsWhatWasTyped) {
    vx::test::TempFolder dir{"failedit"}, markers{"failmarkers"};
    const std::string path = dir.Path + "/people.csv";
    vx::test::WriteFile(path, "Name,City\r\nAnn,Oslo\r\n");
    GridSite site;
    site.Source = path;
    site.Edit = true;
    site.MarkerDirectory = markers.Path;
    PrepareSite(site);
    std::vector<std::string> log;
    const GridApp app(site, [&log](const std::string& Line) { log.push_back(Line); });
    const HostResponse page = Serve(app, Get("/"));
    std::filesystem::create_directory(dir.Path + "/.people.csv.lock");
    const HostResponse answer =
        Browse(app, PostForm(page.Body, {{"GCELL_0_1", "Bergen"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(answer.Status, 200) << answer.Body;
    EXPECT_TRUE(Contains(answer.Body, "The data could not be read or written")) << answer.Body;
    EXPECT_TRUE(Contains(answer.Body, "NAME=\"GCELL_0_1\" VALUE=\"Bergen\"")) << answer.Body;
    EXPECT_EQ(vx::test::ReadFile(path), "Name,City\r\nAnn,Oslo\r\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(Contains(log[0], ".people.csv.lock")) << "the details go to the log";
}

// A text file's record is known by its line alone: after another page deleted the first record,
// an edit of it from an older page is refused, and its values are named but not put back where
// the next record now stands, so that Update cannot write them over that record.
TEST(GridEditTextFile, ARefusedEditIsNotPutBackOverAnotherRecord) {
    vx::test::TempFolder dir{"movedtext"}, markers{"movedmarkers"};
    const std::string path = dir.Path + "/people.csv";
    vx::test::WriteFile(path, "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n");
    GridSite site;
    site.Source = path;
    site.Edit = true;
    site.MarkerDirectory = markers.Path;
    PrepareSite(site);
    const GridApp app(site, [](const std::string&) {});
    const HostResponse older = Serve(app, Get("/"));
    const HostResponse other = Serve(app, Get("/"));
    ASSERT_FALSE(ShowsErrorBox(Browse(app, PostForm(other.Body, {{"GDEL.x", "1"}, {"GDEL.y", "1"}})).Body));
    const std::string afterDelete = vx::test::ReadFile(path);
    ASSERT_FALSE(Contains(afterDelete, "Ann"));

    const HostResponse answer =
        Browse(app, PostForm(older.Body, {{"GCELL_0_1", "Bergen"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_EQ(answer.Status, 200);
    EXPECT_TRUE(ShowsErrorBox(answer.Body)) << answer.Body;
    EXPECT_TRUE(Contains(answer.Body, "City &quot;Bergen&quot;") || Contains(answer.Body, "City \"Bergen\""))
        << "the typed value is named";
    EXPECT_FALSE(Contains(answer.Body, "VALUE=\"Bergen\"")) << "not put into Bob's controls";
    EXPECT_FALSE(Contains(answer.Body, "press Update"));
    // Update from the answer page, as a user would: Bob's record keeps its values.
    Browse(app, SubmitForm(answer.Body, {{"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    EXPECT_EQ(vx::test::ReadFile(path), afterDelete);
}

// Adding to a text file raises its edit lock like a database table's: an older page's update is
// refused once, and the page sent in answer posts again and lands.
TEST(GridEditTextFile, AnAdditionRefusesOlderPagesOnce) {
    vx::test::TempFolder dir{"gentext"}, markers{"genmarkers"};
    const std::string path = dir.Path + "/people.csv";
    vx::test::WriteFile(path, "Name,City\r\nAnn,Oslo\r\n");
    GridSite site;
    site.Source = path;
    site.Edit = true;
    site.MarkerDirectory = markers.Path;
    PrepareSite(site);
    const GridApp app(site, [](const std::string&) {});
    const HostResponse older = Serve(app, Get("/"));
    HostResponse page = Browse(app, PostForm(Serve(app, Get("/")).Body, {{"GADD.x", "1"}, {"GADD.y", "1"}}));
    page = Browse(
        app, PostForm(page.Body, {{"GUPDATEADD", "1"}, {"GCELL_-1_0", "Cid"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    ASSERT_FALSE(ShowsErrorBox(page.Body)) << page.Body;
    ASSERT_TRUE(Contains(vx::test::ReadFile(path), "Cid"));

    const HostResponse refused =
        Browse(app, PostForm(older.Body, {{"GCELL_0_1", "Bergen"}, {"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    EXPECT_TRUE(ShowsErrorBox(refused.Body));
    EXPECT_TRUE(Contains(refused.Body, "VALUE=\"Bergen\"")) << refused.Body;
    EXPECT_FALSE(Contains(vx::test::ReadFile(path), "Bergen"));
    const HostResponse landed = Browse(app, SubmitForm(refused.Body, {{"GUPDATE.x", "1"}, {"GUPDATE.y", "1"}}));
    EXPECT_FALSE(ShowsErrorBox(landed.Body)) << landed.Body;
    EXPECT_TRUE(Contains(vx::test::ReadFile(path), "Bergen")) << "the typed value was put back and saved";
}

// A CGI program's redirect names the program and the origin browsers use.
TEST(GridEditRedirect, LocationOfACgiProgram) {
    vx::test::TempFolder markers{"cgimarkers"};
    GridSite site = MakeSite(MakeDatabase("redirect.db"), Console);
    site.Edit = true;
    site.TableLinks = false;
    site.MarkerDirectory = markers.Path;
    site.Origin = "https://grid.example.org";
    const GridApp app(site, [](const std::string&) {});
    HostRequest post = Post("/", {});
    post.ScriptName = "/cgi-bin/vxgrid.cgi";
    post.Headers.emplace_back("Origin", "https://grid.example.org");
    HostResponse answer;
    ::setenv("REQUEST_METHOD", "POST", 1);
    ::setenv("QUERY_STRING", "", 1);
    ::setenv("CONTENT_LENGTH", "0", 1);
    app.Handle(post, answer);
    ::unsetenv("REQUEST_METHOD");
    ::unsetenv("CONTENT_LENGTH");
    ASSERT_EQ(answer.Status, 303) << answer.Body;
    EXPECT_EQ(answer.Header("Location").rfind("https://grid.example.org/cgi-bin/vxgrid.cgi?GName=", 0), 0u)
        << answer.Header("Location");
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
