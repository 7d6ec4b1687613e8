// Temporary file names of the tests. CTest runs tests in parallel (ctest -j) with one TMPDIR for
// the whole suite, so a name made of the test's own name and the process id is never shared
// between two running tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vx::test {

inline std::string TempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// TMPDIR/<suite>_<test>_<pid>_<Name>; outside a test the suite and test are left out.
inline std::string TempPath(const std::string& Name) {
    std::string test;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "_" + info->name() + "_";
        for (char& ch : test)
            if (ch == '/') ch = '_';  // parameterised tests have "/" in their names
    }
    return TempDir() + "/" + test + std::to_string(getpid()) + "_" + Name;
}

}  // namespace vx::test
