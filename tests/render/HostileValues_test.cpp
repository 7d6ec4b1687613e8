// Every place data reaches the page, fed each hostile value: the page holds the value escaped, so
// the browser shows (and posts back) exactly the stored text and no value can end an element.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SheetGrid.h"
#include "tests/HostileValues.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/StringReplace.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

using test::Escaped;

// One cell (row 0, column 1) of a two-column grid, record 7 (not the current record).
struct Cell : rendertest::SheetGrid {
    Cell() : SheetGrid(1, 2) { grid.Rows(0)->SetRecNo(7); }
    TVXColumn* Column() { return grid.Columns(1); }
    void Edit(TFieldType Type) {
        Column()->SetEditMode(true);
        Column()->SetDataType(Type);
        Column()->SetFieldIndex(1);
        grid.SetEditStyle(AllRows);
    }
    void Lists(const std::string& Pick, const std::string& Value) {
        Column()->PickList()->Add(Pick);
        Column()->ValueList()->Add(Value);
    }
    std::string Html(const std::string& Value) {
        grid.Cells(0, 1)->SetValue(Value);
        return grid.Cells(0, 1)->GetHTML();
    }
};

std::string Between(const std::string& S, const std::string& Open, const std::string& Close) {
    std::size_t a = S.find(Open);
    if (a == std::string::npos) return "<missing " + Open + ">";
    a += Open.size();
    return S.substr(a, S.find(Close, a) - a);
}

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
    const auto same = [](const std::string& V) { return V; };
    const std::vector<Place> places = {
        {"display text", [](const std::string& V) { return Cell().Html(V); }, "CLASS=\"GS0\">", "</TD>",
         [](const std::string& V) { return LineBreaksAs(V, " "); }},
        {"display text of a drop-down column",
         [](const std::string& V) {
             Cell c;
             c.Lists(V, "1");
             return c.Html("1");
         },
         "CLASS=\"GS0\">", "</TD>", [](const std::string& V) { return LineBreaksAs(V, " "); }},
        {"drop-down value",
         [](const std::string& V) {
             Cell c;
             c.Edit(ftInteger);
             c.Lists("pick", V);
             return c.Html(V);
         },
         "<OPTION VALUE=\"", "\"", same},
        {"drop-down text",
         [](const std::string& V) {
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
            EXPECT_EQ(Between(html, p.open, p.close), Escaped(p.shown(value))) << html;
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
        p.grid.ProcessParametersData("GName=Grid1\r\nGUID=" + value);
        const std::string hidden = p.grid.GetSettingsHV("", &p.grid);
        EXPECT_NE(hidden.find("NAME=\"GUID\" VALUE=\"" + p.css.GetGUID() + "\""), std::string::npos) << hidden;
    }
}

}  // namespace
}  // namespace vx
