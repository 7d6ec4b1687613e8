// One request, in the order every host drives it:
//  1. Serve picks the table from the path and refuses what it cannot take (HostError).
//  2. PageComponents are created fresh: the style-sheet component with the host's module type
//     (and, for the script-host mode, its Request and Response objects), the datasets, Grid1 and
//     Grid2 for a detail; the source is bound and its first record read so that the columns
//     exist before the request is applied (column selection names columns by index). The
//     configuration file, if any, is applied to the main table's grid now (BindGrids,
//     ApplyConfigFile).
//  3. Each grid reads the request: ProcessParameters, or in the web-module mode
//     ProcessParametersData with the fields the host received.
//  4. Each grid carries out its action with DoDefaultAction, master first, so the detail's
//     dataset follows the master's current record; false means a download went out instead.
//     An add whose token was used before is not carried out (PostRecords::UseAddToken).
//  4a. With editing on, a post ends here: 303 See Other to the address of the view the grids
//     show now (ViewQuery), its outcome and a refused edit's typed values kept under a one-use
//     token (PostRecords::Put). The GET of that address takes them (PostRecords::Take) and puts
//     them into its page (RestoreTyped) before step 5.
//  5. Reading the master's CSS renders both grids; the page gets the style sheet in its head and
//     the fragment in its body.
//  6. Done records each grid's edit lock for the page just written: nothing with editing on,
//     whose pages carry their tables' edit generations (EditLockName, vxgrid/grid/EditLock.cpp).
#include "hosts/app/GridApp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <fcntl.h>
#include <optional>
#include <strings.h>
#include <unistd.h>

#include "hosts/app/AspObjects.h"
#include "hosts/app/EditFlow.h"
#include "hosts/app/FormFields.h"
#include "hosts/app/PageScript.h"
#include "hosts/app/PageWriter.h"
#include "hosts/app/ResponseHeaders.h"
#include "hosts/app/SameOrigin.h"
#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/grid/AllRowsDownload.h"
#include "vxgrid/persist/Attachment.h"
#include "vxgrid/persist/ConfigError.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/PercentEncoding.h"
#include "vxgrid/platform/PrivateFiles.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/FormDecode.h"
#include "vxgrid/sources/Drivers.h"

