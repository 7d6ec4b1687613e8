// Paradox export benchmark: builds a table of ROWS rows and 10 typed columns, writes the same data
// as CSV (for LibreOffice to convert in scripts/bench-paradox.sh), then times the Paradox writer
// writing it to DIR/bench.db and reports the process's peak memory.
//
//   bench_paradox DIR [ROWS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "vxgrid/formats/ParadoxWriter.h"

namespace {

using namespace vx::fmt;

// The value is the process's high-water mark, in KiB on Linux: it never falls when memory is
// freed, so the difference between two readings shows only growth beyond the earlier peak.
long PeakKiB() {
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_maxrss;
}

double MsSince(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
}

const char* Cities[] = {"Berlin", "München", "Zürich", "Lyon", "Kraków", "Oslo", "Porto"};

// Fills the table and the CSV in one pass, so both hold the same rows in the same order. Each
// value is computed from the row number alone, which makes runs with equal Rows comparable.
Table MakeTable(int Rows, std::ofstream& Csv) {
    Table T;
    // The order here must match the CSV header, the values in Row and the arguments of the
    // snprintf below.
    T.Columns = {
        {"Id", ColumnType::Integer},
        {"Name", ColumnType::VarText, 30},
        {"City", ColumnType::VarText, 20},
        {"Qty", ColumnType::SmallInt},
        {"Price", ColumnType::Double},
        {"Amount", ColumnType::Currency},
        {"Ordered", ColumnType::Date, 0, DateKind::Date},
        {"Stamp", ColumnType::Date, 0, DateKind::DateTime},
        {"Paid", ColumnType::Boolean},
        {"Note", ColumnType::VarText, 60},
    };
    Csv << "Id,Name,City,Qty,Price,Amount,Ordered,Stamp,Paid,Note\n";
    T.Rows.reserve(Rows);
    char Line[512];
    for (int I = 0; I < Rows; ++I) {
        std::string Name = "Customer " + std::to_string(I * 7919 % 100003);
        const char* City = Cities[I % 7];
        std::int64_t Qty = I % 500;
        double Price = (I % 10000) / 100.0;
        // For I = 1234: Qty 234, Price 12.34, Amount 2887.56.
        double Amount = Qty * Price;
        double Day = 40000 + I % 3650;
        // The fraction is the time of day: I = 43200 gives .5, which is noon.
        double Stamp = Day + (I % 86400) / 86400.0;
        bool Paid = I % 3 != 0;
        std::string Note = I % 4 ? "Delivery #" + std::to_string(I) + " – ok" : std::string();
        std::vector<Value> Row = {std::int64_t{I},      Name, std::string(City), Qty, Price, Amount, DateValue{Day, ""},
                                  DateValue{Stamp, ""}, Paid};
        // Every fourth row, starting with row 0, has no note: an empty Value in the table, an
        // empty quoted field in the CSV.
        Row.push_back(Note.empty() ? Value{} : Value{Note});
        T.Rows.push_back(std::move(Row));
        // The day numbers count from 1899-12-30; CSV gets them as ISO dates.
        int Days = static_cast<int>(Day) - 25569;  // days since 1970-01-01
        // Uses the same second of the day as Stamp, so both outputs agree: I = 0 gives day 14431,
        // 2009-07-06 00:00:00. Converting with gmtime_r keeps the local time zone from shifting
        // it.
        std::time_t Secs = static_cast<std::time_t>(Days) * 86400 + (I % 86400);
        std::tm Tm{};
        gmtime_r(&Secs, &Tm);
        char DateText[16], StampText[24];
        std::strftime(DateText, sizeof DateText, "%Y-%m-%d", &Tm);
        std::strftime(StampText, sizeof StampText, "%Y-%m-%d %H:%M:%S", &Tm);
        std::snprintf(Line, sizeof Line, "%d,\"%s\",\"%s\",%lld,%.2f,%.4f,%s,%s,%s,\"%s\"\n", I, Name.c_str(), City,
                      static_cast<long long>(Qty), Price, Amount, DateText, StampText, Paid ? "TRUE" : "FALSE",
                      Note.c_str());
        Csv << Line;
    }
    return T;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_paradox DIR [ROWS]\n");
        return 1;
    }
    std::string Dir = argv[1];
    int Rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    auto T0 = std::chrono::steady_clock::now();
    std::ofstream Csv(Dir + "/bench.csv", std::ios::binary);
    Table T = MakeTable(Rows, Csv);
    Csv.close();
    // Covers writing the CSV as well as filling the table.
    double BuildMs = MsSince(T0);
    // Must be read before the writer runs, as the baseline for the growth printed at the end.
    long BeforeKiB = PeakKiB();

    T0 = std::chrono::steady_clock::now();
    std::ofstream Db(Dir + "/bench.db", std::ios::binary);
    MakeParadoxWriter()->Write(T, Db);
    // Closing inside the timed span counts the flush of the stream's buffer, and the size read
    // below needs it done.
    Db.close();
    double WriteMs = MsSince(T0);
    // Opened at its end, so tellg gives the file's length.
    std::ifstream Size(Dir + "/bench.db", std::ios::binary | std::ios::ate);

    std::printf("rows %d, columns %zu\n", Rows, T.Columns.size());
    std::printf("table built in %.0f ms; peak memory before writing %ld KiB\n", BuildMs, BeforeKiB);
    std::printf("paradox write %.0f ms, file %lld bytes, peak memory %ld KiB (%ld KiB more than the table)\n", WriteMs,
                static_cast<long long>(Size.tellg()), PeakKiB(), PeakKiB() - BeforeKiB);
    return 0;
}
