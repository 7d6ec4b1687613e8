// Writes the export fixture: export_fixture DIR writes DIR/grid.xls, DIR/grid.dbf (with
// grid.dbt) and DIR/big.xls (70,000 rows, more than one sheet holds), and the readers' matrix:
// DIR/matrix/fixture.json (the grids' columns and cell texts) and each of its grids (main, empty,
// wide, big) in every kind, NAME.EXT with its memo file where the kind keeps one, plus the
// download of main in dBase and Paradox, a .zip holding table and memo file. readers.sh reads
// them back.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/FieldType.h"

using namespace vx;

namespace {

struct Col {
    const char* Name;
    TFieldType Type;
    int Size;
};

// Every column type the export maps, a hidden column, a column without a field name (exported as
// "COLUMN n") and a long text. The values of row 2 are all empty; row 3 is hidden.
const Col kColumns[] = {
    {"Name", ftString, 40},   {"Count", ftInteger, 0}, {"Small", ftSmallint, 0},    {"Big", ftLargeint, 0},
    {"Price", ftFloat, 0},    {"Cost", ftCurrency, 0}, {"Day", ftDate, 0},          {"At", ftTime, 0},
    {"Stamp", ftDateTime, 0}, {"Flag", ftBoolean, 0},  {"Notes", ftMemo, 0},        {"", ftString, 20},
    {"Hidden", ftString, 10}, {"Blob", ftBlob, 0},     {"LongText", ftString, 300},
};

std::string Repeat(const std::string& S, int N) {
    std::string out;
    for (int i = 0; i < N; ++i) out += S;
    return out;
}

void Fill(TVXHTMLGrid& G) {
    const int cols = static_cast<int>(std::size(kColumns));
    G.SetColCount(cols);
    for (int c = 0; c < cols; ++c) {
        G.Columns(c)->SetFieldName(kColumns[c].Name);
        G.Columns(c)->SetDataType(kColumns[c].Type);
        if (kColumns[c].Size) G.Columns(c)->SetDataSize(kColumns[c].Size);
    }
    G.Columns(12)->SetVisible(false);
    const std::string memo = Repeat("Memo line \xC3\xA9 0123456789. ", 400);  // 10,800 characters
    const std::vector<std::vector<std::string>> rows = {
        {"Say \"hi\"", "42", "-7", "9007199254740993", "3.25", "19.99", "", "", "", "True", memo, "a", "h", "b",
         Repeat("x", 600)},
        {"Z\xC3\xB6"
         "e \xE2\x82\xAC \xE6\x97\xA5",
         "-2147483648", "32767", "-5", "-0.001", "-1234.5678", "", "", "", "False", "short", "b", "h", "b", "short"},
        {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"hidden row", "1", "1", "1", "1", "1", "", "", "", "True", "x", "x", "h", "b", "x"},
    };
    G.SetRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < cols; ++c) G.Cells(r, c)->SetValue(rows[r][c]);
    // Dates: the cells show the grid's text and carry the day number.
    const TDateTime day = EncodeDate(2024, 2, 29), time = EncodeTime(12, 30, 15, 0);
    const TDateTime values[2][3] = {
        {day, time, day + time},
        {EncodeDate(1999, 12, 31), EncodeTime(23, 59, 59, 0), EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 1, 0)}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            G.Cells(r, 6 + k)->SetDateValue(values[r][k]);
            G.Cells(r, 6 + k)->SetValue("shown");
        }
    G.SetDateFormat("yyyy-mm-dd");
    G.SetTimeFormat("hh:nn:ss");
    G.SetDateTimeFormat("yyyy-mm-dd hh:nn:ss");
    G.Rows(3)->SetVisible(false);
}

bool Export(TVXHTMLGrid& G, const std::string& Name, TExportType T) {
    std::string file = Name, second;
    try {
        ExportToFile(file, second, G, T);
        std::printf("%s%s%s\n", file.c_str(), second.empty() ? "" : " ", second.c_str());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_fixture: %s: %s\n", Name.c_str(), e.what());
        return false;
    }
}

// ---- the readers' matrix ----

struct MatrixCol {
    const char* Name;
    TFieldType Type;
    int Size;
};

