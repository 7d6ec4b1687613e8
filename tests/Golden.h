// Golden files: expected markup kept next to the tests that produce it, compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vx::test {

// Compares Actual with the file at Path (relative to tests/). Goldens change only through
// scripts/update-goldens.sh, which sets VX_UPDATE_GOLDENS=1: then a differing or missing file is
// rewritten and the test still fails, so a run with the variable left set can never pass by
// rewriting its own expectations; the script shows the diff for review.
inline void ExpectGoldenFile(const std::string& Path, const std::string& Actual) {
    const std::string path = std::string(VX_TEST_SOURCE_DIR) + "/" + Path;
    std::string want;
    bool found = false;
    if (std::ifstream in(path, std::ios::binary); in) {
        std::stringstream buf;
        buf << in.rdbuf();
        want = buf.str();
        found = true;
    }
    if (found && want == Actual) return;

    const char* update = std::getenv("VX_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Actual;
        ADD_FAILURE() << (out.good() ? "rewrote golden " : "cannot write golden ") << Path;
        return;
    }
    ASSERT_TRUE(found) << "missing golden " << Path << " (create it with scripts/update-goldens.sh)";
    // Point at the first differing line rather than dumping two whole pages.
    std::size_t pos = 0;
    while (pos < want.size() && pos < Actual.size() && want[pos] == Actual[pos]) ++pos;
    const std::size_t lineStart = want.rfind('\n', pos == 0 ? 0 : pos - 1);
    const std::size_t from = lineStart == std::string::npos || pos == 0 ? 0 : lineStart + 1;
    ADD_FAILURE() << Path << " differs at byte " << pos << "\n  want: " << want.substr(from, pos - from + 60)
                  << "\n  got:  " << Actual.substr(from, pos - from + 60);
}

}  // namespace vx::test
