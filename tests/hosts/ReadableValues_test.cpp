// Readable values and the page script as the hosts serve them: shown text and alignment by
// column type, the rows per page corrections, the empty grid, the page count and the row-number
// caption; each against the same page with the host default off.
#include <gtest/gtest.h>

#include "hosts/app/PageScript.h"
#include "tests/hosts/HostFixture.h"

namespace vx::host::test {
namespace {

// One table of each column type, two records; a table without records.
std::string MakeValuesDatabase() {
    const std::string path = TempPath("readable_values.db");
    std::filesystem::remove(path);
    TDatabase db;
    db.SetDatabaseName(path);
    db.SetCreateIfMissing(true);
    db.ExecSQL(
        "CREATE TABLE vals (Id INTEGER PRIMARY KEY, Qty INTEGER, Ratio REAL, Price CURRENCY, Amount NUMERIC,"
        " Since DATE, Shipped DATETIME, Code VARCHAR(20))");
    db.ExecSQL("INSERT INTO vals VALUES (1, 1234, 0.25, 2.675, 12.5, '2024-12-31', '2024-12-31 13:45:00', '4711')");
    db.ExecSQL("INSERT INTO vals VALUES (2, 77, 10, -3, 3, '2000-01-02', '2000-01-02 00:00:00', 'Smith')");
    db.ExecSQL("CREATE TABLE none (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
    return path;
}

GridSite ValuesSite(bool Readable, const std::string& Locale = "") {
    GridSite site;
    site.Source = MakeValuesDatabase();
    site.Table = "vals";
    site.TableLinks = true;
    site.ReadableValues = Readable;
    site.Locale = Locale;
    PrepareSite(site);
    return site;
}

std::string Page(const GridSite& Site, const std::string& Path, const std::string& Query = "") {
    const GridApp app(Site);
    const HostResponse response = Serve(app, Get(Path, Query));
    EXPECT_EQ(response.Status, 200) << response.Body;
    return response.Body + std::string(response.BodyFragment) + response.BodyTail;
}

// The opening tag of the data cell that shows Text, or "" when no cell shows it.
std::string CellOpening(const std::string& Page, const std::string& Text) {
    const std::size_t at = Page.find(">" + Text + "</TD>");
    if (at == std::string::npos) return "";
    const std::size_t open = Page.rfind("<TD", at);
    return Page.substr(open, at + 1 - open);
}

TEST(HostReadableValues, ValuesByColumnType) {
    struct Case {
        const char* Type;
        const char* Plain;  // as the grid shows it on its own
        const char* Iso;
        const char* German;  // --locale de-DE
        bool Right;
    };
    const Case cases[] = {
        {"INTEGER", "1234", "1234", "1234", true},
        {"REAL", "0.25", "0.25", "0,25", true},
        {"CURRENCY rounded half away from zero on its digits", "2.675", "2.68", "2,68", true},
        {"CURRENCY negative and whole", "-3", "-3.00", "-3,00", true},
        {"NUMERIC", "12.5", "12.5", "12,5", true},
        {"DATE", "31.12.2024", "2024-12-31", "31.12.2024", false},
        {"DATETIME", "31.12.2024 13:45:00", "2024-12-31 13:45:00", "31.12.2024 13:45:00", false},
        {"DATETIME at midnight", "02.01.2000", "2000-01-02", "02.01.2000", false},
        {"VARCHAR of digits stays text", "4711", "4711", "4711", false},
    };
    const std::string plain = Page(ValuesSite(false), "/t/vals");
    const std::string iso = Page(ValuesSite(true), "/t/vals");
    const std::string german = Page(ValuesSite(true, "de-DE"), "/t/vals");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        const std::string before = CellOpening(plain, c.Plain);
        ASSERT_FALSE(before.empty());
        EXPECT_FALSE(Contains(before, "ALIGN=")) << before;
        const std::string shown = CellOpening(iso, c.Iso);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(Contains(shown, " ALIGN=\"RIGHT\""), c.Right) << shown;
        EXPECT_FALSE(CellOpening(german, c.German).empty());
    }
    // The sum row: -0.325 at two decimals.
    const std::string sum = Page(ValuesSite(true), "/t/vals", "GName=Grid1&GSUM.x=3&GSUM.y=3");
    EXPECT_TRUE(Contains(CellOpening(sum, "-0.33"), " ALIGN=\"RIGHT\"")) << sum;
}

TEST(HostReadableValues, RowsPerPageOutOfRangeIsCorrectedWithANote) {
    struct Case {
        const char* Posted;
        int Rows;
        const char* Note;  // "" for none
    };
    const Case cases[] = {
        {"7", 7, ""},
        {"500", 500, ""},
        {"0", 1, "Rows per page: 0 is below 1, so 1 row is shown."},
        {"-4", 1, "Rows per page: -4 is below 1, so 1 row is shown."},
        {"abc", 40, "Rows per page: &quot;abc&quot; is not a number, so 40 rows are shown."},
        {"", 40, "Rows per page: no number was given, so 40 rows are shown."},
        {"100000", 500, "Rows per page: 100000 is more than 500, the most a page shows, so 500 rows are shown."},
        {"99999999999999999999", 500, "Rows per page: 99999999999999999999 is more than 500"},
        {"%3Cb%3E", 40, "Rows per page: &quot;&lt;b&gt;&quot; is not a number"},
    };
    const GridSite readable = ValuesSite(true);
    const GridSite plain = ValuesSite(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Posted);
        const std::string query = std::string("GName=Grid1&GPage=1&GRPP=") + c.Posted + "&GOK.x=2&GOK.y=2";
        const std::string page = Page(readable, "/t/vals", query);
        EXPECT_TRUE(Contains(page, "NAME=\"GRPP\" VALUE=\"" + std::to_string(c.Rows) + "\"")) << page;
        EXPECT_EQ(Contains(page, "Rows per page:"), *c.Note != 0);
        if (*c.Note) EXPECT_TRUE(Contains(page, c.Note)) << page;
        // Off, a value below 1 or not a number is passed over without a word.
        EXPECT_FALSE(Contains(Page(plain, "/t/vals", query), "Rows per page:"));
    }
}

TEST(HostReadableValues, PagingReadsAsItShould) {
    const GridSite readable = ValuesSite(true);
    const GridSite plain = ValuesSite(false);

    // An empty grid says so; on its own the grid shows page 0 of 0.
    const std::string empty = Page(readable, "/t/none");
    EXPECT_TRUE(Contains(empty, "&nbsp;&nbsp;No records&nbsp;&nbsp;</TD>"));
    EXPECT_FALSE(Contains(empty, "<SELECT SIZE=\"1\" NAME=\"GPage\""));
    EXPECT_FALSE(Contains(empty, "NAME=\"GOf\""));
    EXPECT_TRUE(Contains(Page(plain, "/t/none"), "<OPTION VALUE=\"0\" SELECTED>0"));

    // The page count cannot be typed into and is as wide as its digits: 2 pages of 1 row.
    const std::string pages = Page(readable, "/t/vals", "GName=Grid1&GRPP=1&GOK.x=1&GOK.y=1");
    EXPECT_TRUE(Contains(pages,
                         "NAME=\"GOf\" SIZE=\"1\" VALUE=\"2\" CLASS=\"GS1\" STYLE=\"width:2ch\" READONLY "
                         "TABINDEX=\"-1\""))
        << pages;
    EXPECT_TRUE(Contains(Page(plain, "/t/vals"), "NAME=\"GOf\" SIZE=\"3\" VALUE=\"1\""));

    // The row-number column sorts nothing and has no sort buttons; the others keep theirs.
    const std::string page = Page(readable, "/t/vals");
    EXPECT_FALSE(Contains(page, "GSortASC_0"));
    EXPECT_TRUE(Contains(page, "GSortASC_1"));
    EXPECT_TRUE(Contains(Page(plain, "/t/vals"), "GSortASC_0"));
}

TEST(HostReadableValues, PageScriptEndsTheBodyWhenOn) {
    GridSite site = ValuesSite(true);
    const std::string with = Page(site, "/t/vals");
    EXPECT_TRUE(Contains(with, PageScript() + "</BODY>"));
    site.PageScript = false;
    EXPECT_FALSE(Contains(Page(site, "/t/vals"), "<SCRIPT>\r\n(function"));
}

TEST(HostReadableValues, AnUnknownLocaleStopsTheHost) {
    GridSite site;
    site.Source = MakeValuesDatabase();
    site.Locale = "xx-YY";
    try {
        PrepareSite(site);
        FAIL() << "an unknown locale was taken";
    } catch (const SiteError& e) {
        EXPECT_TRUE(Contains(e.what(), "\"xx-YY\" is not known; known are iso, en-US")) << e.what();
    }
    site.Locale = "de_de";  // letter case and "_" aside
    EXPECT_NO_THROW(PrepareSite(site));
}

}  // namespace
}  // namespace vx::host::test
