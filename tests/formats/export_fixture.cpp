// Writes the export fixture: export_fixture DIR writes DIR/grid.xls, DIR/grid.dbf (with
// grid.dbt) and DIR/big.xls (70,000 rows, more than one sheet holds). readers.sh reads them back.
#include <cstdio>
#include <string>

#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/DateTime.h"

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
    return ok ? 0 : 1;
}
