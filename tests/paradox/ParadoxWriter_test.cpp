// The Paradox writer: every table is written with its blob file, read back by the test reader
// (ParadoxReader.h, which also checks the file's structure) and by pxlib (pxread), and compared
// cell by cell, field types and blanks included, with what each value should become.
#include "vxgrid/formats/ParadoxWriter.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "ParadoxReader.h"
#include "../TableOfColumns.h"

namespace {

using namespace vx::fmt;
using pxtest::Cell;

// These codes serve both comparisons: the test reader reports them in FieldInfo::Type, and pxread
// prints the same numbers on its "field" lines.
constexpr int tAlpha = 0x01, tDate = 0x02, tShort = 0x03, tLong = 0x04, tMoney = 0x05, tNumber = 0x06, tLogical = 0x09,
              tMemo = 0x0C, tBlob = 0x0D, tTime = 0x14, tStamp = 0x15, tBcd = 0x17, tBytes = 0x18;

// One column of a test table: its definition, the Paradox field it should get, and per row the
// value written and the value that should come back.
struct TestColumn {
    Column Def;
    int Type;
    int Size;
    // Each pair holds the value written, then the value expected back; an empty pair is a blank
    // that must stay blank. Columns of one table may differ in length, see ExpectedAt.
    std::vector<std::pair<Value, Cell>> Cells;
};

// A column with fewer cells than the table has rows is expected to be blank below its last one.
// With five rows and two cells, rows 2 to 4 must come back as monostate.
Cell ExpectedAt(const TestColumn& C, std::size_t Row) {
    return Row < C.Cells.size() ? C.Cells[Row].second : Cell{};
}

// Lower case and two digits per byte, to match what print_hex in pxread.c prints. The loop
// variable is unsigned because a negative char would give a negative index for bytes from 0x80 up:
// 0xFC must become "fc".
std::string Hex(const std::string& S) {
    static const char Digits[] = "0123456789abcdef";
    std::string H;
    H.reserve(2 * S.size());
    for (unsigned char C : S) {
        H += Digits[C >> 4];
        H += Digits[C & 15];
    }
    return H;
}

// Used only in failure messages. Seventeen significant digits tell apart two doubles that differ
// in their last bit.
std::string Describe(const Cell& C) {
    if (std::holds_alternative<std::monostate>(C)) return "blank";
    if (auto* S = std::get_if<std::string>(&C)) return "bytes " + Hex(*S);
    if (auto* I = std::get_if<std::int64_t>(&C)) return "int " + std::to_string(*I);
    if (auto* D = std::get_if<double>(&C)) {
        char Buf[40];
        std::snprintf(Buf, sizeof Buf, "double %.17g", *D);
        return Buf;
    }
    return std::get<bool>(C) ? "true" : "false";
}

// What pxread prints for a value of a field (see pxread.c). pxlib has two quirks of its own: it
// reads a blank Long, Date or Time field as -2147483648 (the value whose bytes are all zero, which
// the writer never stores), and it takes a Bytes value that starts with a zero byte for a blank.
std::string PxlibLine(int Type, int Size, const Cell& C) {
    bool Blank = std::holds_alternative<std::monostate>(C);
    // This has to come before the general blank test below, which would answer "-" for these types
    // too.
    if (Blank && (Type == tLong || Type == tDate || Type == tTime)) return "I -2147483648";
    // Calling front() needs at least one byte, so an expected Bytes cell must never be an empty
    // string. It has to be the whole field, zero padding included.
    if (Type == tBytes && !Blank && std::get<std::string>(C).front() == '\0') return "-";
    if (Blank) return "-";
    char Buf[64];
    switch (Type) {
        case tAlpha:
        case tBytes:
            return "A " + Hex(std::get<std::string>(C));
        case tShort:
        case tLong:
        case tDate:
        case tTime:
            // A cell whose alternative does not suit the field type makes std::get throw, so
            // expected integers must be written as std::int64_t in the test tables.
            return "I " + std::to_string(std::get<std::int64_t>(C));
        case tNumber:
        case tMoney:
        case tStamp:
            std::snprintf(Buf, sizeof Buf, "F %.17g", std::get<double>(C));
            return Buf;
        case tLogical:
            return std::get<bool>(C) ? "L 1" : "L 0";
        case tBcd:
            // The expected text carries a decimal point even without decimals: -7 becomes "# -7.".
            return "# " + std::get<std::string>(C) + ".";
        default: {
            const std::string& S = std::get<std::string>(C);
            // Ten bytes of the field are not available for data, so a 20-byte field holds values
            // of up to 10 bytes in the record. "short" gives "M 5 73686f7274", while a memo of 100
            // bytes gives just "m 100". The content of the longer ones is therefore compared
            // through the test reader alone.
            if (S.size() <= static_cast<std::size_t>(Size - 10)) return "M " + std::to_string(S.size()) + " " + Hex(S);
            return "m " + std::to_string(S.size());
        }
    }
}

// An empty TMPDIR counts as unset; otherwise the file would land in the root directory.
std::string TempPath(const std::string& Name) {
    const char* Dir = std::getenv("TMPDIR");
    return std::string(Dir && *Dir ? Dir : "/tmp") + "/" + Name;
}

// Both files are kept in memory for the test reader. Only the table also goes to disk, at DbPath,
// since pxread does not open the blob file.
struct Written {
    std::string Db, Mb, DbPath;
};

// The file is named after the running test, so this works only inside a test, and a second call in
// the same test overwrites the first file. Run pxread on a table before writing the next one.
Written WriteFiles(const Table& T) {
    Written W;
    std::ostringstream Db, Mb;
    MakeParadoxWriter()->WriteWithCompanion(T, Db, Mb);
    W.Db = Db.str();
    W.Mb = Mb.str();
    W.DbPath = TempPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before pxread opens it.
    std::ofstream(W.DbPath, std::ios::binary) << W.Db;
    return W;
}

// Returns the program's standard output split into lines, without their line ends. A non-zero exit
// status, which pxread gives for errors such as an unreadable record, fails the test but still
// returns the lines printed so far.
std::vector<std::string> RunPxread(const std::string& Path) {
    std::string Command = std::string(PXREAD_PROGRAM) + " '" + Path + "'";
    FILE* P = popen(Command.c_str(), "r");
    EXPECT_NE(P, nullptr);
    std::string Out;
    char Buf[65536];
    // Reads to the end before pclose, so that the child can print everything and exit by itself.
    // If popen failed, the loop is skipped and the status below becomes -1.
    for (std::size_t N; P && (N = std::fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
    int Status = P ? pclose(P) : -1;
    EXPECT_EQ(Status, 0) << "pxread failed on " << Path;
    std::vector<std::string> Lines;
    std::istringstream In(Out);
    for (std::string L; std::getline(In, L);) Lines.push_back(L);
    return Lines;
}

// Writes the columns as one table and checks both readers against every expected cell.
void CheckRoundTrip(const std::vector<TestColumn>& Cols) {
    Table T = vx::test::TableOf(Cols);
    Written W = WriteFiles(T);

    pxtest::ParadoxTable R = pxtest::ReadParadox(W.Db, W.Mb);
    EXPECT_EQ(R.CodePage, 1252);
    EXPECT_EQ(R.TableName, "ExportTable");
    // The loops below index Fields by column, so a wrong count must stop here. ASSERT leaves this
    // function only; the calling test goes on after it.
    ASSERT_EQ(R.Fields.size(), Cols.size());
    for (std::size_t C = 0; C < Cols.size(); ++C) {
        EXPECT_EQ(R.Fields[C].Type, Cols[C].Type) << "column " << C;
        EXPECT_EQ(R.Fields[C].Size, Cols[C].Size) << "column " << C;
    }
    ASSERT_EQ(R.Rows.size(), T.Rows.size());
    // Comparing variants compares the alternative held as well as the value, so an integer 3 read
    // where 3.0 is expected counts as a difference.
    for (std::size_t Row = 0; Row < R.Rows.size(); ++Row)
        for (std::size_t C = 0; C < Cols.size(); ++C)
            if (R.Rows[Row][C] != ExpectedAt(Cols[C], Row))
                ADD_FAILURE() << "row " << Row << ", column " << C << ": read " << Describe(R.Rows[Row][C])
                              << ", expected " << Describe(ExpectedAt(Cols[C], Row));

    std::vector<std::string> Px = RunPxread(W.DbPath);
    std::size_t Line = 0;
    // Lines are consumed strictly in the order pxread prints them. Once they run out a marker is
    // returned, so truncated output shows as a mismatch instead of an access past the end.
    auto Next = [&] { return Line < Px.size() ? Px[Line++] : std::string("<end of output>"); };
    EXPECT_EQ(Next(), "table ExportTable");
    EXPECT_EQ(Next(), "codepage 1252");
    EXPECT_EQ(Next(), "version 70");
    EXPECT_EQ(Next(), "records " + std::to_string(T.Rows.size()));
    // For a BCD field pxread prints the number of decimals in place of the size, and 0 is
    // expected. The name comes from the test reader's result, so this checks that both readers
    // agree on it; FieldNames checks what names should be.
    for (std::size_t C = 0; C < Cols.size(); ++C)
        EXPECT_EQ(Next(), "field " + std::to_string(Cols[C].Type) + " " +
                              std::to_string(Cols[C].Type == tBcd ? 0 : Cols[C].Size) + " " + R.Fields[C].Name);
    for (std::size_t Row = 0; Row < T.Rows.size(); ++Row) {
        // If this line is not "row", the output is out of step and every later comparison would
        // fail as well, so checking stops.
        ASSERT_EQ(Next(), "row");
        for (std::size_t C = 0; C < Cols.size(); ++C)
            EXPECT_EQ(Next(), PxlibLine(Cols[C].Type, Cols[C].Size, ExpectedAt(Cols[C], Row)))
                << "pxlib, row " << Row << ", column " << C;
    }
    // Nothing may be left over, which catches surplus rows or fields.
    EXPECT_EQ(Line, Px.size());
}

Column Col(const char* Name, ColumnType Type, int Size = 0, DateKind Dates = DateKind::DateTime) {
    return Column{Name, Type, Size, Dates};
}

// D counts days from 1899-12-30, Paradox day 693594, so 36526.5 is day 730120 at noon. The
// fraction runs forward from midnight even for negative values: -1.25 is day 693593 at 06:00, not
// 18:00 of the day before.
DateValue Day(double D) {
    return DateValue{D, ""};
}
// Marks the string as binary data; a plain std::string in a cell is written as text.
Bytes Raw(std::string S) {
    return Bytes{std::move(S)};
}
// The length is passed because a literal converted without it would end at its first zero byte.
std::string Str(const char* S, std::size_t N) {
    return std::string(S, N);
}

// Paradox counts days from 0001-01-01 = 1: 2000-01-01 is day 730120, 1899-12-29 day 693593.
constexpr double MsPerDay = 86400000.0;

TEST(ParadoxWriter, EveryColumnTypeRoundTrips) {
    // The euro sign takes three bytes in UTF-8 and one, 0x80, in Windows-1252, so 5002 bytes go in
    // and 5000 come back.
    const std::string Memo100(100, 'm'), Memo5000 = std::string(4999, 'n') + "\xE2\x82\xAC";  // ends in a euro sign
    // As 7 is odd, the low byte of I * 7 runs through all 256 byte values before repeating, zero
    // included.
    const std::string Blob3000 = [] {
        std::string S;
        for (int I = 0; I < 3000; ++I) S += static_cast<char>(I * 7);
        return S;
    }();
    // Some expectations show conversions. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so BigInt must not pass through one. Text in a number or date column and empty text
    // become blanks. The time 0.999999999999 stays at 86399999 ms instead of rounding up to a full
    // day. Characters outside Windows-1252 and invalid bytes each become "?". Fixed text declared
    // 3 wide grows to 5 for its value, and a two-byte value in a three-byte field is padded with a
    // zero.
    CheckRoundTrip({
        {Col("Small", ColumnType::SmallInt),
         tShort,
         2,
         {{std::int64_t{1}, std::int64_t{1}},
          {std::int64_t{-5}, std::int64_t{-5}},
          {std::int64_t{32767}, std::int64_t{32767}},
          {std::int64_t{-32767}, std::int64_t{-32767}}}},
        {Col("Int", ColumnType::Integer),
         tLong,
         4,
         {{std::int64_t{123456789}, std::int64_t{123456789}},
          {std::int64_t{-1}, std::int64_t{-1}},
          {std::int64_t{-2147483647}, std::int64_t{-2147483647}},
          {std::string("Sum:"), {}},
          {std::int64_t{0}, std::int64_t{0}}}},
        {Col("Big", ColumnType::BigInt),
         tBcd,
         17,
         {{std::int64_t{9007199254740993}, std::string("9007199254740993")},
          {std::numeric_limits<std::int64_t>::min(), std::string("-9223372036854775808")},
          {std::int64_t{0}, std::string("0")},
          {},
          {std::int64_t{-7}, std::string("-7")}}},
        {Col("Dbl", ColumnType::Double), tNumber, 8, {{3.25, 3.25}, {-0.1, -0.1}, {1e300, 1e300}, {}, {0.0, 0.0}}},
        {Col("Money", ColumnType::Currency), tMoney, 8, {{1234.5678, 1234.5678}, {-0.0001, -0.0001}}},
        {Col("Day", ColumnType::Date, 0, DateKind::Date),
         tDate,
         4,
         {{Day(36526.5), std::int64_t{730120}},
          {Day(-1.25), std::int64_t{693593}},
          {Day(2958465), std::int64_t{3652059}},
          {},
          {Day(-693593), std::int64_t{1}}}},
        {Col("Clock", ColumnType::Date, 0, DateKind::Time),
         tTime,
         4,
         {{Day(36526.5), std::int64_t{43200000}},
          {Day(-1.25), std::int64_t{21600000}},
          {Day(0.0), std::int64_t{0}},
          {},
          {Day(0.999999999999), std::int64_t{86399999}}}},
        {Col("Stamp", ColumnType::Date),
         tStamp,
         8,
         {{Day(36526.5), 63082411200000.0},
          {Day(-1.25), 693593 * MsPerDay + 21600000},
          {Day(0.0), 693594 * MsPerDay},
          {},
          {std::string("not a date"), {}}}},
        {Col("Flag", ColumnType::Boolean), tLogical, 1, {{true, true}, {false, false}, {}, {true, true}}},
        {Col("Text", ColumnType::VarText, 10),
         tAlpha,
         10,
         {{std::string("abc"), std::string("abc")},
          {std::string("Gr\xC3\xBC\xC3\x9F"
                       "e \xE2\x82\xAC"),
           std::string("Gr\xFC\xDF"
                       "e \x80")},
          {std::string("\xE6\x97\xA5\xE6\x9C\xAC \xFF"), std::string("?? ?")},
          {std::string(""), {}},
          {std::int64_t{42}, std::string("42")}}},
        {Col("Fixed", ColumnType::FixedText, 3), tAlpha, 5, {{std::string("12345"), std::string("12345")}}},
        {Col("Memo", ColumnType::LongText),
         tMemo,
         20,
         {{std::string("short"), std::string("short")},
          {Memo100, Memo100},
          {Memo5000, std::string(4999, 'n') + "\x80"},
          {},
          {std::string("exactly 10"), std::string("exactly 10")}}},
        {Col("FixBytes", ColumnType::FixedBytes),
         tBytes,
         3,
         {{Raw(Str("\x01\x02", 2)), Str("\x01\x02\x00", 3)}, {Raw(Str("\x00\xFF\x10", 3)), Str("\x00\xFF\x10", 3)}}},
        {Col("VarBytes", ColumnType::VarBytes), tBytes, 2, {{}, {Raw("ab"), std::string("ab")}}},
        {Col("Blob", ColumnType::LongBytes),
         tBlob,
         20,
         {{Raw(Blob3000), Blob3000},
          {Raw(Str("\x00\x01", 2)), Str("\x00\x01", 2)},
          {},
          {Raw(Blob3000.substr(0, 11)), Blob3000.substr(0, 11)}}},
        {Col("Untyped", ColumnType::Error), tAlpha, 1, {{std::string("x"), std::string("x")}}},
    });
}

// Covers a table without records, one with a single record, and one whose 44-byte records add up
// to 440,000 bytes and so must span many blocks.
TEST(ParadoxWriter, RowCounts) {
    for (int Rows : {0, 1, 10000}) {
        SCOPED_TRACE(Rows);
        TestColumn Id{Col("Id", ColumnType::Integer), tLong, 4, {}};
        TestColumn Name{Col("Name", ColumnType::VarText, 12), tAlpha, 12, {}};
        TestColumn Price{Col("Price", ColumnType::Double), tNumber, 8, {}};
        TestColumn Note{Col("Note", ColumnType::LongText), tMemo, 20, {}};
        for (int I = 0; I < Rows; ++I) {
            Id.Cells.push_back({std::int64_t{I}, std::int64_t{I}});
            std::string S = "row " + std::to_string(I);
            Name.Cells.push_back({S, S});
            Price.Cells.push_back({I * 0.5, I * 0.5});
            // Every third memo is long, from one to three blob blocks.
            std::string M = I % 3 ? S : std::string(300 + I % 9000, 'a' + I % 26) + S;
            // Rows 4, 9, 14 and so on have a blank memo whatever M is. Row 3 stores 303 letters
            // plus "row 3", 308 bytes, in the blob file; row 1 stores "row 1", which fits in the
            // record.
            Note.Cells.push_back(I % 5 == 4 ? std::pair<Value, Cell>{} : std::pair<Value, Cell>{M, M});
        }
        CheckRoundTrip({Id, Name, Price, Note});
    }
}

// Records wider than a 4 KiB block move to 16 KiB blocks.
TEST(ParadoxWriter, WideRecordsUseLargerBlocks) {
    // Twenty fields of 255 bytes make a record of 5100 bytes, more than 4096. The blank middle row
    // checks that blanks keep their place between full records.
    std::vector<TestColumn> Cols;
    for (int C = 0; C < 20; ++C) {
        std::string V(255, 'A' + C);
        Cols.push_back({Col("", ColumnType::VarText, 255), tAlpha, 255, {{V, V}, {}, {V, V}}});
    }
    CheckRoundTrip(Cols);
    // Written a second time because CheckRoundTrip does not hand back the table it read.
    Written W = WriteFiles(vx::test::TableOf(Cols));
    EXPECT_EQ(pxtest::ReadParadox(W.Db, W.Mb).BlockSize, 0x4000);
}

// A column gets a wider field when a value would not fit the declared type, so nothing is cut.
TEST(ParadoxWriter, FieldsWidenToHoldEveryValue) {
    const std::string Long300(300, 'L');
    // The field type follows from the declared type and all the column's values together. One 1.5
    // turns an Integer column into Number, so its 3 comes back as 3.0, while a whole 2.0 or a true
    // still fits a Short. Text of 300 bytes exceeds the 255 an Alpha holds and makes the whole
    // column a memo, its "x" included. A declared width of 1000 is capped at 255 when the values
    // are short, and a width of 0 becomes 1.
    std::vector<TestColumn> Cols = {
        {Col("s1", ColumnType::SmallInt),
         tLong,
         4,
         {{std::int64_t{1}, std::int64_t{1}}, {std::int64_t{70000}, std::int64_t{70000}}}},
        // -32768 and -2147483648 would be stored as the blank bit pattern.
        {Col("s2", ColumnType::SmallInt), tLong, 4, {{std::int64_t{-32768}, std::int64_t{-32768}}}},
        {Col("i1", ColumnType::Integer), tBcd, 17, {{std::int64_t{-2147483648LL}, std::string("-2147483648")}}},
        {Col("i2", ColumnType::Integer), tBcd, 17, {{std::int64_t{1LL << 40}, std::string("1099511627776")}}},
        {Col("i3", ColumnType::Integer), tNumber, 8, {{std::int64_t{3}, 3.0}, {1.5, 1.5}}},
        {Col("i4", ColumnType::SmallInt), tShort, 2, {{2.0, std::int64_t{2}}, {true, std::int64_t{1}}}},
        {Col("t1", ColumnType::VarText, 5), tAlpha, 8, {{std::string("abcdefgh"), std::string("abcdefgh")}}},
        {Col("t2", ColumnType::VarText, 0), tAlpha, 1, {}},
        {Col("t3", ColumnType::VarText, 1000), tAlpha, 255, {{std::string("ab"), std::string("ab")}}},
        {Col("t4", ColumnType::VarText, 10), tMemo, 20, {{Long300, Long300}, {std::string("x"), std::string("x")}}},
        {Col("b1", ColumnType::VarBytes), tBlob, 20, {{Raw(Long300), Long300}}},
    };
    CheckRoundTrip(Cols);
}

// Names are at most 25 bytes long and unique regardless of case. A suffix counts within the limit,
// so the second 27-character name is cut to 23 letters before "~2". Leading blanks are dropped and
// an empty name is replaced by one made from the column's index.
TEST(ParadoxWriter, FieldNames) {
    struct Case {
        std::vector<const char*> In;
        std::vector<std::string> Out;
    } Cases[] = {
        {{"Name", "NAME", "name"}, {"Name", "NAME~2", "name~3"}},
        {{"A_very_long_field_name_that_goes_on"}, {"A_very_long_field_name_th"}},
        {{"abcdefghijklmnopqrstuvwxyz1", "abcdefghijklmnopqrstuvwxyz2"},
         {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvw~2"}},
        {{"", "  padded"}, {"COLUMN 0", "padded"}},
        {{"Gr\xC3\xB6\xC3\x9F"
          "e \xE2\x98\x83"},
         {"Gr\xF6\xDF"
          "e ?"}},
    };
    for (const Case& C : Cases) {
        std::vector<TestColumn> Cols;
        // The columns have no cells: the names are all this test needs, and pxread then prints
        // field lines but no rows.
        for (const char* N : C.In) Cols.push_back({Col(N, ColumnType::Integer), tLong, 4, {}});
        Written W = WriteFiles(vx::test::TableOf(Cols));
        pxtest::ParadoxTable R = pxtest::ReadParadox(W.Db, W.Mb);
        std::vector<std::string> Names;
        for (const auto& F : R.Fields) Names.push_back(F.Name);
        EXPECT_EQ(Names, C.Out);
        std::vector<std::string> Px = RunPxread(W.DbPath);
        // Four lines (table, codepage, version, records) come before the fields. If output is
        // short, at() throws and fails the test.
        for (std::size_t I = 0; I < C.Out.size(); ++I) EXPECT_EQ(Px.at(4 + I), "field 4 4 " + C.Out[I]);
    }
}

// Blob values of every size class: in the leader, sharing 4 KiB blocks (slots run out after 64,
// chunks after about 3.7 KiB), and blocks of their own of one or more 4 KiB units.
TEST(ParadoxWriter, BlobFileHoldsValuesOfEverySize) {
    // Ten bytes still fit in the record and 11 do not; 10000 bytes need several 4 KiB units.
    std::vector<std::size_t> Lengths = {1, 10, 11, 15, 16, 17, 2047, 2048, 4087, 4088, 10000};
    // Seventy values of 20 bytes are only 1400 bytes but more than 64 slots, so the slots run out
    // first. The ten values of 1000 bytes below run out of space first.
    Lengths.insert(Lengths.end(), 70, 20);
    Lengths.insert(Lengths.end(), 10, 1000);
    TestColumn Data{Col("Data", ColumnType::LongBytes), tBlob, 20, {}};
    for (std::size_t I = 0; I < Lengths.size(); ++I) {
        std::string S(Lengths[I], '\0');
        // The bytes depend on the value's index and on the position. Each of the 91 values starts
        // with a different byte, so a reference to the wrong value is noticed.
        for (std::size_t J = 0; J < S.size(); ++J) S[J] = static_cast<char>(I * 31 + J * 13 + 1);
        Data.Cells.push_back({Raw(S), S});
    }
    CheckRoundTrip({Data});
}

TEST(ParadoxWriter, TablesItCannotStore) {
    // These tables have no rows, so the declared widths alone decide: 129 columns of 255 bytes
    // make the 32895 in the message.
    auto Alphas = [](int N, int Size) {
        Table T;
        T.Columns.assign(N, Col("", ColumnType::VarText, Size));
        return T;
    };
    Table Memo;
    Memo.Columns = {Col("Memo", ColumnType::LongText)};
    struct Case {
        const char* Name;
        Table T;
        const char* Message;
    } Cases[] = {
        {"no columns", Table{}, "A Paradox table needs at least one column"},
        {"256 columns", Alphas(256, 1), "A Paradox table holds at most 255 columns; this one has 256"},
        {"record over 32 KiB", Alphas(129, 255), "A record of 32895 bytes is too long for a Paradox table"},
        {"memo without a blob file", Memo, "which a Paradox table keeps in a second file (.mb)"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::ostringstream Out;
        try {
            // Write takes a single stream, so a memo column has nowhere to go, even in a table
            // without rows. The same column is accepted by WriteWithCompanion.
            MakeParadoxWriter()->Write(C.T, Out);
            ADD_FAILURE() << "no error";
        } catch (const EExportError& E) {
            EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
        }
    }
    // The column type alone decides here, as Memo has no rows. A caller can therefore ask before
    // writing whether a second stream is needed.
    EXPECT_TRUE(MakeParadoxWriter()->NeedsCompanion(Memo));
    EXPECT_FALSE(MakeParadoxWriter()->NeedsCompanion(Alphas(3, 10)));
    EXPECT_EQ(MakeParadoxWriter()->CompanionExtension(), ".mb");

    // The table itself is valid, so the error can only come from the stream, and it must be
    // EInOutError rather than the EExportError used for unsuitable tables.
    std::ostringstream Broken;
    Broken.setstate(std::ios::badbit);
    EXPECT_THROW(MakeParadoxWriter()->Write(Alphas(1, 1), Broken), vx::EInOutError);
}

}  // namespace
