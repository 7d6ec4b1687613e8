// Checking a host's settings against its data source before the first request.
#include "hosts/app/GridSite.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldList.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/platform/TextCodec.h"
#include "vxgrid/render/ReadableValues.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/TableOrder.h"

namespace vx::host {

const std::string* GridSite::FindTable(const std::string& Name) const {
    return FindTableIn(Tables, Name);
}

const std::string* FindTableIn(const std::vector<std::string>& Tables, const std::string& Name) {
    // A name from a request may hold a NUL, where a comparison of C strings would stop.
    if (Name.find('\0') != std::string::npos) return nullptr;
    for (const std::string& table : Tables)
        if (table == Name) return &table;
    // Two tables may differ in letter case alone (PostgreSQL's "Orders" and orders): a link
    // that ignores case takes only a choice it cannot get wrong.
    const std::string* found = nullptr;
    for (const std::string& table : Tables) {
        if (table.size() != Name.size() || strncasecmp(table.data(), Name.data(), Name.size()) != 0) continue;
        if (found) return nullptr;
        found = &table;
    }
    return found;
}

std::string LinkFieldList(const std::string& Field) {
    return QuoteFieldListName(Field);
}

// Only the scheme is compared, over the 13 or 11 characters of the prefix. Other ways to write a
// connection, such as "host=db", are taken by PrepareSite for a file path.
bool IsPostgresSource(const std::string& Source) {
    return strncasecmp(Source.c_str(), "postgresql://", 13) == 0 || strncasecmp(Source.c_str(), "postgres://", 11) == 0;
}

// Whether Keyword (of a URI parameter or a keyword/value item) names a secret: the password,
// or the one of the client's key file.
static bool IsSecretKeyword(std::string_view Keyword) {
    return (Keyword.size() == 8 && strncasecmp(Keyword.data(), "password", 8) == 0) ||
           (Keyword.size() == 11 && strncasecmp(Keyword.data(), "sslpassword", 11) == 0);
}

// The secret spans of a connection string in keyword/value form ("host=db password='x y'"), as
// libpq reads it: keywords and values separated by "=" with optional blanks, a value in single
// quotes (backslash escapes within) or running to the next blank. An unquoted secret runs on to
// the next item that looks like a keyword, so that a password given with a blank in it and
// without quotes is hidden whole; an unterminated quote hides the rest.
static void KeywordSecretSpans(const std::string& Source, std::vector<std::pair<std::size_t, std::size_t>>& Spans) {
    const auto blank = [&](std::size_t i) {
        return i < Source.size() && std::isspace(static_cast<unsigned char>(Source[i]));
    };
    // The position of "=" when a keyword starts at I, else npos.
    const auto keywordAt = [&](std::size_t i, std::size_t& keyEnd) {
        std::size_t j = i;
        while (j < Source.size() && !blank(j) && Source[j] != '=') ++j;
        keyEnd = j;
        if (j == i) return std::string::npos;
        while (blank(j)) ++j;
        return j < Source.size() && Source[j] == '=' ? j : std::string::npos;
    };
    std::size_t i = 0;
    while (i < Source.size()) {
        while (blank(i)) ++i;
        if (i >= Source.size()) break;
        std::size_t keyEnd = 0;
        const std::size_t eq = keywordAt(i, keyEnd);
        if (eq == std::string::npos) {  // not an item: skip the word
            while (i < Source.size() && !blank(i)) ++i;
            continue;
        }
        const bool secret = IsSecretKeyword(std::string_view(Source).substr(i, keyEnd - i));
        std::size_t v = eq + 1;
        while (blank(v)) ++v;
        std::size_t end = v;
        if (end < Source.size() && Source[end] == '\'') {
            for (++end; end < Source.size() && Source[end] != '\''; ++end)
                if (Source[end] == '\\') ++end;
            end = std::min(end + 1, Source.size());
        } else {
            while (end < Source.size() && !blank(end)) end += Source[end] == '\\' ? 2 : 1;
            end = std::min(end, Source.size());
            if (secret) {
                // On to the next keyword=value item.
                for (std::size_t next = end; next < Source.size();) {
                    while (blank(next)) ++next;
                    std::size_t ignored = 0;
                    if (next >= Source.size() || keywordAt(next, ignored) != std::string::npos) break;
                    while (next < Source.size() && !blank(next)) ++next;
                    end = next;
                }
            }
        }
        if (secret && end > v) Spans.emplace_back(v, end);
        i = end;
    }
}

// The secret spans of a connection string: [begin, end) pairs, in order. A URI's password (in
// its user part, or a "password" or "sslpassword" parameter; of any scheme, as a URI of a kind
// this build has no driver for is shown when refused), or in keyword/value form a "password" or
// "sslpassword" item. A file name holds none: in it "password=" does not follow a blank or
// stand first.
static std::vector<std::pair<std::size_t, std::size_t>> PasswordSpans(const std::string& Source) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::string scheme = SourceScheme(Source);
    if (scheme.empty() || Source.compare(scheme.size(), 3, "://") != 0) {
        KeywordSecretSpans(Source, spans);
        return spans;
    }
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
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos && IsSecretKeyword(std::string_view(item).substr(0, eq)))
            spans.emplace_back(q + 1 + eq + 1, end);
        q = end < Source.size() ? end : std::string::npos;
    }
    return spans;
}

