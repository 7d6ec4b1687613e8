// Composed classes in the shared style sheet: the declaration text, class names, use counts and
// the lookup that reuses a class.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

const char* const DefaultBlock =
    "{ font-family: \"Arial\", sans-serif; font-size: 8pt; font-style: normal; font-weight: normal; "
    "text-align: left; white-space: nowrap; color: #000000; padding-left: 3pt; padding-right: 3pt; }";

struct Sheet {
    TVXCSS css;
    TVXHTMLGrid grid;
    Sheet() { grid.SetCSS(&css); }
    TStringList& Lines() { return *css.GetCSS(); }
    std::string Compose(const TFont& Font, TFontStyle Family = fsSanSerif, bool Wrap = false, HAlignment H = alLeft,
                        const std::string& AlignChar = ".", int Indent = 3) {
        std::string cls;
        grid.ComposeCSS(&Font, Family, Wrap, H, alMiddle, AlignChar, Indent, cls);
        return cls;
    }
};

TEST(StyleComposerRenderTest, DefaultCellClassLine) {
    Sheet s;
    TFont font;
    std::string cls;
    std::string ret = s.grid.ComposeCSS(&font, fsSanSerif, false, alLeft, alMiddle, ".", 3, cls);
    EXPECT_EQ(cls, "GS0");
    EXPECT_EQ(ret, std::string(".GS0   ") + DefaultBlock);
    ASSERT_EQ(s.Lines().Count(), 1);
    EXPECT_EQ(s.Lines()[0], std::string(".GS0   ") + DefaultBlock);
    EXPECT_EQ(s.Lines().Objects(0), 1);

    // The same style again reuses the class, counts the use and returns the bare block.
    ret = s.grid.ComposeCSS(&font, fsSanSerif, false, alLeft, alMiddle, ".", 3, cls);
    EXPECT_EQ(cls, "GS0");
    EXPECT_EQ(ret, DefaultBlock);
    EXPECT_EQ(s.Lines().Count(), 1);
    EXPECT_EQ(s.Lines().Objects(0), 2);

    TFont bold;
    bold.SetStyle({fsBold});
    EXPECT_EQ(s.Compose(bold), "GS1");
    EXPECT_EQ(s.Lines().Objects(1), 1);
}

TEST(StyleComposerRenderTest, DeclarationText) {
    struct Case {
        const char* what;
        std::function<void(TFont&)> font;
        TFontStyle family;
        bool wrap;
        HAlignment h;
        int indent;
        TCSSUnits units;
        const char* block;
    } cases[] = {
        {"serif, wrapping, centred, no padding", [](TFont&) {}, fsSerif, true, alCenter, -1, cuPoints,
         "{ font-family: \"Arial\", serif; font-size: 8pt; font-style: normal; font-weight: normal; "
         "text-align: center; color: #000000; }"},
        {"pixels on 96 dpi", [](TFont&) {}, fsSanSerif, false, alRight, 0, cuPixels,
         "{ font-family: \"Arial\", sans-serif; font-size: 11px; font-style: normal; font-weight: normal; "
         "text-align: right; white-space: nowrap; color: #000000; padding-left: 0px; padding-right: 0px; }"},
        {"red italic bold underlined struck",
         [](TFont& f) {
             f.SetColor(clRed);
             f.SetStyle({fsItalic, fsBold, fsUnderline, fsStrikeOut});
             f.SetName("Verdana");
             f.SetSize(10);
         },
         fsSanSerif, false, alJustify, 2, cuPoints,
         "{ font-family: \"Verdana\", sans-serif; font-size: 10pt; font-style: italic; font-weight: bold; "
         "text-align: justify; white-space: nowrap; text-decoration: underline; text-decoration: line-through; "
         "color: #FF0000; padding-left: 2pt; padding-right: 2pt; }"},
        {"system colour resolved, alignment on a character", [](TFont& f) { f.SetColor(clWindowText); }, fsSanSerif,
         false, alChar, -1, cuPoints,
         "{ font-family: \"Arial\", sans-serif; font-size: 8pt; font-style: normal; font-weight: normal; "
         "text-align: \",\"; white-space: nowrap; color: #000000; }"},
    };
    for (const Case& c : cases) {
        Sheet s;
        s.grid.SetCSSUnits(c.units);
        TFont font;
        c.font(font);
        s.Compose(font, c.family, c.wrap, c.h, ",", c.indent);
        ASSERT_EQ(s.Lines().Count(), 1) << c.what;
        EXPECT_EQ(s.Lines()[0], std::string(".GS0   ") + c.block) << c.what;
    }
}