namespace vx::host {

namespace {
// The query field of a redirect's address that names the outcome of the post (PostRecords).
constexpr char kOutcomeField[] = "GOutcome";
}  // namespace

// The components of one request. Members are destroyed in reverse order, so the grids go
// before the datasets they show and the style-sheet component they use.
struct PageComponents {
    TVXCSS Css;
    std::shared_ptr<AspResponse> Response;
    // The source (its connection) and its tables, opened by the driver the site was prepared with.
    std::unique_ptr<TSource> Source;
    std::unique_ptr<TDataSet> Master;
    std::unique_ptr<TDataSet> Detail;
    std::vector<std::unique_ptr<TDataSet>> Lookups;
    TVXHTMLGrid Grid1;
    TVXHTMLGrid Grid2;
    bool HasDetail = false;
};

namespace {

// "%XX" for every byte outside the plain set, for a table name inside a link.
std::string PathSegment(const std::string& Name) {
    return PercentEncode(Name, IsUnreservedByte);
}

long long ContentLength(const HostRequest& Request) {
    const std::string text = Request.Header("Content-Length");
    if (text.empty()) return 0;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw HostError(400, "The Content-Length header is not a number");
        if (value > (1LL << 50)) return value;  // large enough to refuse; no overflow
        value = value * 10 + (c - '0');
    }
    return value;
}

void SetUpGrid(TVXHTMLGrid& Grid, const std::string& Name, const std::string& Title, TVXCSS& Css, const GridSite& Site,
               int Rows) {
    // Set up as if read from a form: Loaded runs at the end and builds the row-number column.
    Grid.BeginLoading();
    Grid.SetName(Name);
    Grid.SetCSS(&Css);
    Grid.SetImagesURL(Site.ImagesURL);
    // The grid escapes its title where it writes it.
    Grid.SetHeader(Title);
    Grid.SetRowsPerPage(Rows);
    Grid.SetShowMemos(true);
    Grid.SetGlobalSorting(Site.GlobalSorting);
    Grid.SetKeepSort(Site.KeepSort);
    Grid.SetSortFromFirstPage(Site.SortFromFirstPage);
    Grid.SetAddressableViews(Site.AddressableViews);
    Grid.SetMaxPageOptions(Site.MaxPageOptions);
    Grid.SetTodaysFormats(Site.TodaysFormats);
    Grid.SetCsvByteOrderMark(Site.CsvByteOrderMark);
    Grid.SetSaveRowsChoice(Site.AllRowsDownloads);
    Grid.SetMaxDownloadRows(Site.MaxDownloadRows);
    Grid.SetKeysetPaging(Site.KeysetPaging);
    Grid.SetEstimatedCounts(Site.EstimatedCounts);
    Grid.SetReadableValues(Site.ReadableValues);
    Grid.SetDisplayLocale(Site.Locale);
    Grid.SetMultiColumnSort(Site.MultiColumnSort);
    Grid.SetFilterRow(Site.Filters);
    Grid.SetTotalsOfResult(Site.TotalsOfResult);
    Grid.SetAccessibleMarkup(Site.AccessiblePages);
    Grid.SetPhoneLayout(Site.PhoneLayout);
    // An edit lands on the record it was made on or nowhere (also under the classic switch: a
    // mend, not a host default), and Enter saves the row.
    Grid.SetProtectRecords(Site.Edit);
    Grid.SetEnterSaves(Site.Edit && Site.EnterSaves);
    Grid.SetLinkNewRecords(Site.LinkNewRecords);
    if (Site.KeepTypedValues) {
        Grid.SetPlainErrorBox(true);
        Grid.SetTextUpdateError(
            "Another user changed the table since this page was made, so your changes were not saved.");
        Grid.SetTextConfirmDelete("Delete the current record?");
    }
    Grid.EndLoading();
}

// Whether the request's page of the main grid is read by a read of its own, in another order or
// at another place than the table's first records: a sort button of Grid1's section (a field
// "GSortASC_N" or "GSortDESC_N" after "GName=Grid1") without the switch that drops the sort, a
// paging button other than First, or a page other than 1. Only how much the table's opening
// reads depends on it.
bool ReadsItsOwnPage(const NameValues& Fields) {
    bool own = false, elsewhere = false;
    for (const auto& [name, value] : Fields) {
        if (name == "GName") own = value == "Grid1";
        if (!own) continue;
        if (name.rfind("GSORTOFF", 0) == 0 || name.rfind("GFIRST", 0) == 0) return false;
        if (name.rfind("GSortASC_", 0) == 0 || name.rfind("GSortDESC_", 0) == 0 || name.rfind("GNEXT", 0) == 0 ||
            name.rfind("GPREVIOUS", 0) == 0 || name.rfind("GLAST", 0) == 0 || (name == "GPage" && value != "1"))
            elsewhere = true;
    }
    return elsewhere;
}

// The records a page of Rows reads: the page and the record after it.
int ReadAheadFor(int Rows) {
    return Rows < INT_MAX ? Rows + 1 : Rows;
}

// A table of the site's database for a pick list, opened.
std::unique_ptr<TDataSet> OpenLookup(PageComponents& C, const GridSite& Site, const std::string& Name) {
    std::unique_ptr<TDataSet> lookup = C.Source->NewTable(Name);
    lookup->Open();
    return lookup;
}

// Drop-down lists of the edit cells, for every column bound to a field that has one.
void FillPickLists(PageComponents& C, TVXHTMLGrid& Grid, const GridSite& Site) {
    for (const PickSpec& pick : Site.Picks) {
        for (int col = 0; col < Grid.ColCount(); ++col) {
            // Compared as the datasets compare field names (and as PrepareSite checked it).
            if (!SameText(Grid.Columns(col)->FieldName(), pick.Field)) continue;
            auto lookup = OpenLookup(C, Site, pick.Table);
            Grid.PopulatePickListEX(lookup.get(), pick.TextField, pick.ValueField, col);
            C.Lookups.push_back(std::move(lookup));
        }
    }
}

// The configuration file describes the columns of the main table. It is applied once the
// columns exist and before the request, so the user's clicks still change page, sort and
// columns. Each later read of the data (the request's action reads again) names the columns
// after their fields and makes fresh cells: the file's captions and the columns' cell looks are
// put back after every read.
void ApplyConfigFile(TVXHTMLGrid& Grid, const std::string& File) {
    Grid.LoadConfig(File);
    const auto columnKey = [](const TVXColumn& Column) {
        return Column.FieldName().empty() ? "#" + std::to_string(Column.ColNo()) : Column.FieldName();
    };
    std::map<std::string, std::string> captions;
    for (int col = 0; col < Grid.ColCount(); ++col)
        captions[columnKey(*Grid.Columns(col))] = Grid.Columns(col)->Caption();
    Grid.OnAfterReadData = [captions, columnKey](TPersistent* Sender) {
        auto* grid = dynamic_cast<TVXHTMLGrid*>(Sender);
        if (!grid) return;
        for (int col = 0; col < grid->ColCount(); ++col) {
            const TVXColumn& column = *grid->Columns(col);
            if (const auto found = captions.find(columnKey(column)); found != captions.end())
                grid->Columns(col)->SetCaption(found->second);
            for (int row = 0; row < grid->RowCount(); ++row) {
                TVXField& cell = *grid->Cells(row, col);
                cell.SetWidth(column.Width());
                cell.SetHeight(column.Height());
                cell.SetColor(column.Color());
                cell.SetFont(column.Font());
                cell.SetFontStyle(column.FontStyle());
                cell.SetHAlign(column.HAlign());
                cell.SetVAlign(column.VAlign());
            }
        }
    };
}

// The master table (and its detail) of the source bound to the grids.
void BindTables(PageComponents& C, const GridSite& Site, const std::string& Table, bool withDetail, bool OwnPage) {
    C.Source = OpenSource(SiteDriver(Site), Site.Source);
    C.Source->SetForeignKeys(Site.ForeignKeys);
    C.Source->SetTextOrder({.Unicode = Site.UnicodeOrder, .ByteOrderFields = Site.ByteOrderColumns});
    C.Master = C.Source->NewTable(Table);
    TDataSet& master = *C.Master;
    // How a source read as text reads its file (PrepareSite took the separator from the driver);
    // a table that stores its own types and text takes none of these.
    TSourceTable& read = SourceTable(master);
    if (Site.Separator) read.SetReadOption("Separator", std::string(1, Site.Separator));
    if (!Site.Encoding.empty()) read.SetReadOption("TextEncoding", Site.Encoding);
    read.SetReadOption("DetectTypes", Site.DetectTypes ? "True" : "False");
    // Opening reads a first window of records: a page and the record after it is what the first
    // page needs, and little to throw away for any other. A request that reads its page itself
    // (sorted, or further on) needs two records from here: the columns' read below takes a page
    // of one record and looks at the one after it, which would otherwise be a statement of its own.
    master.SetReadAhead(ReadAheadFor(OwnPage ? 1 : Site.RowsPerPage));
    // And that first window counts nothing under estimated counts (the grid sets it too, later).
    master.SetEstimatedCounts(Site.EstimatedCounts);
    // Bound first: a text file's table becomes the grid's FileName source, which reads the lines
    // of its page itself; only a table the grid reads as a dataset is opened (a text file's would
    // read the whole file for nothing).
    C.Grid1.SetDataset(&master);
    if (C.Grid1.Dataset() == &master) master.Open();
    C.Grid1.SetDownloadSource(C.Source.get());
    if (withDetail) {
        C.HasDetail = true;
        SetUpGrid(C.Grid2, "Grid2", Site.Detail->Table, C.Css, Site, Site.DetailRowsPerPage);
        C.Detail = C.Source->NewTable(Site.Detail->Table);
        TDataSet& detail = *C.Detail;
        TSourceTable& link = SourceTable(detail);
        link.SetMasterSource(&master);
        // As field lists: a field name may hold the list's separator (PrepareSite checked them so).
        link.SetMasterFields(LinkFieldList(Site.Detail->MasterField));
        link.SetDetailFields(LinkFieldList(Site.Detail->Field));
        detail.SetReadAhead(ReadAheadFor(Site.DetailRowsPerPage));
        detail.Open();
        C.Grid2.SetDataset(&detail);
        C.Grid2.SetDownloadSource(C.Source.get());
        C.Grid1.SetDetailGrid(&C.Grid2);
        C.Grid2.SetMasterGrid(&C.Grid1);
        // Linking gives the detail the master's row limit; the detail keeps its own page size,
        // and the full toolbar, so that a record with many detail rows can be paged through.
        C.Grid2.SetRowsPerPage(Site.DetailRowsPerPage);
        C.Grid2.SetSmallToolbar(false);
    }
}

// The grid's title: its table's name; "Data" for a source that is one table without a name of
// its own (a text file).
std::string GridTitle(const std::string& Table) {
    return Table.empty() ? "Data" : Table;
}

// Step 2 after the components exist: the grids set up, the source bound and read, the
// configuration file applied to the main table's grid, edit controls switched on.
void BindGrids(PageComponents& C, const GridSite& Site, const std::string& Table, const std::string& Title,
               bool OwnPage = false) {
    const bool withDetail = Site.Detail && Table == Site.Table;
    SetUpGrid(C.Grid1, "Grid1", Title, C.Css, Site, Site.RowsPerPage);
    // A text file's table binds as the grid's FileName source and is read there (its page, by
    // the rules of a text file); ReadValues then has no dataset to read.
    BindTables(C, Site, Table, withDetail, OwnPage);
    // This read makes the columns; the request's action reads the page it asks for. One
    // record is enough here (the count is kept for that read).
    C.Grid1.SetRowsPerPage(1);
    C.Grid1.ReadValues();
    C.Grid1.SetRowsPerPage(Site.RowsPerPage);
    if (withDetail) C.Grid2.ReadValues();
    if (!Site.ConfigFile.empty() && Table == Site.Table) ApplyConfigFile(C.Grid1, Site.ConfigFile);
    if (Site.Edit) {
        C.Grid1.SetEditMode(true);
        if (C.HasDetail) C.Grid2.SetEditMode(true);
    }
}

// Two sentences for the notice line, either of which may be empty.
std::string JoinedNotes(const std::string& A, const std::string& B) {
    return A.empty() ? B : B.empty() ? A : A + " " + B;
}

// The web-module mode: a grid's download arrives here and becomes the response.
void ReceiveDownloads(TVXCSS& Css, HostResponse& Response, bool& Received) {
    Css.OnDownload = [&Response, &Received](TVXCSS*, const std::string& ContentType, const std::string& FileName,
                                            const std::string& Data) {
        Response.Status = 200;
        Response.Headers.clear();
        Response.SetHeader("Content-Type", ContentType);
        Response.SetHeader("Content-Disposition", AttachmentDisposition(FileName));
        Response.Body = Data;
        Received = true;
    };
    // A download of all rows: the host's server calls Next as it sends (HostResponse::Stream).
    Css.OnDownloadStream = [&Response, &Received](TVXCSS*, const std::string& ContentType, const std::string& FileName,
                                                  std::function<bool(std::string&)> Next) {
        Response.Status = 200;
        Response.Headers.clear();
        Response.SetHeader("Content-Type", ContentType);
        Response.SetHeader("Content-Disposition", AttachmentDisposition(FileName));
        Response.Body.clear();
        Response.Stream = std::move(Next);
        Received = true;
    };
}

}  // namespace