std::string SourceForDisplay(const std::string& Source) {
    std::string shown = Source;
    const auto spans = PasswordSpans(Source);
    // Replaced from the last span to the first: "****" may differ in length from the password,
    // which would shift the offsets of the spans after it.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) shown.replace(it->first, it->second - it->first, "****");
    return shown;
}

// Overwrites in place and keeps the length, so Source must be writable and end with a NUL. The
// spans are offsets found in a copy, so they stay valid while the text changes. The result tells
// whether a password span was found, even an empty one.
bool BlankSourcePassword(char* Source) {
    const auto spans = PasswordSpans(Source);
    for (const auto& [begin, end] : spans)
        for (std::size_t i = begin; i < end; ++i) Source[i] = 'x';
    return !spans.empty();
}

// Whether Table has a field the dataset finds under Name (FindField: its own comparison of
// names, which a comparison of C strings would not match for a name with a NUL or letters
// beyond ASCII).
static bool HasField(TSource& Source, const std::string& Table, const std::string& Name) {
    // Only the fields are looked at (a CGI program checks its detail link on every request): the
    // source tells them from its schema where it can, without reading a window of records.
    for (const std::string& field : Source.FieldNames(Table))
        if (SameText(field, Name)) return true;
    return false;
}

// A field a pick list names: looked up by that name alone (FieldByName).
static void CheckField(TSource& Source, const std::string& Table, const std::string& Field) {
    if (!HasField(Source, Table, Field)) throw SiteError("Table " + Table + " has no field " + Field);
}

// A field of a detail link: the dataset splits the field list it is handed (LinkFieldList) and
// looks up each item, so that is what is checked. Handed over bare, a name holding ";" passed
// a check of the whole name and then failed on every page as two names.
static void CheckLinkField(TSource& Source, const std::string& Table, const std::string& Field) {
    const std::vector<std::string> names = SplitFieldNames(LinkFieldList(Field));
    if (names.size() != 1 || !HasField(Source, Table, names.front()))
        throw SiteError("Table " + Table + " has no field " + Field);
}

// Resolves an empty Table and checks every table and field name the settings use against the
// listed tables, with the source's own tables.
static void CheckNames(GridSite& Site, TSource& db) {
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
        CheckLinkField(db, Site.Detail->Table, Site.Detail->Field);
        CheckLinkField(db, Site.Table, Site.Detail->MasterField);
    }
    for (PickSpec& pick : Site.Picks) {
        resolve(pick.Table);
        CheckField(db, pick.Table, pick.TextField);
        CheckField(db, pick.Table, pick.ValueField);
        // The list goes to the column of that field in whichever table's grid shows one.
        bool shown = false;
        for (std::size_t t = 0; t < Site.Tables.size() && !shown; ++t) shown = HasField(db, Site.Tables[t], pick.Field);
        if (!shown) throw SiteError("No table of " + SourceForDisplay(Site.Source) + " has a field " + pick.Field);
    }
}

