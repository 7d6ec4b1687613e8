// The Access writer: every database is read back by two readers that share no code, mdbtools
// (mdb-tables, mdb-schema, mdb-export) and npm's mdb-reader (read_mdb.mjs), and compared cell by
// cell, column types and nulls included, with what each value should become.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../TableOfColumns.h"
#include "../TempPath.h"
#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/DateTime.h"

namespace {

using namespace vx::fmt;
using Lines = std::vector<std::string>;

// The Jet column a test expects, in each reader's words.
struct JetType {
    std::string Reader;    // mdb-reader: "type:size"
    std::string Mdbtools;  // mdb-schema
};
JetType Text(int Chars) {
    return {"text:" + std::to_string(2 * Chars), "Text (" + std::to_string(Chars) + ")"};
}
const JetType Memo{"memo:0", "Memo/Hyperlink (255)"}, Int{"integer:2", "Integer"}, Long{"long:4", "Long Integer"},
    Numeric{"numeric:17", "Numeric (19, 0)"}, Dbl{"double:8", "Double"}, Money{"currency:8", "Currency"},
    Stamp{"datetime:8", "DateTime"}, Bool{"boolean:0", "Boolean NOT NULL"}, Ole{"ole:0", "OLE (255)"},
    Binary{"binary:255", "Binary"};

// One column of a test table: its definition, the Jet column it should get, and per row the
// value written and the cell that should come back (in read_mdb.mjs's notation).
struct TestColumn {
    Column Def;
    JetType Type;
    std::vector<std::pair<Value, std::string>> Cells;
};

std::string Quote(const std::string& S) {  // as JSON.stringify writes a string
    std::string Q = "\"";
    for (unsigned char C : S) {
        if (C == '"' || C == '\\')
            Q += {'\\', static_cast<char>(C)};
        else if (C == '\n')
            Q += "\\n";
        else if (C == '\r')
            Q += "\\r";
        else if (C == '\t')
            Q += "\\t";
        else if (C < 0x20) {
            char Buf[8];
            std::snprintf(Buf, sizeof Buf, "\\u%04x", C);
            Q += Buf;
        } else
            Q += static_cast<char>(C);
    }
    return Q + "\"";
}
std::string T(const std::string& S) {
    return "T:" + Quote(S);
}

std::string Output(const std::string& Command) {
    std::string Out;
    FILE* P = popen(Command.c_str(), "r");
    if (!P) return Out;
    char Buf[65536];
    for (std::size_t N; (N = fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
    const int Status = pclose(P);
    EXPECT_EQ(Status, 0) << Command;
    return Out;
}

Lines Split(const std::string& S, char Sep) {
    Lines Out;
    std::string Cur;
    for (char C : S) {
        if (C == Sep) {
            Out.push_back(Cur);
            Cur.clear();
        } else
            Cur += C;
    }
    Out.push_back(Cur);
    return Out;
}

// What both readers make of one database.
struct ReadBack {
    Lines Tables;                   // user tables
    std::string Password, Created;  // mdb-reader only: the password and the year of creation
    Lines Types;                    // per column, in the reader's words
    Lines Names;
    std::vector<Lines> Rows;  // canonical cells
};

ReadBack ReadWithMdbReader(const std::string& Path) {
    ReadBack R;
    Lines L = Split(Output("node " VX_JET_TEST_DIR "/read_mdb.mjs '" + Path + "' ExportTable"), '\n');
    if (L.size() < 3) return R;
    L.pop_back();  // after the last line break
    R.Tables = Split(L[0], '\t');
    R.Created = R.Tables.back();
    R.Tables.pop_back();
    R.Password = R.Tables.back();
    R.Tables.pop_back();
    for (const std::string& C : Split(L[1], '\t')) {
        const std::size_t Colon = C.find(':');
        R.Names.push_back(C.substr(0, Colon));
        R.Types.push_back(C.substr(Colon + 1));
    }
    for (std::size_t I = 2; I < L.size(); ++I) R.Rows.push_back(Split(L[I], '\t'));
    return R;
}

// mdb-export's CSV: fields separated by commas, texts in double quotes with quotes doubled.
std::vector<Lines> ParseCsv(const std::string& S) {
    std::vector<Lines> Rows(1);
    std::string Field;
    bool Quoted = false, InQuotes = false;
    for (std::size_t I = 0; I < S.size(); ++I) {
        const char C = S[I];
        if (InQuotes) {
            if (C == '"' && I + 1 < S.size() && S[I + 1] == '"')
                Field += S[++I];
            else if (C == '"')
                InQuotes = false;
            else
                Field += C;
        } else if (C == '"') {
            InQuotes = Quoted = true;
        } else if (C == ',' || C == '\n') {
            Rows.back().push_back(Quoted ? "\x01" + Field : Field);
            Field.clear();
            Quoted = false;
            if (C == '\n') Rows.emplace_back();
        } else
            Field += C;
    }
    Rows.pop_back();
    return Rows;
}

constexpr const char* NullMark = "<<null>>";

// mdbtools' output in the same canonical form, by the column types mdb-schema reports.
std::string CanonicalCell(const std::string& Type, std::string V) {
    if (V == NullMark) return "NULL";
    if (!V.empty() && V[0] == '\x01') V.erase(0, 1);  // was quoted
    if (Type.rfind("Text", 0) == 0 || Type.rfind("Memo", 0) == 0) return T(V);
    if (Type == "Integer" || Type == "Long Integer" || Type.rfind("Numeric", 0) == 0) return "I:" + V;
    if (Type == "Double") return "D:" + V;
    if (Type == "Currency") return "C:" + V;
    if (Type == "DateTime") return "DT:" + V;
    if (Type.rfind("Boolean", 0) == 0) return "B:" + V;
    if (Type.rfind("OLE", 0) == 0 || Type == "Binary") return "X:" + V;
    return "?" + Type + ":" + V;
}

ReadBack ReadWithMdbtools(const std::string& Path) {
    ReadBack R;
    R.Tables = Split(Output("mdb-tables -1 '" + Path + "'"), '\n');
    R.Tables.pop_back();
    // Column lines of mdb-schema: "\t[Name]\t\t\tType,"
    std::istringstream Schema(Output("mdb-schema '" + Path + "'"));
    for (std::string Line; std::getline(Schema, Line);) {
        if (Line.size() < 2 || Line[0] != '\t' || Line[1] != '[') continue;
        const std::size_t Close = Line.find("]\t");
        R.Names.push_back(Line.substr(2, Close - 2));
        std::string Type = Line.substr(Line.find_first_not_of('\t', Close + 1));
        while (!Type.empty() && (Type.back() == ',' || Type.back() == ' ')) Type.pop_back();
        R.Types.push_back(Type);
    }
    const std::vector<Lines> Csv =
        ParseCsv(Output(std::string("mdb-export -0 '") + NullMark +
                        "' -b hex -D '%Y-%m-%d %H:%M:%S' -T '%Y-%m-%d %H:%M:%S' '" + Path + "' ExportTable"));
    for (std::size_t I = 1; I < Csv.size(); ++I) {
        Lines Row;
        for (std::size_t C = 0; C < Csv[I].size() && C < R.Types.size(); ++C)
            Row.push_back(CanonicalCell(R.Types[C], Csv[I][C]));
        R.Rows.push_back(Row);
    }
    return R;
}

// mdbtools prints doubles with 6 significant digits; compares D: cells as numbers.
bool SameCell(const std::string& Got, const std::string& Want, bool Rounded) {
    if (Got == Want) return true;
    if (!Rounded || Got.rfind("D:", 0) != 0 || Want.rfind("D:", 0) != 0) return false;
    const double G = std::strtod(Got.c_str() + 2, nullptr), W = std::strtod(Want.c_str() + 2, nullptr);
    return std::fabs(G - W) <= 1e-5 * std::fabs(W);
}

// Both readers against the expected names, types and cells.
void ExpectReadBack(const std::string& Path, const std::vector<TestColumn>& Cols, const Lines& Names = {}) {
    std::size_t Rows = 0;
    for (const auto& C : Cols) Rows = std::max(Rows, C.Cells.size());
    for (bool Mdbtools : {false, true}) {
        SCOPED_TRACE(Mdbtools ? "mdbtools" : "mdb-reader");
        const ReadBack R = Mdbtools ? ReadWithMdbtools(Path) : ReadWithMdbReader(Path);
        EXPECT_EQ(R.Tables, Lines{"ExportTable"});
        if (!Mdbtools) {
            // The masked header holds no password and the date of writing.
            EXPECT_EQ(R.Password, "null");
            EXPECT_GE(std::atoi(R.Created.c_str()), 2024);
        }
        ASSERT_EQ(R.Types.size(), Cols.size());
        for (std::size_t C = 0; C < Cols.size(); ++C) {
            EXPECT_EQ(R.Types[C], Mdbtools ? Cols[C].Type.Mdbtools : Cols[C].Type.Reader) << "column " << C;
            EXPECT_EQ(R.Names[C], Names.empty() ? Cols[C].Def.Name : Names[C]) << "column " << C;
        }
        ASSERT_EQ(R.Rows.size(), Rows);
        for (std::size_t Row = 0; Row < Rows; ++Row) {
            ASSERT_EQ(R.Rows[Row].size(), Cols.size()) << "row " << Row;
            for (std::size_t C = 0; C < Cols.size(); ++C) {
                const std::string Want = Row < Cols[C].Cells.size()           ? Cols[C].Cells[Row].second
                                         : Cols[C].Type.Reader == Bool.Reader ? "B:0"
                                                                              : "NULL";
                EXPECT_TRUE(SameCell(R.Rows[Row][C], Want, Mdbtools))
                    << "row " << Row << " column " << C << ": got " << R.Rows[Row][C].substr(0, 200) << ", want "
                    << Want.substr(0, 200);
            }
        }
    }
}

std::string Repeat(const std::string& S, int N) {
    std::string Out;
    for (int I = 0; I < N; ++I) Out += S;
    return Out;
}

const Value Null;

// Writes each table to a file of its own, removed after the test unless it failed.
class JetWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (!HasFailure())
            for (const std::string& F : Files) std::remove(F.c_str());
    }

    std::string WriteFile(const Table& Tbl, const std::string& Name = "t.mdb") {
        Files.push_back(vx::test::TempPath(Name));
        std::ofstream Out(Files.back(), std::ios::binary | std::ios::trunc);
        MakeJetWriter()->Write(Tbl, Out);
        return Files.back();
    }

    std::vector<std::string> Files;
};

TEST_F(JetWriterTest, EveryColumnTypeReadBackByBothReaders) {
    const double Day = 45351 + 0.5210069444444445;                                // 2024-02-29 12:30:15
    const std::string Long9000 = Repeat("Memo line \xC3\xA9 0123456789. ", 375);  // over two pages
    const std::string Wide2000 = Repeat("\xE6\x97\xA5\xE6\x9C\xAC", 1000);        // no compression
    const std::string Bytes5000 = Repeat(std::string("\x00\x01\xFE\xFF", 4), 1250);
    std::string Hex5000;
    for (int I = 0; I < 1250; ++I) Hex5000 += "0001FEFF";
    const std::vector<TestColumn> Cols = {
        {{"Name", ColumnType::VarText, 20},
         Text(20),
         {{std::string("Say \"hi\", ok"), T("Say \"hi\", ok")},
          {std::string("Z\xC3\xB6"
                       "e \xE2\x82\xAC \xE6\x97\xA5"),
           T("Z\xC3\xB6"
             "e \xE2\x82\xAC \xE6\x97\xA5")},
          {Null, "NULL"},
          {std::string("ab"), T("ab")}}},
        // A text longer than its declared size widens the column.
        {{"Grown", ColumnType::VarText, 3}, Text(12), {{std::string("twelve chars"), T("twelve chars")}}},
        {{"Count", ColumnType::Integer},
         Long,
         {{std::int64_t{42}, "I:42"},
          {std::int64_t{-2147483648LL}, "I:-2147483648"},
          {Null, "NULL"},
          {std::int64_t{0}, "I:0"}}},
        {{"Small", ColumnType::SmallInt}, Int, {{std::int64_t{-7}, "I:-7"}, {std::int64_t{32767}, "I:32767"}}},
        // A value past 16 bits makes a small integer column a long one.
        {{"Widened", ColumnType::SmallInt}, Long, {{std::int64_t{40000}, "I:40000"}, {std::int64_t{-1}, "I:-1"}}},
        {{"Big", ColumnType::BigInt},
         Numeric,
         {{std::int64_t{9007199254740993LL}, "I:9007199254740993"},
          {std::int64_t{-5}, "I:-5"},
          {Null, "NULL"},
          {std::int64_t{INT64_MIN}, "I:-9223372036854775808"}}},
        {{"Price", ColumnType::Double},
         Dbl,
         {{3.25, "D:3.25"}, {-0.001, "D:-0.001"}, {Null, "NULL"}, {1e300, "D:1e+300"}}},
        {{"Cost", ColumnType::Currency},
         Money,
         {{19.99, "C:19.9900"}, {-1234.5678, "C:-1234.5678"}, {Null, "NULL"}, {0.0001, "C:0.0001"}}},
        {{"Stamp", ColumnType::Date},
         Stamp,
         {{DateValue{Day, "29.02.2024 12:30:15"}, "DT:2024-02-29 12:30:15"},
          {DateValue{36526 + 1.0 / 86400, ""}, "DT:2000-01-01 00:00:01"},
          {Null, "NULL"},
          {DateValue{0.75, ""}, "DT:1899-12-30 18:00:00"}}},
        // A Boolean cannot be null in Jet: an empty cell is false.
        {{"Flag", ColumnType::Boolean}, Bool, {{true, "B:1"}, {false, "B:0"}, {Null, "B:0"}, {true, "B:1"}}},
        // Short memos stay in the row, longer ones go to long-value pages: one row, or a chain.
        {{"Notes", ColumnType::LongText},
         Memo,
         {{Long9000, T(Long9000)}, {std::string("short"), T("short")}, {Null, "NULL"}, {Wide2000, T(Wide2000)}}},
        {{"Pic", ColumnType::LongBytes},
         Ole,
         {{Bytes{std::string("\x01\x02\x00\xFF", 4)}, "X:010200FF"}, {Bytes{Bytes5000}, "X:" + Hex5000}}},
        {{"Raw", ColumnType::VarBytes}, Binary, {{Bytes{"abc"}, "X:616263"}}},
        // Longer than 255 characters: a memo.
        {{"LongText", ColumnType::VarText, 300}, Memo, {{Repeat("x", 600), T(Repeat("x", 600))}}},
    };
    ExpectReadBack(WriteFile(vx::test::TableOf(Cols)), Cols);
}

// A text the grid could not turn into the column's type (the label of a sum row in a number
// column) is stored as null rather than refusing the whole export.
TEST_F(JetWriterTest, TextInNumberColumnsIsStoredAsNull) {
    const std::vector<TestColumn> Cols = {
        {{"Count", ColumnType::Integer}, Long, {{std::string("Sum:"), "NULL"}, {std::int64_t{3}, "I:3"}}},
        {{"Big", ColumnType::BigInt}, Numeric, {{std::string("n/a"), "NULL"}}},
        {{"Price", ColumnType::Double}, Dbl, {{std::string("Average:"), "NULL"}, {2.5, "D:2.5"}}},
        {{"Cost", ColumnType::Currency}, Money, {{std::string("x"), "NULL"}}},
        // So is a date outside Jet's years 100 to 9999.
        {{"Day", ColumnType::Date}, Stamp, {{std::string("someday"), "NULL"}, {DateValue{3e6, "10113-06-12"}, "NULL"}}},
        {{"Flag", ColumnType::Boolean}, Bool, {{std::string("maybe"), "B:0"}, {true, "B:1"}}},
        // The other way round a value becomes its text.
        {{"Name", ColumnType::VarText, 10}, Text(10), {{std::int64_t{12}, T("12")}, {true, T("True")}}},
    };
    ExpectReadBack(WriteFile(vx::test::TableOf(Cols)), Cols);
}

// 0, 1 and 10,000 rows: several data pages, memos over a page every 500 rows, and so many
// long-value pages between the data pages that the table's page map needs bitmap pages.
TEST_F(JetWriterTest, RowCounts) {
    for (int Rows : {0, 1, 10000}) {
        SCOPED_TRACE(Rows);
        std::vector<TestColumn> Cols = {{{"Id", ColumnType::Integer}, Long, {}},
                                        {{"Name", ColumnType::VarText, 40}, Text(40), {}},
                                        {{"Flag", ColumnType::Boolean}, Bool, {}},
                                        {{"Notes", ColumnType::LongText}, Memo, {}}};
        for (int R = 0; R < Rows; ++R) {
            const std::string Name = "Customer " + std::to_string(R) + " \xC3\xA9";
            const std::string Note =
                R % 500 == 0 ? Repeat("long note " + std::to_string(R) + " ", 600) : Repeat("n", 100 + R % 300);
            Cols[0].Cells.push_back({std::int64_t{R}, "I:" + std::to_string(R)});
            Cols[1].Cells.push_back({Name, T(Name)});
            Cols[2].Cells.push_back({R % 3 == 0, R % 3 == 0 ? "B:1" : "B:0"});
            Cols[3].Cells.push_back({Note, T(Note)});
        }
        const std::string Path = WriteFile(vx::test::TableOf(Cols), "rows" + std::to_string(Rows) + ".mdb");
        ExpectReadBack(Path, Cols);
        EXPECT_EQ(Output("mdb-count '" + Path + "' ExportTable"), std::to_string(Rows) + "\n");
    }
}

// Names Jet refuses are made valid: no . ! ` [ ], no leading blank, at most 64 characters,
// unique ignoring case. Many long names also make the table definition span several pages.
TEST_F(JetWriterTest, ColumnNamesAndWideTables) {
    std::vector<TestColumn> Cols = {
        {{"a.b!c`d[e]", ColumnType::Integer}, Long, {{std::int64_t{1}, "I:1"}}},
        {{"  lead", ColumnType::Integer}, Long, {{std::int64_t{2}, "I:2"}}},
        {{"Same", ColumnType::Integer}, Long, {{std::int64_t{3}, "I:3"}}},
        {{"SAME", ColumnType::Integer}, Long, {{std::int64_t{4}, "I:4"}}},
        {{"", ColumnType::Integer}, Long, {{std::int64_t{5}, "I:5"}}},
        {{Repeat("\xC3\xA9", 70), ColumnType::Integer}, Long, {{std::int64_t{6}, "I:6"}}},
    };
    Lines Names = {"a_b_c_d_e_", "lead", "Same", "SAME_2", "COLUMN 4", Repeat("\xC3\xA9", 64)};
    for (int C = static_cast<int>(Cols.size()); C < 255; ++C) {
        const std::string Name = "Column number " + std::to_string(C) + " with a rather long name";
        Cols.push_back({{Name, ColumnType::SmallInt}, Int, {{std::int64_t{C}, "I:" + std::to_string(C)}}});
        Names.push_back(Name);
    }
    ExpectReadBack(WriteFile(vx::test::TableOf(Cols)), Cols, Names);
}

// What Access relies on and the readers do not check: each data page's count of free bytes and
// its row offsets, packed downwards from the page end, at most 255 rows, the owner a table
// definition page (the catalog's 2, the table's 4, 0 for the maps) or "LVAL".
TEST_F(JetWriterTest, DataPagesKeepTheirBookkeeping) {
    Table Tbl;
    Tbl.Columns = {{"Id", ColumnType::Integer}, {"Notes", ColumnType::LongText}, {"Flag", ColumnType::Boolean}};
    for (int R = 0; R < 3000; ++R)
        Tbl.Rows.push_back({std::int64_t{R}, Repeat("note ", R % 7 == 0 ? 2000 : R % 50), R % 2 == 0});
    std::ifstream In(WriteFile(Tbl), std::ios::binary);
    const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    ASSERT_EQ(File.size() % 4096, 0u);
    auto U16 = [&](std::size_t At) {
        return static_cast<unsigned>(static_cast<unsigned char>(File[At]) | static_cast<unsigned char>(File[At + 1])
                                                                                << 8);
    };
    int DataPages = 0;
    for (std::size_t Page = 1; Page < File.size() / 4096; ++Page) {
        const std::size_t P = Page * 4096;
        if (File[P] != 0x01) continue;
        ++DataPages;
        SCOPED_TRACE(Page);
        const std::string Owner = File.substr(P + 4, 4);
        EXPECT_TRUE(Owner == "LVAL" || Owner == std::string("\0\0\0\0", 4) || Owner == std::string("\2\0\0\0", 4) ||
                    Owner == std::string("\4\0\0\0", 4));
        const unsigned Rows = U16(P + 12);
        ASSERT_GE(Rows, 1u);
        ASSERT_LE(Rows, 255u);
        unsigned End = 4096;
        for (unsigned R = 0; R < Rows; ++R) {
            const unsigned Start = U16(P + 14 + 2 * R);
            ASSERT_LT(Start, End) << "row " << R;
            End = Start;
        }
        EXPECT_GE(End, 14 + 2 * Rows);
        EXPECT_EQ(U16(P + 2), End - (14 + 2 * Rows));
    }
    EXPECT_GT(DataPages, 10);
}

// A row holds at most 4060 bytes besides its memos: texts that would make it longer become memos,
// the widest first, until every row fits. 20 texts of 255 CJK characters take 10,200 bytes; after
// 13 of them have moved out, 7 * 510 + 13 * 12 bytes of texts and memo headers remain.
TEST_F(JetWriterTest, RowsTooLongMoveTextsToMemos) {
    const std::string Wide = Repeat("\xE6\x97\xA5", 255);
    std::vector<TestColumn> Cols;
    for (int C = 0; C < 20; ++C)
        Cols.push_back({{"C" + std::to_string(C), ColumnType::VarText, 255},
                        C < 13 ? Memo : Text(255),
                        {{Wide, T(Wide)}, {std::string("short"), T("short")}}});
    ExpectReadBack(WriteFile(vx::test::TableOf(Cols)), Cols);
}

// Jet characters beyond the Basic Multilingual Plane are surrogate pairs; mdbtools turns them
// into "?", so only mdb-reader checks them.
TEST_F(JetWriterTest, CharactersBeyondTheBasicPlane) {
    const std::string Text = "smile \xF0\x9F\x98\x80 \xE6\x97\xA5";
    Table Tbl;
    Tbl.Columns = {{"S", ColumnType::VarText, 10}, {"M", ColumnType::LongText}};
    Tbl.Rows = {{Text, Repeat(Text, 300)}};
    const ReadBack R = ReadWithMdbReader(WriteFile(Tbl));
    ASSERT_EQ(R.Rows.size(), 1u);
    EXPECT_EQ(R.Types[0], "text:20");  // ten UTF-16 units
    EXPECT_EQ(R.Rows[0], (Lines{T(Text), T(Repeat(Text, 300))}));
}

// A currency value beyond the money type's range makes its column a double column, which holds
// it, rather than failing the table.
TEST_F(JetWriterTest, CurrencyBeyondMoneyIsADouble) {
    Table Money;
    Money.Columns = {{"C", ColumnType::Currency}, {"D", ColumnType::Currency}};
    Money.Rows = {{1e16, 19.99}, {-2.5, Value{}}};
    const ReadBack R = ReadWithMdbReader(WriteFile(Money));
    EXPECT_EQ(R.Types[0].substr(0, 7), "double:");
    EXPECT_EQ(R.Types[1].substr(0, 9), "currency:");
    ASSERT_EQ(R.Rows.size(), 2u);
    EXPECT_EQ(R.Rows[0][0], "D:10000000000000000");
    EXPECT_EQ(R.Rows[1][0], "D:-2.5");
}

TEST_F(JetWriterTest, TablesAccessCannotHoldAreRefused) {
    struct Case {
        const char* What;
        Table Tbl;
    };
    Table Wide;
    for (int C = 0; C < 256; ++C) Wide.Columns.push_back({"C" + std::to_string(C), ColumnType::Integer});
    Table Long;  // 240 Numeric (19, 0) columns: 4,080 bytes in the fixed part of each row
    for (int C = 0; C < 240; ++C) Long.Columns.push_back({"C" + std::to_string(C), ColumnType::BigInt});
    Long.Rows.assign(1, std::vector<Value>(240, Value{std::int64_t{1}}));
    const Case Cases[] = {{"no column", Table{}}, {"256 columns", Wide}, {"row too long", Long}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        std::ostringstream Out;
        EXPECT_THROW(MakeJetWriter()->Write(C.Tbl, Out), EExportError);
    }
}

// The download path: a grid exported as Access, with a sum row whose label stands in the
// integer column.
TEST_F(JetWriterTest, GridExportedAsAccess) {
    using namespace vx;
    TVXHTMLGrid G;
    G.SetColCount(4);
    const std::pair<const char*, TFieldType> Defs[] = {
        {"Name", ftString}, {"Qty", ftInteger}, {"When", ftDate}, {"Paid", ftBoolean}};
    for (int C = 0; C < 4; ++C) {
        G.Columns(C)->SetFieldName(Defs[C].first);
        G.Columns(C)->SetDataType(Defs[C].second);
    }
    G.Columns(0)->SetDataSize(30);
    const Lines Cells[] = {{"Ann", "3", "x", "True"}, {"Bob", "", "", "false"}, {"Sum:", "Sum:", "", ""}};
    G.SetRowCount(3);
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 4; ++C) G.Cells(R, C)->SetValue(Cells[R][C]);
    G.Cells(0, 2)->SetDateValue(EncodeDate(2024, 2, 29));
    std::string File = vx::test::TempPath("grid"), Work;
    ASSERT_TRUE(ExportToFile(File, Work, G, Access));
    Files.push_back(File);
    EXPECT_EQ(File, vx::test::TempPath("grid.mdb"));
    const std::vector<TestColumn> Cols = {
        {{"Name"}, Text(30), {{Null, T("Ann")}, {Null, T("Bob")}, {Null, T("Sum:")}}},
        {{"Qty"}, Long, {{Null, "I:3"}, {Null, "NULL"}, {Null, "NULL"}}},
        {{"When"}, Stamp, {{Null, "DT:2024-02-29 00:00:00"}, {Null, "NULL"}, {Null, "NULL"}}},
        {{"Paid"}, Bool, {{Null, "B:1"}, {Null, "B:0"}, {Null, "B:0"}}},
    };
    ExpectReadBack(File, Cols);
}

}  // namespace
