// Reading a first and a deep page of a 1,000,000-row table through TTable, beside a bare sqlite3
// loop that runs the same query, and the ratio of the two for the deep page.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

namespace {

constexpr int TotalRows = 1000000;
constexpr int PageRows = 40;
constexpr int DeepRecord = 900000;

const std::string& DataFile() {
    static const std::string path = std::string(VX_BENCH_DATA_DIR) + "/bench_paging_1m.db";
    return path;
}

void Check(int rc, sqlite3* Db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(Db));
}

long long CountRows(const std::string& Path) {
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM people", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// Generates the table once; a half-written file never takes the cache's name.
void EnsureData() {
    if (CountRows(DataFile()) == TotalRows) return;
    const std::string tmp = DataFile() + ".tmp";
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    Check(sqlite3_open(tmp.c_str(), &db), db);
    Check(sqlite3_exec(
              db,
              "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), city TEXT, amount REAL, born DATE);"
              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000) "
              "INSERT INTO people (name, city, amount, born) SELECT 'Name ' || (i * 7919 % 100003), "
              "'City ' || (i % 97), (i % 10007) / 4.0, date('1950-01-01', '+' || (i % 20000) || ' days') FROM c;",
              nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
    std::rename(tmp.c_str(), DataFile().c_str());
}

vx::TTable& Table() {
    static vx::TTable* table = [] {
        auto* t = new vx::TTable();
        t->SetDatabaseName(DataFile());
        t->SetTableName("people");
        t->Open();
        return t;
    }();
    return *table;
}

// What the grid does for one page: First, MoveBy to the page, then each record's text and Next.
void ReadPage(benchmark::State& State, int Skip) {
    vx::TTable& t = Table();
    size_t bytes = 0;
    for (auto _ : State) {
        t.First();
        if (Skip) t.MoveBy(Skip);
        for (int i = 0; i < PageRows && !t.Eof(); ++i) {
            for (int f = 0; f < t.FieldCount(); ++f) bytes += t.Fields(f)->AsString().size();
            t.Next();
        }
    }
    benchmark::DoNotOptimize(bytes);
}

// The dataset's query, run directly: the same columns, order and OFFSET, each value read as text.
void BarePage(benchmark::State& State, int Skip) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(DataFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT rowid, \"id\", \"name\", \"city\", \"amount\", \"born\" FROM \"people\" "
                             "ORDER BY rowid ASC LIMIT ? OFFSET ?",
                             -1, &st, nullptr),
          db);
    size_t bytes = 0;
    for (auto _ : State) {
        sqlite3_bind_int(st, 1, PageRows);
        sqlite3_bind_int(st, 2, Skip);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 1; c < 6; ++c) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                bytes += std::string(p ? p : "", sqlite3_column_bytes(st, c)).size();
            }
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void bench_dataset_first_page(benchmark::State& S) {
    ReadPage(S, 0);
}
void bench_bare_first_page(benchmark::State& S) {
    BarePage(S, 0);
}
void bench_dataset_deep_page(benchmark::State& S) {
    ReadPage(S, DeepRecord);
}
void bench_bare_deep_page(benchmark::State& S) {
    BarePage(S, DeepRecord);
}

BENCHMARK(bench_dataset_first_page)->Unit(benchmark::kMicrosecond);
BENCHMARK(bench_bare_first_page)->Unit(benchmark::kMicrosecond);
BENCHMARK(bench_dataset_deep_page)->Unit(benchmark::kMicrosecond);
BENCHMARK(bench_bare_deep_page)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each benchmark's real and CPU time for the ratios (CPU time
// is the steadier figure on a loaded machine).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs)
            if (r.run_type == Run::RT_Iteration)
                Times[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    std::map<std::string, std::pair<double, double>> Times;
};

}  // namespace

int main(int argc, char** argv) {
    EnsureData();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* bare) {
        auto a = reporter.Times.find(ours), b = reporter.Times.find(bare);
        if (a != reporter.Times.end() && b != reporter.Times.end() && b->second.first > 0 && b->second.second > 0)
            std::printf("%s / %s = %.3f real, %.3f CPU\n", ours, bare, a->second.first / b->second.first,
                        a->second.second / b->second.second);
    };
    ratio("bench_dataset_first_page", "bench_bare_first_page");
    ratio("bench_dataset_deep_page", "bench_bare_deep_page");
    std::printf("target: deep page ratio <= 1.5\n");
    benchmark::Shutdown();
    return 0;
}
