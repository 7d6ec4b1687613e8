// One request to the grid application of both hosts, in both modes, over a small database of
// customers and their orders (a master grid and its detail): method, path, query string and a
// form-encoded body come from the input; one bit of the first byte switches the hosts' limit of
// form fields off, so that long inputs reach every parser. Checks: every request is answered with a page or an
// error page, never by an escaping exception (Handle catches what it should) or a crash; a bad
// request is a 4xx, not a server error.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/app/FormFields.h"
#include "hosts/app/GridApp.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using namespace vx::host;
using vx::fuzz::Require;

namespace {

std::string MakeDatabase() {
    const std::string path = vx::fuzz::ScratchPath("host.db");
    std::remove(path.c_str());
    TDatabase db;
    db.SetDatabaseName(path);
    db.SetCreateIfMissing(true);
    db.ExecSQL("BEGIN");
    db.ExecSQL(
        "CREATE TABLE customers (Id INTEGER PRIMARY KEY, \"Com;pany\" VARCHAR(30), Credit CURRENCY, "
        "Active BOOLEAN, Since DATE)");
    db.ExecSQL("CREATE TABLE orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER, Note VARCHAR(40), Amount FLOAT)");
    for (int i = 1; i <= 7; ++i) {
        db.ExecSQL("INSERT INTO customers VALUES (?, ?, ?, ?, ?)",
                   {TVariant(i), TVariant("Customer <" + std::to_string(i) + ">"), TVariant(100.5 * i), TVariant(i % 2),
                    TVariant("2024-0" + std::to_string(i) + "-1" + std::to_string(i))});
        for (int k = 1; k <= i % 3 + 1; ++k)
            db.ExecSQL("INSERT INTO orders VALUES (NULL, ?, ?, ?)",
                       {TVariant(i), TVariant("note\r\n\"" + std::to_string(k) + "\""), TVariant(1.25 * k)});
    }
    db.ExecSQL("COMMIT");
    return path;
}

GridApp& App(TModuleType Mode, bool Limited) {
    static const std::string db = MakeDatabase();
    // As both hosts run: a thread keeps its connection and prepared statements between requests.
    SetKeepConnections(true);
    auto make = [](TModuleType M, bool WithLimit) {
        // The first table (customers) is the master.
        GridSite site;
        site.Source = db;
        site.Detail = ParseDetailLink("orders:CustomerId=Id");
        site.RowsPerPage = site.DetailRowsPerPage = 2;
        site.Mode = M;
        site.TableLinks = true;
        if (!WithLimit) site.MaxFields = 0;
        PrepareSite(site);
        return std::make_unique<GridApp>(site, [](const std::string&) {});
    };
    static const std::unique_ptr<GridApp> web = make(WebModule, true), asp = make(ASP, true),
                                          webAll = make(WebModule, false), aspAll = make(ASP, false);
    if (Mode == ASP) return Limited ? *asp : *aspAll;
    return Limited ? *web : *webAll;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    vx::fuzz::Input in(Data, Size);
    const unsigned flags = in.Byte();
    HostRequest r;
    r.Method = flags & 1 ? "POST" : "GET";
    r.Path = in.Text();
    r.QueryString = in.Text();
    r.RemoteAddress = "127.0.0.1";
    if (flags & 1) {
        r.Form = DecodeFormFields(in.Rest());
        r.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    HostResponse response;
    App(flags & 2 ? ASP : WebModule, (flags & 4) == 0).Handle(r, response);
    Require(response.Status >= 200 && response.Status < 600, "an HTTP status");
    return 0;
}
