// Every place data reaches the page, fed each hostile value: the page holds the value escaped, so
// the browser shows (and posts back) exactly the stored text and no value can end an element.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SheetGrid.h"
#include "tests/HostileValues.h"
#include "tests/page/PageFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/StringReplace.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

using test::Escaped;
using test::ScriptEscaped;
using test::UrlEscaped;

// One cell (row 0, column 1) of a two-column grid, record 7 (not the current record).
struct Cell : rendertest::SheetGrid {
    Cell() : SheetGrid(1, 2) { grid.Rows(0)->SetRecNo(7); }
    TVXColumn* Column() { return grid.Columns(1); }
    // Makes the cell render as an edit control. AllRows is needed because the row is not the
    // current record, and the data type picks the control: a text box for ftString, a text area
    // for ftMemo. Entries added through Lists turn it into a drop-down.
    void Edit(TFieldType Type) {
        Column()->SetEditMode(true);
        Column()->SetDataType(Type);
        Column()->SetFieldIndex(1);
        grid.SetEditStyle(AllRows);
    }
    // Adds one entry to both lists, which are matched by position: a cell holding Value shows
    // Pick. Adding to one list alone would shift the pairs.
    void Lists(const std::string& Pick, const std::string& Value) {
        Column()->PickList()->Add(Pick);
        Column()->ValueList()->Add(Value);
    }
    // Stores the value and renders the cell at once, so column settings must be made before the
    // call. The markup is returned by value and outlives a temporary Cell.
    std::string Html(const std::string& Value) {
        grid.Cells(0, 1)->SetValue(Value);
        return grid.Cells(0, 1)->GetHTML();
    }
};

// Returns what stands between the first Open and the next Close. A missing Open gives a marker
// text that fails the comparison and names what was sought; a missing Close gives the rest of the
// page. An unescaped value also shows up here: a"b inside quotes would come back as just a.
std::string Between(const std::string& S, const std::string& Open, const std::string& Close) {
    std::size_t a = S.find(Open);
    if (a == std::string::npos) return "<missing " + Open + ">";
    a += Open.size();
    return S.substr(a, S.find(Close, a) - a);
}

// Replaces only the pair of carriage return and line feed; either one alone stays.
std::string LineBreaksAs(const std::string& S, const std::string& With) {
    return StringReplace(S, "\r\n", With, {rfReplaceAll});
}

TEST(HostileValuesTest, EveryPlaceHoldsTheValueEscaped) {
    struct Place {
        const char* name;
        std::function<std::string(const std::string&)> render;  // the markup holding the value
        const char* open;
        const char* close;
        std::function<std::string(const std::string&)> shown;  // the text the value becomes
    };
    // For the edit controls, which must hold the text with its line breaks intact so that it posts
    // back unchanged.
    const auto same = [](const std::string& V) { return V; };
    // Each render builds a new Cell with an empty style sheet. The first class composed there is
    // GS0, which several of the opening texts rely on, so sharing one Cell between places could
    // break the match.
    const std::vector<Place> places = {
        {"display text", [](const std::string& V) { return Cell().Html(V); }, "CLASS=\"GS0\">", "</TD>",
         [](const std::string& V) { return LineBreaksAs(V, " "); }},
        {"display text of a drop-down column",
         [](const std::string& V) {
             // The hostile text is the shown half of the pair here, and the cell holds only the
             // harmless key "1".
             Cell c;
             c.Lists(V, "1");
             return c.Html("1");
         },
         "CLASS=\"GS0\">", "</TD>", [](const std::string& V) { return LineBreaksAs(V, " "); }},
        {"drop-down value",
         [](const std::string& V) {
             // The value is both the list entry and the cell's content, so it has to survive as
             // the key of its own option.
             Cell c;
             c.Edit(ftInteger);
             c.Lists("pick", V);
             return c.Html(V);
         },
         "<OPTION VALUE=\"", "\"", same},
        {"drop-down text",
         [](const std::string& V) {
             // The cell's "1" selects the only option, and the option has no closing tag, so its
             // text runs up to the end of the drop-down.
             Cell c;
             c.Edit(ftInteger);
             c.Lists(V, "1");
             return c.Html("1");
         },
         " SELECTED>", "</SELECT>", same},
        {"text box",
         [](const std::string& V) {
             Cell c;
             c.Edit(ftString);
             return c.Html(V);
         },
         "VALUE=\"", "\"", same},
        {"text area",
         [](const std::string& V) {
             Cell c;
             c.Edit(ftMemo);
             return c.Html(V);
         },
         "background-color: #FFFFFF;\">", "</TEXTAREA>", same},
        {"caption",
         [](const std::string& V) {
             Cell c;
             c.Column()->SetCaption(V);
             return c.Column()->GetHTML();
         },
         "CLASS=\"GS0\">&nbsp;", "&nbsp;&nbsp;</TD>", [](const std::string& V) { return LineBreaksAs(V, " "); }},
        {"error box", [](const std::string& V) { return Cell().grid.GetErrorBox(V); }, "font-weight: bold;\">",
         "</TEXTAREA>", [](const std::string& V) { return AnsiUpperCase(V); }},
    };
    for (const Place& p : places) {
        for (const std::string& value : test::HostileValues()) {
            SCOPED_TRACE(std::string(p.name) + ": " + value);
            const std::string html = p.render(value);
            // Escaping is applied to the expected text last, after the change of line breaks or
            // letter case. The other order would spoil the entities: the error box would turn &lt;
            // into &LT;.
            EXPECT_EQ(Between(html, p.open, p.close), Escaped(p.shown(value))) << html;
        }
    }
}

