// Reading vxgrid-serve's options: "--name value" or "--name=value", then the data source.
#include "hosts/serve/ServeOptions.h"

#include "hosts/app/HostDefaults.h"
#include <algorithm>
#include <thread>

#include "hosts/app/ResponseHeaders.h"

namespace vx::host {

// Turns the command line into one ServeOptions value, from which main sets up the site, the images
// and the server. ParseServeOptions goes through the arguments once, left to right: plain ones are
// collected as sources, options write straight into the result, and the choices for the host
// defaults gather in an object applied after the loop. Number checks the integer values. A bad
// argument ends the parse with an exception, whose message main prints ahead of the ServeUsage
// text. The usage text is kept by hand, so a new option, a changed default or a changed range has
// to be brought into it as well.
static const char* const kServeOptionsUsage =
    "usage: vxgrid-serve [options] SOURCE\n"
    "  SOURCE              an SQLite database file, a delimited text file (TAB-separated;\n"
    "                      a .csv file comma- or semicolon-separated, as its first line shows),\n"
    "                      or a PostgreSQL URI postgresql://USER@HOST:PORT/DATABASE (the\n"
    "                      password best from PGPASSFILE or PGPASSWORD; it is never shown)\n"
    "  --table NAME        the table of the main page (default: the first table);\n"
    "                      every table is also served at /t/NAME\n"
    "  --detail TABLE:FIELD=MASTERFIELD\n"
    "                      a detail grid under the main table's grid\n"
    "  --rows N            rows per page (default 40)\n"
    "  --detail-rows N     rows per page of the detail grid (default 10)\n"
    "  --edit              edit controls on (posts from pages of other sites are refused)\n"
    "  --no-foreign-keys   let an SQLite source's declared foreign keys go unenforced (default:\n"
    "                      a delete or update that leaves records referring to nothing is\n"
    "                      refused with a message)\n"
    "  --no-link-new-records\n"
    "                      a record added in the detail grid is saved as typed (default: it\n"
    "                      takes its link fields from the master's current record)\n"
    "  --markers DIR       where the edit lock's files live (default: the private directory\n"
    "                      vxgrid-UID of the temporary directory, or for a PostgreSQL source\n"
    "                      a table of its database), and of the outcomes of edit posts and\n"
    "                      the add tokens used; hosts of other users share one DIR\n"
    "  --origin URL        the address browsers reach this server at, when a proxy is in front\n"
    "                      (default: the request's Host)\n"
    "  --page-sort         sort the rows of the page shown only (default: the whole table)\n"
    "  --byte-order-columns A,B\n"
    "                      text columns the whole-table sort orders by their bytes even in\n"
    "                      Unicode's order (an index on such a column serves only that order)\n"
    "  --csv-bom           CSV downloads begin with a UTF-8 byte-order mark (for Excel)\n"
    "  --max-download-rows N  a download of all rows holds at most N rows (1000000)\n"
    "  --separator C       field separator of a text file: tab, comma, semicolon or one\n"
    "                      character (default: tab; for a .csv file as its first line shows)\n"
    "  --pick FIELD=TABLE:TEXTFIELD[:VALUEFIELD]\n"
    "                      a drop-down list for the edit cells of FIELD (may be repeated)\n"
    "  --config FILE       a grid configuration file for the main table's grid\n"
    "  --encoding NAME     the encoding of a text-file SOURCE (default: UTF-8, with or\n"
    "                      without a byte-order mark, else windows-1252)\n"
    "  --locale NAME       the form of the dates and decimal marks shown: iso (default),\n"
    "                      en-US, en-GB, de-DE, fr-FR, ... (with --readable-values)\n"
    "  --write-config FILE write the main table's grid configuration to FILE and exit\n"
    "  --mode webmodule|asp  how the grids reach the request (default webmodule)\n"
    "  --bind ADDR         address to listen on (default 127.0.0.1)\n"
    "  --port N            port to listen on (default 8080; 0 picks a free one)\n"
    "  --lang TAG          the language of the pages' text (default en), written into the\n"
    "                      pages with AccessiblePages\n"
    "  --images DIR        the button images (default: the images folder beside the program,\n"
    "                      else the installed share/vxgrid/images)\n"
    "  --fresh-connections open the data source anew for every request (default: each worker\n"
    "                      thread keeps it open, with its prepared statements)\n"
    "  --allow-host NAME   a name browsers reach this server by, besides the --bind address,\n"
    "                      localhost and the --origin name (may be repeated; \"*\" takes any);\n"
    "                      requests whose Host header names anything else are refused\n"
    "  --read-timeout N    seconds a connection has for a request's headers, and again for\n"
    "                      its body (default 10)\n"
    "  --connect-timeout N, --statement-timeout N, --lock-timeout N\n"
    "                      PostgreSQL: seconds for opening a connection (default 5), for one\n"
    "                      statement (default 15) and for the wait for a locked row (default\n"
    "                      5); 0 leaves it to the connection string and the server\n"
    "  --wait-db N         PostgreSQL: seconds to keep trying a database that does not answer\n"
    "                      at start (default 30), then exit\n"
    "  --threads N         requests served at once (default: one for each core)\n"
    "  --max-connections N connections held open at once (default 1000, and below the\n"
    "                      process's file limit); further ones are closed at once\n"
    "  --max-connections-per-address N\n"
    "                      connections held open at once from one client address (default 64;\n"
    "                      0: no limit of its own, for a proxy in front that connects for all)\n"
    "  --frame-ancestors SOURCES\n"
    "                      the sites whose pages may show the grid in a frame, as a\n"
    "                      Content-Security-Policy source list, e.g.\n"
    "                      \"'self' https://portal.example.org\" (default: none may)\n"
    "  --max-fields N      most form fields a request may carry in its address, and again\n"
    "                      in its body; more are refused (413) (default 10000; 0: no limit)\n"
    "GET /healthz answers 200 while the data source answers, else 503 (for a load balancer).\n";

// Options that TakeOption recognises have no branch of their own in the parser, and their
// description is appended here in the same way. main prints the whole to stdout for --help and to
// stderr after a parse error.
std::string ServeUsage() {
    return kServeOptionsUsage + HostDefaultsUsage();
}

// Reads a whole decimal number within Min and Max, both included. Option serves only the message,
// so one text fits every numeric option: "--port" with "70000" gives: --port needs a number from 0
// to 65535, not "70000".
static int Number(const std::string& Option, const std::string& Value, int Min, int Max) {
    try {
        std::size_t used = 0;
        // stol stops at the first character that is no digit and reports in used how far it came.
        // For "10s" it returns 10 with used 1, and comparing that with the length 3 rejects the
        // value; "0x10" fails likewise, read as 0 with used 1.
        const long n = std::stol(Value, &used);
        // The range is checked while n is still a long. As Min and Max are ints, a number that
        // passes fits an int and the cast loses nothing.
        if (used == Value.size() && n >= Min && n <= Max) return static_cast<int>(n);
    } catch (const std::exception&) {
    }
    // Three failures meet here: text without a number (an empty value too) and a number too big
    // for a long, both thrown by stol and swallowed above, and a number that was read but has
    // trailing text or lies out of range.
    throw SiteError(Option + " needs a number from " + std::to_string(Min) + " to " + std::to_string(Max) + ", not \"" +
                    Value + "\"");
}

// The upper bound is the same kMaxThreads that --threads accepts, so a machine with 512 cores gets
// 256 threads, the most a user could ask for.
int DefaultThreads() {
    // hardware_concurrency may say 0 when it cannot tell.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

// For "--port=9000 --edit shop.db" the result has Port 9000, Edit on, Source "shop.db" and one
// thread per core. The strings are copies of the program's arguments, so main can blank a password
// in argv afterwards without changing Site.Source.
ServeOptions ParseServeOptions(const std::vector<std::string>& Args) {
    // Starts with the defaults declared in ServeOptions, which stay for options not given. Of the
    // options assigned below, a repeated one overwrites the earlier value, while --pick and
    // --allow-host append.
    ServeOptions o;
    // Set after the loop, so that an option of a host default wins over --classic wherever it stands.
    HostDefaultChoices hostDefaults;
    // Collected rather than stored at once, so that options may also follow the source and the
    // count can be checked when all arguments are read.
    std::vector<std::string> sources;
    // An index loop, because take() moves i on past a value that stands in an argument of its own.
    for (std::size_t i = 0; i < Args.size(); ++i) {
        std::string arg = Args[i];
        // Only two leading hyphens make an option: "-x" counts as a source, and so does "--"
        // alone.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            sources.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Cuts at the first "=", so a value may hold more of them: "--detail=Orders:CustNo=Id"
        // becomes "--detail" with "Orders:CustNo=Id". From here on arg is the bare name, which the
        // comparisons and the messages use.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Called only by the options that need a value, so a switch leaves the next argument
        // alone. Each call without an inline value uses up one argument, so a branch must call it
        // just once. The next argument is taken as it stands, even if it begins with "--".
        auto take = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= Args.size()) throw SiteError(arg + " needs a value");
            return Args[++i];
        };
        // --help only sets a flag: the remaining arguments are still parsed, and a bad one among
        // them still throws. A name TakeOption accepts never reaches the branches after it, so a
        // new option must not share a name with a host default.
        if (arg == "--help")
            o.Help = true;
        else if (arg == "--edit")
            o.Site.Edit = true;
        else if (hostDefaults.TakeOption(arg, take))
            continue;
        else if (arg == "--csv-bom")
            o.Site.CsvByteOrderMark = true;
        else if (arg == "--max-download-rows")
            o.Site.MaxDownloadRows = Number(arg, take(), 1, 2147483647);
        else if (arg == "--page-sort")
            o.Site.GlobalSorting = false;
        else if (arg == "--byte-order-columns")
            o.Site.ByteOrderColumns = ParseColumnList(take());
        else if (arg == "--no-foreign-keys")
            o.Site.ForeignKeys = false;
        else if (arg == "--no-link-new-records")
            o.Site.LinkNewRecords = false;
        else if (arg == "--fresh-connections")
            o.KeepConnections = false;
        else if (arg == "--separator")
            o.Site.Separator = ParseSeparator(take());
        else if (arg == "--table")
            o.Site.Table = take();
        else if (arg == "--detail")
            o.Site.Detail = ParseDetailLink(take());
        else if (arg == "--rows")
            o.Site.RowsPerPage = Number(arg, take(), 1, 100000);
        else if (arg == "--detail-rows")
            o.Site.DetailRowsPerPage = Number(arg, take(), 1, 100000);
        else if (arg == "--pick")
            o.Site.Picks.push_back(ParsePickSpec(take()));
        else if (arg == "--config")
            o.Site.ConfigFile = take();
        else if (arg == "--encoding")
            o.Site.Encoding = take();
        else if (arg == "--locale")
            o.Site.Locale = take();
        else if (arg == "--markers")
            o.Site.MarkerDirectory = take();
        else if (arg == "--origin")
            o.Site.Origin = take();
        else if (arg == "--write-config")
            o.WriteConfig = take();
        else if (arg == "--bind")
            o.Bind = take();
        else if (arg == "--port")
            o.Port = Number(arg, take(), 0, 65535);
        else if (arg == "--lang")
            o.Site.Language = ParseLanguage(take());
        else if (arg == "--images")
            o.ImagesDir = take();
        else if (arg == "--allow-host")
            o.Hosts.push_back(take());
        else if (arg == "--read-timeout")
            o.ReadSeconds = Number(arg, take(), 1, 3600);
        else if (arg == "--connect-timeout")
            o.Site.ConnectTimeout = Number(arg, take(), 0, 3600);
        else if (arg == "--statement-timeout")
            o.Site.StatementTimeout = Number(arg, take(), 0, 86400);
        else if (arg == "--lock-timeout")
            o.Site.LockTimeout = Number(arg, take(), 0, 86400);
        else if (arg == "--wait-db")
            o.Site.WaitDatabase = Number(arg, take(), 0, 86400);
        else if (arg == "--threads")
            o.Threads = Number(arg, take(), 1, kMaxThreads);
        else if (arg == "--max-connections")
            o.MaxConnections = Number(arg, take(), 1, 1000000);
        else if (arg == "--max-connections-per-address")
            o.MaxConnectionsPerAddress = Number(arg, take(), 0, 1000000);
        else if (arg == "--frame-ancestors")
            o.Site.FrameAncestors = CheckFrameAncestors(take(), arg);
        else if (arg == "--max-fields")
            o.Site.MaxFields = Number(arg, take(), 0, 100000000);
        else if (arg == "--mode") {
            // Kept in a variable because it is compared twice and quoted in the message, where a
            // second take() would eat the next argument. The comparison is exact, so "ASP" is
            // refused.
            const std::string mode = take();
            if (mode == "webmodule")
                o.Site.Mode = WebModule;
            else if (mode == "asp")
                o.Site.Mode = ASP;
            else
                throw SiteError("--mode is webmodule or asp, not \"" + mode + "\"");
        } else {
            throw SiteError("unknown option " + arg);
        }
    }
    hostDefaults.ApplyTo(o.Site);
    // Leaves before the source is checked, so that --help works alone. Source is then empty and
    // Threads may still be 0, so the caller must look at Help before using the rest.
    if (o.Help) return o;
    // 0 can only mean that --threads was not given, since Number accepts it from 1 up. main needs
    // the real count for its file-limit arithmetic.
    if (o.Threads == 0) o.Threads = DefaultThreads();
    if (sources.size() != 1)
        throw SiteError(sources.empty() ? "no data source given" : "more than one data source given");
    // The check above guarantees exactly one element, so front() is valid.
    o.Site.Source = sources.front();
    // Set after ApplyTo, so this and the next two assignments replace whatever the host defaults
    // left in those fields.
    o.Site.TableLinks = true;
    o.Site.ServerName = o.Bind;
    o.Site.ServerPort = std::to_string(o.Port);
    // "https://grid.example.org:8443/x" -> "grid.example.org:8443"
    if (const std::size_t scheme = o.Site.Origin.find("://"); scheme != std::string::npos)
        o.Hosts.push_back(o.Site.Origin.substr(scheme + 3, o.Site.Origin.find('/', scheme + 3) - scheme - 3));
    return o;
}

}  // namespace vx::host
