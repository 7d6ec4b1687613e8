// The grid's in-matrix sort of 500 and 5,000 rows by a number and by a text column, beside a
// plain std::stable_sort of the same keys with the same comparison; "ratio" is grid / plain.
// Both are timed by the thread's CPU clock, so a machine busy with other work does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/SysUtils.h"

namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A grid of Rows rows and three columns; column 0 numeric, column 1 text.
void MakeGrid(vx::TVXHTMLGrid& G, int Rows) {
    G.SetShowRowNumber(false);
    G.SetColCount(3);
    G.SetRowCount(Rows);
    G.Columns(0)->SetDataType(vx::ftFloat);
    G.Columns(1)->SetDataType(vx::ftString);
}

// Random words with ties, letters of both cases and accents.
std::vector<std::string> Words(int N, std::mt19937& Rng) {
    const std::vector<std::string> letters = {"a", "b", "c", "d", "e", "A", "B", "C", "D", "E", "é", "É", "ж", "Ж"};
    std::vector<std::string> pool(N / 4 + 1);
    for (auto& w : pool) {
        const int len = 3 + static_cast<int>(Rng() % 6);
        for (int i = 0; i < len; ++i) w += letters[Rng() % letters.size()];
    }
    std::vector<std::string> out(N);
    for (auto& w : out) w = pool[Rng() % pool.size()];
    return out;
}

void BM_Sort(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    const bool text = State.range(1) != 0;
    vx::TVXHTMLGrid grid;
    MakeGrid(grid, n);
    std::mt19937 rng(42);
    double gridTime = 0, plainTime = 0;
    for (auto _ : State) {
        // Fresh random keys for both sorts (not timed).
        std::vector<double> numbers(n);
        for (auto& v : numbers) v = static_cast<double>(rng() % (n / 2 + 1));
        const std::vector<std::string> words = text ? Words(n, rng) : std::vector<std::string>();
        for (int r = 0; r < n; ++r) {
            if (text)
                grid.Cells(r, 1)->SetValue(words[r]);
            else
                grid.Cells(r, 0)->SetNumericValue(numbers[r]);
        }

        double t0 = ThreadSeconds();
        grid.SortAscending(text ? 1 : 0);
        const double g = ThreadSeconds() - t0;

        if (text) {
            std::vector<std::string> keys = words;
            t0 = ThreadSeconds();
            std::stable_sort(keys.begin(), keys.end(),
                             [](const std::string& A, const std::string& B) { return vx::AnsiCompareStr(A, B) < 0; });
            benchmark::DoNotOptimize(keys.data());
        } else {
            std::vector<double> keys = numbers;
            t0 = ThreadSeconds();
            std::stable_sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        }
        const double p = ThreadSeconds() - t0;
        State.SetIterationTime(g);
        gridTime += g;
        plainTime += p;
    }
    State.counters["plain_us"] = benchmark::Counter(plainTime * 1e6 / State.iterations());
    State.counters["ratio"] = benchmark::Counter(plainTime > 0 ? gridTime / plainTime : 0);
}

BENCHMARK(BM_Sort)
    ->ArgNames({"rows", "text"})
    ->Args({500, 0})
    ->Args({5000, 0})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
