// The export framework (columns, names, types, values per kind; files written and cleaned up) and
// the download in each host kind. The files themselves are read back by independent readers in
// tests/formats.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/formats/ValueText.h"
#include "vxgrid/persist/Attachment.h"
#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/platform/TempFile.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Visible defaults to true, so a spec names it just for a hidden column, as {"Off", ftString,
// false} does.
struct ColSpec {
    const char* Field;
    TFieldType Type;
    bool Visible = true;
};

// A grid filled in code: one column per spec, one row of values per entry of Rows.
void Fill(TVXHTMLGrid& G, const std::vector<ColSpec>& Cols, const std::vector<std::vector<std::string>>& Rows) {
    // The column count comes first, because the loop below reaches every column by index; names
    // and types are in place before a row exists or a value is written.
    G.SetColCount(static_cast<int>(Cols.size()));
    for (std::size_t c = 0; c < Cols.size(); ++c) {
        G.Columns(c)->SetFieldName(Cols[c].Field);
        G.Columns(c)->SetDataType(Cols[c].Type);
        G.Columns(c)->SetVisible(Cols[c].Visible);
    }
    G.SetRowCount(static_cast<int>(Rows.size()));
    // The inner loop is bounded by Cols and indexes Rows[r] unchecked, so each row needs at least
    // as many values as there are columns.
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Cols.size(); ++c) G.Cells(r, c)->SetValue(Rows[r][c]);
}

std::vector<std::string> Names(const fmt::Table& T) {
    std::vector<std::string> out;
    for (const auto& c : T.Columns) out.push_back(c.Name);
    return out;
}

