// Golden files of the render tests: expected markup kept next to the tests, compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vx::golden {

// tests/render/golden/<Name>.html. With VX_UPDATE_GOLDENS=1 in the environment the file is
// rewritten from Actual instead (see update_goldens.sh); review the diff before keeping it.
inline void ExpectGolden(const std::string& Name, const std::string& Actual) {
    const std::string path = std::string(VX_TEST_SOURCE_DIR) + "/render/golden/" + Name + ".html";
    const char* update = std::getenv("VX_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Actual;
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden " << path << " (run tests/render/update_goldens.sh)";
    std::stringstream buf;
    buf << in.rdbuf();
    EXPECT_EQ(buf.str(), Actual) << "golden " << Name;
}

}  // namespace vx::golden
