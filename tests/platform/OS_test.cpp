// The module file name: the full path of the file that holds a piece of code.
#include "vxgrid/platform/OS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vx {
namespace {

void CodeInTheTestProgram() {}

// Changes the working directory for one test and changes it back afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& Dir) : FOld(std::filesystem::current_path()) {
        std::filesystem::current_path(Dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(FOld); }

private:
    std::filesystem::path FOld;
};

TEST(OSTest, ModuleFileNameIsTheFullPathWhateverTheWorkingDirectory) {
    namespace fs = std::filesystem;
    const fs::path program = fs::canonical("/proc/self/exe");
    // A program started by a relative name (./vxgrid_tests) used to report that name, which
    // points elsewhere once the working directory has changed.
    WorkingDirectory root("/");
    EXPECT_EQ(ModuleFileNameAt(reinterpret_cast<const void*>(&CodeInTheTestProgram)), program.string());

    const std::string library = LibraryFileName();
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(library[0], '/');
    EXPECT_TRUE(fs::is_regular_file(library)) << library;
    EXPECT_EQ(library, ModuleFileNameAt(reinterpret_cast<const void*>(&LibraryFileName)));

    int onTheStack = 0;
    EXPECT_EQ(ModuleFileNameAt(&onTheStack), "");
}

}  // namespace
}  // namespace vx
