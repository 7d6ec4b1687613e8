// What a host serves: the data source, its tables, the master/detail link and the grid settings.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vxgrid/model/VXTypes.h"

namespace vx::host {

// A setting that cannot work with the given source; the message names it.
class SiteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The source is a database that does not answer now (cannot be reached, or too slow); the same
// settings may work later.
class SourceUnavailable : public SiteError {
public:
    using SiteError::SiteError;
};

enum class SourceKind { SQLite, TextFile, PostgreSQL };

// A detail grid under the master: the detail table's records whose Field equals the master's
// current MasterField.
struct DetailLink {
    std::string Table;
    std::string Field;
    std::string MasterField;
};

// A drop-down list for the edit cells of every column bound to Field: texts from TextField of
// Table, values from ValueField (TextField when empty).
struct PickSpec {
    std::string Field;
    std::string Table;
    std::string TextField;
    std::string ValueField;
};

struct GridSite {
    // ---- given by the host's options ----
    // An SQLite file, a delimited text file, or a PostgreSQL connection URI
    // ("postgresql://user@host:port/database?sslmode=..."; the password best from PGPASSFILE or
    // the environment, and never shown: SourceForDisplay).
    std::string Source;
    std::string Table;  // master table; "" means the first one
    std::optional<DetailLink> Detail;
    std::vector<PickSpec> Picks;
    int RowsPerPage = 40;
    int DetailRowsPerPage = 10;
    bool Edit = false;
    // One edit lock per table of the source, shared by every host and process serving it: edit
    // pages carry their tables' generations and views store nothing. Off: one marker file (or
    // row) per edit page, named by the program, as a grid used on its own keeps them.
    bool EditGenerations = true;
    // An SQLite source enforces its declared foreign keys: a delete or update that would leave
    // records referring to nothing is refused with a message.
    bool ForeignKeys = true;
    // A record added in the detail grid takes its link fields from the master's current record
    // (shown read-only in the new row) and is saved under that master.
    bool LinkNewRecords = true;
    // With editing on, a post is answered with 303 See Other to the address of the view it leads
    // to, the outcome kept for that page under a one-use token (PostRecords): reload, Back and
    // Forward never send an action again.
    bool PostRedirectGet = true;
    // Each page that adds a record carries a one-use token: the same add posted twice (a double
    // click, a resent form) stores one record.
    bool AddTokens = true;
    // A refused edit comes back with what the user typed in the edit controls and the stored
    // values named where they differ; messages are the hosts' own, in sentence case, and the
    // error box shows all of its text.
    bool KeepTypedValues = true;
    // Sorting orders the whole table (every page), not only the rows of the page shown.
    bool GlobalSorting = true;
    // Host defaults (the table in HostDefaults.cpp lists them, and the classic switch turns them
    // off). Navigation as users expect it: the toolbars keep the sort, every view has an address
    // that reproduces it (forms sent with GET unless edit controls are shown), and the page box
    // lists at most MaxPageOptions pages (0: all). On edit pages Enter saves the row. Next and
    // Previous seek from the page's first or last record (KeysetPaging).
    bool KeepSort = true;
    // A click on a sort arrow (or clear sorting) shows page 1 of the new order.
    bool SortFromFirstPage = true;
    bool AddressableViews = true;
    int MaxPageOptions = 50;
    bool EnterSaves = true;
    // The save box offers CSV and .xlsx besides the grid's five kinds (a host default).
    bool TodaysFormats = true;
    // A CSV download begins with a UTF-8 byte-order mark, for Excel.
    bool CsvByteOrderMark = false;
    bool KeysetPaging = true;
    // A large table's count is the database's estimate while no exact count is kept (the grid's
    // EstimatedCounts).
    bool EstimatedCounts = true;
    // Values and paging as people read them (the grid's ReadableValues, a host default): numbers
    // right-aligned, currency at two decimals, dates in Locale's form, a read-only page count, an
    // empty grid that says so, a corrected rows per page told above the grid.
    bool ReadableValues = true;
    // The locale of the dates and decimal marks shown (TVXHTMLGrid::DisplayLocale): "" for ISO
    // 8601, else a name of DisplayLocales(); PrepareSite refuses another.
    std::string Locale;
    // A few lines of script in every grid page (PageScript.cpp, a host default): the page box and
    // the rows field apply on change, j and k move the current record, Enter edits it.
    bool PageScript = true;
    // The grid sorts by several columns: the captions' "then by" buttons add keys, each key's
    // priority is shown (MultiColumnSort).
    bool MultiColumnSort = true;
    // The whole-table sort of an SQLite table orders text in Unicode's order (the page sort's
    // root collation, in which the grid sorts a text file's rows itself); PostgreSQL keeps each
    // column's own collation.
    bool UnicodeOrder = true;
    // Text columns sorted by their bytes even with UnicodeOrder: an index on a text column serves
    // only that order, so a large table sorted by it stays fast.
    std::vector<std::string> ByteOrderColumns;
    // The save box asks for the page shown or all rows; a download of all rows holds at most
    // MaxDownloadRows (host defaults both).
    bool AllRowsDownloads = true;
    int MaxDownloadRows = 1000000;
    // A filter row under the captions and a search box (the grid's FilterRow).
    bool Filters = true;
    // The sum and average rows add up the whole filtered result (the grid's TotalsOfResult).
    bool TotalsOfResult = true;
    // Pages everyone can use (host defaults): the page in standards mode with its language, and
    // the grids' accessible markup (TVXHTMLGrid::AccessibleMarkup); the page's viewport and the
    // grids' phone layout (TVXHTMLGrid::PhoneLayout).
    bool AccessiblePages = true;
    bool PhoneLayout = true;
    // The language of the pages' text, as a language tag ("en", "de-CH"): the page's LANG while
    // AccessiblePages is on.
    std::string Language = "en";
    // Field separator of a text source; 0 picks it: for a .csv file a comma or a semicolon,
    // whichever its caption line has more of, otherwise TAB.
    char Separator = 0;
    // A grid configuration file applied to the main table's grid of every request.
    std::string ConfigFile;
    // The encoding of a text-file source; "" recognises it (UTF-8, else windows-1252).
    std::string Encoding;
    // A text-file column whose values are all numbers, all dates or all Booleans gets that type.
    bool DetectTypes = true;
    std::string ImagesURL = "/img/";
    TModuleType Mode = WebModule;
    // Every table is reachable at /t/NAME and the page links to them; otherwise only "/" is served.
    bool TableLinks = false;
    // Largest request body taken, in bytes.
    long long MaxBody = 16LL * 1024 * 1024;
    // Most form fields a request may carry in its query string, and again in its body; more are
    // refused (413) before any of them is decoded. 0: no limit.
    long long MaxFields = 10000;
    // Where the edit lock's generation files live; "" is the program's own directory under the
    // temporary directory (OwnTempDirectory), which every host of one user with one temporary
    // directory shares. Hosts that run as different users share one directory named here. A
    // PostgreSQL source keeps them in the database unless a directory is named.
    std::string MarkerDirectory;
    // Where a host that answers one request per process keeps record counts for the next
    // process (SetKeptCountDirectory): a directory of this user's alone; "" keeps none.
    std::string CountDirectory;
    // The origin the pages are served from as browsers see it ("https://grid.example.org"),
    // for a server behind a proxy; "" takes the request's own Host. With editing on, a POST
    // from a page of another origin is refused.
    std::string Origin;
    // The pages of other sites that may show this grid's pages in a frame, as a frame-ancestors
    // source list ("'self' https://portal.example.org", checked by CheckFrameAncestors); ""
    // lets none.
    std::string FrameAncestors;
    std::string ServerName = "localhost";
    std::string ServerPort = "80";
    // Time limits of each PostgreSQL connection, in seconds (0: none, as the connection string
    // and the server have it): opening it, one statement, the wait for a row another session
    // holds locked. A page that runs into one answers 503; an edit shows the message in the
    // grid's error box.
    int ConnectTimeout = 5;
    int StatementTimeout = 15;
    int LockTimeout = 5;
    // Seconds PrepareSite keeps trying a database that does not answer, logging each attempt
    // (0: one attempt).
    int WaitDatabase = 30;

