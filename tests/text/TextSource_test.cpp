// Delimited text source: splitting lines by the quoting rules, reading one page of a list or a
// file into the grid, and writing the visible content back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/TempPath.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/TextCodec.h"
#include "vxgrid/sources/TextFileLines.h"

namespace vx {
namespace {

using Fields = std::vector<std::string>;

// The two reading stages: the grid's comma text, read back by a string list.
Fields Split(TVXHTMLGrid& G, const std::string& Line, char Sep) {
    TStringList items;
    items.SetCommaText(G.ParseLine(Line, Sep));
    return items.Lines();
}

TEST(TextSourceTest, LinesSplitIntoFieldsByTheQuotingRules) {
    struct Case {
        std::string Line;
        char Sep;
        Fields Expected;
    } cases[] = {
        {"a\tb\tc", '\t', {"a", "b", "c"}},
        {"a\t\"x\ty\"\tc", '\t', {"a", "x\ty", "c"}},      // a quoted separator is text
        {"\"say \"\"hi\"\"\"", '\t', {"say \"hi\""}},      // doubled double quote
        {"'it''s'", '\t', {"it''s"}},                      // doubled single quote: both kept
        {"\"it's\"\tb", '\t', {"it's", "b"}},              // ' inside "..." is text
        {"x\"y;z\"w", ';', {"xy;zw"}},                     // quoting opens mid-field
        {"a;b;", ';', {"a", "b", ""}},                     // separator at the end
        {"", ';', {""}},                                   // empty line: one empty field
        {"a;\"open;rest", ';', {"a", "open;rest"}},        // unclosed quote runs to the end
        {"  lead\ttrail  ", '\t', {"  lead", "trail  "}},  // nothing trimmed
        {"a\tb;c", ';', {"a\tb", "c"}},                    // TAB is text with ";"
        {"a, b,c", ';', {"a, b,c"}},                       // commas and blanks are text
    };
    TVXHTMLGrid g;
    for (const auto& c : cases) EXPECT_EQ(Split(g, c.Line, c.Sep), c.Expected) << c.Line;
}

// A grid without the row-number column, so that column c is field c.
struct PlainGrid : TVXHTMLGrid {
    PlainGrid() { SetShowRowNumber(false); }
};

TStringList NumberedFile(int Records) {
    TStringList l;
    l.Add("Id\tName");
    for (int i = 0; i < Records; ++i) l.Add(std::to_string(i) + "\tn" + std::to_string(i));
    return l;
}

TEST(TextSourceTest, ReadsOnlyThePageAndBringsThePageIntoRange) {
    struct Case {
        int Page, RowsPerPage, MaxRows;
        int ExpectPage, ExpectRPP, FirstRecord, Rows;
    } cases[] = {
        {3, 40, 500, 3, 40, 80, 15}, {9, 40, 500, 3, 40, 80, 15},  // past the end: the last page
        {1, 40, 500, 1, 40, 0, 40},  {1, 0, 500, 1, 95, 0, 95},    // 0 rows per page: all records
        {2, 40, 30, 2, 30, 30, 30},                                // at most MaxRows
    };
    TStringList file = NumberedFile(95);
    for (const auto& c : cases) {
        PlainGrid g;
        g.SetPage(c.Page);
        g.SetRowsPerPage(c.RowsPerPage);
        g.SetMaxRows(c.MaxRows);
        ASSERT_TRUE(g.LoadFromStringList(&file, '\t'));
        EXPECT_EQ(g.StoredTotalRowCount(), 95);
        EXPECT_EQ(g.Page(), c.ExpectPage);
        EXPECT_EQ(g.RowsPerPage(), c.ExpectRPP);
        ASSERT_EQ(g.RowCount(), c.Rows) << c.Page;
        ASSERT_EQ(g.ColCount(), 2);
        EXPECT_EQ(g.Columns(1)->Caption(), "Name");
        EXPECT_EQ(g.Columns(1)->FieldIndex(), 1);
        for (int r = 0; r < c.Rows; ++r) {
            EXPECT_EQ(g.Rows(r)->RecNo(), c.FirstRecord + r);
            EXPECT_EQ(g.Cells(r, 1)->Value(), "n" + std::to_string(c.FirstRecord + r));
        }
        // The current record is kept on the page.
        EXPECT_EQ(g.RecNo(), c.FirstRecord);
    }
}

TEST(TextSourceTest, RowNumberColumnIsRebuiltAndNumbersThePage) {
    TVXHTMLGrid g;
    g.SetShowRowNumber(false);
    g.SetShowRowNumber(true);  // a real row-number column in front
    g.Columns(0)->StoreSortOrder(soDescending);
    g.SetPage(3);
    TStringList file = NumberedFile(95);
    ASSERT_TRUE(g.LoadFromStringList(&file, '\t'));
    ASSERT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.Columns(0)->Caption(), "No:");
    EXPECT_EQ(g.Columns(1)->Caption(), "Id");
    EXPECT_EQ(g.Columns(0)->SortOrder(), soDescending);
    // Sorted descending by the number column, as the remembered order asks.
    EXPECT_EQ(g.Cells(0, 0)->Value(), "95");
    EXPECT_EQ(g.Cells(0, 2)->Value(), "n94");
}

TEST(TextSourceTest, EmptyAndCaptionOnlySources) {
    PlainGrid g;
    TStringList first = NumberedFile(3);
    ASSERT_TRUE(g.LoadFromStringList(&first, '\t'));

    TStringList empty;
    EXPECT_FALSE(g.LoadFromStringList(&empty, '\t'));
    EXPECT_EQ(g.StoredTotalRowCount(), -1);
    EXPECT_EQ(g.RowCount(), 3);  // the grid keeps what it showed
    EXPECT_EQ(g.Cells(2, 1)->Value(), "n2");

    TStringList captions;
    captions.Add("A\tB\tC");
    ASSERT_TRUE(g.LoadFromStringList(&captions, '\t'));
    EXPECT_EQ(g.StoredTotalRowCount(), 0);
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_EQ(g.ColCount(), 3);
}

TEST(TextSourceTest, ReusedRowsKeepNothingFromTheEarlierRead) {
    PlainGrid g;
    TStringList wide;
    wide.Add("A\tB\tC");
    for (int i = 0; i < 4; ++i) wide.Add("x\ty\tz");
    ASSERT_TRUE(g.LoadFromStringList(&wide, '\t'));
    // A calculated row of the earlier read, in colour, bold, with a total.
    g.Rows(1)->SetColor(clRed);
    g.Cells(1, 0)->SetNumericValue(42);
    g.Cells(1, 0)->Font()->SetStyle({fsBold});

    TStringList narrow;
    narrow.Add("A\tB\tC");
    narrow.Add("1");
    narrow.Add("2\t3");
    ASSERT_TRUE(g.LoadFromStringList(&narrow, '\t'));
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.ColCount(), 3);  // the caption line has three fields
    EXPECT_EQ(g.Cells(0, 1)->Value(), "");
    EXPECT_EQ(g.Cells(0, 2)->Value(), "");
    EXPECT_EQ(g.Cells(1, 1)->Value(), "3");
    EXPECT_EQ(g.Rows(1)->Color(), clNone);
    EXPECT_EQ(g.Cells(1, 0)->Color(), clNone);
    EXPECT_EQ(g.Cells(1, 0)->NumericValue(), 0);
    EXPECT_TRUE(g.Cells(1, 0)->Font()->Style().Empty());
}

