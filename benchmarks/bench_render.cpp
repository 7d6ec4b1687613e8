// Rendering cost per cell for small and large pages, against the cost of merely appending the same
// output bytes to a string.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"

namespace {

using namespace vx;

// A page of Rows x Cols cells (the row-number column included), filled in code, with a style sheet.
struct Page {
    TVXCSS css;
    TVXHTMLGrid grid;

    Page(int Rows, int Cols) {
        css.SetModuleType(WebModule);  // no request: the page renders exactly the same every time
        css.SetGUID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        grid.SetName("Grid1");
        grid.SetShowRowNumber(false);
        grid.SetColCount(Cols - 1);
        grid.SetRowCount(0);
        grid.SetShowRowNumber(true);
        for (int c = 1; c < Cols; ++c) {
            grid.Columns(c)->SetCaption("Column " + std::to_string(c));
            grid.Columns(c)->SetFieldIndex(c - 1);
        }
        for (int r = 0; r < Rows; ++r) {
            grid.InternalAddRow();
            grid.Rows(r)->SetRecNo(r);
            for (int c = 1; c < Cols; ++c)
                grid.Cells(r, c)->SetValue("Value " + std::to_string(r) + "/" + std::to_string(c));
        }
        grid.SetRowsPerPage(Rows);
        grid.SetTotalRowCount(Rows);
        grid.SetCSS(&css);
    }
};

void BM_Render(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0));
    const int cols = static_cast<int>(State.range(1));
    Page page(rows, cols);
    for (auto _ : State) {
        const TStringList* html = page.grid.HTML();
        benchmark::DoNotOptimize(html);
    }
    State.counters["cells"] = rows * cols;
    State.counters["bytes"] = static_cast<double>(page.grid.HTMLList()->Text().size());
}

// The floor: the same lines appended to one string with their line ends.
void BM_Append(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0));
    const int cols = static_cast<int>(State.range(1));
    Page page(rows, cols);
    const std::vector<std::string> lines = page.grid.HTML()->Lines();
    for (auto _ : State) {
        std::string out;
        for (const std::string& line : lines) {
            out += line;
            out += "\r\n";
        }
        benchmark::DoNotOptimize(out.data());
    }
    State.counters["cells"] = rows * cols;
}

BENCHMARK(BM_Render)->Args({40, 10})->Args({500, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append)->Args({40, 10})->Args({500, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// Prints the usual table, then time per cell, the ratio to appending, and how the time per cell
// at the largest page compares with the smallest.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& run : Runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.find('/');
            const std::string kind = name.substr(0, slash);
            const std::string size = name.substr(slash + 1);
            const double cells = run.counters.at("cells");
            // CPU time: the machine may be shared, and rendering is single-threaded work.
            const double nsPerIter = run.GetAdjustedCPUTime() * ToNs(run.time_unit);
            FTimes[size][kind] = nsPerIter / cells;
            if (std::find(FOrder.begin(), FOrder.end(), size) == FOrder.end()) FOrder.push_back(size);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %14s %14s %10s\n", "rows/cols", "render ns/cell", "append ns/cell", "ratio");
        for (const std::string& size : FOrder) {
            const auto& t = FTimes[size];
            const double render = t.count("BM_Render") ? t.at("BM_Render") : 0;
            const double append = t.count("BM_Append") ? t.at("BM_Append") : 0;
            std::printf("%-12s %14.1f %14.2f %10.1f\n", size.c_str(), render, append,
                        append > 0 ? render / append : 0.0);
        }
        if (FTimes.count("40/10") && FTimes.count("2000/20")) {
            const double small = FTimes["40/10"]["BM_Render"];
            const double large = FTimes["2000/20"]["BM_Render"];
            std::printf("time per cell at 2000x20 / at 40x10: %.2f (goal: at most 1.5)\n", large / small);
        }
    }

private:
    static double ToNs(benchmark::TimeUnit Unit) {
        switch (Unit) {
            case benchmark::kNanosecond:
                return 1;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            default:
                return 1e9;
        }
    }
    std::map<std::string, std::map<std::string, double>> FTimes;
    std::vector<std::string> FOrder;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