// Every kind of value the kinds differ on: markup characters, tabs and line breaks, characters
// outside Windows-1252 and outside the BMP, a 70,000-character memo (also in a text column, which
// dBase and Paradox keep as a memo), integers at 2^31 and 2^53 and beyond, the largest and
// smallest doubles, dates around Excel's 1900 leap-year gap, NULLs of every type. Ratio is a
// double column whose values fit dBase's fixed-point field with 15 places, Real one that needs
// its float field; Cost holds a value beyond Access's currency type.
const MatrixCol kMatrixColumns[] = {
    {"Text", ftString, 40},   {"Long", ftString, 100}, {"Memo", ftMemo, 0},     {"Int", ftInteger, 0},
    {"Big", ftLargeint, 0},   {"Real", ftFloat, 0},    {"Cost", ftCurrency, 0}, {"Day", ftDate, 0},
    {"Stamp", ftDateTime, 0}, {"Flag", ftBoolean, 0},  {"Ratio", ftFloat, 0},
};

std::string LongMemo() {
    std::string s;
    while (s.size() < 73500) s += "Memo \xC3\xA9 01234567890. ";  // 20 characters, 21 bytes
    return s.substr(0, 70000 / 20 * 21);                          // 70,000 characters
}

struct MatrixRow {
    std::vector<std::string> Texts;  // per column; "" is NULL
    int Y, M, D, H, N, S;            // Day and Stamp
};

std::vector<MatrixRow> MatrixRows() {
    const std::string memo = LongMemo();
    return {
        {{"Say \"<b>&'", memo, memo, "-2147483648", "2147483648", "1.797e308", "19.99", "d", "d", "True",
          "3.141592653589793"},
         1850,
         1,
         1,
         12,
         0,
         0},
        {{"a\tb\r\nc\nd", "tab\tand\r\nbreak", "line\r\nbreak", "2147483647", "9007199254740992", "3.141592653589793",
          "-1234.5678", "d", "d", "False", "-0.001"},
         1899,
         12,
         30,
         6,
         30,
         0},
        {{"\xE6\x9D\xB1\xE4\xBA\xAC \xC5\x81\xC3\xB3"
          "d\xC5\xBA \xF0\x9F\x98\x80",
          "\xE6\x9D\xB1\xE4\xBA\xAC",
          "\xC5\x81\xC3\xB3"
          "d\xC5\xBA",
          "0", "-9007199254740993", "-1e-300", "0", "d", "d", "True", "0.1"},
         1900,
         2,
         28,
         23,
         59,
         59},
        {{"x", "x", "x", "-1", "9007199254740993", "0.1", "1e20", "d", "d", "False", "2"}, 1900, 3, 1, 0, 0, 1},
        {{"", "", "", "", "", "", "", "", "", "", ""}, 0, 0, 0, 0, 0, 0},
        {{"z", "z", "z", "1", "-1", "2.5", "-0.5", "d", "d", "True", "-1.5"}, 2100, 12, 31, 23, 59, 58},
    };
}