TEST(TextSourceTest, ColumnsAreLimitedToMaxCols) {
    PlainGrid g;
    g.SetMaxCols(2);
    TStringList l;
    l.Add("A\tB");
    l.Add("1\t2\t3\t4");
    // A line of very many fields is cut at MaxCols as it is read, not after a column has been
    // made for every field (which took seconds and hundreds of megabytes for a 20 KB line).
    l.Add("a\tb" + std::string(300'000, '\t'));
    l.Add("5");
    ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
    EXPECT_EQ(g.ColCount(), 2);
    const Fields expected[] = {{"1", "2"}, {"a", "b"}, {"5", ""}};
    ASSERT_EQ(g.RowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(g.Cells(r, c)->Value(), expected[r][c]) << r << "," << c;
}

TEST(TextSourceTest, TypedColumnsGetTheValueTheirTextStandsFor) {
    // Columns: Boolean, integer, float, date, time, text.
    PlainGrid g;
    TStringList l;
    l.Add("Flag\tN\tF\tD\tT\tS");
    l.Add("True\t10\t1.5\t31.12.1999\t12:00:00\t7");
    l.Add("false\t9\t-2\t01.01.2000 06:00\t\t8");
    l.Add("1\tten\t\tsoon\tnoon\t9");
    l.Add("on\t\t1E3\t\t06:00\tx");
    l.Add("");
    ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
    const TFieldType types[] = {ftBoolean, ftInteger, ftFloat, ftDate, ftTime, ftString};
    for (int c = 0; c < 6; ++c) g.Columns(c)->SetDataType(types[c]);
    ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
    ASSERT_EQ(g.RowCount(), 5);

    const bool flags[] = {true, false, true, false, false};
    const double ints[] = {10, 9, 0, 0, 0};  // text that is no number leaves 0
    const double floats[] = {1.5, -2, 0, 1000, 0};
    const double dates[] = {36525, 36526.25, 0, 0, 0};
    const double times[] = {0.5, 0, 0, 0.25, 0};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g.Cells(r, 0)->BoolValue(), flags[r]) << r;
        EXPECT_EQ(g.Cells(r, 1)->NumericValue(), ints[r]) << r;
        EXPECT_EQ(g.Cells(r, 2)->NumericValue(), floats[r]) << r;
        EXPECT_DOUBLE_EQ(g.Cells(r, 3)->DateValue(), dates[r]) << r;
        EXPECT_DOUBLE_EQ(g.Cells(r, 4)->DateValue(), times[r]) << r;
        EXPECT_EQ(g.Cells(r, 5)->NumericValue(), 0) << r;  // a text column stays untyped
    }
    EXPECT_EQ(g.Cells(0, 0)->Value(), "True");  // the text stays as read
    EXPECT_EQ(g.Cells(1, 3)->Value(), "01.01.2000 06:00");

    // Read with the sort and sum a page asks for: the numbers are sorted and summed as numbers.
    g.Columns(1)->StoreSortOrder(soAscending);
    g.SetDoMadeSum(true);
    ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
    ASSERT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.Cells(3, 1)->Value(), "9");
    EXPECT_EQ(g.Cells(4, 1)->Value(), "10");
    EXPECT_EQ(g.Cells(5, 1)->Value(), "19");
    EXPECT_EQ(g.Cells(5, 2)->Value(), "999.5");
}

