// The posted-field protocol at 8,000 and 64,000 repeated fields: a form-encoded body decoded into
// entries, parsed by the grid's parameter parser and read by the edit cells' reader, as a host
// does with a POST. For each kind of repeated field it prints the thread's CPU time at both sizes
// (the best of several runs, so that a machine busy with other work counts as little as it can)
// and their ratio; eight times the fields may cost at most ten times as much. The times include
// the caches' share: the data of 64,000 fields no longer fits where that of 8,000 did, which alone
// made each field up to a third dearer on a busy machine (ratios of 8 to 11 in one run). The
// instruction counts that scripts/bench-posted-fields.sh takes of it, and checks, do not depend on
// that (8.0 for every kind).
//   bench_posted_fields [RUNS]
//   bench_posted_fields --one KIND FIELDS   (one request, for an instruction count)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/request/FormDecode.h"
#include "vxgrid/request/PostedCells.h"

namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Kind {
    const char* Name;
    std::string Head;                       // the fields before the repeated ones
    std::function<std::string(int)> Field;  // the i-th repeated field, form-encoded
};

// One request through the protocol; the grid has four columns and edit controls. Kept out of
// line, so that an instruction count can be limited to it (scripts/bench-posted-fields.sh).
__attribute__((noinline)) void Protocol(const std::string& Body) {
    vx::TVXCSS css;
    css.SetGUID("0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D");
    vx::TVXHTMLGrid grid;
    grid.SetName("Grid1");
    grid.SetCSS(&css);
    grid.SetColCount(4);
    grid.SetEditMode(true);
    const std::vector<std::string> entries = vx::DecodeFormEntries(Body);
    vx::TStringList posted;
    for (const std::string& e : entries) posted.Add(e);
    grid.ProcessParametersData(vx::EntriesToLines(entries));
    if (vx::PostedCells(&posted).size() > entries.size()) std::abort();
}

double Best(const std::string& Body, int Runs) {
    double best = 1e30;
    for (int r = 0; r < Runs; ++r) {
        const double t0 = ThreadSeconds();
        Protocol(Body);
        best = std::min(best, ThreadSeconds() - t0);
    }
    return best;
}

std::string Body(const Kind& K, int Fields) {
    std::string body = K.Head;
    for (int i = 0; i < Fields; ++i) body += "&" + K.Field(i);
    return body;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Kind> kinds = {
        {"GSel", "GName=Grid1&GCHECKON.x=0&GCHECKON.y=0", [](int i) { return "GSel=" + std::to_string(i % 4); }},
        {"GRecNo", "GName=Grid1", [](int i) { return "GRecNo" + std::to_string(i) + ".x=0"; }},
        {"GSort", "GName=Grid1", [](int i) { return "GSortASC_" + std::to_string(i % 4) + ".x=0"; }},
        {"GCELL_", "GName=Grid1", [](int i) { return "GCELL_" + std::to_string(i) + "_1=x"; }},
    };
    // --one KIND FIELDS: one request, nothing printed (for an instruction count of Protocol).
    if (argc == 4 && std::string(argv[1]) == "--one") {
        for (const Kind& k : kinds)
            if (k.Name == std::string(argv[2])) Protocol(Body(k, std::atoi(argv[3])));
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("%-8s %12s %12s %8s\n", "fields", "8,000 (ms)", "64,000 (ms)", "ratio");
    for (const Kind& k : kinds) {
        double seconds[2];
        const int sizes[2] = {8000, 64000};
        for (int s = 0; s < 2; ++s) seconds[s] = Best(Body(k, sizes[s]), runs);
        const double ratio = seconds[1] / seconds[0];
        std::printf("%-8s %12.2f %12.2f %8.1f%s\n", k.Name, seconds[0] * 1e3, seconds[1] * 1e3, ratio,
                    ratio <= 10 ? "" : "  more than 10 times");
    }
    return 0;
}
