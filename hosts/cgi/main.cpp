// vxgrid.cgi: shows the grid of the INI file's data source as a CGI program started by a web server.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/app/GridApp.h"
#include "hosts/app/PageWriter.h"
#include "hosts/app/ResponseHeaders.h"
#include "hosts/cgi/CgiSite.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

using namespace vx::host;

// The request as the web server describes it in the environment. The body stays on standard
// input: the grid component reads it itself.
static HostRequest RequestFromEnvironment() {
    auto env = [](const char* Name) {
        const char* value = std::getenv(Name);
        return std::string(value ? value : "");
    };
    HostRequest request;
    request.Method = env("REQUEST_METHOD");
    request.Path = env("PATH_INFO").empty() ? "/" : env("PATH_INFO");
    request.QueryString = env("QUERY_STRING");
    request.ScriptName = env("SCRIPT_NAME");
    request.RemoteAddress = env("REMOTE_ADDR");
    if (!env("CONTENT_LENGTH").empty()) request.Headers.emplace_back("Content-Length", env("CONTENT_LENGTH"));
    if (!env("CONTENT_TYPE").empty()) request.Headers.emplace_back("Content-Type", env("CONTENT_TYPE"));
    // What tells the grid's own posts from another site's.
    for (const auto& [header, variable] :
         {std::pair{"Host", "HTTP_HOST"}, std::pair{"Origin", "HTTP_ORIGIN"},
          std::pair{"Sec-Fetch-Site", "HTTP_SEC_FETCH_SITE"}, std::pair{"Referer", "HTTP_REFERER"}})
        if (!env(variable).empty()) request.Headers.emplace_back(header, env(variable));
    if (env("HTTPS") == "on" || env("REQUEST_SCHEME") == "https") request.Scheme = "https";
    return request;
}

static void Write(const HostResponse& Response) {
    std::string head = "Status: " + std::to_string(Response.Status) + " " + StatusText(Response.Status) + "\r\n";
    const NameValues written = Response.ProtectiveHeadersSent ? ProtectiveHeaders("") : NameValues();
    for (const auto& [name, value] : Response.Headers)
        if (std::none_of(written.begin(), written.end(),
                         [&](const auto& Header) { return strcasecmp(Header.first.c_str(), name.c_str()) == 0; }))
            head += name + ": " + value + "\r\n";
    head += "\r\n";
    // An empty part may have no storage at all (a null pointer, which fwrite must not be given).
    const auto put = [](std::string_view Part) {
        if (!Part.empty()) std::fwrite(Part.data(), 1, Part.size(), stdout);
    };
    put(head);
    put(Response.Body);
    put(Response.BodyFragment);
    put(Response.BodyTail);
    std::fflush(stdout);
}

// "vxgrid.cgi --write-config FILE" from a shell writes the grid's configuration to FILE. Only
// outside a web server: some servers turn a query string into program arguments.
static int WriteConfig(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vxgrid.cgi --write-config FILE (from a shell, not through a web server)\n", stderr);
        return 2;
    }
    try {
        const GridApp app(ReadCgiSite(CgiIniPath(argv[0])));
        app.WriteConfig(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxgrid.cgi: %s\n", e.what());
        return 2;
    }
    std::printf("vxgrid.cgi: wrote %s\n", argv[2]);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--write-config" && !std::getenv("GATEWAY_INTERFACE"))
        return WriteConfig(argc, argv);
    // The connection that looked the source over at start serves the request too.
    vx::SetKeepConnections(true);
    // One request, then the process ends: a page cache of 128 KiB holds what the request reads
    // again (page 1 of 100,000 rows: 800 page faults and 26 ms of CPU time to 320 and 17 ms).
    vx::SetConnectionCacheKiB(128);
    const HostRequest request = RequestFromEnvironment();
    HostResponse response;
    try {
        GridSite site = ReadCgiSite(CgiIniPath(argc > 0 ? argv[0] : nullptr));
        vx::SetKeptCountDirectory(site.CountDirectory);
        GridApp app(std::move(site),
                    [](const std::string& Line) { std::fprintf(stderr, "vxgrid.cgi: %s\n", Line.c_str()); });
        app.SetOneResponsePerProcess(true);
        app.Handle(request, response);
    } catch (const SourceUnavailable& e) {
        std::fprintf(stderr, "vxgrid.cgi: %s \"%s\" 503: %s\n", request.RemoteAddress.c_str(),
                     request.RequestLine().c_str(), e.what());
        response = HostResponse();
        response.Status = 503;
        response.SetHeader("Content-Type", kPageContentType);
        response.SetHeader("Retry-After", "5");
        response.Body =
            ErrorPage(503, "The database does not answer at the moment. Please try again in a little while.");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxgrid.cgi: %s \"%s\" 500: %s\n", request.RemoteAddress.c_str(),
                     request.RequestLine().c_str(), e.what());
        response = HostResponse();
        response.Status = 500;
        response.SetHeader("Content-Type", kPageContentType);
        response.Body = ErrorPage(500, "The grid is not set up correctly. The server log has the details.");
        AddProtectiveHeaders(response, "");
    }
    if (!response.Sent) Write(response);
#if !defined(__SANITIZE_ADDRESS__)
    // The process ends with its response: the page's components, the database connection and
    // the rest go with it rather than being taken apart piece by piece (for page 1 of a large
    // table, about a twelfth of the process's work). The sanitizer build takes them apart, so
    // that its leak check sees them.
    std::fflush(stdout);
    std::_Exit(0);
#else
    return 0;
#endif
}