// A database source: the driver's connection limits set, the tables listed and the names of the
// settings checked. A database that is starting with the host, or briefly gone, is waited for:
// one attempt a second (each bounded by the connect timeout) until WaitDatabase seconds have
// passed.
static void PrepareDatabaseSite(GridSite& Site, const TDriver& Driver,
                                const std::function<void(const std::string&)>& Log) {
    if (Driver.Configure) Driver.Configure({Site.ConnectTimeout, Site.StatementTimeout, Site.LockTimeout});
    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 1;; ++attempt) {
        try {
            const std::unique_ptr<TSource> source = Driver.Open(Site.Source);
            Site.Tables = source->Tables();
            CheckNames(Site, *source);
            return;
        } catch (const EDatabaseUnavailable& e) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited >= std::chrono::seconds(Site.WaitDatabase)) {
                throw SourceUnavailable(SourceForDisplay(Site.Source) + ": " + e.Message() +
                                        (attempt > 1 ? " (gave up after " + std::to_string(attempt) + " attempts in " +
                                                           std::to_string(Site.WaitDatabase) + " s)"
                                                     : ""));
            }
            if (Log)
                Log("the database does not answer (attempt " + std::to_string(attempt) + ", trying for " +
                    std::to_string(Site.WaitDatabase) + " s): " + e.Message());
            std::this_thread::sleep_until(start + std::chrono::seconds(attempt));
        } catch (const SiteError&) {
            throw;
        } catch (const Exception& e) {
            throw SiteError(SourceForDisplay(Site.Source) + ": " + e.Message());
        }
    }
}

std::string SiteDriver(const GridSite& Site) {
    if (!Site.Driver.empty()) return Site.Driver;
    switch (Site.Kind) {
        case SourceKind::TextFile:
            return "text";
        case SourceKind::PostgreSQL:
            return "postgres";
        case SourceKind::SQLite:
            break;
    }
    return "sqlite";
}

std::vector<std::string> ListSourceTables(const GridSite& Site) {
    return OpenSource(SiteDriver(Site), Site.Source)->Tables();
}

bool SourceAnswers(const GridSite& Site) {
    try {
        return OpenSource(SiteDriver(Site), Site.Source)->Answers();
    } catch (...) {
        return false;
    }
}

void PrepareSite(GridSite& Site, const std::function<void(const std::string&)>& Log) {
    // Read here so that a missing file stops the host at start; its values are checked when the
    // application applies it (GridApp).
    if (!Site.ConfigFile.empty() && ::access(Site.ConfigFile.c_str(), R_OK) != 0)
        throw SiteError("Cannot read the configuration file " + Site.ConfigFile + ": " + std::strerror(errno));
    if (Site.RowsPerPage < 1 || Site.DetailRowsPerPage < 1) throw SiteError("rows per page must be at least 1");
    if (!FindDisplayLocale(Site.Locale)) {
        std::string known = "iso";
        for (const TDisplayLocale& locale : DisplayLocales())
            if (*locale.Name) known += std::string(", ") + locale.Name;
        throw SiteError("the locale \"" + Site.Locale + "\" is not known; known are " + known);
    }

    const TDriver* driver = nullptr;
    try {
        driver = &ChooseDriver(Site.Source, SourceForDisplay(Site.Source));
    } catch (const ESourceError& e) {
        throw SiteError(e.Message());
    }
    Site.Driver = driver->Name;
    if (Site.Driver == "text") {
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
        // The separator the driver reads the file with: TAB, or for a .csv file the one its
        // caption line holds more of.
        if (Site.Separator == 0)
            Site.Separator = OpenSource(Site.Driver, Site.Source)->NewTable("")->GetStrProp("Separator")[0];
        return;
    }

    if (Site.Driver == "postgres") {
        Site.Kind = SourceKind::PostgreSQL;
        if (!Site.Encoding.empty())
            throw SiteError("PostgreSQL text reaches the grid as UTF-8: an encoding is for text-file sources only");
    } else {
        // SQLite, and any other database driver: its tables are named and edited as SQLite's are.
        Site.Kind = SourceKind::SQLite;
        if (!Site.Encoding.empty())
            throw SiteError("SQLite text is always UTF-8: an encoding is for text-file sources only");
    }
    PrepareDatabaseSite(Site, *driver, Log);
}

