// Saving and loading the configuration file of an N x N grid whose every cell has a colour of its
// own, so that each cell is a section: the time per cell should not grow with the grid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "vxgrid/VXHTMLGrid.h"

namespace {

std::string ConfigPath() {
    return std::string(VX_BENCH_DATA_DIR) + "/bench_config.ini";
}

void MakeGrid(vx::TVXHTMLGrid& G, int N) {
    G.SetColCount(N);
    G.SetRowCount(N);
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) G.Cells(r, c)->SetColor(static_cast<vx::TColor>(r * N + c));
}

void BM_SaveConfig(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    vx::TVXHTMLGrid grid;
    MakeGrid(grid, n);
    for (auto _ : State) {
        std::remove(ConfigPath().c_str());
        grid.SaveConfig(ConfigPath());
    }
    State.SetComplexityN(static_cast<int64_t>(n) * n);
}

void BM_LoadConfig(benchmark::State& State) {
    const int n = static_cast<int>(State.range(0));
    {
        vx::TVXHTMLGrid grid;
        MakeGrid(grid, n);
        std::remove(ConfigPath().c_str());
        grid.SaveConfig(ConfigPath());
    }
    for (auto _ : State) {
        vx::TVXHTMLGrid grid;
        grid.LoadConfig(ConfigPath());
    }
    State.SetComplexityN(static_cast<int64_t>(n) * n);
}

}  // namespace

BENCHMARK(BM_SaveConfig)->RangeMultiplier(2)->Range(8, 64)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadConfig)->RangeMultiplier(2)->Range(8, 64)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
