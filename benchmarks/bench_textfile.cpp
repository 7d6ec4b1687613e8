// Loading the first and the last page of a 1,000,000-line text file, beside `wc -l` on the same
// file; "vs_wc" is load time / wc time. Times are CPU times (the loading thread's, and wc's user
// plus system time), so a machine busy with other work does not count; the file is in the page
// cache for both.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"

extern char** environ;

namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Seconds(const timeval& T) {
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6;
}

constexpr int Records = 999999;  // plus the caption line: 1,000,000 lines
constexpr int PageRows = 40;

const std::string& DataFile() {
    static const std::string path = std::string(VX_BENCH_DATA_DIR) + "/bench_text_1m.txt";
    return path;
}

// Written once in the writer's own form (quoted fields, TAB, CR LF); a half-written file never
// takes the cache's name.
void EnsureData() {
    if (std::filesystem::exists(DataFile())) return;
    const std::string tmp = DataFile() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << "\"Id\"\t\"Name\"\t\"City\"\t\"Amount\"\r\n";
        for (int i = 0; i < Records; ++i)
            f << '"' << i << "\"\t\"Name " << i << "\"\t\"City " << i % 97 << "\"\t\"" << i % 1000 << ".5\"\r\n";
        if (!f) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, DataFile());
}

// The CPU time of one run of `wc -l FILE`, its output thrown away.
double WcOnce() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string file = DataFile();
    char arg0[] = "wc", arg1[] = "-l";
    char* argv[] = {arg0, arg1, file.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) throw std::runtime_error("cannot run wc");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wc did not finish");
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The median of several runs, measured once.
double WcSeconds() {
    static const double median = [] {
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) runs.push_back(WcOnce());
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return median;
}

void LoadPage(benchmark::State& State, int Page) {
    EnsureData();
    const double wc = WcSeconds();
    double total = 0;
    for (auto _ : State) {
        vx::TVXHTMLGrid grid;
        grid.SetRowsPerPage(PageRows);
        grid.SetPage(Page);
        const double t0 = ThreadSeconds();
        if (!grid.LoadFromFile(DataFile()) || grid.RowCount() == 0) State.SkipWithError("page not read");
        const double s = ThreadSeconds() - t0;
        State.SetIterationTime(s);
        total += s;
    }
    State.counters["wc_ms"] = benchmark::Counter(wc * 1e3);
    State.counters["vs_wc"] = benchmark::Counter(total / State.iterations() / wc);
}

void BM_TextFileFirstPage(benchmark::State& State) {
    LoadPage(State, 1);
}
void BM_TextFileLastPage(benchmark::State& State) {
    LoadPage(State, (Records + PageRows - 1) / PageRows);
}

BENCHMARK(BM_TextFileFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFileLastPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