// DetectTypes: each column takes the one type all its values share; the text stays as read.
TEST(TextSourceTest, DetectTypesTypesAColumnByAllItsValues) {
    struct Case {
        const char* Name;
        Fields Values;
        TFieldType Expected;
    } cases[] = {
        {"integers, a gap allowed", {"779115", "-3", "", "007"}, ftInteger},
        {"past 9 digits", {"1", "13960000000"}, ftLargeint},
        {"decimal numbers", {"1.50", "2", "1E3", "-0.5"}, ftFloat},
        {"dates", {"31.12.1999", "01.02.2024", ""}, ftDate},
        {"a date with a time", {"31.12.1999", "01.02.2024 06:30"}, ftDateTime},
        {"Booleans as the grid writes them", {"True", "False"}, ftBoolean},
        {"Booleans with a gap stay text", {"True", ""}, ftString},
        {"other spellings stay text", {"true", "False"}, ftString},
        {"one text value", {"12", "12a"}, ftString},
        {"not a real date", {"31.12.1999", "31.02.2024"}, ftString},
        {"hex, blanks and signs StrToInt would take", {"$1F", " 12", "+4"}, ftString},
        {"no value at all", {"", ""}, ftString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList l;
        l.Add("V\tName");
        for (const std::string& v : c.Values) l.Add(v + "\tx");
        PlainGrid g;
        g.SetDetectTypes(true);
        ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
        EXPECT_EQ(g.Columns(0)->DataType(), c.Expected);
        EXPECT_EQ(g.Columns(1)->DataType(), ftString);
        for (std::size_t r = 0; r < c.Values.size(); ++r)
            EXPECT_EQ(g.Cells(static_cast<int>(r), 0)->Value(), c.Values[r]);
    }
}

// The numbers of a text file sort as numbers once their column is typed; without DetectTypes
// they sort as text.
TEST(TextSourceTest, DetectedNumbersSortNumerically) {
    TStringList l;
    l.Add("Amount");
    for (const char* v : {"779115", "670642", "421878", "13960000", "131136"}) l.Add(v);
    for (const bool detect : {true, false}) {
        PlainGrid g;
        g.SetDetectTypes(detect);
        g.LoadFromStringList(&l, '\t');
        g.Columns(0)->StoreSortOrder(soAscending);
        ASSERT_TRUE(g.LoadFromStringList(&l, '\t'));
        Fields sorted;
        for (int r = 0; r < g.RowCount(); ++r) sorted.push_back(g.Cells(r, 0)->Value());
        const Fields expected = detect ? Fields{"131136", "421878", "670642", "779115", "13960000"}
                                       : Fields{"131136", "13960000", "421878", "670642", "779115"};
        EXPECT_EQ(sorted, expected);
    }
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = test::TempPath("text");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
    static void Write(const std::string& Path, const std::string& Bytes) {
        std::ofstream(Path, std::ios::binary) << Bytes;
    }
    static std::string Read(const std::string& Path) {
        std::ifstream f(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path Dir;
};

TEST_F(TextFileTest, SaveWritesVisibleCellsQuotedAndReadsBackTheSameValues) {
    PlainGrid g;
    g.SetColCount(3);
    g.SetRowCount(2);
    g.Columns(0)->SetCaption("Name");
    g.Columns(1)->SetCaption("Hidden");
    g.Columns(1)->SetVisible(false);
    g.Columns(2)->SetCaption("Note");
    const std::string values[2][2] = {{"say \"hi\"", "a\tb;c"}, {" blank ", "it's"}};
    for (int r = 0; r < 2; ++r) {
        g.Cells(r, 0)->SetValue(values[r][0]);
        g.Cells(r, 1)->SetValue("secret");
        g.Cells(r, 2)->SetValue(values[r][1]);
    }
    const std::string file = PathOf("data.txt");
    g.SaveToFile(file);
    EXPECT_EQ(Read(file),
              "\"Name\"\t\"Note\"\r\n"
              "\"say \"\"hi\"\"\"\t\"a\tb;c\"\r\n"
              "\" blank \"\t\"it's\"\r\n");

    const std::string csv = PathOf("data.csv");
    g.SaveToCSV(csv);
    for (auto [path, tab] : {std::pair{file, true}, std::pair{csv, false}}) {
        PlainGrid back;
        ASSERT_TRUE(tab ? back.LoadFromFile(path) : back.LoadFromCSV(path));
        ASSERT_EQ(back.RowCount(), 2);
        ASSERT_EQ(back.ColCount(), 2);
        EXPECT_EQ(back.Columns(1)->Caption(), "Note");
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(back.Cells(r, c)->Value(), values[r][c]) << path;
    }
    // Replaced through a temporary file: nothing else is left beside the two files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(TextFileTest, RowNumbersOnlyInTheExportAndLineBreaksNeverSplitARecord) {
    TVXHTMLGrid g;
    g.SetShowRowNumber(false);
    g.SetColCount(1);
    g.SetRowCount(2);
    g.Columns(0)->SetCaption("Text");
    g.Cells(0, 0)->SetValue("two\r\nlines");
    g.Cells(1, 0)->SetValue("a\rb\nc");
    g.SetShowRowNumber(true);
    g.Rows(1)->SetVisible(false);

    TStringList plain;
    g.SaveToStringList(&plain, '\t', false);
    EXPECT_EQ(plain.Lines(), (Fields{"\"Text\"", "\"two lines\""}));
    TStringList exported;
    g.SaveToStringList(&exported, '\t', true);
    EXPECT_EQ(exported.Lines(), (Fields{"\"No:\"\t\"Text\"", "\"1\"\t\"two lines\""}));
    // The row-number column was not taken out and put back.
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Columns(0)->Caption(), "No:");
}

TEST_F(TextFileTest, FileEventsMissingFilesAndTheFileNameProperty) {
    std::vector<std::string> events;
    TVXHTMLGrid g;
    g.OnBeforeReadData = [&](TPersistent*) { events.push_back("before"); };
    g.OnAfterReadData = [&](TPersistent*) { events.push_back("after"); };

    EXPECT_FALSE(g.LoadFromFile(PathOf("missing.txt")));
    EXPECT_FALSE(g.LoadFromFile(Dir.string()));  // a directory is no file
    EXPECT_EQ(events, (Fields{"before", "before"}));

    const std::string file = PathOf("grid.txt");
    Write(file, "A;B\r\nx;y\r\n");
    events.clear();
    ASSERT_TRUE(g.LoadFromCSV(file));
    EXPECT_EQ(events, (Fields{"before", "after"}));
    EXPECT_EQ(g.Cells(0, 2)->Value(), "y");  // behind the row-number column

    // FileName always reads TAB-separated.
    g.SetFileName(file);
    EXPECT_EQ(g.FileName(), file);
    EXPECT_EQ(g.Cells(0, 1)->Value(), "x;y");

    Write(file, "");
    EXPECT_FALSE(g.LoadFromFile(file));
    EXPECT_EQ(g.StoredTotalRowCount(), -1);
}

// The file's lines must be exactly the lines a string list makes of the same bytes, whatever
// mix of line breaks they use and wherever the reader's blocks end.
TEST_F(TextFileTest, LargeFileLinesMatchTheStringListSplit) {
    std::mt19937 rng(7);
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
    while (bytes.size() < 700'000) {
        bytes.append(rng() % 40, 'a' + static_cast<char>(rng() % 26));
        bytes += breaks[rng() % 5];
    }
    // A CR LF split across the first block boundary, and a last line without a break.
    bytes.replace(256 * 1024 - 1, 2, "\r\n");
    bytes += "tail";
    const std::string file = PathOf("big.txt");
    Write(file, bytes);

    TStringList expected;
    expected.SetText(bytes);
    TTextFileLines lines(file);
    ASSERT_EQ(lines.Count(), expected.Count());
    for (int i = 0; i < lines.Count(); ++i) ASSERT_EQ(lines.Line(i), expected[i]) << i;
    for (int k = 0; k < 200; ++k) {
        const int i = static_cast<int>(rng() % lines.Count());
        ASSERT_EQ(lines.Line(i), expected[i]) << i;
    }
    for (const char* tail : {"x\r", "\r\n", "", "\n\n"}) {
        Write(file, tail);
        TStringList e;
        e.SetText(tail);
        TTextFileLines l(file);
        ASSERT_EQ(l.Count(), e.Count()) << tail;
        for (int i = 0; i < e.Count(); ++i) EXPECT_EQ(l.Line(i), e[i]);
    }
}

// A file is read in the encoding it is in and written back in the same one, byte for byte.
TEST_F(TextFileTest, EncodingsAreRecognisedAndKeptWhenWrittenBack) {
    struct Case {
        const char* What;
        std::string Bytes;
        std::string Named;     // TextEncoding
        std::string Encoding;  // FileEncoding found
        Fields Cells;          // caption, then one field per record
    } cases[] = {
        {"UTF-8", "\"Stadt\"\r\n\"Zürich\"\r\n\"東京 🙂\"\r\n", "", "UTF-8", {"Stadt", "Zürich", "東京 🙂"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\"Stadt\"\r\n\"Łódź\"\r\n", "", "UTF-8-BOM", {"Stadt", "Łódź"}},
        {"windows-1252",
         "\"Stadt\"\r\n\"Z\xFCrich\"\r\n\"\x80 5\"\r\n",
         "",
         "windows-1252",
         {"Stadt", "Zürich", "€ 5"}},
        {"named ISO-8859-2",
         "\"Miasto\"\r\n\"\xA3\xF3"
         "d\xBC\"\r\n",
         "iso_8859-2",
         "ISO-8859-2",
         {"Miasto", "Łódź"}},
        {"named UTF-8 with BOM", "\xEF\xBB\xBF\"A\"\r\n\"é\"\r\n", "utf8", "UTF-8-BOM", {"A", "é"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = PathOf("enc.txt");
        Write(file, c.Bytes);
        PlainGrid g;
        g.SetTextEncoding(c.Named);
        ASSERT_TRUE(g.LoadFromFile(file));
        EXPECT_EQ(g.FileEncoding(), c.Encoding);
        EXPECT_EQ(g.Columns(0)->Caption(), c.Cells[0]);
        ASSERT_EQ(g.RowCount(), static_cast<int>(c.Cells.size()) - 1);
        for (int r = 0; r < g.RowCount(); ++r)
            EXPECT_EQ(g.Cells(r, 0)->Value(), c.Cells[static_cast<std::size_t>(r) + 1]);
        g.SaveToFile(file);
        EXPECT_EQ(Read(file), c.Bytes);
    }

    // A character the file's encoding cannot hold stops the save; the file stays as it was.
    const std::string file = PathOf("enc.txt");
    Write(file, cases[2].Bytes);
    PlainGrid g;
    ASSERT_TRUE(g.LoadFromFile(file));
    g.Cells(0, 0)->SetValue("東京");
    EXPECT_THROW(g.SaveToFile(file), EEncodingError);
    EXPECT_EQ(Read(file), cases[2].Bytes);
    EXPECT_THROW(g.SetTextEncoding("UTF-16"), EEncodingError);  // its line breaks are not single bytes
    EXPECT_THROW(g.SetTextEncoding("no-such-encoding"), EEncodingError);
}

// The UTF-8 check runs over the blocks the lines are counted in: a character split between two
// blocks is still valid, one stray byte anywhere makes the file Windows-1252.
TEST_F(TextFileTest, Utf8IsCheckedAcrossBlockBoundaries) {
    std::string bytes = "Name\r\n" + std::string(256 * 1024 - 7, 'a');
    bytes += "ü\r\n";  // its two bytes on either side of the first block boundary
    bytes += std::string(100'000, 'b') + "\r\n";
    const std::string file = PathOf("blocks.txt");
    Write(file, bytes);
    EXPECT_TRUE(TTextFileLines(file, true).IsUtf8());
    Write(file, bytes + "Z\xFCrich\r\n");
    EXPECT_FALSE(TTextFileLines(file, true).IsUtf8());
    PlainGrid g;
    g.SetRowsPerPage(1);
    g.SetPage(3);
    ASSERT_TRUE(g.LoadFromFile(file));
    EXPECT_EQ(g.FileEncoding(), "windows-1252");
    EXPECT_EQ(g.Cells(0, 0)->Value(), "Zürich");
}

// The types found for a file are kept for its next read, and found again once it changed.
TEST_F(TextFileTest, DetectedTypesFollowTheFile) {
    const std::string path = PathOf("typed.txt");
    const auto typeAfterWriting = [&](const std::string& Bytes) {
        Write(path, Bytes);
        TVXHTMLGrid g;
        g.SetDetectTypes(true);
        g.SetShowRowNumber(false);
        g.SetFileName(path);
        return g.Columns(0)->DataType();
    };
    EXPECT_EQ(typeAfterWriting("N\r\n1\r\n2\r\n"), ftInteger);
    EXPECT_EQ(typeAfterWriting("N\r\n1\r\n2\r\n"), ftInteger);
    EXPECT_EQ(typeAfterWriting("N\r\n1\r\nx\r\n"), ftString);  // the same size, written again
}

TEST_F(TextFileTest, PagesOfALongFile) {
    const std::string file = PathOf("long.txt");
    {
        std::ofstream f(file, std::ios::binary);
        f << "Id\r\n";
        for (int i = 0; i < 100'000; ++i) f << i << "\r\n";
    }
    PlainGrid g;
    g.SetPage(2500);
    ASSERT_TRUE(g.LoadFromFile(file));
    EXPECT_EQ(g.StoredTotalRowCount(), 100'000);
    ASSERT_EQ(g.RowCount(), 40);
    EXPECT_EQ(g.Cells(0, 0)->Value(), "99960");
    EXPECT_EQ(g.Cells(39, 0)->Value(), "99999");
    g.SetPage(7);
    ASSERT_TRUE(g.LoadFromFile(file));
    EXPECT_EQ(g.Cells(0, 0)->Value(), "240");
    EXPECT_THROW(TTextFileLines(PathOf("missing.txt")), EFileError);
}

}  // namespace
}  // namespace vx
