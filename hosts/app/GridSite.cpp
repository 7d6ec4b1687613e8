// Checking a host's settings against its data source before the first request.
#include "hosts/app/GridSite.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fstream>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SQLiteDataSet.h"
#ifdef VXGRID_HAVE_POSTGRES
#include "vxgrid/platform/PGDataSet.h"
#endif
#include "vxgrid/platform/TextCodec.h"

namespace vx::host {

const std::string* GridSite::FindTable(const std::string& Name) const {
    // Table names in SQLite ignore letter case, so a link may too. The whole name must match: a
    // name from a request may hold a NUL, where a comparison of C strings would stop.
    for (const std::string& table : Tables)
        if (table.size() == Name.size() && strncasecmp(table.data(), Name.data(), Name.size()) == 0 &&
            Name.find('\0') == std::string::npos)
            return &table;
    return nullptr;
}

bool IsPostgresSource(const std::string& Source) {
    return strncasecmp(Source.c_str(), "postgresql://", 13) == 0 || strncasecmp(Source.c_str(), "postgres://", 11) == 0;
}

// The password spans of a connection URI: [begin, end) pairs, in order.
static std::vector<std::pair<std::size_t, std::size_t>> PasswordSpans(const std::string& Source) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    if (!IsPostgresSource(Source)) return spans;
    const std::size_t start = Source.find("://") + 3;
    const std::size_t authorityEnd = std::min(Source.find_first_of("/?", start), Source.size());
    // user:password@host, the last "@" of the authority ending the user part.
    const std::size_t at = Source.rfind('@', authorityEnd - 1);
    if (at != std::string::npos && at >= start) {
        const std::size_t colon = Source.find(':', start);
        if (colon < at) spans.emplace_back(colon + 1, at);
    }
    // ...?password=secret&...
    for (std::size_t q = Source.find('?', authorityEnd); q != std::string::npos && q < Source.size();) {
        const std::size_t end = std::min(Source.find('&', q + 1), Source.size());
        const std::string item = Source.substr(q + 1, end - q - 1);
        if (strncasecmp(item.c_str(), "password=", 9) == 0) spans.emplace_back(q + 1 + 9, end);
        q = end < Source.size() ? end : std::string::npos;
    }
    return spans;
}

std::string SourceForDisplay(const std::string& Source) {
    std::string shown = Source;
    const auto spans = PasswordSpans(Source);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) shown.replace(it->first, it->second - it->first, "****");
    return shown;
}

bool BlankSourcePassword(char* Source) {
    const auto spans = PasswordSpans(Source);
    for (const auto& [begin, end] : spans)
        for (std::size_t i = begin; i < end; ++i) Source[i] = 'x';
    return !spans.empty();
}

static bool IsSQLiteFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw SiteError("Cannot open the data source " + Path);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 16 && std::string(magic, 16) == std::string("SQLite format 3\0", 16);
}

static std::vector<std::string> ListTables(TDatabase& Db) {
    TQuery query;
    query.SetDatabase(&Db);
    query.SetSQL(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid");
    query.Open();
    std::vector<std::string> tables;
    for (; !query.Eof(); query.Next()) tables.push_back(query.Fields(0)->AsString());
    return tables;
}

// The names of Table's fields.
template <typename TTableOf, typename TDatabaseOf>
static std::vector<std::string> FieldNames(TDatabaseOf& Db, const std::string& Table) {
    TTableOf table;
    table.SetDatabase(&Db);
    table.SetTableName(Table);
    table.Open();
    std::vector<std::string> names;
    for (int i = 0; i < table.FieldCount(); ++i) names.push_back(table.Fields(i)->FieldName());
    return names;
}

template <typename TTableOf, typename TDatabaseOf>
static void CheckField(TDatabaseOf& Db, const std::string& Table, const std::string& Field) {
    for (const std::string& name : FieldNames<TTableOf>(Db, Table))
        if (strcasecmp(name.c_str(), Field.c_str()) == 0) return;
    throw SiteError("Table " + Table + " has no field " + Field);
}

// A .csv file's separator: a comma or a semicolon, whichever occurs more often outside quotes
// in its caption line (a comma on a tie).
static char CsvSeparator(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    int commas = 0;
    int semicolons = 0;
    char quote = 0;
    for (char c : caption) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else {
            commas += c == ',';
            semicolons += c == ';';
        }
    }
    return semicolons > commas ? ';' : ',';
}

static bool HasCsvExtension(const std::string& Path) {
    return Path.size() >= 4 && strcasecmp(Path.c_str() + Path.size() - 4, ".csv") == 0;
}

// Resolves an empty Table and checks every table and field name the settings use against the
// listed tables, with the table class of the source.
template <typename TTableOf, typename TDatabaseOf>
static void CheckNames(GridSite& Site, TDatabaseOf& db) {
    if (Site.Tables.empty()) throw SiteError(SourceForDisplay(Site.Source) + " holds no table");
    if (Site.Table.empty()) Site.Table = Site.Tables.front();
    auto resolve = [&](std::string& Name) {
        const std::string* found = Site.FindTable(Name);
        if (!found) throw SiteError(SourceForDisplay(Site.Source) + " has no table " + Name);
        Name = *found;
    };
    resolve(Site.Table);
    if (Site.Detail) {
        resolve(Site.Detail->Table);
        CheckField<TTableOf>(db, Site.Detail->Table, Site.Detail->Field);
        CheckField<TTableOf>(db, Site.Table, Site.Detail->MasterField);
    }
    for (PickSpec& pick : Site.Picks) {
        resolve(pick.Table);
        CheckField<TTableOf>(db, pick.Table, pick.TextField);
        CheckField<TTableOf>(db, pick.Table, pick.ValueField);
    }
}

