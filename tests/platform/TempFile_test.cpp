// The temporary directory and exclusive creation of unique temporary files.
#include "vxgrid/platform/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vx {
namespace {

// Sets or clears TMPDIR for one test and restores the old value afterwards.
class TmpDirOverride {
public:
    // TMPDIR is copied into a string before setenv runs, because the pointer from getenv may go
    // stale once the environment changes. A null Value unsets the variable, while "" leaves it set
    // but empty, which is a separate case below.
    explicit TmpDirOverride(const char* Value) {
        if (const char* old = std::getenv("TMPDIR")) FOld = old;
        if (Value)
            ::setenv("TMPDIR", Value, 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpDirOverride() {
        if (FOld)
            ::setenv("TMPDIR", FOld->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    // Stays empty when TMPDIR was not set, so the destructor unsets it again instead of leaving an
    // empty string behind.
    std::optional<std::string> FOld;
};

TEST(TempFileTest, TempDirectoryIsTmpdirElseTmp) {
    struct Case {
        const char* Env;
        const char* Dir;
    } cases[] = {{nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/x", "/var/x/"}, {"/var/x/", "/var/x/"}};
    for (const auto& c : cases) {
        // Destroyed at the end of each pass, so the old TMPDIR is back before the next case saves
        // it.
        TmpDirOverride env(c.Env);
        EXPECT_EQ(TempDirectory(), c.Dir) << (c.Env ? c.Env : "(unset)");
    }
}

TEST(TempFileTest, CreateTempFileMakesNewEmptyFilesWithDistinctNames) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TempDirectory()) / "vx_tempfile_test";
    // Clears what an aborted earlier run may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);

    const std::string a = CreateTempFile(dir.string(), "vx");
    // The trailing slash must not change the parent path checked below.
    const std::string b = CreateTempFile(dir.string() + "/", "vx");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const auto& name : {a, b}) {
        EXPECT_EQ(fs::path(name).parent_path(), dir) << name;
        EXPECT_EQ(fs::path(name).filename().string().substr(0, 2), "vx") << name;
        EXPECT_EQ(fs::path(name).extension(), ".tmp") << name;
        EXPECT_TRUE(fs::is_regular_file(name)) << name;
        EXPECT_EQ(fs::file_size(name), 0u) << name;
    }

    // Failure is reported as an empty name, here for a directory that does not exist.
    EXPECT_EQ(CreateTempFile((dir / "missing").string(), "vx"), "");
    EXPECT_EQ(CreateTempFile("", "vx"), "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vx