// A name not found lists the tables again, but not more often than this: a stream of requests
// for unknown names costs the catalog one query every interval.
constexpr std::chrono::seconds TablesRereadInterval{2};

GridApp::GridApp(GridSite Site, LogSink Log)
    : FSite(std::move(Site)),
      FLog(std::move(Log)),
      FTables(std::make_shared<const std::vector<std::string>>(FSite.Tables)),
      FTablesRead(std::chrono::steady_clock::now() - TablesRereadInterval),
      FPostRecords(FSite.MarkerDirectory) {
    if (!FLog) FLog = [](const std::string& Line) { std::fprintf(stderr, "%s\n", Line.c_str()); };
    // Markers per page (EditGenerations off): a database that keeps them itself (PostgreSQL) has
    // them, unless a marker directory is set.
    if (FSite.Edit && !FSite.EditGenerations && FSite.MarkerDirectory.empty())
        FMarkerStore = OpenSource(SiteDriver(FSite), FSite.Source)->EditMarkers();
    if (FSite.Edit && FSite.MarkerDirectory.empty()) {
        // The private directory of the edit lock's files, the outcomes of redirected posts and
        // the add tokens used: one that cannot be made ours stops the host now.
        std::string error;
        if (!OpenFileDirectory(OwnTempDirectory(), true, true, error))
            throw SiteError(error.empty() ? "The directory \"" + OwnTempDirectory() + "\" cannot be used" : error);
    }
    if (FSite.Edit && FSite.EditGenerations) {
        // One edit lock per table of the data source, shared by every host and process that
        // serves it: the generations live in the database of a PostgreSQL source (unless a
        // directory is named), else in files of the marker directory, named by the real path
        // of the source's file and the table.
        if (FSite.MarkerDirectory.empty()) {
            try {
                FGenerationStore = OpenSource(SiteDriver(FSite), FSite.Source)->EditGenerations();
            } catch (const Exception& e) {
                throw SiteError(SourceForDisplay(FSite.Source) + ": " + e.Message());
            }
        }
        if (!FGenerationStore) {
            // A directory that cannot take the files stops the host now, not after the first
            // addition has been written.
            const bool own = FSite.MarkerDirectory.empty();
            const std::string path = own ? OwnTempDirectory() : FSite.MarkerDirectory;
            std::string error;
            const TDirectoryHandle dir = OpenFileDirectory(path, own, own, error);
            if (!dir) throw SiteError(error.empty() ? "The marker directory \"" + path + "\" does not exist" : error);
            if (::faccessat(dir.Fd(), ".", W_OK | X_OK, 0) != 0)
                throw SiteError("The marker directory \"" + path + "\" cannot be written");
            FGenerationStore = MakeEditGenerationFiles(FSite.MarkerDirectory);
        }
        if (FSite.Kind == SourceKind::PostgreSQL) {
            // In the database itself the table names the lock; in files, the database does too.
            if (!FSite.MarkerDirectory.empty()) FLockSource = "postgresql " + SourceForDisplay(FSite.Source) + "|";
        } else {
            char* real = ::realpath(FSite.Source.c_str(), nullptr);
            FLockSource = SiteDriver(FSite) + " " + std::string(real ? real : FSite.Source.c_str()) + "|";
            std::free(real);
        }
    }
    // A configuration file that cannot be applied stops the host now, not at the first request.
    if (!FSite.ConfigFile.empty()) MainPageComponents();
}

