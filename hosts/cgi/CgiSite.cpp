// Settings of the CGI program from its INI file.
#include "hosts/cgi/CgiSite.h"

#include <unistd.h>

#include <climits>

#include "hosts/app/HostDefaults.h"
#include "hosts/app/ResponseHeaders.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/IniFile.h"
#include "vxgrid/platform/TempFile.h"

namespace vx::host {

// Builds the site of one CGI process from the INI file beside the program. CgiIniPath first works
// out the file's name from argv[0]; ReadCgiSite then reads its [Grid] section key by key into a
// GridSite and hands that to PrepareSite. Numbers go through IniInt and file names through
// BesideIni, so an unset key and a relative path are treated alike wherever those two are used. A
// value refused here is thrown as a SiteError naming the setting, which main turns into a 500 page
// or, for --write-config, a line on stderr.
static int IniInt(const std::string& Value, const std::string& Key, int Default) {
    if (Value.empty()) return Default;
    try {
        std::size_t used = 0;
        const int n = std::stoi(Value, &used);
        // The whole text must be used: for "40x" stoi returns 40 with used 2 of 3, so it falls
        // through to the error, as do values out of int's range. A minus sign passes, so callers
        // check the range.
        if (used == Value.size()) return n;
    } catch (const std::exception&) {
    }
    throw SiteError(Key + " must be a number, not \"" + Value + "\"");
}

// A relative name is taken from the folder of the settings file.
static std::string BesideIni(const std::string& Name, const std::string& IniPath) {
    // An empty name stays empty, so "not set" can still be told after this call. With
    // "/srv/g.ini", "data.db" becomes "/srv/data.db".
    if (Name.empty() || Name.front() == '/') return Name;
    const std::size_t slash = IniPath.rfind('/');
    return slash == std::string::npos ? Name : IniPath.substr(0, slash + 1) + Name;
}

GridSite ReadCgiSite(const std::string& IniPath) {
    if (::access(IniPath.c_str(), R_OK) != 0) throw SiteError("Cannot read the settings file " + IniPath);
    // The lambda lets ini be const while a read failure still becomes a SiteError.
    const TIniFile ini = [&] {
        try {
            return TIniFile(IniPath);
        } catch (const EFileError& e) {
            throw SiteError(e.Message());
        }
    }();
    const char* s = "Grid";
    GridSite site;
    site.Mode = Console;
    site.Source = ini.ReadString(s, "Source", "");
    // A PostgreSQL source is no file name, so no folder may be put before it.
    if (!IsPostgresSource(site.Source)) site.Source = BesideIni(site.Source, IniPath);
    if (site.Source.empty()) throw SiteError(IniPath + ": [Grid] Source is not set");
    site.Table = ini.ReadString(s, "Table", "");
    if (!ini.ReadString(s, "Detail", "").empty()) site.Detail = ParseDetailLink(ini.ReadString(s, "Detail", ""));
    site.RowsPerPage = IniInt(ini.ReadString(s, "RowsPerPage", ""), "RowsPerPage", 40);
    site.DetailRowsPerPage = IniInt(ini.ReadString(s, "DetailRowsPerPage", ""), "DetailRowsPerPage", 10);
    site.Edit = ParseIniBool(ini.ReadString(s, "Edit", ""), "Edit");
    site.GlobalSorting = ParseIniBool(ini.ReadString(s, "GlobalSorting", "true"), "GlobalSorting");
    site.CsvByteOrderMark = ParseIniBool(ini.ReadString(s, "CsvByteOrderMark", ""), "CsvByteOrderMark");
    site.MaxDownloadRows = IniInt(ini.ReadString(s, "MaxDownloadRows", ""), "MaxDownloadRows", 1000000);
    HostDefaultChoices hostDefaults;
    hostDefaults.ReadIni(ini, s);
    // Order matters: a field assigned below overrides what ApplyTo gave it.
    hostDefaults.ApplyTo(site);
    site.ByteOrderColumns = ParseColumnList(ini.ReadString(s, "ByteOrderColumns", ""));
    site.ForeignKeys = ParseIniBool(ini.ReadString(s, "ForeignKeys", "true"), "ForeignKeys");
    site.LinkNewRecords = ParseIniBool(ini.ReadString(s, "LinkNewRecords", "true"), "LinkNewRecords");
    // Assigned only when given, so that GridSite's own default stands otherwise.
    if (const std::string separator = ini.ReadString(s, "Separator", ""); !separator.empty())
        site.Separator = ParseSeparator(separator);
    site.ConfigFile = BesideIni(ini.ReadString(s, "ConfigFile", ""), IniPath);
    site.ImagesURL = ini.ReadString(s, "ImagesURL", "/img/");
    site.Language = ParseLanguage(ini.ReadString(s, "Language", "en"));
    site.Encoding = ini.ReadString(s, "Encoding", "");
    site.Locale = ini.ReadString(s, "Locale", "");
    site.MarkerDirectory = BesideIni(ini.ReadString(s, "Markers", ""), IniPath);
    // Each request is a new process: a large table's count is kept for the next one, by default
    // in a directory of this user's under the temporary directory ("off": counted every time).
    const std::string counts = ini.ReadString(s, "Counts", "");
    // For user id 33 the name ends in "vxgrid-counts-33". "off" matches in lower case only; other
    // spellings are taken as a directory name.
    if (counts.empty())
        site.CountDirectory = TempDirectory() + "vxgrid-counts-" + std::to_string(::geteuid());
    else if (counts != "off")
        site.CountDirectory = BesideIni(counts, IniPath);
    site.Origin = ini.ReadString(s, "Origin", "");
    const auto seconds = [&](const char* Key, int Default) {
        const int n = IniInt(ini.ReadString(s, Key, ""), Key, Default);
        if (n < 0) throw SiteError(std::string(Key) + " must be 0 or more seconds");
        return n;
    };
    site.ConnectTimeout = seconds("ConnectTimeout", site.ConnectTimeout);
    site.StatementTimeout = seconds("StatementTimeout", site.StatementTimeout);
    site.LockTimeout = seconds("LockTimeout", site.LockTimeout);
    // Each request starts the program again: by default it does not keep the web server
    // waiting for a database that is down, but answers 503 at once.
    site.WaitDatabase = seconds("WaitDatabase", 0);
    // Unset gives "", which means that no page may frame the grid.
    site.FrameAncestors = CheckFrameAncestors(ini.ReadString(s, "FrameAncestors", ""), "FrameAncestors");
    site.MaxFields = IniInt(ini.ReadString(s, "MaxFields", ""), "MaxFields", 10000);
    if (site.MaxFields < 0) throw SiteError("MaxFields must be 0 or more");
    const std::string picks = ini.ReadString(s, "Pick", "");
    for (std::size_t start = 0; start < picks.size();) {
        std::size_t end = picks.find(';', start);
        if (end == std::string::npos) end = picks.size();
        // Empty parts are skipped: "a;;b" gives "a" and "b". Blanks around a part are passed on.
        if (end > start) site.Picks.push_back(ParsePickSpec(picks.substr(start, end - start)));
        start = end + 1;
    }
    // Last, because it needs the finished settings.
    PrepareSite(site);
    return site;
}

std::string CgiIniPath(const char* Argv0) {
    // The web server starts the program by its full path; otherwise ask the system.
    std::string program = Argv0 ? Argv0 : "";
    if (program.find('/') == std::string::npos) {
        char buffer[PATH_MAX];
        // readlink adds no terminating zero, hence the explicit length. On failure the bare name
        // stays, and its INI file is looked for in the working directory.
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0) program.assign(buffer, static_cast<std::size_t>(n));
    }
    return program + ".ini";
}

}  // namespace vx::host