// A font name or alignment character, whoever set it, stays inside its CSS string: the class
// line keeps one block and nothing that could end the STYLE element, and the name is there as
// CSS escapes that read back as the name.
TEST(StyleComposerRenderTest, FontNamesAndAlignmentCharactersStayInTheirString) {
    // CSS's own reading of an escaped string, written here rather than taken from the library.
    const auto unescape = [](const std::string& Css) {
        std::string out;
        for (std::size_t i = 0; i < Css.size(); ++i) {
            if (Css[i] != '\\') {
                out += Css[i];
                continue;
            }
            std::size_t end = i + 1;
            while (end < Css.size() && end < i + 7 && std::isxdigit(static_cast<unsigned char>(Css[end]))) ++end;
            out += static_cast<char>(std::stoi(Css.substr(i + 1, end - i - 1), nullptr, 16));
            i = end < Css.size() && Css[end] == ' ' ? end : end - 1;
        }
        return out;
    };
    for (const std::string name : {"Arial</style><script>alert(1)</script>", "x\"; } BODY { background: red; } .a {",
                                   "a\\\"", "a\r\nb;c", "Courier New"}) {
        SCOPED_TRACE(name);
        Sheet s;
        TFont font;
        font.SetName(name);
        s.Compose(font, fsSanSerif, false, alChar, name);
        ASSERT_EQ(s.Lines().Count(), 1);
        const std::string line = s.Lines()[0];
        EXPECT_EQ(std::count(line.begin(), line.end(), '{'), 1) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '}'), 1) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 9) << line;  // one for each declaration
        EXPECT_EQ(line.find_first_of("<>\r\n"), std::string::npos) << line;
        // Each string runs from its opening quote to the next quote and reads back as the name.
        for (const char* before : {"font-family: \"", "text-align: \""}) {
            const std::size_t open = line.find(before) + std::strlen(before);
            const std::size_t close = line.find('"', open);
            ASSERT_NE(close, std::string::npos) << line;
            EXPECT_EQ(unescape(line.substr(open, close - open)), name) << line;
            EXPECT_EQ(line[close + 1], before[5] == 'f' ? ',' : ';') << line;
        }
    }
}

// Each input of a block on its own makes a different class, in one sheet and in any order, and
// the first block is still found after them.
TEST(StyleComposerRenderTest, EachInputChangesTheBlock) {
    struct Inputs {
        TFont font;
        TFontStyle family = fsSanSerif;
        bool wrap = false;
        HAlignment h = alLeft;
        std::string alignChar = ".";
        int indent = 3;
        TCSSUnits units = cuPoints;
    };
    const std::function<void(Inputs&)> changes[] = {
        [](Inputs& i) { i.font.SetName("Verdana"); },
        [](Inputs& i) { i.font.SetSize(9); },
        [](Inputs& i) { i.font.SetColor(clRed); },
        [](Inputs& i) { i.font.SetStyle({fsItalic}); },
        [](Inputs& i) { i.family = fsSerif; },
        [](Inputs& i) { i.wrap = true; },
        [](Inputs& i) { i.h = alRight; },
        [](Inputs& i) { i.h = alChar; },
        [](Inputs& i) { i.h = alChar, i.alignChar = ","; },
        [](Inputs& i) { i.indent = 4; },
        [](Inputs& i) { i.units = cuPixels; },
    };
    Sheet s;
    const auto compose = [&s](const Inputs& i) {
        s.grid.SetCSSUnits(i.units);
        return s.Compose(i.font, i.family, i.wrap, i.h, i.alignChar, i.indent);
    };
    EXPECT_EQ(compose(Inputs()), "GS0");
    int n = 1;
    for (const auto& change : changes) {
        Inputs changed;
        change(changed);
        EXPECT_EQ(compose(changed), "GS" + std::to_string(n)) << "change " << n;
        EXPECT_EQ(compose(Inputs()), "GS0") << "after change " << n;
        ++n;
    }
    EXPECT_EQ(s.Lines().Count(), n);
}

TEST(StyleComposerRenderTest, TheGridsSettingsOverrideTheComponents) {
    Sheet s;
    s.css.SetCSSUnits(cuPixels);
    s.css.SetWordWrap(true);
    TFont font;
    s.Compose(font);
    EXPECT_EQ(s.Lines()[0], std::string(".GS0   ") + DefaultBlock);
    EXPECT_EQ(s.css.CSSUnits(), cuPoints);
    EXPECT_FALSE(s.css.WordWrap());
}

TEST(StyleComposerRenderTest, WithoutAComponentClassNamesAreEmpty) {
    TVXHTMLGrid g;
    TFont font;
    std::string cls = "stale";
    EXPECT_EQ(g.ComposeCSS(&font, fsSanSerif, false, alLeft, alMiddle, ".", 3, cls), "");
    EXPECT_EQ(cls, "");
}