std::unique_ptr<PageComponents> GridApp::MainPageComponents() const {
    auto c = std::make_unique<PageComponents>();
    c->Css.SetModuleType(WebModule);  // reads no request
    try {
        BindGrids(*c, FSite, FSite.Table, GridTitle(FSite.Table));
    } catch (const EConfigError& e) {
        throw SiteError(e.Where());
    } catch (const EFileError& e) {
        throw SiteError(e.Message());
    }
    return c;
}

std::shared_ptr<const std::vector<std::string>> GridApp::Tables() const {
    const std::lock_guard<std::mutex> hold(FTablesMutex);
    return FTables;
}

std::shared_ptr<const std::vector<std::string>> GridApp::RereadTables() const {
    const std::lock_guard<std::mutex> hold(FTablesMutex);
    const auto now = std::chrono::steady_clock::now();
    if (now - FTablesRead < TablesRereadInterval) return FTables;
    FTablesRead = now;
    try {
        FTables = std::make_shared<const std::vector<std::string>>(ListSourceTables(FSite));
    } catch (const std::exception& e) {
        FLog("cannot list the tables again: " + std::string(e.what()));
    }
    return FTables;
}

void GridApp::HandleHealth(HostResponse& Response) const {
    const bool answers = SourceAnswers(FSite);
    Response.Status = answers ? 200 : 503;
    Response.Headers.clear();
    Response.SetHeader("Content-Type", "text/plain; charset=utf-8");
    Response.SetHeader("Cache-Control", "no-store");
    Response.Body = answers ? "ok\n" : "unavailable\n";
}