TEST(ExportTableTest, ColumnsPerKind) {
    TVXHTMLGrid g;
    // Column 4 is hidden and there are no rows, so the test looks at the column list alone. The
    // two empty names and "a]b" are the ones that come back as "COLUMN n".
    Fill(g,
         {{"", ftInteger},
          {"Name", ftString},
          {"Notes", ftMemo},
          {"Pic", ftBlob},
          {"Off", ftString, false},
          {"a]b", ftFloat},
          {"", ftString}},
         {});
    g.Columns(1)->SetDataSize(40);
    struct Case {
        TExportType Kind;
        std::vector<std::string> Names;
    };
    // The number in "COLUMN n" is the place among the exported columns, not the grid's index.
    // "a]b" is grid column 5: Excel drops Pic and the hidden column and calls it COLUMN 3, Access
    // keeps Pic and calls it COLUMN 4, and dBase and Paradox drop Notes as well and call it COLUMN
    // 2.
    const Case cases[] = {
        {Excel, {"COLUMN 0", "Name", "Notes", "COLUMN 3", "COLUMN 4"}},
        {Access, {"COLUMN 0", "Name", "Notes", "Pic", "COLUMN 4", "COLUMN 5"}},
        {dBase, {"COLUMN 0", "Name", "COLUMN 2", "COLUMN 3"}},
        {Paradox, {"COLUMN 0", "Name", "COLUMN 2", "COLUMN 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const fmt::Table t = BuildExportTable(g, c.Kind);
        EXPECT_EQ(t.Name, "ExportTable");
        EXPECT_EQ(Names(t), c.Names);
        // Sizes only for text columns; an integer column has none.
        EXPECT_EQ(t.Columns[0].Type, fmt::ColumnType::Integer);
        EXPECT_EQ(t.Columns[0].Size, 0);
        // Name stays at index 1 for every kind, since no kind drops the column before it; 40 is
        // the size set on the grid column above.
        EXPECT_EQ(t.Columns[1].Size, 40);
    }
}

TEST(ExportTableTest, ADOTypes) {
    // Several field types share one number, for example ftDate, ftTime and ftDateTime all give 7,
    // so the mapping cannot be turned back into a field type.
    const std::pair<TFieldType, int> cases[] = {
        {ftUnknown, 0},    {ftString, 202},      {ftSmallint, 2},  {ftInteger, 3},     {ftWord, 2},
        {ftBoolean, 11},   {ftFloat, 5},         {ftCurrency, 6},  {ftBCD, 6},         {ftDate, 7},
        {ftTime, 7},       {ftDateTime, 7},      {ftBytes, 128},   {ftVarBytes, 204},  {ftAutoInc, 3},
        {ftBlob, 205},     {ftMemo, 203},        {ftGraphic, 205}, {ftFmtMemo, 205},   {ftParadoxOle, 205},
        {ftDBaseOle, 205}, {ftTypedBinary, 205}, {ftCursor, 10},   {ftFixedChar, 129}, {ftWideString, 202},
        {ftLargeint, 20},  {ftADT, 10},          {ftDataSet, 10},
    };
    for (const auto& [type, ado] : cases) EXPECT_EQ(ADOTypeOf(type), ado) << FieldTypeName(type);
}

// Values of the visible rows: NULL for an empty cell of any type, numbers and Booleans typed,
// dates with the grid's text for them, a text that is no number kept as text.
TEST(ExportTableTest, ValuesOfVisibleRows) {
    TVXHTMLGrid g;
    Fill(g, {{"T", ftString}, {"I", ftInteger}, {"F", ftFloat}, {"B", ftBoolean}, {"D", ftDate}, {"H", ftTime}},
         {{"a \"q\"", "12", "2.5", "TRUE", "x", "x"},
          {"", "", "", "", "", ""},
          {"hidden", "1", "1", "1", "x", "x"},
          {"Sum:", "Sum:", "1e3", "0", "x", "x"}});
    // The hidden row holds values that would convert without trouble, so if it leaked into the
    // export it would show up as a fourth row. Grid row 3 therefore becomes t.Rows[2] below.
    g.Rows(2)->SetVisible(false);
    g.SetDateFormat("yyyy-mm-dd");
    g.SetTimeFormat("hh:nn");
    // Rows 0 and 3 get real dates in place of the "x" from Fill. Row 1 keeps its empty cells, so
    // that its D and H columns can be checked for NULL too.
    for (int r : {0, 3}) {
        g.Cells(r, 4)->SetDateValue(EncodeDate(2024, 2, 29));
        g.Cells(r, 5)->SetDateValue(EncodeTime(7, 5, 0, 0));
    }
    const fmt::Table t = BuildExportTable(g, Excel);
    // An assertion that stops the test, because the lines below index the rows without a check.
    ASSERT_EQ(t.Rows.size(), 3u);
    const auto& r0 = t.Rows[0];
    EXPECT_EQ(std::get<std::string>(r0[0]), "a \"q\"");
    // std::get throws when the variant holds another alternative, so each of these lines checks
    // the type of the value as well as the value.
    EXPECT_EQ(std::get<std::int64_t>(r0[1]), 12);
    EXPECT_EQ(std::get<double>(r0[2]), 2.5);
    EXPECT_EQ(std::get<bool>(r0[3]), true);
    EXPECT_EQ(std::get<fmt::DateValue>(r0[4]).Text, "2024-02-29");
    // A date carries its number beside the formatted text, and the number must not depend on the
    // date format.
    EXPECT_EQ(std::get<fmt::DateValue>(r0[4]).Days, EncodeDate(2024, 2, 29));
    EXPECT_EQ(std::get<fmt::DateValue>(r0[5]).Text, "07:05");
    for (const auto& v : t.Rows[1]) EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    // "Sum:" sits in an integer column and stays a string, while "1e3" in the next column is read
    // as the number 1000.
    EXPECT_EQ(std::get<std::string>(t.Rows[2][1]), "Sum:");
    EXPECT_EQ(std::get<double>(t.Rows[2][2]), 1000);
    EXPECT_EQ(std::get<bool>(t.Rows[2][3]), false);
}

// A number read from a dataset shows 15 digits and keeps the whole double: the export takes the
// double while the text is its text, and the text once it says something else.
TEST(ExportTableTest, NumbersKeepTheDigitsTheCellHolds) {
    TVXHTMLGrid g;
    Fill(g, {{"F", ftFloat}, {"C", ftCurrency}}, {{"", ""}, {"", ""}});
    const double pi = 3.141592653589793;
    for (int c = 0; c < 2; ++c) {
        g.Cells(0, c)->SetNumericValue(pi);
        g.Cells(0, c)->SetValue(FloatToStr(pi));
        g.Cells(1, c)->SetNumericValue(pi);
        g.Cells(1, c)->SetValue("7");
    }
    ASSERT_NE(FloatToStr(pi), "3.141592653589793");  // the text alone would lose digits
    const fmt::Table t = BuildExportTable(g, dBase);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(std::get<double>(t.Rows[0][c]), pi);
        EXPECT_EQ(std::get<double>(t.Rows[1][c]), 7);
    }
}

class ExportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        Dir = fs::path(TempDirectory()) / ("export_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Dir)) out.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to give callers a
        // stable list.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path Dir;
};

// The file of each kind and every file the caller deletes after use: a memo file is listed,
// never handed out as the working file, which a caller deletes as well.
TEST_F(ExportFileTest, NamesTheFileByItsKind) {
    TVXHTMLGrid g;
    Fill(g, {{"N", ftInteger}, {"Long", ftString}}, {{"1", std::string(300, 'x')}, {"2", "y"}});
    struct Case {
        TExportType Kind;
        std::vector<std::string> Files;
    };
    const Case cases[] = {
        {Excel, {"out.xls"}},
        {Access, {"out.mdb"}},
        {dBase, {"out.dbf", "out.dbt"}},  // a text longer than a text field goes to the memo file
        {Paradox, {"out.db", "out.mb"}},
        {Csv, {"out.csv"}},
        {Xlsx, {"out.xlsx"}},
        {TabbedText, {"out.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Files[0]);
        std::string file = (Dir / "out.tmp").string(), second = "old";
        std::vector<std::string> made;
        ASSERT_TRUE(ExportToFile(file, second, g, c.Kind, made));
        EXPECT_EQ(fs::path(file).filename(), c.Files[0]);
        EXPECT_EQ(second, "");
        std::vector<std::string> names;
        for (const std::string& m : made) names.push_back(fs::path(m).filename().string());
        EXPECT_EQ(names, c.Files);
        EXPECT_EQ(Files(), [&] {
            std::vector<std::string> sorted = c.Files;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
}

// What a kind cannot hold raises a message for the user, and no file stays behind.
TEST_F(ExportFileTest, FailedExportLeavesNothing) {
    struct Case {
        const char* Name;
        TExportType Kind;
        int Cols;
        std::string Text;
        const char* Message;
    };
    const Case cases[] = {
        {"too many columns", Excel, 257, "x", "at most 256 columns"},
        {"too many columns for Access", Access, 256, "x", "at most 255 columns"},
        {"too many columns for dBase", dBase, 256, "1", "at most 255 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TVXHTMLGrid g;
        g.SetMaxCols(300);
        const TFieldType type = c.Kind == dBase ? ftSmallint : ftString;
        Fill(g, std::vector<ColSpec>(c.Cols, ColSpec{"C", type}), {std::vector<std::string>(c.Cols, c.Text)});
        std::string file = (Dir / "out.tmp").string(), second;
        try {
            ExportToFile(file, second, g, c.Kind);
            ADD_FAILURE() << "no error";
        } catch (const fmt::EExportError& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
        EXPECT_TRUE(Files().empty());
    }
}

// The tab-separated download is the grid's text form with the row numbers; a dBase or Paradox
// table that needs its memo file comes as one .zip archive holding both, named after the download.
TEST(SaveAsTest, StreamContent) {
    TVXHTMLGrid g;
    Fill(g, {{"A", ftString}, {"B", ftString}}, {{"x \"y\"", ""}});
    std::stringstream text;
    g.SaveAs(TabbedText, text);
    EXPECT_NE(text.str().find("\"x \"\"y\"\"\"\t\"\"\r\n"), std::string::npos) << text.str();

    std::stringstream xls;
    g.SaveAs(Excel, xls);
    EXPECT_EQ(xls.str().substr(0, 4), "\xD0\xCF\x11\xE0");

    std::stringstream mdb;
    g.SaveAs(Access, mdb);
    EXPECT_EQ(mdb.str().substr(4, 16), std::string("Standard Jet DB\0", 16));

    std::stringstream dbf;
    EXPECT_FALSE(g.SaveDownload(dBase, dbf));
    EXPECT_EQ(dbf.str()[0], '\x03');

    g.Cells(0, 1)->SetValue(std::string(256, 'm'));  // past a dBase and a Paradox text field
    g.SetHeader("Q1/..\\report");
    for (const auto& [kind, memo] : {std::pair{dBase, ".dbt"}, std::pair{Paradox, ".mb"}}) {
        SCOPED_TRACE(memo);
        std::stringstream zip;
        EXPECT_TRUE(g.SaveDownload(kind, zip));
        const std::string bytes = zip.str();
        EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
        EXPECT_NE(bytes.find("Q1_.._report" + ExportExtension(kind)), std::string::npos);
        EXPECT_NE(bytes.find(std::string("Q1_.._report") + memo), std::string::npos);
        EXPECT_EQ(bytes.find("Q1/"), std::string::npos);
    }
}

// CSV as RFC 4180 has it: names first, CR LF after every line, a field with a comma, quote or
// line break quoted (its quotes doubled), NULL empty; numbers exact, dates in ISO form.
TEST(CsvTest, LinesAndFields) {
    fmt::Table t;
    t.Columns = {{"Name", fmt::ColumnType::VarText},
                 {"N", fmt::ColumnType::BigInt},
                 {"X", fmt::ColumnType::Double},
                 {"Day", fmt::ColumnType::Date, 0, fmt::DateKind::Date},
                 {"At", fmt::ColumnType::Date, 0, fmt::DateKind::DateTime},
                 {"Ok", fmt::ColumnType::Boolean},
                 {"Raw", fmt::ColumnType::VarBytes}};
    const TDateTime day = EncodeDate(1899, 12, 30);
    t.Rows = {{std::string("a,b"), std::int64_t{9007199254740993}, 0.1, fmt::DateValue{day, "x"},
               fmt::DateValue{EncodeDate(2100, 12, 31) + EncodeTime(23, 59, 58, 0), "x"}, true, fmt::Bytes{"\x01\xFF"}},
              {std::string("say \"hi\"\r\nnext"), {}, 1.797e308, {}, {}, false, {}},
              {std::string("\xC5\x81\xC3\xB3d\xC5\xBA \xF0\x9F\x98\x80"), std::int64_t{-1}, -1e-300, {}, {}, {}, {}}};
    const std::string want =
        "Name,N,X,Day,At,Ok,Raw\r\n"
        "\"a,b\",9007199254740993,0.1,1899-12-30,2100-12-31 23:59:58,True,01FF\r\n"
        "\"say \"\"hi\"\"\r\nnext\",,1.797e+308,,,False,\r\n"
        "\xC5\x81\xC3\xB3d\xC5\xBA \xF0\x9F\x98\x80,-1,-1e-300,,,,\r\n";
    std::ostringstream plain, bom;
    fmt::MakeCsvWriter(false)->Write(t, plain);
    EXPECT_EQ(plain.str(), want);
    fmt::MakeCsvWriter(true)->Write(t, bom);
    EXPECT_EQ(bom.str(), "\xEF\xBB\xBF" + want);
}

// Dates in CSV: yyyy-mm-dd and hh:nn:ss[.zzz], before 1899-12-30 too (a negative day number
// whose fraction is still the time of day), with milliseconds only where there are any.
TEST(CsvTest, DatesAndTimes) {
    struct Case {
        double Days;
        fmt::DateKind Kind;
        const char* Want;
    };
    const double noon = 0.5, ms = 1.0 / 86400000;
    const Case cases[] = {
        {EncodeDate(1, 1, 1), fmt::DateKind::Date, "0001-01-01"},
        {EncodeDate(1850, 1, 1) - noon, fmt::DateKind::Date, "1850-01-01 12:00:00"},
        {EncodeDate(1899, 12, 29) - 0.25, fmt::DateKind::DateTime, "1899-12-29 06:00:00"},
        {0, fmt::DateKind::DateTime, "1899-12-30 00:00:00"},
        {EncodeDate(1900, 2, 28) + 7 * ms, fmt::DateKind::DateTime, "1900-02-28 00:00:00.007"},
        {EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), fmt::DateKind::DateTime, "9999-12-31 23:59:59.999"},
        {EncodeTime(9, 5, 3, 120), fmt::DateKind::Time, "09:05:03.120"},
        {EncodeDate(2024, 2, 29) + EncodeTime(1, 2, 3, 0), fmt::DateKind::Time, "01:02:03"},
    };
    for (const Case& c : cases) {
        fmt::Table t;
        t.Columns = {{"D", fmt::ColumnType::Date, 0, c.Kind}};
        t.Rows = {{fmt::DateValue{c.Days, "x"}}};
        std::ostringstream out;
        fmt::MakeCsvWriter(false)->Write(t, out);
        EXPECT_EQ(out.str(), std::string("D\r\n") + c.Want + "\r\n") << c.Days;
    }
}

// A text longer than a spreadsheet cell holds is cut to the limit in UTF-16 units, the last of
// them the cut mark, never inside a character.
TEST(CutTextTest, AtTheLimitInUtf16Units) {
    const std::string mark = "\xE2\x80\xA6", emoji = "\xF0\x9F\x98\x80";  // one unit, two units
    const struct {
        std::string Text;
        std::size_t Max;
        std::string Want;
    } cases[] = {
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcd" + mark},
        {"abc" + emoji, 5, "abc" + emoji},
        {"abc" + emoji + "d", 5, "abc" + mark},  // the pair would pass the last unit
        {"ab" + emoji + "cd", 5, "ab" + emoji + mark},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt::CutToUtf16Units(c.Text, c.Max), c.Want) << c.Text;
}

// Standard output captured into a file for the length of one test.
class CaptureStdout {
public:
    CaptureStdout() : FPath(CreateTempFile(TempDirectory(), "stdout")) {
        // Text already buffered is flushed to the real output first; otherwise it would end up in
        // the captured file.
        std::fflush(stdout);
        FSaved = ::dup(1);
        // There is no O_CREAT here, so the file must already exist from CreateTempFile.
        const int fd = ::open(FPath.c_str(), O_WRONLY | O_TRUNC);
        ::dup2(fd, 1);
        ::close(fd);
    }
    std::string Finish() {
        // The flush must come before descriptor 1 is put back, or bytes still in the buffer would
        // go to the real output and be missing from the result.
        std::fflush(stdout);
        ::dup2(FSaved, 1);
        ::close(FSaved);
        // A negative value marks the capture as finished, so the destructor does not restore and
        // close a second time.
        FSaved = -1;
        std::ifstream in(FPath, std::ios::binary);
        std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(FPath.c_str());
        return out;
    }
    ~CaptureStdout() {
        // Puts standard output back when a test ends without having called Finish.
        if (FSaved >= 0) Finish();
    }

private:
    std::string FPath;
    int FSaved = -1;
};

TEST(SendFileTest, ConsoleWritesHeadersThenTheBytes) {
    TVXCSS css;
    css.SetModuleType(Console);
    TVXHTMLGrid g;
    g.SetCSS(&css);
    std::string data(20003, '\0');  // two whole blocks and one byte
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    std::stringstream s(data);
    s.seekg(5);  // the whole stream is sent, wherever it stands
    CaptureStdout capture;
    g.SendFile("application/x-msexcel", s, "Report.xls");
    EXPECT_EQ(capture.Finish(),
              "Content-type: application/x-msexcel\r\n"
              "Content-disposition: attachment;filename=\"Report.xls\"\r\n\r\n" +
                  data);
}

// The script host's Response object, recording each call.
class RecordingResponse : public IDispatchObject {
public:
    // A call is flattened into one string, its name and arguments joined by bars, as in
    // "ContentType|text/plain", so the whole sequence can be compared as a list.
    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override {
        std::string call = Name;
        for (const TVariant& a : Args) call += "|" + a.AsString();
        Calls.push_back(call);
        return TVariant();
    }
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override {
        // Property access is recorded like a method call, so the list looks the same whichever way
        // a member is reached.
        return Invoke(Name, Args);
    }
    std::vector<std::string> Calls;
};

TEST(SendFileTest, AspAndWebModule) {
    TVXCSS css;
    TVXHTMLGrid g;
    std::stringstream s("bytes\r\n");

    // No component, or ASP without a response object: nothing is sent, nothing fails.
    g.SendFile("text/plain", s, "a.txt");
    g.SetCSS(&css);
    css.SetModuleType(ASP);
    g.SendFile("text/plain", s, "a.txt");

    // The test keeps its own shared pointer, so the recorded calls can be read after the component
    // has been given the object.
    auto response = std::make_shared<RecordingResponse>();
    css.SetASPResponse(TVariant(std::shared_ptr<IDispatchObject>(response)));
    g.SendFile("text/plain", s, "a.txt");
    // The order matters as much as the calls: the buffer is cleared first, type and header come
    // before the body, and End closes the response.
    EXPECT_EQ(response->Calls, (std::vector<std::string>{"Clear", "ContentType|text/plain",
                                                         "AddHeader|content-disposition|attachment;filename=\"a.txt\"",
                                                         "BinaryWrite|bytes\r\n", "End"}));

    css.SetModuleType(WebModule);
    g.SendFile("text/plain", s, "a.txt");  // no receiver: nothing
    std::string got;
    css.OnDownload = [&](TVXCSS* Sender, const std::string& Type, const std::string& Name, const std::string& Data) {
        // A wrong sender puts a "?" in front of the text, so the single comparison below checks
        // the sender too.
        got = (Sender == &css ? "" : "?") + Type + " " + Name + " " + Data;
    };
    g.SendFile("text/plain", s, "a.txt");
    EXPECT_EQ(got, "text/plain a.txt bytes\r\n");
}

// A download's name cannot end its parameter, add a header or change the file's type: a name
// that needs it is sent with an ASCII stand-in and its exact text percent-encoded; a plain one
// as it always was.
TEST(SendFileTest, TheNameCannotBreakOutOfTheHeader) {
    struct Case {
        std::string Name;
        std::string Disposition;
    };
    const Case cases[] = {
        {"Report.xls", "attachment;filename=\"Report.xls\""},
        {"Times New Roman (1).txt", "attachment;filename=\"Times New Roman (1).txt\""},
        {"report.html\"; x=\".txt",
         "attachment; filename=\"report.html_; x=_.txt\"; filename*=UTF-8''report.html%22%3B%20x%3D%22.txt"},
        {"a\\b\r\nSet-Cookie: x=1.txt",
         "attachment; filename=\"a_b__Set-Cookie: x=1.txt\"; filename*=UTF-8''a%5Cb%0D%0ASet-Cookie%3A%20x%3D1.txt"},
        {"Stra\xC3\x9F"
         "e 100%.txt",
         "attachment; filename=\"Stra_e 100_.txt\"; filename*=UTF-8''Stra%C3%9Fe%20100%25.txt"},
        {"bad\xFF.txt", "attachment; filename=\"bad_.txt\"; filename*=UTF-8''bad%EF%BF%BD.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AttachmentDisposition(c.Name), c.Disposition);
    }

    // Every host kind names the file so.
    const std::string hostile = cases[2].Name;
    const std::string disposition = cases[2].Disposition;
    TVXCSS css;
    TVXHTMLGrid g;
    g.SetCSS(&css);
    std::stringstream s("x");
    css.SetModuleType(Console);
    CaptureStdout capture;
    g.SendFile("text/plain", s, hostile);
    EXPECT_EQ(capture.Finish(), "Content-type: text/plain\r\nContent-disposition: " + disposition + "\r\n\r\nx");

    css.SetModuleType(ASP);
    auto response = std::make_shared<RecordingResponse>();
    css.SetASPResponse(TVariant(std::shared_ptr<IDispatchObject>(response)));
    g.SendFile("text/plain", s, hostile);
    EXPECT_EQ(response->Calls.at(2), "AddHeader|content-disposition|" + disposition);
}

}  // namespace
}  // namespace vx