TEST(StyleComposerRenderTest, LookupFollowsTheFirstLineContainingTheBlock) {
    Sheet s;
    TFont font;
    // Lines of others take up numbers; a line that contains the block (in any letter case) is
    // the class, named by its text before the three spaces, less the first character.
    s.Lines().Add("body { margin: 0 }");
    s.Lines().Add("xHOST   " + AnsiUpperCase(DefaultBlock));
    EXPECT_EQ(s.Compose(font), "HOST");
    EXPECT_EQ(s.Lines().Objects(1), 1);
    TFont bold;
    bold.SetStyle({fsBold});
    EXPECT_EQ(s.Compose(bold), "GS2");

    // A line of several rules is searched as a whole and wins when it comes first; the class
    // name is still all of its text before the three spaces.
    s.Lines().Clear();
    s.Lines().Add(std::string(".GS1   ") + DefaultBlock);
    s.Lines().Insert(0, std::string(".a { x } .MANY   ") + DefaultBlock + " .b { y }");
    EXPECT_EQ(s.Compose(font), "a { x } .MANY");

    // Emptying the sheet starts the numbering again.
    s.Lines().Clear();
    EXPECT_EQ(s.Compose(bold), "GS0");
    EXPECT_EQ(s.Compose(font), "GS1");

    // A class line changed in place no longer gives its class.
    s.Lines().Add("last");
    s.Lines().SetStrings(1, "gone");
    EXPECT_EQ(s.Compose(font), "GS3");
    EXPECT_EQ(s.Compose(bold), "GS0");
    s.Lines().SetStrings(0, "gone too");
    EXPECT_EQ(s.Compose(bold), "GS4");
}

// The reference: the plain first-match search over the whole sheet.
int ReferenceFirstLine(const TStringList& Lines, const std::string& Block) {
    std::string lower = AnsiLowerCase(Block);
    for (int i = 0; i < Lines.Count(); ++i)
        if (AnsiLowerCase(Lines[i]).find(lower) != std::string::npos) return i;
    return -1;
}

// Random compositions mixed with lines of others (braces in odd places included), deletions,
// insertions and lines edited in place: every class name must be the one the full search gives.
// A third of the compositions repeat the one before, which the composer answers from the line
// it remembers for the block unless the sheet changed in between.
TEST(StyleComposerRenderTest, IndexedLookupAgreesWithTheFullSearch) {
    std::mt19937 rnd(12345);
    const char* names[] = {"Arial", "Verdana", "A{b", "Co}ur", "Tahoma"};
    Sheet s;
    unsigned seed = 0;
    for (int step = 0; step < 1500; ++step) {
        int op = rnd() % 20;
        if (op == 0) {
            s.Lines().Add("host { a } b { c }");
        } else if (op == 1) {
            s.Lines().Add(
                "x   { font-family: \"Verdana\", serif; font-size: 8pt; font-style: normal; "
                "font-weight: normal; text-align: left; color: #000000; }");
        } else if (op == 2 && s.Lines().Count() > 0 && rnd() % 8 == 0) {
            s.Lines().Delete(rnd() % s.Lines().Count());
        } else if (op == 3 && s.Lines().Count() > 0 && rnd() % 8 == 0) {
            s.Lines().SetStrings(rnd() % s.Lines().Count(), "edited {");
        } else if (op == 4 && s.Lines().Count() > 0 && rnd() % 8 == 0) {
            s.Lines().Insert(rnd() % s.Lines().Count(), "inserted { x }");
        } else if (op == 5 && rnd() % 10 == 0) {
            s.Lines().Clear();
        } else {
            if (rnd() % 3 != 0) seed = rnd();
            std::mt19937 pick(seed);
            TFont font;
            font.SetName(names[pick() % 5]);
            font.SetSize(8 + pick() % 3);
            if (pick() % 2) font.SetStyle({fsBold});
            TFontStyle family = pick() % 2 ? fsSerif : fsSanSerif;
            bool wrap = pick() % 2;
            int indent = static_cast<int>(pick() % 3) - 1;
            std::string cls;
            TStringList before(s.Lines());
            std::string block = s.grid.ComposeCSS(&font, family, wrap, alLeft, alMiddle, ".", indent, cls);
            if (s.Lines().Count() == before.Count()) {
                int expected = ReferenceFirstLine(before, block);
                ASSERT_GE(expected, 0) << "step " << step;
                std::string text = before[expected];
                std::string name = text.substr(0, text.find("   "));
                ASSERT_EQ(cls, name.substr(1)) << "step " << step;
                ASSERT_EQ(s.Lines().Objects(expected), before.Objects(expected) + 1) << "step " << step;
            } else {
                std::string bare = block.substr(block.find("   ") + 3);
                ASSERT_EQ(ReferenceFirstLine(before, bare), -1) << "step " << step;
                ASSERT_EQ(cls, "GS" + std::to_string(before.Count())) << "step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace vx