void GridApp::WriteConfig(const std::string& FileName) const {
    MainPageComponents()->Grid1.SaveConfig(FileName);
}

void GridApp::Handle(const HostRequest& Request, HostResponse& Response) const {
    Answer(Request, Response);
    AddProtectiveHeaders(Response, FSite.FrameAncestors);
}

void GridApp::Answer(const HostRequest& Request, HostResponse& Response) const {
    try {
        Serve(Request, Response);
        return;
    } catch (const HostError& e) {
        Fail(Request, Response, e.Status(), e.what());
    } catch (const EDatabaseUnavailable& e) {
        Fail(Request, Response, 503, e.Message());
    } catch (const ERequestTooLarge& e) {
        Fail(Request, Response, 413, e.Message());
    } catch (const fmt::EExportError& e) {
        // A download the file kind cannot hold: the user can choose another kind.
        Fail(Request, Response, 500, "The file could not be made: " + e.Message(), true);
    } catch (const EConvertError& e) {
        Fail(Request, Response, 400, e.Message());
    } catch (const EInOutError& e) {
        Fail(Request, Response, 400, e.Message());
    } catch (const std::exception& e) {
        Fail(Request, Response, 500, e.what());
    } catch (...) {
        Fail(Request, Response, 500, "unknown error");
    }
}

void GridApp::Fail(const HostRequest& Request, HostResponse& Response, int Status, const std::string& Message,
                   bool ShowMessage) const {
    FLog(Request.LogLine(Status, Message));
    // A download that already went out cannot be taken back.
    if (Response.Sent) return;
    Response.BodyFragment = {};
    Response.BodyTail.clear();
    Response.Stream = nullptr;
    Response.Status = Status;
    Response.Headers.clear();
    Response.SetHeader("Content-Type", kPageContentType);
    Response.SetHeader("Cache-Control", "no-store");
    if (Status == 405) Response.SetHeader("Allow", "GET, HEAD, POST");
    if (Status == 503) Response.SetHeader("Retry-After", "5");
    // Internal messages may name files, hosts and settings; the log has them, the page does not.
    Response.Body =
        ErrorPage(Status,
                  Status == 503 ? "The database does not answer at the moment. Please try again in a little while."
                  : Status >= 500 && !ShowMessage ? "The grid could not be shown. The server log has the details."
                                                  : Message,
                  FSite.Language);
}