std::string Json(const std::string& S) {
    std::string out = "\"";
    for (char ch : S) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

void SetColumns(TVXHTMLGrid& G, const std::vector<MatrixCol>& Cols) {
    G.SetMaxCols(300);
    G.SetColCount(static_cast<int>(Cols.size()));
    for (std::size_t c = 0; c < Cols.size(); ++c) {
        G.Columns(c)->SetFieldName(Cols[c].Name);
        G.Columns(c)->SetDataType(Cols[c].Type);
        if (Cols[c].Size) G.Columns(c)->SetDataSize(Cols[c].Size);
    }
    G.SetDateFormat("yyyy-mm-dd");
    G.SetDateTimeFormat("yyyy-mm-dd hh:nn:ss");
}

// The grid's columns and cell texts as JSON: {"columns": [[name, type], ...], "rows": [[text or
// null, ...], ...]}, types by their field-type name.
std::string GridJson(TVXHTMLGrid& G) {
    std::string out = "{\"columns\": [";
    for (int c = 0; c < G.ColCount(); ++c)
        out += std::string(c ? ", " : "") + "[" + Json(G.Columns(c)->FieldName()) + ", " +
               Json(FieldTypeName(G.Columns(c)->DataType())) + "]";
    out += "], \"rows\": [";
    for (int r = 0; r < G.RowCount(); ++r) {
        out += r ? ",\n" : "\n";
        out += "[";
        for (int c = 0; c < G.ColCount(); ++c) {
            const std::string& v = G.Cells(r, c)->Value();
            out += std::string(c ? ", " : "") + (v.empty() ? "null" : Json(v));
        }
        out += "]";
    }
    return out + "]}";
}

bool WriteMatrixGrid(TVXHTMLGrid& G, const std::string& Dir, const std::string& Name, std::string& Json) {
    Json += (Json.empty() ? "" : ",\n") + ::Json(Name) + ": " + GridJson(G);
    bool ok = true;
    for (TExportType kind : {Excel, Xlsx, Csv, Access, dBase, Paradox}) ok = Export(G, Dir + "/" + Name, kind) && ok;
    return ok;
}

bool WriteMatrix(const std::string& Dir) {
    std::string json;
    bool ok = true;
    const std::vector<MatrixCol> cols(std::begin(kMatrixColumns), std::end(kMatrixColumns));
    {
        TVXHTMLGrid g;
        SetColumns(g, cols);
        const std::vector<MatrixRow> rows = MatrixRows();
        g.SetRowCount(static_cast<int>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < cols.size(); ++c) g.Cells(r, c)->SetValue(rows[r].Texts[c]);
            if (!rows[r].Y) continue;
            const TDateTime day = EncodeDate(rows[r].Y, rows[r].M, rows[r].D);
            const TDateTime stamp = day < 0 ? day - EncodeTime(rows[r].H, rows[r].N, rows[r].S, 0)
                                            : day + EncodeTime(rows[r].H, rows[r].N, rows[r].S, 0);
            g.Cells(r, 7)->SetDateValue(day);
            g.Cells(r, 7)->SetValue(FormatDateTime(g.DateFormat(), day));
            g.Cells(r, 8)->SetDateValue(stamp);
            g.Cells(r, 8)->SetValue(FormatDateTime(g.DateTimeFormat(), stamp));
        }
        ok = WriteMatrixGrid(g, Dir, "main", json) && ok;
        // The downloads of the tables that need their memo files.
        g.SetHeader("main");
        for (TExportType kind : {dBase, Paradox}) {
            std::stringstream zip;
            ok = g.SaveDownload(kind, zip) && ok;
            std::ofstream(Dir + "/main" + ExportExtension(kind) + ".zip", std::ios::binary) << zip.str();
        }
    }
    {
        TVXHTMLGrid g;
        SetColumns(g, cols);
        g.SetRowCount(0);
        ok = WriteMatrixGrid(g, Dir, "empty", json) && ok;
    }
    {
        TVXHTMLGrid g;
        std::vector<std::string> names;
        std::vector<MatrixCol> wide;
        for (int c = 0; c < 200; ++c) names.push_back("C" + std::to_string(c));
        for (int c = 0; c < 200; ++c) wide.push_back({names[c].c_str(), c % 2 ? ftString : ftInteger, c % 2 ? 10 : 0});
        SetColumns(g, wide);
        g.SetRowCount(2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 200; ++c)
                g.Cells(r, c)->SetValue(c % 2 ? "r" + std::to_string(r) + "c" + std::to_string(c)
                                              : std::to_string(r * 1000 + c));
        ok = WriteMatrixGrid(g, Dir, "wide", json) && ok;
    }
    {
        TVXHTMLGrid g;
        SetColumns(g, {{"N", ftInteger, 0}, {"T", ftString, 20}, {"X", ftFloat, 0}});
        g.SetRowCount(70000);
        for (int r = 0; r < 70000; ++r) {
            g.Cells(r, 0)->SetValue(std::to_string(r));
            g.Cells(r, 1)->SetValue("row " + std::to_string(r));
            g.Cells(r, 2)->SetValue(std::to_string(r) + ".25");
        }
        // The rows are listed by their pattern, not one by one.
        std::string rows;
        ok = WriteMatrixGrid(g, Dir, "big", rows) && ok;
        json +=
            ",\n\"big\": {\"columns\": [[\"N\", \"ftInteger\"], [\"T\", \"ftString\"], [\"X\", \"ftFloat\"]], "
            "\"pattern\": 70000}";
    }
    std::ofstream(Dir + "/fixture.json", std::ios::binary) << "{" << json << "}\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_fixture DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    TVXHTMLGrid grid;
    Fill(grid);
    bool ok = Export(grid, dir + "/grid", Excel) && Export(grid, dir + "/grid", dBase);

    // 70,000 rows: more than one sheet holds, and a workbook of more than 7 MB, whose container
    // needs more FAT sectors than its header can list.
    TVXHTMLGrid big;
    big.SetColCount(3);
    big.Columns(0)->SetFieldName("N");
    big.Columns(0)->SetDataType(ftInteger);
    big.Columns(1)->SetFieldName("T");
    big.Columns(2)->SetFieldName("Pad");
    big.SetRowCount(70000);
    for (int r = 0; r < 70000; ++r) {
        big.Cells(r, 0)->SetValue(std::to_string(r));
        big.Cells(r, 1)->SetValue("row " + std::to_string(r));
        big.Cells(r, 2)->SetValue(std::string(100, 'p'));
    }
    ok = ok && Export(big, dir + "/big", Excel);
    const std::string matrix = dir + "/matrix";
    std::filesystem::create_directories(matrix);
    ok = WriteMatrix(matrix) && ok;
    return ok ? 0 : 1;
}
