// A small customers/orders database and helpers that drive the grid application in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/app/GridApp.h"
#include "tests/TempPath.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

namespace vx::host::test {

using vx::test::TempDir;
using vx::test::TempPath;

// Customer 01 .. Customer 12 (ids 1..12); customer i has i % 3 + 1 orders, each noted
// "for Customer NN #k". A statuses table serves as a pick-list source.
inline std::string MakeDatabase(const std::string& Name) {
    const std::string path = TempPath(Name);
    // TDatabase opens whatever file is there, so a database left by an earlier run would make the
    // CREATE TABLE statements fail on tables that exist.
    std::filesystem::remove(path);
    TDatabase db;
    db.SetDatabaseName(path);
    db.SetCreateIfMissing(true);
    // One transaction spans the tables and the 36 customer and order rows, so SQLite commits once
    // at the end rather than after each statement.
    db.ExecSQL("BEGIN");
    db.ExecSQL("CREATE TABLE customers (Id INTEGER PRIMARY KEY, Company VARCHAR(30), Credit CURRENCY, Active BOOLEAN)");
    db.ExecSQL("CREATE TABLE orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER, Note VARCHAR(40), Amount CURRENCY)");
    db.ExecSQL("CREATE TABLE statuses (Code VARCHAR(8), Description VARCHAR(20))");
    // Order ids run on across customers: customer 1 has orders 1 and 2, customer 2 has 3 to 5,
    // customer 3 has 6; 24 in all.
    int order = 0;
    for (int i = 1; i <= 12; ++i) {
        // Two digits keep the names in the same order as the ids when sorted as text; "Customer
        // 10" would otherwise come before "Customer 2".
        const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
        db.ExecSQL("INSERT INTO customers VALUES (?, ?, ?, ?)",
                   {TVariant(i), TVariant("Customer " + nn), TVariant(100.0 * i), TVariant(i % 2)});
        for (int k = 1; k <= i % 3 + 1; ++k)
            db.ExecSQL("INSERT INTO orders VALUES (?, ?, ?, ?)",
                       {TVariant(++order), TVariant(i), TVariant("for Customer " + nn + " #" + std::to_string(k)),
                        TVariant(10.0 * k)});
    }
    db.ExecSQL("INSERT INTO statuses VALUES ('NEW', 'New order')");
    db.ExecSQL("COMMIT");
    return path;
}

// A prepared site on Source: master customers with their orders below, 5 and 2 rows a page.
inline GridSite MakeSite(const std::string& Source, TModuleType Mode) {
    GridSite site;
    site.Source = Source;
    site.Table = "customers";
    // The fields stand detail first, then master: orders.CustomerId = customers.Id.
    site.Detail = DetailLink{"orders", "CustomerId", "Id"};
    site.RowsPerPage = 5;
    site.DetailRowsPerPage = 2;
    site.Mode = Mode;
    site.TableLinks = true;
    // Comes after the settings because it checks them, throwing SiteError for one it refuses.
    PrepareSite(site);
    return site;
}

// Query is written without the leading "?", as CGI passes it.
inline HostRequest Get(const std::string& Path, const std::string& Query = "") {
    HostRequest r;
    r.Method = "GET";
    r.Path = Path;
    r.QueryString = Query;
    r.RemoteAddress = "127.0.0.1";
    return r;
}

// Fields go into Form already parsed and no Content-Length is set; a test about body size adds
// that header itself.
inline HostRequest Post(const std::string& Path, NameValues Form) {
    HostRequest r = Get(Path);
    r.Method = "POST";
    r.Form = std::move(Form);
    r.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

inline HostResponse Serve(const GridApp& App, const HostRequest& Request) {
    HostResponse response;
    App.Handle(Request, response);
    return response;
}

// An empty Part is found in any text, so a check with "" proves nothing.
inline bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

}  // namespace vx::host::test