void GridApp::Serve(const HostRequest& Request, HostResponse& Response) const {
    // 1. What is asked for.
    const bool post = strcasecmp(Request.Method.c_str(), "POST") == 0;
    if (!post && strcasecmp(Request.Method.c_str(), "GET") != 0 && strcasecmp(Request.Method.c_str(), "HEAD") != 0)
        throw HostError(405, "Method " + Request.Method + " is not served");
    std::string table = FSite.Table;
    auto tables = Tables();
    if (FSite.TableLinks && Request.Path.rfind("/t/", 0) == 0) {
        const std::string name = Request.Path.substr(3);
        const std::string* found = FindTableIn(*tables, name);
        // A table made since the list was read is served without a restart.
        if (!found) found = FindTableIn(*(tables = RereadTables()), name);
        if (!found) throw HostError(404, "Unknown table: " + name);
        table = *found;
    } else if (Request.Path != "/" && !Request.Path.empty()) {
        throw HostError(404, "No page at " + Request.Path);
    }
    // Any page a user's browser visits could post to the grid; with editing on, only the grid's
    // own pages may.
    if (post && FSite.Edit && !SameOrigin(Request, FSite.Origin, Request.Scheme))
        throw HostError(403, "A form of another site may not post to this grid");
    if (ContentLength(Request) > FSite.MaxBody)
        throw HostError(400, "The request body is larger than " + std::to_string(FSite.MaxBody) + " bytes");
    // Counted before anything is decoded; the body of a CGI request is counted as it is read (the
    // style-sheet component's MaxPostFields), and that read comes first below.
    if (FSite.MaxFields > 0 && (CountFormEntries(Request.QueryString) > static_cast<std::size_t>(FSite.MaxFields) ||
                                Request.Form.size() > static_cast<std::size_t>(FSite.MaxFields)))
        throw HostError(413, "The request holds more than " + std::to_string(FSite.MaxFields) + " form fields");

    // 2. Fresh components for this request.
    auto c = std::make_unique<PageComponents>();
    c->Css.SetModuleType(FSite.Mode);
    c->Css.SetMaxPostSize(FSite.MaxBody);
    c->Css.SetMaxPostFields(FSite.MaxFields);
    // A CGI request's body is read, and an oversized one refused, before the source is opened.
    if (FSite.Mode == Console) c->Css.GetPostData();
    c->Css.SetMarkerDirectory(FSite.MarkerDirectory);
    c->Css.SetMarkerStore(FMarkerStore);
    c->Css.SetGenerationStore(FGenerationStore);
    bool downloaded = false;
    if (FSite.Mode == WebModule) ReceiveDownloads(c->Css, Response, downloaded);
    if (FSite.Mode == ASP) {
        c->Response = std::make_shared<AspResponse>();
        c->Css.SetASPRequest(TVariant(std::shared_ptr<IDispatchObject>(
            std::make_shared<AspRequest>(Request, FSite.ServerName, FSite.ServerPort))));
        c->Css.SetASPResponse(TVariant(std::shared_ptr<IDispatchObject>(c->Response)));
    }
    const std::string title = GridTitle(table);
    // The address's fields, decoded once for the looks ahead below and the grids' reading.
    const NameValues query = DecodeFormFields(Request.QueryString);
    BindGrids(*c, FSite, table, title, ReadsItsOwnPage(Request.Form.empty() ? query : Request.Form));
    if (FGenerationStore) {
        c->Grid1.SetEditLockName(FLockSource + table);
        if (c->HasDetail) c->Grid2.SetEditLockName(FLockSource + FSite.Detail->Table);
    }
    // What the post that led here left for this page (PostRecords).
    std::optional<PostOutcome> outcome;
    const bool redirects = post && FSite.Edit && FSite.PostRedirectGet;
    if (strcasecmp(Request.Method.c_str(), "GET") == 0 && FSite.Edit && FSite.PostRedirectGet) {
        for (const auto& [name, value] : query)
            if (name == kOutcomeField) outcome = FPostRecords.Take(value);
    }
    std::vector<TVXHTMLGrid*> grids{&c->Grid1};
    if (c->HasDetail) grids.push_back(&c->Grid2);
    // A redirected post renders no page: an edit need not read its page again after writing.
    if (redirects)
        for (TVXHTMLGrid* grid : grids) grid->SetReadAfterEdit(false);

    // 3. The request, read by each grid.
    std::vector<TGridAction> actions;
    if (FSite.Mode == WebModule) {
        // The component reads nothing in this mode: its first read of the posted fields marks
        // them read, then they are handed over, and every grid parses the same lines.
        c->Css.GetPostData();
        const NameValues& fields = post ? Request.Form : query;
        if (post) {
            TStringList posted;
            for (const auto& [name, value] : fields) posted.Add(name + "=" + value);
            c->Css.SetPostData(&posted);
        }
        const std::string lines = FieldLines(fields);
        for (TVXHTMLGrid* grid : grids) actions.push_back(grid->ProcessParametersData(lines));
    } else {
        for (TVXHTMLGrid* grid : grids) actions.push_back(grid->ProcessParameters());
    }

    // A rows per page that the grids corrected (ReadableValues) is told above the grid.
    std::string rowsNote;
    for (TVXHTMLGrid* grid : grids) rowsNote = JoinedNotes(rowsNote, grid->RowsPerPageNote());

    // An add whose token came before was stored then: it is not stored again.
    std::string notice;
    if (post && FSite.Edit && FSite.AddTokens)
        for (std::size_t i = 0; i < grids.size(); ++i) {
            TVXHTMLGrid& grid = *grids[i];
            if (actions[i] != gaUpdateData || !grid.NewRecordUpdate() ||
                FPostRecords.UseAddToken(grid.PostedAddToken()))
                continue;
            actions[i] = gaNoAction;
            grid.SetNewRecordUpdate(false);
            notice = "This record was saved already: the same Add arrived twice and was stored once.";
        }

    // 4. The actions, master first. A redirected edit that fails on the way (the data source
    // lost, a file that cannot be read) still leads to its view, with what was typed.
    bool failed = false;
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (FSite.Mode == Console && actions[i] == gaSaveAs && !Response.ProtectiveHeadersSent) {
            // In this mode the download goes to standard output with the grid's own header
            // lines: the protective ones go first.
            std::string lines;
            for (const auto& [name, value] : ProtectiveHeaders(FSite.FrameAncestors))
                lines += name + ": " + value + "\r\n";
            std::fwrite(lines.data(), 1, lines.size(), stdout);
            Response.ProtectiveHeadersSent = true;
        }
        bool done = true;
        try {
            done = grids[i]->DoDefaultAction(actions[i]);
        } catch (const EDownloadCut&) {
            // Part of the file went to standard output: nothing may follow it.
            Response.Sent = true;
            throw;
        } catch (const std::exception& e) {
            if (!redirects || !FSite.KeepTypedValues || actions[i] != gaUpdateData ||
                dynamic_cast<const HostError*>(&e))
                throw;
            FLog(Request.LogLine(500, e.what()));
            failed = true;
            c->Css.SetErrorText(
                "The data could not be read or written, so your changes may not have been saved. The server log has "
                "the details.");
            grids[i]->SetShowErrorBox(true);
            break;
        }
        if (!done) {
            if (downloaded) {
                // Already in Response; a download made as it is sent reads through the grids,
                // their datasets and source, which go with the response.
                if (Response.Stream) Response.PageParts = std::shared_ptr<PageComponents>(std::move(c));
            } else if (FSite.Mode == Console) {
                Response.Sent = true;
            } else if (c->Response && c->Response->Used()) {
                c->Response->CopyTo(Response);
            } else {
                throw HostError(500, "The download produced no output");
            }
            return;
        }
    }
    if (redirects) {
        // The view the post leads to gets its own address; what happened travels under a token.
        PostOutcome left;
        left.Notice = notice;
        for (std::size_t i = 0; i < grids.size(); ++i) {
            if (grids[i]->ShowErrorBox()) left.ErrorGrids.push_back(grids[i]->Name());
            if (FSite.KeepTypedValues && actions[i] == gaUpdateData && grids[i]->ShowErrorBox()) {
                for (const std::string& line : PostedCellLines(c->Css)) left.Typed.emplace_back(grids[i]->Name(), line);
                // A new record that was refused: its row is open again on the page it leads to.
                if (grids[i]->NewRecordUpdate()) grids[i]->SetAddingRecord(true);
            }
            if (notice.empty() && grids[i]->LastUpdateError().empty() && !grids[i]->ShowErrorBox()) {
                if (actions[i] == gaDeleteCurrent) left.Notice = "The record was deleted.";
                if (actions[i] == gaUpdateData) left.Notice = "The changes were saved.";
            }
        }
        if (failed) left.Notice.clear();
        left.Notice = JoinedNotes(left.Notice, rowsNote);
        if (!left.ErrorGrids.empty()) left.ErrorText = c->Css.ErrorText();
        std::string query = ViewQuery(grids);
        if (!left.Empty())
            if (const std::string token = FPostRecords.Put(left); !token.empty())
                query += std::string(query.empty() ? "" : "&") + kOutcomeField + "=" + token;
        AnswerWithRedirect(Response, RedirectAddress(Request, FSite.Origin, query));
        return;
    }
    if (outcome) {
        std::string errorText = outcome->ErrorText;
        for (TVXHTMLGrid* grid : grids) {
            for (const std::string& name : outcome->ErrorGrids)
                if (grid->Name() == name) grid->SetShowErrorBox(true);
            std::vector<std::string> typed;
            for (const auto& [name, line] : outcome->Typed)
                if (grid->Name() == name) typed.push_back(line);
            if (typed.empty()) continue;
            StoredValues stored;
            const std::vector<std::string> differences = RestoreTyped(*grid, typed, stored);
            errorText = TypedValuesNote(errorText, differences, !stored.empty(), grid->AddingRecord());
            ShowStoredValues(*grid, std::move(stored));
        }
        if (!errorText.empty()) c->Css.SetErrorText(errorText);
    } else if (post && FSite.Edit && FSite.KeepTypedValues) {
        // Answered with the page itself: the refused edit's values go back into it at once.
        for (std::size_t i = 0; i < grids.size(); ++i) {
            TVXHTMLGrid& grid = *grids[i];
            if (actions[i] != gaUpdateData || !grid.ShowErrorBox()) continue;
            const bool adding = grid.NewRecordUpdate();
            if (adding) {
                grid.SetAddingRecord(true);
                grid.DoDefaultAction(gaNoAction);
            }
            StoredValues stored;
            const std::vector<std::string> differences = RestoreTyped(grid, PostedCellLines(c->Css), stored);
            c->Css.SetErrorText(TypedValuesNote(c->Css.ErrorText(), differences, !stored.empty(), adding));
            ShowStoredValues(grid, std::move(stored));
        }
    }
    if (FSite.AddTokens)
        for (TVXHTMLGrid* grid : grids)
            if (grid->AddingRecord()) grid->SetAddToken(PostRecords::NewToken());
    if (FSite.Edit)
        for (TVXHTMLGrid* grid : grids) FillPickLists(*c, *grid, FSite);

    // 5. The page: the master rendered with its detail inside, as text (no list is made of it);
    // rendering fills the style sheet.
    const std::string& fragment = c->Grid1.GetHTMLText();
    TVXCSS* css = c->Grid1.CSSComponent();
    PageLinks links;
    if (FSite.TableLinks && tables->size() > 1) {
        links.emplace_back(FSite.Detail ? FSite.Table + " with " + FSite.Detail->Table : FSite.Table, "/");
        for (const std::string& name : *tables) links.emplace_back(name, "/t/" + PathSegment(name));
    }
    Response.Status = 200;
    Response.Headers.clear();
    Response.SetHeader("Content-Type", kPageContentType);
    // Every page carries the state of the one before it; a cached copy would replay old state.
    Response.SetHeader("Cache-Control", "no-store");
    // The browser's title names what is shown: the table, or the file that is one.
    const std::string pageTitle = table.empty() ? FSite.Source.substr(FSite.Source.rfind('/') + 1) : table;
    PageFrame frame;
    const std::string shownNotice = JoinedNotes(outcome ? outcome->Notice : notice, rowsNote);
    // With the accessible pages the skip link leads the body, before the links to the tables, so
    // that the first record is a few Tab presses away.
    PageLook look{FSite.AccessiblePages, FSite.PhoneLayout, FSite.Language, "",
                  FSite.PageScript ? PageScript() : std::string()};
    std::string_view shown = fragment;
    if (const std::string skip = c->Grid1.GetSkipLink(); !skip.empty() && shown.starts_with(skip + "\r\n")) {
        look.SkipLink = skip;
        shown.remove_prefix(skip.size() + 2);
    }
    if (FOneResponsePerProcess)
        frame = GridPageFrame("vxgrid: " + pageTitle, css->GetCSS()->Text(), shown, links, shownNotice, look);
    else
        Response.Body = GridPage("vxgrid: " + pageTitle, css->GetCSS()->Text(), shown, links, shownNotice, look);

    // 6. The edit locks of the page just written.
    for (TVXHTMLGrid* grid : grids) grid->Done();
    if (FOneResponsePerProcess) {
        // The page's text stays with the grid, which goes with the response, and is sent from
        // there instead of being copied into the body.
        Response.PageParts = std::shared_ptr<PageComponents>(std::move(c));
        Response.Body = std::move(frame.Head);
        Response.BodyFragment = shown;
        Response.BodyTail = std::move(frame.Tail);
    }
}

}  // namespace vx::host