DetailLink ParseDetailLink(const std::string& Text) {
    const std::size_t colon = Text.find(':');
    // Searched from the colon on, so an "=" in the table name stays there. "orders:custid=id" has
    // its colon at 6 and its "=" at 13, giving "orders", "custid" and "id".
    const std::size_t eq = Text.find('=', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || eq == std::string::npos || colon == 0 || eq == colon + 1 || eq + 1 == Text.size())
        throw SiteError("a detail is written TABLE:FIELD=MASTERFIELD, not \"" + Text + "\"");
    return {Text.substr(0, colon), Text.substr(colon + 1, eq - colon - 1), Text.substr(eq + 1)};
}

std::string ParseLanguage(const std::string& Text) {
    bool ok = !Text.empty() && Text.size() <= 35 && std::isalpha(static_cast<unsigned char>(Text[0]));
    for (char c : Text) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
    if (!ok) throw SiteError("The language must be a language tag such as en or pt-BR, not \"" + Text + "\"");
    return Text;
}

char ParseSeparator(const std::string& Text) {
    if (strcasecmp(Text.c_str(), "tab") == 0) return '\t';
    if (strcasecmp(Text.c_str(), "comma") == 0) return ',';
    if (strcasecmp(Text.c_str(), "semicolon") == 0) return ';';
    // Line breaks and quotes already have a meaning in the file, and a NUL would read as "not
    // chosen" in PrepareSite.
    if (Text.size() == 1 && Text[0] != '\r' && Text[0] != '\n' && Text[0] != '"' && Text[0] != '\'' && Text[0] != '\0')
        return Text[0];
    throw SiteError("a separator is tab, comma, semicolon or one character, not \"" + Text + "\"");
}

std::vector<std::string> ParseColumnList(const std::string& Text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= Text.size()) {
        std::size_t end = Text.find(',', start);
        if (end == std::string::npos) end = Text.size();
        const std::string name = Trim(Text.substr(start, end - start));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

PickSpec ParsePickSpec(const std::string& Text) {
    const std::size_t eq = Text.find('=');
    // The colons are looked for after the "=". "City=Cities:Name:Id" has them at 11 and 16, giving
    // "City", "Cities", "Name" and "Id"; without ":Id" the text field also supplies the value.
    const std::size_t colon1 = Text.find(':', eq == std::string::npos ? 0 : eq);
    const std::size_t colon2 = colon1 == std::string::npos ? std::string::npos : Text.find(':', colon1 + 1);
    PickSpec spec;
    if (eq != std::string::npos && colon1 != std::string::npos) {
        spec.Field = Text.substr(0, eq);
        spec.Table = Text.substr(eq + 1, colon1 - eq - 1);
        spec.TextField = Text.substr(colon1 + 1, colon2 == std::string::npos ? std::string::npos : colon2 - colon1 - 1);
        spec.ValueField = colon2 == std::string::npos ? spec.TextField : Text.substr(colon2 + 1);
    }
    // One test covers every malformed text: a missing "=" or colon leaves all parts empty, and a
    // trailing colon, as in "City=Cities:Name:", leaves the value field empty.
    if (spec.Field.empty() || spec.Table.empty() || spec.TextField.empty() || spec.ValueField.empty())
        throw SiteError("a pick list is written FIELD=TABLE:TEXTFIELD[:VALUEFIELD], not \"" + Text + "\"");
    return spec;
}

}  // namespace vx::host