static void PreparePostgresSite(GridSite& Site) {
#ifdef VXGRID_HAVE_POSTGRES
    Site.Kind = SourceKind::PostgreSQL;
    if (!Site.Encoding.empty())
        throw SiteError("PostgreSQL text reaches the grid as UTF-8: an encoding is for text-file sources only");
    try {
        pg::TDatabase db;
        db.SetDatabaseName(Site.Source);
        pg::TQuery query;
        query.SetDatabase(&db);
        // The tables and views the search path shows, in the order they were made; the edit
        // lock's own tables are not data.
        query.SetSQL(
            "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relkind IN ('r', 'p', 'v', 'm') AND pg_table_is_visible(c.oid)"
            " AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND c.relname <> :markers"
            " AND c.relname <> :generations ORDER BY c.oid");
        query.SetParam("markers", TVariant(std::string(pg::EditMarkerTable)));
        query.SetParam("generations", TVariant(std::string(pg::EditGenerationTable)));
        query.Open();
        Site.Tables.clear();
        for (; !query.Eof(); query.Next()) Site.Tables.push_back(query.Fields(0)->AsString());
        query.Close();
        CheckNames<pg::TTable>(Site, db);
    } catch (const Exception& e) {
        throw SiteError(SourceForDisplay(Site.Source) + ": " + e.Message());
    }
#else
    throw SiteError("this build of vxgrid has no PostgreSQL support (libpq was not found)");
#endif
}

void PrepareSite(GridSite& Site) {
    // Read here so that a missing file stops the host at start; its values are checked when the
    // application applies it (GridApp).
    if (!Site.ConfigFile.empty() && ::access(Site.ConfigFile.c_str(), R_OK) != 0)
        throw SiteError("Cannot read the configuration file " + Site.ConfigFile + ": " + std::strerror(errno));
    if (Site.RowsPerPage < 1 || Site.DetailRowsPerPage < 1) throw SiteError("rows per page must be at least 1");

    if (IsPostgresSource(Site.Source)) {
        PreparePostgresSite(Site);
        return;
    }
    if (!IsSQLiteFile(Site.Source)) {
        Site.Kind = SourceKind::TextFile;
        if (!Site.Encoding.empty()) {
            try {
                Site.Encoding = TTextCodec(Site.Encoding).Name();
            } catch (const Exception& e) {
                throw SiteError(e.Message());
            }
        }
        Site.Tables.clear();
        if (!Site.Table.empty()) throw SiteError("a text file has no tables: --table needs an SQLite source");
        if (Site.Detail) throw SiteError("a detail grid needs an SQLite source");
        if (!Site.Picks.empty()) throw SiteError("pick lists need an SQLite source");
        if (Site.Separator == 0) Site.Separator = HasCsvExtension(Site.Source) ? CsvSeparator(Site.Source) : '\t';
        return;
    }

    Site.Kind = SourceKind::SQLite;
    if (!Site.Encoding.empty())
        throw SiteError("SQLite text is always UTF-8: an encoding is for text-file sources only");
    try {
        TDatabase db;
        db.SetDatabaseName(Site.Source);
        db.Open();
        Site.Tables = ListTables(db);
        CheckNames<TTable>(Site, db);
    } catch (const Exception& e) {
        throw SiteError(SourceForDisplay(Site.Source) + ": " + e.Message());
    }
}

DetailLink ParseDetailLink(const std::string& Text) {
    const std::size_t colon = Text.find(':');
    const std::size_t eq = Text.find('=', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || eq == std::string::npos || colon == 0 || eq == colon + 1 || eq + 1 == Text.size())
        throw SiteError("a detail is written TABLE:FIELD=MASTERFIELD, not \"" + Text + "\"");
    return {Text.substr(0, colon), Text.substr(colon + 1, eq - colon - 1), Text.substr(eq + 1)};
}

char ParseSeparator(const std::string& Text) {
    if (strcasecmp(Text.c_str(), "tab") == 0) return '\t';
    if (strcasecmp(Text.c_str(), "comma") == 0) return ',';
    if (strcasecmp(Text.c_str(), "semicolon") == 0) return ';';
    if (Text.size() == 1 && Text[0] != '\r' && Text[0] != '\n' && Text[0] != '"' && Text[0] != '\'' && Text[0] != '\0')
        return Text[0];
    throw SiteError("a separator is tab, comma, semicolon or one character, not \"" + Text + "\"");
}

PickSpec ParsePickSpec(const std::string& Text) {
    const std::size_t eq = Text.find('=');
    const std::size_t colon1 = Text.find(':', eq == std::string::npos ? 0 : eq);
    const std::size_t colon2 = colon1 == std::string::npos ? std::string::npos : Text.find(':', colon1 + 1);
    PickSpec spec;
    if (eq != std::string::npos && colon1 != std::string::npos) {
        spec.Field = Text.substr(0, eq);
        spec.Table = Text.substr(eq + 1, colon1 - eq - 1);
        spec.TextField = Text.substr(colon1 + 1, colon2 == std::string::npos ? std::string::npos : colon2 - colon1 - 1);
        spec.ValueField = colon2 == std::string::npos ? spec.TextField : Text.substr(colon2 + 1);
    }
    if (spec.Field.empty() || spec.Table.empty() || spec.TextField.empty() || spec.ValueField.empty())
        throw SiteError("a pick list is written FIELD=TABLE:TEXTFIELD[:VALUEFIELD], not \"" + Text + "\"");
    return spec;
}

}  // namespace vx::host
