// Checking a host's settings against its source, and the option texts for details and pick lists.
#include "hosts/app/GridSite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "HostFixture.h"

namespace vx::host::test {
namespace {

TEST(GridSite, FindsTablesAndResolvesNames) {
    GridSite site;
    site.Source = MakeDatabase("hosts_site.db");
    site.Detail = ParseDetailLink("ORDERS:customerid=ID");
    // A pick list's own field may be one of any table (here only the detail's).
    site.Picks.push_back(ParsePickSpec("customerID=statuses:Description:Code"));
    PrepareSite(site);
    EXPECT_EQ(site.Kind, SourceKind::SQLite);
    EXPECT_EQ(site.Tables, (std::vector<std::string>{"customers", "orders", "statuses"}));
    EXPECT_EQ(site.Table, "customers");  // the first table
    EXPECT_EQ(site.Detail->Table, "orders");
}

TEST(GridSite, TableNamesMatchExactlyOrByCaseWhenThatLeavesNoChoice) {
    const std::vector<std::string> tables{"MixedCase", "mixedcase", "Orders", "sales.orders"};
    struct Case {
        const char* Name;
        const char* Found;  // nullptr: none
    };
    const Case cases[] = {
        {"MixedCase", "MixedCase"}, {"mixedcase", "mixedcase"},       {"MIXEDCASE", nullptr},
        {"orders", "Orders"},       {"SALES.ORDERS", "sales.orders"}, {"Orders2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string* found = FindTableIn(tables, c.Name);
        EXPECT_EQ(found ? found->c_str() : "(none)", std::string(c.Found ? c.Found : "(none)"));
    }
    EXPECT_EQ(FindTableIn(tables, std::string("Orders\0x", 8)), nullptr);
}

TEST(GridSite, TablesMadeAfterStartAreServedAndTheHealthCheckAsksTheSource) {
    GridSite site = MakeSite(MakeDatabase("hosts_site_later.db"), WebModule);
    const GridApp app(site, [](const std::string&) {});
    EXPECT_EQ(Serve(app, Get("/t/later")).Status, 404);
    {
        TDatabase db;
        db.SetDatabaseName(site.Source);
        db.ExecSQL("CREATE TABLE later (Id INTEGER PRIMARY KEY, Note TEXT)");
        db.ExecSQL("INSERT INTO later VALUES (1, 'made later')");
    }
    // The catalog is read again at most every two seconds.
    HostResponse page;
    page.Status = 0;
    for (int i = 0; i < 40 && page.Status != 200; ++i) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        page = Serve(app, Get("/t/later"));
    }
    EXPECT_EQ(page.Status, 200);
    EXPECT_TRUE(Contains(page.Body, "made later"));

    const std::string text = TempPath("hosts_site_health.txt");
    { std::ofstream(text) << "A\tB\r\n1\t2\r\n"; }
    GridSite textSite;
    textSite.Source = text;
    PrepareSite(textSite);
    for (GridSite* s : {&site, &textSite}) {
        SCOPED_TRACE(s->Source);
        HostResponse health;
        GridApp(*s, [](const std::string&) {}).HandleHealth(health);
        EXPECT_EQ(health.Status, 200);
        EXPECT_EQ(health.Body, "ok\n");
        std::filesystem::remove(s->Source);
        EXPECT_FALSE(SourceAnswers(*s));
    }
}

TEST(GridSite, RefusesSettingsTheSourceCannotServe) {
    const std::string db = MakeDatabase("hosts_site_bad.db");
    struct Case {
        const char* Name;
        std::function<void(GridSite&)> Set;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"missing file", [](GridSite& s) { s.Source = TempDir() + "/no-such.db"; }, "Cannot open"},
        {"unknown table", [](GridSite& s) { s.Table = "nope"; }, "has no table nope"},
        {"detail field",
         [](GridSite& s) {
             s.Detail = DetailLink{"orders", "Nope", "Id"};
         },
         "has no field Nope"},
        {"master field",
         [](GridSite& s) {
             s.Detail = DetailLink{"orders", "CustomerId", "Nope"};
         },
         "has no field Nope"},
        {"pick table", [](GridSite& s) { s.Picks.push_back(ParsePickSpec("Note=nope:Code")); }, "has no table nope"},
        {"pick text field", [](GridSite& s) { s.Picks.push_back(ParsePickSpec("Note=statuses:Nope")); },
         "has no field Nope"},
        {"pick's own field", [](GridSite& s) { s.Picks.push_back(ParsePickSpec("Nope=statuses:Description:Code")); },
         "has a field Nope"},
        {"config file", [](GridSite& s) { s.ConfigFile = TempDir() + "/no-such.ini"; },
         "Cannot read the configuration file"},
        {"rows", [](GridSite& s) { s.RowsPerPage = 0; }, "at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GridSite site;
        site.Source = db;
        c.Set(site);
        try {
            PrepareSite(site);
            ADD_FAILURE() << "accepted";
        } catch (const SiteError& e) {
            EXPECT_TRUE(Contains(e.what(), c.Message)) << e.what();
        }
    }
}

TEST(GridSite, OptionTexts) {
    const DetailLink d = ParseDetailLink("orders:CustomerId=Id");
    EXPECT_EQ(d.Table + "|" + d.Field + "|" + d.MasterField, "orders|CustomerId|Id");
    const PickSpec p = ParsePickSpec("Status=statuses:Description:Code");
    EXPECT_EQ(p.Field + "|" + p.Table + "|" + p.TextField + "|" + p.ValueField, "Status|statuses|Description|Code");
    EXPECT_EQ(ParsePickSpec("Status=statuses:Code").ValueField, "Code");
    for (const char* bad : {"orders", "orders:Id", ":a=b", "orders:=Id", "orders:a="})
        EXPECT_THROW(ParseDetailLink(bad), SiteError) << bad;
    for (const char* bad : {"Status", "Status=statuses", "=t:a", "Status=:a", "Status=t:"})
        EXPECT_THROW(ParsePickSpec(bad), SiteError) << bad;
    EXPECT_EQ(std::string() + ParseSeparator("TAB") + ParseSeparator("comma") + ParseSeparator("Semicolon") +
                  ParseSeparator("|") + ParseSeparator("\t"),
              "\t,;|\t");
    // A quote or a line break cannot separate fields: the reader gives them other meanings.
    for (const char* bad : {"", "\"", "'", "\n", "\r", "pipe", ",;"})
        EXPECT_THROW(ParseSeparator(bad), SiteError) << bad;
    // The language goes into the page's LANG: a tag, nothing that could end the attribute.
    for (const char* good : {"en", "pt-BR", "zh-Hant-TW"}) EXPECT_EQ(ParseLanguage(good), good);
    for (const std::string& bad :
         std::vector<std::string>{"", "e n", "en\"", "<en>", "1en", "-en", std::string(36, 'a')})
        EXPECT_THROW(ParseLanguage(bad), SiteError) << bad;
}

}  // namespace
}  // namespace vx::host::test

