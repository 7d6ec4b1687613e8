// The edit flow of the hosts: the address a post is redirected to, and the values a refused
// edit puts back into the page (the design: PostRecords.h).
#include "hosts/app/EditFlow.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "hosts/app/FormFields.h"
#include "hosts/app/PageWriter.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/platform/PercentEncoding.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx::host {

namespace {

// The fields of the hidden inputs in Html, decoded as a browser would send them.
NameValues HiddenInputs(const std::string& Html) {
    const auto attribute = [](const std::string& Tag, const std::string& Name) {
        const std::size_t at = Tag.find(Name + "=\"");
        if (at == std::string::npos) return std::string();
        const std::size_t start = at + Name.size() + 2;
        std::string value = Tag.substr(start, Tag.find('"', start) - start);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            bool replaced = false;
            for (const auto& [entity, ch] :
                 {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'}, std::pair{"&quot;", '"'}})
                if (value.compare(i, std::strlen(entity), entity) == 0) {
                    out += ch;
                    i += std::strlen(entity) - 1;
                    replaced = true;
                    break;
                }
            if (!replaced) out += value[i];
        }
        return out;
    };
    NameValues fields;
    for (std::size_t at = Html.find("<INPUT "); at != std::string::npos; at = Html.find("<INPUT ", at + 1)) {
        const std::string tag = Html.substr(at, Html.find('>', at) - at);
        if (tag.find("TYPE=\"HIDDEN\"") == std::string::npos && tag.find("TYPE=HIDDEN") == std::string::npos) continue;
        fields.emplace_back(attribute(tag, "NAME"), attribute(tag, "VALUE"));
    }
    return fields;
}

// The key part of a record identity; "" when there is none.
std::string IdentityKey(const std::string& Identity) {
    std::string key, fingerprint;
    return SplitRecordIdentity(Identity, key, fingerprint) ? key : "";
}

// "GCELL_r_f=value" taken apart; false for anything else.
bool ParseCellLine(const std::string& Line, int& Record, int& Field, std::string& Value) {
    const std::size_t eq = Line.find('=');
    const std::string name = Line.substr(0, eq);
    const std::size_t bar = name.find('_', std::strlen(fields::GCELL_));
    if (eq == std::string::npos || bar == std::string::npos) return false;
    const std::size_t start = std::strlen(fields::GCELL_);
    if (!TryStrToInt(name.substr(start, bar - start), Record) || !TryStrToInt(name.substr(bar + 1), Field))
        return false;
    Value = Line.substr(eq + 1);
    return true;
}

}  // namespace

// The address of the view the grids show now: the state their forms would carry, without the
// page identifier (the page at that address is a new edit page), with the add row, sum or
// average the page shows.
std::string ViewQuery(const std::vector<TVXHTMLGrid*>& Grids) {
    TVXHTMLGrid& last = *Grids.back();
    NameValues fields;
    for (auto& [name, value] : HiddenInputs(last.GetSettingsHV(fields::GUID, &last))) {
        if (strcasecmp(name.c_str(), fields::GUID) == 0) continue;
        fields.emplace_back(std::move(name), std::move(value));
        if (fields.back().first != fields::GName) continue;
        // A grid's buttons that shape the page, at the start of its section.
        for (TVXHTMLGrid* grid : Grids) {
            if (grid->Name() != fields.back().second) continue;
            const auto button = [&fields](const char* Name) {
                fields.emplace_back(std::string(Name) + fields::ClickX, "1");
                fields.emplace_back(std::string(Name) + fields::ClickY, "1");
            };
            if (grid->AddingRecord()) button(fields::GADD);
            if (grid->DoMadeSum()) button(fields::GSUM);
            if (grid->DoMadeSA()) button(fields::GSA);
        }
    }
    return EncodeFormFields(fields);
}

// Where a redirect of Request points: its own address with Query. On the origin browsers use
// when it is named; a CGI program's is absolute (a path alone in a CGI answer's Location may be
// followed inside the web server); an HTTP server's is a path, which the browser takes on the
// scheme and host it used, behind a proxy too.
std::string RedirectAddress(const HostRequest& Request, const std::string& Origin, const std::string& Query) {
    std::string path = Request.ScriptName;
    if (path.empty() || (Request.Path != "/" && !Request.Path.empty())) path += Request.Path;
    if (path.empty()) path = "/";
    std::string base;
    if (const std::size_t scheme = Origin.find("://"); scheme != std::string::npos)
        base = Origin.substr(0, Origin.find('/', scheme + 3));
    else if (const std::string host = Request.Header("Host");
             !Request.ScriptName.empty() && !host.empty() && host.find_first_of("/\\?#@ \t\r\n") == std::string::npos)
        base = Request.Scheme + "://" + host;
    const std::string encoded = PercentEncode(path, [](unsigned char c) {
        return !(c <= 0x20 || c >= 0x7F || c == '%' || c == '?' || c == '#' || c == '"');
    });
    return base + encoded + (Query.empty() ? "" : "?" + Query);
}

// The answer of a redirected post: 303 to Location, with a line for a client that does not follow.
void AnswerWithRedirect(HostResponse& Response, const std::string& Location) {
    Response.Status = 303;
    Response.Headers.clear();
    Response.SetHeader("Location", Location);
    Response.SetHeader("Content-Type", kPageContentType);
    Response.SetHeader("Cache-Control", "no-store");
    Response.Body.clear();
    MarkupWriter(Response.Body) << "<HTML><BODY><A HREF=\"" << AsUrl(Location) << "\">See the grid</A></BODY></HTML>"
                                << CRLF;
}

// The cells of the posted data form ("GCELL_r_f=value" lines) and the records' identities
// ("GRecKeyR=key:fingerprint"), in posted order.
std::vector<std::string> PostedCellLines(TVXCSS& Css) {
    std::vector<std::string> lines;
    if (const TStringList* posted = Css.GetPostData())
        for (int i = 0; i < posted->Count(); ++i)
            if (posted->Strings(i).rfind(fields::GCELL_, 0) == 0 || posted->Strings(i).rfind(fields::GRecKey, 0) == 0)
                lines.push_back(posted->Strings(i));
    return lines;
}

// Puts the values a user typed into a refused edit (Typed, posted cell lines) back into Grid's
// edit controls: the new row's (record -1) and those of the records shown. Returns, for each
// record whose stored values differ, a sentence naming the record, the stored values and the
// typed ones; Stored gets the stored value of each such cell.
std::vector<std::string> RestoreTyped(TVXHTMLGrid& Grid, const std::vector<std::string>& Typed, StoredValues& Stored) {
    std::map<int, std::map<int, std::string>> byRecord;
    std::map<int, std::string> keys, identities;
    for (const std::string& line : Typed) {
        int record = 0, field = 0;
        std::string value;
        if (ParseCellLine(line, record, field, value)) {
            byRecord[record][field] = value;
        } else if (const std::size_t eq = line.find('=');
                   eq != std::string::npos &&
                   TryStrToInt(line.substr(std::strlen(fields::GRecKey), eq - std::strlen(fields::GRecKey)), record)) {
            keys[record] = IdentityKey(line.substr(eq + 1));
            identities[record] = line.substr(eq + 1);
        }
    }
    std::vector<std::string> differences;
    for (const auto& [record, values] : byRecord) {
        // The record the values were typed into: found by its key where the page carried one
        // (it may have moved), never another record that took its place.
        const auto key = keys.find(record);
        int row = -1;
        for (int r = 0; r < Grid.RowCount(); ++r) {
            const TVXRow& shown = *Grid.Rows(r);
            if (record < 0                                  ? shown.RecNo() == -1 && Grid.AddingRecord()
                : key != keys.end() && !key->second.empty() ? IdentityKey(shown.Identity()) == key->second
                                                            : shown.RecNo() == record)
                row = r;
        }
        if (row < 0) continue;
        // A record known by its place alone (no key, or a text file's line number as its key: the
        // grid reads no dataset) that no longer holds what the page showed may be another record
        // now, after another user's addition or deletion: the values are named but not put back,
        // so that Update cannot write them over that other record. (Unchanged, as after a write
        // that failed, it is the record the values were typed into.)
        const auto shownAs = identities.find(record);
        const bool unchanged = shownAs != identities.end() && shownAs->second == Grid.Rows(row)->Identity();
        if (record >= 0 && (key == keys.end() || key->second.empty() || !Grid.Dataset()) && !unchanged) {
            std::string yours;
            for (int col = 0; col < Grid.ColCount(); ++col) {
                const TVXColumn& column = *Grid.Columns(col);
                if (column.FieldIndex() < 0 || !column.Visible() || !column.EditMode() || column.ReadOnly()) continue;
                const auto posted = values.find(column.FieldIndex());
                if (column.DataType() == ftBoolean) {
                    yours += std::string(yours.empty() ? "" : "; ") + column.Caption() + " " +
                             (posted != values.end() && SameText(posted->second, "on") ? "ticked" : "not ticked");
                } else if (posted != values.end()) {
                    yours += std::string(yours.empty() ? "" : "; ") + column.Caption() + " \"" + posted->second + "\"";
                }
            }
            if (!yours.empty())
                differences.push_back("Record " + std::to_string(record + 1) +
                                      " may now be another record, so your values were not put back into the edit "
                                      "controls; they were: " +
                                      yours + ".");
            continue;
        }
        std::string changed;
        for (int col = 0; col < Grid.ColCount(); ++col) {
            const TVXColumn& column = *Grid.Columns(col);
            if (column.FieldIndex() < 0 || !column.Visible() || !column.EditMode() || column.ReadOnly()) continue;
            TVXField& cell = *Grid.Cells(row, col);
            const auto posted = values.find(column.FieldIndex());
            std::string stored, typed;
            if (column.DataType() == ftBoolean) {
                // A box the user cleared is not posted at all.
                const bool ticked = posted != values.end() && SameText(posted->second, "on");
                if (ticked == cell.BoolValue()) continue;
                stored = cell.BoolValue() ? "ticked" : "not ticked";
                typed = ticked ? "ticked" : "not ticked";
                cell.SetBoolValue(ticked);
            } else {
                if (posted == values.end() || posted->second == cell.Value()) continue;
                stored = "\"" + cell.Value() + "\"";
                typed = "\"" + posted->second + "\"";
                cell.SetValue(posted->second);
            }
            if (record >= 0) {
                changed += std::string(changed.empty() ? "" : "; ") + column.Caption() + " " + stored +
                           " (yours: " + typed + ")";
                Stored[{row, col}] = stored;
            }
        }
        if (!changed.empty())
            differences.push_back("Record " + std::to_string(Grid.Rows(row)->RecNo() + 1) + " now holds: " + changed +
                                  ".");
    }
    return differences;
}

// Each control of Stored is outlined in red, with the stored value as its tooltip; the error box
// lists them all. (Text under the control would run into the next row: a row keeps its height.)
void ShowStoredValues(TVXHTMLGrid& Grid, StoredValues Stored) {
    if (Stored.empty()) return;
    Grid.OnGetCellHTML = [Stored = std::move(Stored)](TPersistent*, TVXHTMLGrid*, int ARow, int ACol, int,
                                                      std::string& HTML) {
        const auto found = Stored.find({ARow, ACol});
        if (found == Stored.end()) return;
        std::size_t tag = std::string::npos;
        for (const char* opening : {"<INPUT ", "<SELECT ", "<TEXTAREA "}) tag = std::min(tag, HTML.find(opening));
        if (tag == std::string::npos) return;
        const std::size_t style = HTML.find("STYLE=\"", tag);
        if (style != std::string::npos && style < HTML.find('>', tag))
            HTML.insert(style + 7, "outline: 2px solid #C00000;");
        std::string title;
        MarkupWriter(title) << "TITLE=\"Stored: " << AsAttr(found->second) << "\" ";
        HTML.insert(HTML.find(' ', tag) + 1, title);
    };
}

// The error text of a refused edit with what RestoreTyped found added, as the error box reads it.
std::string TypedValuesNote(const std::string& ErrorText, const std::vector<std::string>& Differences, bool Restored,
                            bool Adding) {
    std::string text = ErrorText;
    const auto line = [&text](const std::string& Line) { text += (text.empty() ? "" : "\\n") + Line; };
    for (const std::string& difference : Differences) line(difference);
    if (Restored || Adding)
        line(std::string("What you typed is in the edit controls: press Update to save ") +
             (Adding ? "the new record." : "your values over the stored ones."));
    return text;
}

}  // namespace vx::host