// Every text of the host or the request that reaches a grid's page, wrapped in [[ ]] so that
// each of its occurrences can be found: every occurrence holds it escaped for where it stands.
// A place whose text goes to several kinds of place (a name is an attribute and an address's
// fragment) accepts the escaped form of each.
TEST(HostileValuesTest, HostAndRequestTextIsEscapedWhereverItGoes) {
    using Escape = std::string (*)(const std::string&);
    // A set function puts the text into the grid or its surroundings, and escapes lists the forms
    // accepted on the page. A text that is put in several kinds of place needs an entry for each
    // kind.
    struct Place {
        const char* name;
        std::function<void(TVXHTMLGrid&, const std::string&)> set;
        std::vector<Escape> escapes;
    };
    const std::vector<Place> places = {
        {"title", [](TVXHTMLGrid& G, const std::string& V) { G.SetHeader(V); }, {Escaped}},
        {"name", [](TVXHTMLGrid& G, const std::string& V) { G.SetName(V); }, {Escaped, UrlEscaped}},
        {"toolbar ALT text", [](TVXHTMLGrid& G, const std::string& V) { G.SetAltFirstPage(V); }, {Escaped}},
        {"vertical toolbar ALT text",
         [](TVXHTMLGrid& G, const std::string& V) { G.SetAltSelectColumns(V); },
         {Escaped}},
        {"record button ALT text", [](TVXHTMLGrid& G, const std::string& V) { G.SetAltGotoRecord(V); }, {Escaped}},
        {"sort button ALT text", [](TVXHTMLGrid& G, const std::string& V) { G.SetAltSortAscending(V); }, {Escaped}},
        {"edit bar ALT text", [](TVXHTMLGrid& G, const std::string& V) { G.SetAltDeleteRecord(V); }, {Escaped}},
        {"toolbar label", [](TVXHTMLGrid& G, const std::string& V) { G.SetTextPage(V); }, {Escaped}},
        {"images address", [](TVXHTMLGrid& G, const std::string& V) { G.SetImagesURL(V); }, {UrlEscaped}},
        {"script name", [](TVXHTMLGrid&, const std::string& V) { setenv("SCRIPT_NAME", V.c_str(), 1); }, {UrlEscaped}},
        {"query string", [](TVXHTMLGrid& G, const std::string& V) { G.SetQueryString(V); }, {UrlEscaped}},
        {"delete confirmation",
         [](TVXHTMLGrid& G, const std::string& V) { G.SetTextConfirmDelete(V); },
         {ScriptEscaped}},
    };
    for (const Place& p : places) {
        for (const std::string& value : test::HostileValues()) {
            SCOPED_TRACE(std::string(p.name) + ": " + value);
            pagetest::PageEnv env;
            TVXHTMLGrid grid;
            grid.SetCSS(env.Css.get());
            pagetest::FillGrid(grid, "Grid1", 3);
            // These switches bring the optional parts onto the page: sort buttons, vertical
            // toolbar, selection and editing. A text whose part is switched off would not be found
            // at all.
            grid.SetShowGlyphs(true);
            grid.SetShowVerticalToolbar(true);
            grid.SetSelectable(true);
            grid.SetEditMode(true);
            // Set after the grid is filled, so that nothing done there, such as naming it Grid1,
            // replaces the text under test. The brackets must come through every escape unchanged,
            // or the search below finds nothing.
            p.set(grid, "[[" + value + "]]");
            const std::string html = grid.GetHTML()->Text();
            int found = 0;
            // Goes on two characters after each marker, past the marker itself, so the same
            // occurrence is not counted twice.
            for (std::size_t at = html.find("[["); at != std::string::npos; at = html.find("[[", at + 2)) {
                const std::size_t end = html.find("]]", at);
                // Stops the test here, since without an end marker the length computed below would
                // mean nothing.
                ASSERT_NE(end, std::string::npos) << html;
                // Takes the text without its markers: in [[&lt;b]] the end marker is at 7, so 7 -
                // 0 - 2 gives the five characters of &lt;b.
                const std::string held = html.substr(at + 2, end - at - 2);
                bool escaped = false;
                // The raw value is escaped without its brackets, and one matching form is enough.
                // For the name this means the check does not tell whether an attribute was given
                // the form meant for an address.
                for (Escape e : p.escapes) escaped = escaped || held == e(value);
                EXPECT_TRUE(escaped) << held;
                ++found;
            }
            // Without this a text that never reached the page would pass, as the loop would have
            // nothing to check.
            EXPECT_GT(found, 0) << html;
        }
    }
}

// The hidden state carries no posted text: a page identifier that is not one, posted back with
// markup in it, never reaches the page.
TEST(HostileValuesTest, HiddenStateCarriesNoPostedText) {
    for (const std::string& value : test::HostileValues()) {
        SCOPED_TRACE(value);
        rendertest::SheetGrid p(1, 2);
        p.grid.SetName("Grid1");
        // The posted data holds one name=value pair on each line. GName comes first and matches
        // the name set above, so the post is addressed to this grid.
        p.grid.ProcessParametersData("GName=Grid1\r\nGUID=" + value);
        const std::string hidden = p.grid.GetSettingsHV("", &p.grid);
        // The identifier in the hidden field must be the style sheet's own, which shows that the
        // posted one was not taken over.
        EXPECT_NE(hidden.find("NAME=\"GUID\" VALUE=\"" + p.css.GetGUID() + "\""), std::string::npos) << hidden;
    }
}

}  // namespace
}  // namespace vx
