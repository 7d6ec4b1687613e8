// The application every host runs: one request in, one grid page (or download, or error page) out.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/app/GridSite.h"
#include "hosts/app/HostRequest.h"
#include "vxgrid/platform/EditGenerationStore.h"
#include "hosts/app/PostRecords.h"
#include "vxgrid/platform/EditMarkerStore.h"

namespace vx::host {

// A request the application refuses, with the status to answer.
class HostError : public std::runtime_error {
public:
    HostError(int Status, const std::string& Message) : std::runtime_error(Message), FStatus(Status) {}
    int Status() const { return FStatus; }

private:
    int FStatus;
};

// Serves requests for one prepared site (PrepareSite). Handle keeps nothing between requests:
// every call creates its own components, so calls may run on several threads at once.
struct PageComponents;

class GridApp {
public:
    // Receives one line per refused or failed request; standard error by default.
    using LogSink = std::function<void(const std::string& Line)>;

    // With a configuration file, builds the main page's grid once and applies the file to it:
    // SiteError naming the file, section and key when a value cannot be read.
    explicit GridApp(GridSite Site, LogSink Log = {});

    const GridSite& Site() const { return FSite; }

    // For a host whose process ends after its one response (a CGI program): the components a
    // page was built from go to the response (HostResponse::PageParts) instead of being taken
    // apart at the end of the request. Off by default.
    void SetOneResponsePerProcess(bool Value) { FOneResponsePerProcess = Value; }

    // Fills Response; never throws. Errors become an error page: 400 for bad input (a malformed
    // number, a body shorter than announced or longer than allowed), 404 for an unknown page or
    // table, 405, 503 when the database does not answer (EDatabaseUnavailable), else 500, each
    // logged with the request line. Every answer carries the protective headers
    // (AddProtectiveHeaders with the site's FrameAncestors).
    void Handle(const HostRequest& Request, HostResponse& Response) const;

    // The answer to a load balancer's health check: 200 when the source answers a trivial
    // question (SourceAnswers), else 503; plain text, nothing logged.
    void HandleHealth(HostResponse& Response) const;

    // Writes the configuration of the main page's grid (as the first request would show it,
    // the configuration file applied) to FileName.
    void WriteConfig(const std::string& FileName) const;

private:
    std::unique_ptr<PageComponents> MainPageComponents() const;
    // Handle without the protective headers: the page, download or error page.
    void Answer(const HostRequest& Request, HostResponse& Response) const;
    void Serve(const HostRequest& Request, HostResponse& Response) const;
    // The page shows Message for a status below 500 or when ShowMessage is set; else a general text.
    void Fail(const HostRequest& Request, HostResponse& Response, int Status, const std::string& Message,
              bool ShowMessage = false) const;

    // The site's tables now: those PrepareSite found, listed again when a request names a table
    // that is not among them (at most every TablesRereadInterval).
    std::shared_ptr<const std::vector<std::string>> Tables() const;
    std::shared_ptr<const std::vector<std::string>> RereadTables() const;

    GridSite FSite;
    LogSink FLog;
    mutable std::mutex FTablesMutex;
    mutable std::shared_ptr<const std::vector<std::string>> FTables;
    mutable std::chrono::steady_clock::time_point FTablesRead;
    // The edit lock's generations (files, or a table of a PostgreSQL source); shared by the
    // requests, so it keeps no state of its own.
    std::shared_ptr<TEditGenerationStore> FGenerationStore;
    // What the edit locks of the source's tables are named by: the real path of an SQLite or
    // text file, or the PostgreSQL database (EditLockName).
    std::string FLockSource;
    // With EditGenerations off: the edit markers of a PostgreSQL source, in its database.
    std::shared_ptr<TEditMarkerStore> FMarkerStore;
    // Outcomes carried across a redirect and the add tokens used.
    PostRecords FPostRecords;
    bool FOneResponsePerProcess = false;
};

}  // namespace vx::host
