// Pages everyone can use: what the AccessibleMarkup and PhoneLayout switches write, and that the
// grid's own markup comes back whole once they are off again.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "tests/page/PageFixture.h"

namespace vx {
namespace {

using pagetest::FillGrid;
using pagetest::PageEnv;

// A sorted grid of page 3 of 2,500 (two rows a page), in edit mode when asked.
void FillSortedGrid(TVXHTMLGrid& Grid, TVXCSS* Css, bool Edit) {
    Grid.SetCSS(Css);
    Grid.SetHeader("Customers");
    FillGrid(Grid, "G", 2);
    Grid.SetRowsPerPage(2);
    Grid.SetTotalRowCount(5000);
    Grid.SetPage(3);
    Grid.Columns(2)->StoreSortOrder(soDescending);
    if (Edit) Grid.SetEditMode(true);
}

std::vector<std::string> Tags(const std::string& Html, const std::string& Name) {
    std::vector<std::string> tags;
    const std::regex tag("<" + Name + "\\b[^>]*>");
    for (auto it = std::sregex_iterator(Html.begin(), Html.end(), tag); it != std::sregex_iterator(); ++it)
        tags.push_back(it->str());
    return tags;
}

int Count(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
}

// Switching on and off again on the same grid gives the fragment a fresh grid gives: nothing the
// renderers keep between builds (caption pieces, frames) keeps the accessible form.
TEST(AccessibleMarkupTest, OffAgainGivesTheGridsOwnMarkup) {
    for (const bool edit : {false, true}) {
        PageEnv env, env2;
        TVXHTMLGrid fresh, grid;
        FillSortedGrid(fresh, env.Css.get(), edit);
        FillSortedGrid(grid, env2.Css.get(), edit);
        const std::string own = fresh.GetHTMLText();
        grid.SetAccessibleMarkup(true);
        grid.SetPhoneLayout(true);
        EXPECT_NE(grid.GetHTMLText(), own);
        grid.SetAccessibleMarkup(false);
        grid.SetPhoneLayout(false);
        EXPECT_EQ(grid.GetHTMLText(), own) << "edit " << edit;
    }
}

// Every picture has a text and every control a name; captions are column headers, the table
// has a caption, and the fragment begins with the link to the first record's button.
TEST(AccessibleMarkupTest, EveryImageHasATextAndEveryControlAName) {
    for (const bool edit : {false, true}) {
        PageEnv env;
        TVXHTMLGrid grid;
        FillSortedGrid(grid, env.Css.get(), edit);
        grid.SetUpdatByEnter(true);
        grid.SetEnterSaves(true);
        grid.SetAccessibleMarkup(true);
        const std::string html = grid.GetHTMLText();
        SCOPED_TRACE(edit ? "edit mode" : "view");

        for (const std::string& img : Tags(html, "IMG")) EXPECT_NE(img.find(" ALT=\""), std::string::npos) << img;
        for (const std::string& input : Tags(html, "INPUT")) {
            if (input.find("TYPE=\"HIDDEN\"") != std::string::npos) continue;
            const bool image = input.find("TYPE=\"IMAGE\"") != std::string::npos;
            EXPECT_NE(input.find(image ? " ALT=\"" : " ARIA-LABEL=\""), std::string::npos) << input;
            EXPECT_EQ(input.find(" ALT=\"\""), std::string::npos) << "a button without a name: " << input;
            // An image button that cannot be seen takes no Tab press.
            if (input.find("WIDTH=\"0\"") != std::string::npos)
                EXPECT_NE(input.find("TABINDEX=\"-1\""), std::string::npos) << input;
        }
        for (const std::string& select : Tags(html, "SELECT"))
            EXPECT_NE(select.find(" ARIA-LABEL=\""), std::string::npos) << select;
        for (const std::string& table : Tags(html, "TABLE")) {
            // Only the data table (the one with the caption) is a table to a screen reader.
            const bool data = html.compare(html.find(table) + table.size(), 11, "\r\n<CAPTION>") == 0;
            EXPECT_EQ(table.find("ROLE=\"presentation\"") == std::string::npos, data) << table;
        }

        EXPECT_EQ(html.rfind("<A HREF=\"#G_first\" CLASS=\"VXSkip\">Skip to the records</A>\r\n", 0), 0u);
        EXPECT_EQ(Count(html, "ID=\"G_first\""), 1);
        EXPECT_NE(html.find("NAME=\"GRecNo0\" ID=\"G_first\""), std::string::npos);
        EXPECT_EQ(Count(html, "<CAPTION>Customers, sorted by City descending, page 3 of 2,500</CAPTION>"), 1);
        EXPECT_EQ(Count(html, "<TH SCOPE=\"col\" HEIGHT=\"100%\" ARIA-SORT=\"descending\">"), 1);
        EXPECT_EQ(Count(html, "<TH SCOPE=\"col\" HEIGHT=\"100%\">"), 2);  // "No:" and Name
        EXPECT_EQ(Count(html, "<TH SCOPE=\"row\" HEIGHT=\"100%\">"), 2);  // the rows' record buttons
        EXPECT_EQ(Count(html, "<TD HEIGHT=\"100%\">"), 0);
        EXPECT_NE(html.find("ALT=\"City: Sort descending\""), std::string::npos);
        EXPECT_EQ(Count(html, "STYLE=\"width:30px\""), 4);  // the page count and rows of both toolbars
        // A control is named after its column; the name comes last, where it breaks no reader of the value.
        if (edit) EXPECT_NE(html.find("NAME=\"GCELL_0_0\" VALUE=\"Smith\" CLASS=\"GS"), std::string::npos) << html;
        if (edit) EXPECT_EQ(Count(html, " ARIA-LABEL=\"Name\">"), 1);  // the current row's
    }
}

// The next build of the same grid names the sort it has then (the captions' pieces are kept
// between builds).
TEST(AccessibleMarkupTest, HeadersFollowTheSortFromBuildToBuild) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillSortedGrid(grid, env.Css.get(), false);
    grid.SetAccessibleMarkup(true);
    ASSERT_EQ(Count(grid.GetHTMLText(), "ARIA-SORT=\"descending\""), 1);
    grid.Columns(2)->StoreSortOrder(soNone);
    grid.Columns(1)->StoreSortOrder(soAscending);
    const std::string html = grid.GetHTMLText();
    EXPECT_EQ(Count(html, "ARIA-SORT="), 1);
    EXPECT_EQ(Count(html, "ARIA-SORT=\"ascending\""), 1);
    EXPECT_NE(html.find("<CAPTION>Customers, sorted by Name ascending, page 3 of 2,500</CAPTION>"), std::string::npos);
}

// A Boolean cell's picture says what it shows.
TEST(AccessibleMarkupTest, BooleanPicturesSayYesOrNo) {
    PageEnv env;
    TVXHTMLGrid grid;
    FillSortedGrid(grid, env.Css.get(), false);
    grid.Columns(2)->SetDataType(ftBoolean);
    grid.Cells(0, 2)->SetBoolValue(true);
    grid.Cells(1, 2)->SetBoolValue(false);
    grid.SetAccessibleMarkup(true);
    EXPECT_NE(grid.Cells(0, 2)->GetHTML().find("GTrue.gif\" WIDTH=\"12\" HEIGHT=\"12\" ALT=\"Yes\">"),
              std::string::npos);
    EXPECT_NE(grid.Cells(1, 2)->GetHTML().find("GFalse.gif\" WIDTH=\"12\" HEIGHT=\"12\" ALT=\"No\">"),
              std::string::npos);
}

// Relative luminance and contrast as WCAG 2.1 defines them, of RRGGBB colours.
double Luminance(const std::string& Hex) {
    double l = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = std::stoi(Hex.substr(2 * i, 2), nullptr, 16) / 255.0;
        l += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
}
double Contrast(const std::string& A, const std::string& B) {
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The error box is read aloud, cannot be typed into, has sizes a page in standards mode takes,
// and its text stands out from its red by 4.5:1 at least (the grid's own box: 3.9:1).
TEST(AccessibleMarkupTest, ErrorBoxIsALiveRegionOfEnoughContrast) {
    TVXHTMLGrid grid;
    grid.SetAccessibleMarkup(true);
    const std::string box = grid.GetErrorBox("Key violation");
    EXPECT_EQ(box.rfind("<DIV ROLE=\"alert\" ARIA-LIVE=\"assertive\">", 0), 0u);
    EXPECT_EQ(box.substr(box.size() - 6), "</DIV>");
    const std::smatch style = [&] {
        std::smatch m;
        std::regex_search(box, m,
                          std::regex("<TEXTAREA STYLE=\"width: 470px;height: 38px;color: #([0-9A-F]{6});"
                                     "background-color: #([0-9A-F]{6});font-weight: bold;\" READONLY "
                                     "ARIA-LABEL=\"Error\">KEY VIOLATION</TEXTAREA>"));
        return m;
    }();
    ASSERT_EQ(style.size(), 3u) << box;
    EXPECT_GE(Contrast(style[1], style[2]), 4.5) << style[1] << " on " << style[2];
    grid.SetAccessibleMarkup(false);
    EXPECT_LT(Contrast("FFFFE0", "FF0000"), 4.5);  // what the grid's own box shows
}

// No record button on the first row (none at all, or only the new record's row): no skip link.
TEST(AccessibleMarkupTest, SkipLinkOnlyWithAFirstRecordButton) {
    struct Case {
        const char* name;
        int rows;
        bool rowNumbers;
        bool adding;
        bool link;
    };
    const Case cases[] = {
        {"rows", 2, true, false, true},
        {"no rows", 0, true, false, false},
        {"no record buttons", 2, false, false, false},
        {"only the new record", 1, true, true, false},
        {"a new record after one", 2, true, true, true},
    };
    for (const Case& c : cases) {
        PageEnv env;
        TVXHTMLGrid grid;
        grid.SetCSS(env.Css.get());
        FillGrid(grid, "G", c.rows);
        grid.SetShowRowNumber(c.rowNumbers);
        grid.SetAddingRecord(c.adding);
        grid.SetAccessibleMarkup(true);
        const std::string html = grid.GetHTMLText();
        EXPECT_EQ(grid.GetSkipLink().empty(), !c.link) << c.name;
        EXPECT_EQ(html.find("CLASS=\"VXSkip\"") != std::string::npos, c.link) << c.name;
        // A link never leads nowhere.
        EXPECT_EQ(html.find("ID=\"G_first\"") != std::string::npos, c.link) << c.name;
    }
}

// The phone layout: the grid table in its scroll box, the classes the sticky rules take, and the
// style rules once per sheet with one narrow-screen text size for each class.
TEST(AccessibleMarkupTest, PhoneLayoutScrollBoxAndRulesOncePerSheet) {
    PageEnv env;
    TVXHTMLGrid grid, other;
    FillSortedGrid(grid, env.Css.get(), false);
    grid.SetPhoneLayout(true);
    const std::string html = grid.GetHTMLText();
    const std::size_t box =
        html.find("<DIV CLASS=\"VXScroll\">\r\n<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"1\"");
    ASSERT_NE(box, std::string::npos);
    EXPECT_NE(html.find("</TABLE>\r\n</DIV>\r\n", box), std::string::npos);
    EXPECT_EQ(Count(html, "<TD HEIGHT=\"100%\" CLASS=\"VXHead VXFix\">"), 1);  // "No:"
    EXPECT_EQ(Count(html, "<TD HEIGHT=\"100%\" CLASS=\"VXHead\">"), 2);
    EXPECT_EQ(Count(html, "<TD HEIGHT=\"100%\" CLASS=\"VXFix\">"), 2);
    EXPECT_EQ(Count(html, " VXToolbar\""), 2);

    // A second build and a second grid with a class of its own, on the same sheet.
    grid.GetHTMLText();
    FillGrid(other, "H", 1);
    other.SetCSS(env.Css.get());
    other.Cells(0, 1)->Font()->SetSize(14);
    other.SetPhoneLayout(true);
    other.GetHTMLText();
    const std::string sheet = env.Css->GetCSS()->Text();
    EXPECT_EQ(Count(sheet, "/* vxgrid: pages everyone can use */"), 1);
    EXPECT_EQ(Count(sheet, "position: sticky; left: 0;"), 1);
    const TStringList& lines = *env.Css->GetCSS();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines.Strings(i);
        if (line.rfind(".GS", 0) != 0) continue;
        const std::string name = line.substr(1, line.find("   ") - 1);
        const std::string size = line.substr(line.find("font-size: ") + 11,
                                             line.find(';', line.find("font-size: ")) - line.find("font-size: ") - 11);
        EXPECT_EQ(Count(sheet, " ." + name + " { font-size: max(12px, " + size + "); }"), 1) << line;
    }
    EXPECT_NE(sheet.find("font-size: max(12px, 14pt);"), std::string::npos);
}

}  // namespace
}  // namespace vx