    // ---- found by PrepareSite ----
    SourceKind Kind = SourceKind::SQLite;
    // The driver that serves Source (vxgrid/sources/Drivers.h): "" for the one of Kind.
    std::string Driver;
    // User tables in the order the source defines them; for PostgreSQL the search path's by
    // their names, then those of other schemas the user may read as "schema.name".
    std::vector<std::string> Tables;

    // The table of that name, spelled as the source spells it; nullptr when there is none.
    const std::string* FindTable(const std::string& Name) const;
};

// The table of Tables named Name: the one spelled exactly so, else the only one whose name
// differs from it in letter case alone; nullptr when there is none or the case leaves a choice.
const std::string* FindTableIn(const std::vector<std::string>& Tables, const std::string& Name);

// The tables of a prepared site's source as they are now (for GridSite::Tables).
std::vector<std::string> ListSourceTables(const GridSite& Site);

// Whether the site's source answers a trivial question now: the database a query, a text file
// a read. Never throws.
bool SourceAnswers(const GridSite& Site);

// The name of the driver that serves a prepared site's source: Site.Driver, else the one of
// Site.Kind.
std::string SiteDriver(const GridSite& Site);

// Whether Source names a PostgreSQL database ("postgresql://..." or "postgres://...").
bool IsPostgresSource(const std::string& Source);
// Source as it may be shown or logged: the password of a connection URI (in its user part or a
// "password" parameter) replaced by "****".
std::string SourceForDisplay(const std::string& Source);
// Overwrites, in place, the password of a connection URI with 'x' characters (for a program's
// own arguments, so that the process list does not show it); false when there is none.
bool BlankSourcePassword(char* Source);

// Field as the one item of a field list (the detail table's MasterFields and DetailFields),
// quoted when it holds the list's separator ";", a quote or outer blanks. The hosts hand a
// detail link's fields over in this form, and PrepareSite checks them in it.
std::string LinkFieldList(const std::string& Field);

// Looks at the source, lists its tables and checks every table and field name the settings
// use, each as the datasets will look it up; fills Kind and Tables and resolves an empty Table.
// Raises SiteError. For PostgreSQL it sets the connection time limits (the driver's Configure) and,
// while the database does not answer, tries again for Site.WaitDatabase seconds, with a line to
// Log for each failed attempt; then SourceUnavailable.
void PrepareSite(GridSite& Site, const std::function<void(const std::string& Line)>& Log = {});

// "TABLE:FIELD=MASTERFIELD"; SiteError when malformed.
DetailLink ParseDetailLink(const std::string& Text);
// "tab", "comma", "semicolon" or a single character other than a line break or a quote;
// SiteError otherwise.
char ParseSeparator(const std::string& Text);
// A language tag of letters, digits and hyphens ("en", "pt-BR"), at most 35 characters, starting
// with a letter; SiteError otherwise.
std::string ParseLanguage(const std::string& Text);
// "FIELD=TABLE:TEXTFIELD[:VALUEFIELD]"; SiteError when malformed.
PickSpec ParsePickSpec(const std::string& Text);
// "code, name" -> code, name: the column names of ByteOrderColumns (empty items dropped).
std::vector<std::string> ParseColumnList(const std::string& Text);

}  // namespace vx::host
