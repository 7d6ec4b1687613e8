// The export of 100,000 rows x 10 columns, one kind per run, for scripts/bench-export.sh:
//   bench_export KIND ROWS FILE   KIND xls, dbf, mdb or db: writes FILE.KIND and prints the seconds taken
//                                 by the export alone (the grid is filled before the clock starts)
//   bench_export csv ROWS FILE    writes the same data as CSV, the input LibreOffice converts
// The process's peak memory is measured from outside.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/DateTime.h"

using namespace vx;

namespace {

struct Col {
    const char* Name;
    TFieldType Type;
};
const Col kCols[] = {{"Id", ftInteger},  {"Name", ftString},    {"Price", ftFloat},  {"Cost", ftCurrency},
                     {"Day", ftDate},    {"Stamp", ftDateTime}, {"Flag", ftBoolean}, {"Qty", ftSmallint},
                     {"City", ftString}, {"Big", ftLargeint}};

std::string Cell(int R, int C) {
    switch (C) {
        case 0:
            return std::to_string(R);
        case 1:
            return "Customer " + std::to_string(R) + " \xC3\xA9";
        case 2:
            return std::to_string(R % 1000) + ".25";
        case 3:
            return std::to_string(R % 5000) + ".99";
        case 4:
            return "2024-01-" + std::to_string(10 + R % 20);
        case 5:
            return "2024-01-" + std::to_string(10 + R % 20) + " 12:30:00";
        case 6:
            return R % 2 ? "True" : "False";
        case 7:
            return std::to_string(R % 30000);
        case 8:
            return R % 3 ? "Berlin" : "Paris";
        default:
            return std::to_string(1000000000000LL + R);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_export xls|dbf|mdb|db|csv ROWS FILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    const int rows = std::stoi(argv[2]);
    const int cols = static_cast<int>(std::size(kCols));
    if (kind == "csv") {
        std::ofstream out(argv[3], std::ios::binary);
        for (int c = 0; c < cols; ++c) out << (c ? "," : "") << kCols[c].Name;
        out << "\n";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) out << (c ? "," : "") << Cell(r, c);
            out << "\n";
        }
        return out ? 0 : 1;
    }
    TVXHTMLGrid grid;
    grid.SetColCount(cols);
    for (int c = 0; c < cols; ++c) {
        grid.Columns(c)->SetFieldName(kCols[c].Name);
        grid.Columns(c)->SetDataType(kCols[c].Type);
        grid.Columns(c)->SetDataSize(40);
    }
    grid.SetRowCount(rows);
    grid.SetDateFormat("yyyy-mm-dd");
    grid.SetDateTimeFormat("yyyy-mm-dd hh:nn:ss");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) grid.Cells(r, c)->SetValue(Cell(r, c));
        grid.Cells(r, 4)->SetDateValue(EncodeDate(2024, 1, 10 + r % 20));
        grid.Cells(r, 5)->SetDateValue(EncodeDate(2024, 1, 10 + r % 20) + EncodeTime(12, 30, 0, 0));
    }
    std::string file = argv[3], second;
    const auto start = std::chrono::steady_clock::now();
    const TExportType type = kind == "xls" ? Excel : kind == "mdb" ? Access : kind == "db" ? Paradox : dBase;
    ExportToFile(file, second, grid, type);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
    return 0;
}