namespace vx::host::test {
namespace {

// A connection URI is shown and logged without its password, wherever that is written; the
// arguments of the program lose it in place.
TEST(GridSite, SourcePasswordsAreNeverShown) {
    struct Case {
        const char* Source;
        const char* Shown;
        const char* Secret;  // what must be gone from the blanked argument
    };
    const Case cases[] = {
        {"postgresql://ann:s3cr:et@db.example:5432/shop", "postgresql://ann:****@db.example:5432/shop", "s3cr"},
        {"postgres://ann:p%40ss@db/shop?sslmode=require", "postgres://ann:****@db/shop?sslmode=require", "p%40ss"},
        {"postgresql://ann@db/shop?sslmode=require&password=pw&x=1",
         "postgresql://ann@db/shop?sslmode=require&password=****&x=1", "=pw"},
        {"postgresql://db/shop?password=pw", "postgresql://db/shop?password=****", "=pw"},
        {"postgresql:///shop?host=/run/pg", "postgresql:///shop?host=/run/pg", nullptr},
        {"/data/user:pw@x.db", "/data/user:pw@x.db", nullptr},  // a file name is not a URI
        // A URI of a kind no driver takes is refused with the source in the message.
        {"mysql://ann:pw@db/shop", "mysql://ann:****@db/shop", ":pw@"},
        {"postgresql://ann@db/shop?sslpassword=k3y", "postgresql://ann@db/shop?sslpassword=****", "k3y"},
        // Keyword/value connection strings, as libpq reads them.
        {"host=db password=s3cret dbname=shop", "host=db password=**** dbname=shop", "s3cret"},
        {"host=db password='x y\\' z' user=ann", "host=db password=**** user=ann", "x y"},
        {"password = pw host=db", "password = **** host=db", "pw"},
        {"host=db password=se cret dbname=x", "host=db password=**** dbname=x", "cret"},
        {"host=db password='unterminated x=1", "host=db password=****", "unterminated"},
        {"host=db sslpassword=k3y", "host=db sslpassword=****", "k3y"},
        {"/data/password=x.db", "/data/password=x.db", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceForDisplay(c.Source), c.Shown) << c.Source;
        std::string arg = c.Source;
        EXPECT_EQ(BlankSourcePassword(arg.data()), c.Secret != nullptr) << c.Source;
        if (c.Secret) {
            EXPECT_EQ(arg.find(c.Secret), std::string::npos) << arg;
        }
        EXPECT_EQ(SourceForDisplay(arg), c.Shown) << arg;
    }
    EXPECT_TRUE(IsPostgresSource("PostgreSQL://x/y"));
    EXPECT_FALSE(IsPostgresSource("postgresql.db"));

    // A source the host cannot open is named without its password in the message.
    GridSite site;
    site.Source = "host=/no-such-dir password=s3cret dbname=shop";
    try {
        PrepareSite(site);
        ADD_FAILURE() << "accepted";
    } catch (const SiteError& e) {
        EXPECT_TRUE(Contains(e.what(), "password=****")) << e.what();
        EXPECT_FALSE(Contains(e.what(), "s3cret")) << e.what();
    }
}

}  // namespace
}  // namespace vx::host::test
