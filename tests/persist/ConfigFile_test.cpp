// The configuration file: every key survives a save and a load, the sections written, loading
// through the setters (a sorted column is sorted), and the errors that stop a load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/persist/ConfigError.h"
#include "vxgrid/platform/IniFile.h"
#include "tests/TempPath.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Three data columns (values "c", "a", "b" down column 0) and three rows, the row-number
// column in front.
void Shape(TVXHTMLGrid& G) {
    G.SetShowRowNumber(false);
    G.SetColCount(3);
    G.SetRowCount(3);
    const char* first[] = {"c", "a", "b"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) G.Cells(r, c)->SetValue(c == 0 ? first[r] : std::to_string(r * 10 + c));
    G.SetShowRowNumber(true);
}

std::vector<std::string> ColumnValues(TVXHTMLGrid& G, int Col) {
    std::vector<std::string> values;
    for (int r = 0; r < G.RowCount(); ++r) values.push_back(G.Cells(r, Col)->Value());
    return values;
}

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = test::TempPath("config");
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string WriteFile(const std::string& Name, const std::string& Text) const {
        std::ofstream(Path(Name), std::ios::binary) << Text;
        return Path(Name);
    }
    static std::string ReadFile(const std::string& File) {
        std::ifstream in(File, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path Dir;
};

// Every key of the file with a value other than its default, as the file writes it. COLUMN 1
// and ROW 2 stand for every column and row; CELL 1,1 is a cell with a look of its own.
struct TKeyValue {
    const char* Section;
    const char* Key;
    const char* Value;
};
const TKeyValue kEveryKey[] = {
    {"GRID", "Header", "Quarterly sales, Grüße"},
    {"GRID", "HeaderFont", "Verdana,10,1010,clRed"},
    {"GRID", "HeaderColor", "$00102030"},
    {"GRID", "HeaderFontStyle", "1"},
    {"GRID", "HeaderHAlign", "2"},
    {"GRID", "HeaderVAlign", "0"},
    {"GRID", "GlobalSorting", "1"},
    {"GRID", "MaxCols", "100"},
    {"GRID", "RowCount", "3"},
    {"GRID", "ColCount", "4"},
    {"GRID", "FixedRows", "2"},
    {"GRID", "FixedCols", "0"},
    {"GRID", "RowsPerPage", "25"},
    {"GRID", "Width", "640"},
    {"GRID", "WidthPercent", "1"},
    {"GRID", "Height", "480"},
    {"GRID", "HeightPercent", "1"},
    {"GRID", "ImagesURL", "/images/"},
    {"GRID", "Background", "clSilver"},
    {"GRID", "BorderColor", "clNavy"},
    {"GRID", "BorderWidth", "2"},
    {"GRID", "ToolbarColor", "$00ABCDEF"},
    {"GRID", "ToolbarFont", "Courier New,12,0101,$00112233"},
    {"GRID", "ToolbarFontStyle", "1"},
    {"GRID", "ToolbarHAlign", "1"},
    {"GRID", "ToolbarVAlign", "2"},
    {"GRID", "ShowTopToolBar", "0"},
    {"GRID", "ShowBottomToolBar", "0"},
    {"GRID", "ShowVerticalToolbar", "0"},
    {"GRID", "ShowGlyphs", "0"},
    {"GRID", "ShowSelectors", "1"},
    {"GRID", "ShowMemos", "1"},
    {"GRID", "ShowBlobs", "1"},
    {"GRID", "CacheBitmaps", "1"},
    {"GRID", "UseControlStyles", "0"},
    {"GRID", "UpdatByEnter", "1"},
    {"GRID", "Selectable", "1"},
    {"GRID", "WordWrap", "1"},
    {"GRID", "TextIndent", "5"},
    {"GRID", "CSSUnits", "1"},
    {"GRID", "ShowRowNumber", "1"},
    {"GRID", "TextPage", "Seite"},
    {"GRID", "TextOf", "von"},
    {"GRID", "TextRows", "Zeilen"},
    {"GRID", "TextSaveAs", "Speichern als"},
    {"GRID", "TextAverage", "Mittel"},
    {"GRID", "TextSum", "Summe"},
    {"GRID", "TextConfirmDelete", "Wirklich löschen?"},
    {"GRID", "TextUpdateError", "Fehler"},
    {"GRID", "TextNumber", "Nr."},
    {"GRID", "MaxRows", "900"},
    {"GRID", "SmallToolbar", "0"},
    {"GRID", "DoMadeSA", "1"},
    {"GRID", "DoMadeSum", "1"},
    {"GRID", "DateFormat", "yyyy-mm-dd"},
    {"GRID", "DateTimeFormat", "yyyy-mm-dd hh:nn"},
    {"GRID", "TimeFormat", "hh:nn"},
    {"GRID", "EditStyle", "0"},
    {"GRID", "CalcRowColor", "$00C8FFC9"},
    {"GRID", "CurrentRowColor", "clYellow"},
    {"GRID", "EvenRowColor", "clWhite"},
    {"GRID", "OddRowColor", "clCream"},
    {"GRID", "EvenColColor", "clMoneyGreen"},
    {"GRID", "OddColColor", "clSkyBlue"},
    {"GRID", "AltFirstPage", "a1"},
    {"GRID", "AltPreviousPage", "a2"},
    {"GRID", "AltNextPage", "a3"},
    {"GRID", "AltLastPage", "a4"},
    {"GRID", "AltOK", "a5"},
    {"GRID", "AltSave", "a6"},
    {"GRID", "AltPrint", "a7"},
    {"GRID", "AltSelectColumns", "a8"},
    {"GRID", "AltShowAllColumns", "a9"},
    {"GRID", "AltShowSelectedColumns", "a10"},
    {"GRID", "AltSortAscending", "a11"},
    {"GRID", "AltSortDescending", "a12"},
    {"GRID", "AltCurrentRecord", "a13"},
    {"GRID", "AltGotoRecord", "a14"},
    {"GRID", "AltClearSorting", "a15"},
    {"GRID", "AltSA", "a16"},
    {"GRID", "AltSum", "a17"},
    {"GRID", "AltGraph", "a18"},
    {"GRID", "AltUpdate", "a19"},
    {"GRID", "AltCancelUpdate", "a20"},
    {"GRID", "AltAddRecord", "a21"},
    {"GRID", "AltDeleteRecord", "a22"},
    {"GRID", "AltHideSortGlyphs", "a23"},
    {"GRID", "AltShowSortGlyphs", "a24"},

    {"COLUMN 1", "Caption", "Betrag"},
    {"COLUMN 1", "CaptionColor", "$00010203"},
    {"COLUMN 1", "CaptionFont", "Tahoma,9,0010,clMaroon"},
    {"COLUMN 1", "CaptionFontStyle", "1"},
    {"COLUMN 1", "CaptionHAlign", "3"},
    {"COLUMN 1", "CaptionVAlign", "2"},
    {"COLUMN 1", "CaptionWidth", "120"},
    {"COLUMN 1", "CaptionHeight", "20"},
    {"COLUMN 1", "CaptionGlyph", "GAsc.gif,10,11,1,0,GDesc.gif,12,13,2,3"},
    {"COLUMN 1", "ShowGlyph", "1"},
    {"COLUMN 1", "Selectable", "0"},
    {"COLUMN 1", "ShowSelector", "0"},
    {"COLUMN 1", "WordWrap", "0"},
    {"COLUMN 1", "Width", "80"},
    {"COLUMN 1", "Height", "18"},
    {"COLUMN 1", "HAlign", "4"},
    {"COLUMN 1", "VAlign", "3"},
    {"COLUMN 1", "Color", "clAqua"},
    {"COLUMN 1", "Font", "Georgia,11,1111,clPurple"},
    {"COLUMN 1", "FontStyle", "1"},
    {"COLUMN 1", "SortOrder", "2"},
    {"COLUMN 1", "Visible", "0"},
    {"COLUMN 1", "PickList", "one,\"two words\",\"say \"\"hi\"\"\""},
    {"COLUMN 1", "ValueList", "1,2,3"},
    {"COLUMN 1", "LimitToPickList", "1"},
    {"COLUMN 1", "AlignmentChar", ","},
    {"COLUMN 1", "EditMode", "1"},
    {"COLUMN 1", "DataType", "6"},
    {"COLUMN 1", "DataSize", "8"},
    {"COLUMN 1", "CSS", "color: red"},
    {"COLUMN 1", "HTML", "<B>x</B>"},

    {"ROW 2", "Color", "clLime"},
    {"ROW 2", "Visible", "0"},
    {"ROW 2", "CSS", "row-css"},
    {"ROW 2", "HTML", "<TR><TD>r</TD></TR>"},

    {"CELL 1,1", "Width", "33"},
    {"CELL 1,1", "Height", "44"},
    {"CELL 1,1", "Color", "clRed"},
    {"CELL 1,1", "Font", "Impact,14,0100,clBlue"},
    {"CELL 1,1", "FontStyle", "1"},
    {"CELL 1,1", "HAlign", "2"},
    {"CELL 1,1", "VAlign", "0"},
};

TEST_F(ConfigFileTest, EveryKeySurvivesASaveAndALoad) {
    std::string text;
    std::string section;
    for (const TKeyValue& k : kEveryKey) {
        if (section != k.Section) text += std::string("[") + k.Section + "]\n";
        section = k.Section;
        text += std::string(k.Key) + "=" + k.Value + "\n";
    }
    const std::string given = WriteFile("given.ini", text);

    TVXHTMLGrid changed;
    Shape(changed);
    changed.LoadConfig(given);
    changed.SaveConfig(Path("saved.ini"));
    const TIniFile saved(Path("saved.ini"));
    for (const TKeyValue& k : kEveryKey)
        EXPECT_EQ(saved.ReadString(k.Section, k.Key, "<missing>"), k.Value) << k.Section << " " << k.Key;
    // Written in the order of the list.
    std::vector<std::string> gridKeys;
    for (const TKeyValue& k : kEveryKey)
        if (std::string(k.Section) == "GRID") gridKeys.push_back(k.Key);
    EXPECT_EQ(saved.ReadSection("GRID"), gridKeys);
    EXPECT_EQ(saved.ReadSection("COLUMN 0").size(), 31u);
    EXPECT_EQ(saved.ReadSection("ROW 0").size(), 4u);

    // A fresh grid of the same shape takes every value and writes the same file.
    TVXHTMLGrid fresh;
    Shape(fresh);
    fresh.LoadConfig(Path("saved.ini"));
    fresh.SaveConfig(Path("again.ini"));
    EXPECT_EQ(ReadFile(Path("again.ini")), ReadFile(Path("saved.ini")));
    EXPECT_EQ(fresh.Header(), "Quarterly sales, Grüße");
    EXPECT_EQ(fresh.Columns(2)->Caption(), "Betrag");  // COLUMN 1 is the second data column
    EXPECT_EQ(fresh.Cells(1, 2)->HAlign(), alRight);
    EXPECT_EQ(fresh.Columns(2)->PickList()->Strings(2), "say \"hi\"");
}

// ColCount counts the number column as the saved grid had it: a grid saved without one gives a
// grid that shows one (the default) all its columns back, and the same file again.
TEST_F(ConfigFileTest, AGridSavedWithoutTheNumberColumnLoadsWhole) {
    TVXHTMLGrid saved;
    Shape(saved);
    saved.SetShowRowNumber(false);
    saved.SaveConfig(Path("saved.ini"));
    TVXHTMLGrid fresh;
    ASSERT_TRUE(fresh.ShowRowNumber());
    fresh.LoadConfig(Path("saved.ini"));
    EXPECT_FALSE(fresh.ShowRowNumber());
    EXPECT_EQ(fresh.ColCount(), 3);
    fresh.SaveConfig(Path("again.ini"));
    EXPECT_EQ(ReadFile(Path("again.ini")), ReadFile(Path("saved.ini")));
}

// With every column taken away the number column is gone too, though ShowRowNumber stays on:
// saving leaves the grid without columns, and the file gives a grid without columns back.
TEST_F(ConfigFileTest, AGridWithoutAnyColumnStaysWithout) {
    TVXHTMLGrid saved;
    Shape(saved);
    saved.SetColCount(0);
    ASSERT_TRUE(saved.ShowRowNumber());
    saved.SaveConfig(Path("saved.ini"));
    EXPECT_EQ(saved.ColCount(), 0) << "saving added a column";
    EXPECT_EQ(TIniFile(Path("saved.ini")).ReadInteger("GRID", "ColCount", -1), 0);
    TVXHTMLGrid fresh;
    fresh.LoadConfig(Path("saved.ini"));
    EXPECT_EQ(fresh.ColCount(), 0);
    EXPECT_TRUE(fresh.ShowRowNumber());
    fresh.SaveConfig(Path("again.ini"));
    EXPECT_EQ(ReadFile(Path("again.ini")), ReadFile(Path("saved.ini")));
}

TEST_F(ConfigFileTest, SectionsWrittenForColumnsRowsAndChangedCells) {
    TVXHTMLGrid grid;
    Shape(grid);
    grid.Columns(1)->SetCaption("first data column");
    grid.Cells(1, 2)->SetHAlign(alRight);  // data column 1
    grid.SaveConfig(Path("grid.ini"));

    const TIniFile ini(Path("grid.ini"));
    std::vector<std::string> sections = ini.ReadSections();
    EXPECT_EQ(sections, (std::vector<std::string>{"GRID", "COLUMN 0", "COLUMN 1", "COLUMN 2", "ROW 0", "ROW 1", "ROW 2",
                                                  "CELL 1,1"}));
    EXPECT_EQ(ini.ReadInteger("GRID", "ColCount", 0), 4);  // with the row-number column
    EXPECT_EQ(ini.ReadString("COLUMN 0", "Caption", ""), "first data column");
    EXPECT_EQ(ini.ReadSection("CELL 1,1"),
              (std::vector<std::string>{"Width", "Height", "Color", "Font", "FontStyle", "HAlign", "VAlign"}));
    EXPECT_EQ(ini.ReadString("CELL 1,1", "HAlign", ""), "2");
    EXPECT_EQ(grid.ColCount(), 4) << "the row-number column is back";
    EXPECT_EQ(grid.Columns(0)->Caption(), grid.TextNumber());
}

// A cell saved as matching the mix of its row's and column's colours gets that mix back: a
// coloured column keeps its colour under rows that have none, and the file loads and saves to
// the same text.
TEST_F(ConfigFileTest, CellColoursComeBackAsTheyWereSaved) {
    TVXHTMLGrid saved;
    Shape(saved);
    saved.Columns(2)->SetColor(clYellow);
    saved.Rows(1)->SetColor(clRed);
    saved.Columns(3)->SetColor(clAqua);   // after the row: the row's cell is aqua, not red
    saved.Cells(2, 2)->SetColor(clNone);  // unlike its column: a section of its own
    saved.SaveConfig(Path("saved.ini"));

    TVXHTMLGrid fresh;
    Shape(fresh);
    fresh.LoadConfig(Path("saved.ini"));
    for (int r = 0; r < saved.RowCount(); ++r)
        for (int c = 1; c < saved.ColCount(); ++c)  // the row-number column is not in the file
            EXPECT_EQ(fresh.Cells(r, c)->Color(), saved.Cells(r, c)->Color()) << "cell " << r << "," << c;
    fresh.SaveConfig(Path("again.ini"));
    EXPECT_EQ(ReadFile(Path("again.ini")), ReadFile(Path("saved.ini")));
}

// Every key is assigned through its setter even when the file does not change it: a sorted
// column is sorted again.
TEST_F(ConfigFileTest, AFileWithOneKeyChangesOnlyThatKey) {
    TVXHTMLGrid grid;
    Shape(grid);
    grid.Columns(1)->SetSortOrder(soAscending);
    grid.Cells(0, 1)->SetValue("z");  // out of order again
    grid.SaveConfig(Path("before.ini"));
    grid.LoadConfig(WriteFile("one.ini", "[grid]\nheader=Only this\n"));
    EXPECT_EQ(ColumnValues(grid, 1), (std::vector<std::string>{"b", "c", "z"}));
    grid.SaveConfig(Path("after.ini"));
    std::string expected = ReadFile(Path("before.ini"));
    expected.replace(expected.find("Header=\n"), 8, "Header=Only this\n");
    EXPECT_EQ(ReadFile(Path("after.ini")), expected);
}

TEST_F(ConfigFileTest, AColumnSortedInTheFileIsSortedWhileLoading) {
    struct Case {
        const char* File;
        std::vector<std::string> Values;
        const char* URLASC;
    } cases[] = {
        {"[COLUMN 0]\nSortOrder=0\n", {"a", "b", "c"}, "GAscA.gif"},
        {"[COLUMN 0]\nSortOrder=1\n", {"c", "b", "a"}, "GAsc.gif"},
        {"[COLUMN 0]\nSortOrder=2\n", {"c", "a", "b"}, "GAsc.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TVXHTMLGrid grid;
        Shape(grid);
        // The glyph's image names in the file give way to those of the sort order.
        grid.LoadConfig(
            WriteFile("sorted.ini", std::string(c.File) + "CaptionGlyph=x.gif,16,12,0,1,y.gif,16,12,0,1\n"));
        EXPECT_EQ(ColumnValues(grid, 1), c.Values);
        EXPECT_EQ(grid.Columns(1)->Glyph()->URLASC(), c.URLASC);
    }
}

TEST_F(ConfigFileTest, AnUnreadableValueStopsTheLoadNamingItsPlace) {
    struct Case {
        const char* Value;  // of [COLUMN 1] CaptionFont
        const char* Message;
    } cases[] = {
        {"Arial,8,100,clBlack", "Invalid font info"},  // three flags
        {"Arial,8,10000,clBlack", "Invalid font info"},
        {"Arial", "Invalid font info"},
        {"Arial,8", "Invalid font info"},
        {"Arial,big,1000,clBlack", "'big' is not a valid integer value"},
        {"Arial,8,1000,clNoSuchColour", "'clNoSuchColour' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        TVXHTMLGrid grid;
        Shape(grid);
        const std::string file =
            WriteFile("bad.ini", std::string("[GRID]\nHeader=applied\n[COLUMN 1]\nCaption=applied too\nCaptionFont=") +
                                     c.Value + "\nCaptionWidth=99\n");
        try {
            grid.LoadConfig(file);
            ADD_FAILURE() << "no error";
        } catch (const EConfigError& e) {
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_EQ(e.Where(), file + ": [COLUMN 1] CaptionFont: " + c.Message);
        }
        // What came before stays applied, nothing after is, and the number column stays out.
        EXPECT_EQ(grid.Header(), "applied");
        EXPECT_FALSE(grid.ShowRowNumber());
        ASSERT_EQ(grid.ColCount(), 3);
        EXPECT_EQ(grid.Columns(1)->Caption(), "applied too");
        EXPECT_EQ(grid.Columns(1)->CaptionWidth(), -1);
    }
}

// A font name goes into the page's style sheet: one that holds what only an attack on the sheet
// needs is refused, wherever the file sets a font, naming the place; an ordinary one is taken.
TEST_F(ConfigFileTest, FontNamesThatCouldLeaveTheStyleSheetAreRefused) {
    const std::pair<const char*, const char*> places[] = {
        {"[GRID]\nHeaderFont=", "[GRID] HeaderFont"},
        {"[COLUMN 1]\nCaptionFont=", "[COLUMN 1] CaptionFont"},
        {"[CELL 0,0]\nFont=", "[CELL 0,0] Font"},
    };
    for (const auto& [line, place] : places) {
        for (const char* name :
             {"Arial</style><script>alert(1)</script>", "Arial; } BODY {", "\"Arial\"", "O'Font", "a>b", "a{b"}) {
            SCOPED_TRACE(std::string(line) + name);
            TVXHTMLGrid grid;
            Shape(grid);
            const std::string file = WriteFile("font.ini", std::string(line) + name + ",8,0000,clBlack\n");
            try {
                grid.LoadConfig(file);
                ADD_FAILURE() << "accepted";
            } catch (const EConfigError& e) {
                EXPECT_EQ(e.Where(), file + ": " + place + ": A font name may not hold < > { } ; or quotes: " + name);
            }
        }
    }
    TVXHTMLGrid grid;
    Shape(grid);
    grid.LoadConfig(WriteFile("font.ini", "[GRID]\nHeaderFont=Times New Roman,9,0000,clBlack\n"));
    EXPECT_EQ(grid.HeaderFont()->Name(), "Times New Roman");
}

// What a file sets is what every request's grid holds: a count or a text beyond the bounds
// ends the load before it costs the memory, naming the key; values at the bounds are taken.
TEST_F(ConfigFileTest, CountsAndTextsBeyondTheBoundsAreRefused) {
    const std::string longText(256, 'y');
    struct Case {
        std::string Text;   // of the file
        const char* Place;  // of the error; nullptr when the file is taken
    };
    const std::vector<Case> cases = {
        {"[GRID]\nMaxCols=1000000\nColCount=1000000\n", "[GRID] ColCount"},  // the cells, before anything
        {"[GRID]\nMaxCols=1000000\n", "[GRID] MaxCols"},
        {"[GRID]\nMaxCols=10000\nColCount=10001\n", "[GRID] ColCount"},
        {"[GRID]\nRowCount=1000000\n", "[GRID] RowCount"},  // with the grid's 4 columns
        {"[GRID]\nMaxCols=10000\nRowCount=600\nColCount=600\n", "[GRID] RowCount"},
        {"[GRID]\nRowsPerPage=100001\n", "[GRID] RowsPerPage"},
        {"[GRID]\nMaxRows=2000000000\n", "[GRID] MaxRows"},
        {"[GRID]\nDateFormat=" + longText + "\n", "[GRID] DateFormat"},
        {"[GRID]\nTimeFormat=" + longText + "\n", "[GRID] TimeFormat"},
        {"[COLUMN 0]\nFont=" + longText + ",8,0000,clBlack\n", "[COLUMN 0] Font"},
        {"[GRID]\nMaxCols=10000\nRowCount=25\nColCount=10000\nRowsPerPage=100000\nMaxRows=100000\n"
         "DateFormat=" +
             longText.substr(1) + "\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 80));
        TVXHTMLGrid grid;
        Shape(grid);
        const std::string file = WriteFile("counts.ini", c.Text);
        if (!c.Place) {
            grid.LoadConfig(file);
            EXPECT_EQ(grid.ColCount(), 10000);
            EXPECT_EQ(grid.RowCount(), 25);
            continue;
        }
        try {
            grid.LoadConfig(file);
            ADD_FAILURE() << "accepted";
        } catch (const EConfigError& e) {
            EXPECT_EQ(e.Where().rfind(file + ": " + c.Place + ": ", 0), 0u) << e.Where();
        }
        EXPECT_LE(static_cast<long long>(grid.RowCount()) * grid.ColCount(), 250000);
    }
}

// A border width a file may set is doubled for the edit bar's spacing without overflowing.
TEST_F(ConfigFileTest, ALargeBorderWidthIsWrittenWhole) {
    TVXHTMLGrid grid;
    Shape(grid);
    grid.LoadConfig(WriteFile("border.ini", "[GRID]\nBorderWidth=2000000000\n"));
    grid.SetEditMode(true);
    EXPECT_NE(grid.GetHTMLText().find("CELLPADDING=\"4000000000\""), std::string::npos);
}

TEST_F(ConfigFileTest, OrdinalsOutsideTheirEnumerationAreRefused) {
    for (const char* line : {"[GRID]\nHeaderHAlign=5\n", "[COLUMN 0]\nSortOrder=-1\n", "[CELL 0,0]\nVAlign=4\n",
                             "[COLUMN 0]\nCaptionGlyph=a,1,1,0,9,b,1,1,0,0\n"}) {
        SCOPED_TRACE(line);
        TVXHTMLGrid grid;
        Shape(grid);
        EXPECT_THROW(grid.LoadConfig(WriteFile("bad.ini", line)), EConfigError);
    }
}

TEST(FontAndGlyphText, ReadAndWrite) {
    TVXHTMLGrid grid;
    TFont font;
    font.SetStyle({fsBold});
    EXPECT_EQ(grid.FontToString(&font), "Arial,8,1000,clBlack");
    grid.StringToFont("Times New Roman,12,1x0z,$00123456", &font);  // only "1" sets a flag
    EXPECT_EQ(font.Name(), "Times New Roman");
    EXPECT_EQ(font.Size(), 12);
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold}));
    EXPECT_EQ(font.Color(), 0x00123456);

    TVXColumn column(&grid);
    TVXGlyph& glyph = *column.Glyph();
    EXPECT_EQ(grid.GlyphToString(&glyph), "GAsc.gif,16,12,0,1,GDesc.gif,16,12,0,1");
    grid.StringToGlyph("up.gif,1,2,3,0,down.gif,4,5,6,3", &glyph);
    EXPECT_EQ(grid.GlyphToString(&glyph), "up.gif,1,2,3,0,down.gif,4,5,6,3");
    // Eight commas: the values split off before the missing one are set all the same.
    try {
        grid.StringToGlyph("u.gif,7,8,9,2,d.gif,10,11,12", &glyph);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid glyph info");
    }
    EXPECT_EQ(grid.GlyphToString(&glyph), "u.gif,7,8,9,2,d.gif,10,11,6,3");
}

// Another program's INI reader takes the saved file: an ordinary INI file, not one that only
// this reader understands.
TEST_F(ConfigFileTest, PythonsConfigParserReadsASavedFile) {
    TVXHTMLGrid grid;
    Shape(grid);
    grid.SetHeader(" 100% \"quoted\" ; not a comment");
    grid.Columns(1)->PickList()->SetCommaText("a,\"b c\"");
    grid.Cells(0, 1)->SetColor(clRed);
    const std::string file = Path("grid.ini");
    grid.SaveConfig(file);
    const std::string script = Path("read.py");
    WriteFile("read.py",
              "import configparser, sys\n"
              "p = configparser.ConfigParser(interpolation=None, strict=True)\n"
              "p.optionxform = str\n"
              "with open(sys.argv[1], encoding='utf-8') as f:\n"
              "    p.read_file(f)\n"
              "n = sum(len(p[s]) for s in p.sections())\n"
              "print(len(p.sections()), n, p['GRID']['Header'])\n");
    const std::string out = Path("out.txt");
    ASSERT_EQ(std::system(("python3 " + script + " " + file + " > " + out + " 2>&1").c_str()), 0) << ReadFile(out);
    // 1 GRID + 3 COLUMN + 3 ROW + 1 CELL sections; 88 + 3 * 31 + 3 * 4 + 7 keys; the header in
    // the quotes that keep its blanks.
    EXPECT_EQ(ReadFile(out), "8 200 \" 100% \"quoted\" ; not a comment\"\n");
}

}  // namespace
}  // namespace vx
