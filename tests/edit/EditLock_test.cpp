// The edit lock's marker files: written by Done, tested by CanUpdate, removed by CleanupEdits.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/edit/EditFixture.h"
#include "vxgrid/platform/TempFile.h"

namespace vx {
namespace {

using test::EditRequest;
using test::TempFolder;

constexpr char kGuidA[] = "11111111-2222-3333-4444-555555555555";
constexpr char kGuidB[] = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

std::string ModuleName(const TVXCSS& Css) {
    const std::string& m = Css.ModuleFileName();
    return m.substr(m.rfind('/') + 1);
}

// One marker per page identifier, shared by every grid of the module whatever it shows; an
// addition or deletion anywhere removes them all.
TEST(EditLockTest, MarkerLife) {
    TempFolder dir("markers");
    test::TempDatabase db;
    db.MakeNumbers(3);
    db.Exec("CREATE TABLE other (x TEXT)");
    auto numbers = db.Open("numbers");
    auto other = db.Open("other");
    EditRequest a(dir.Path), b(dir.Path);
    a.Bind(numbers.get());
    b.Bind(other.get());
    a.Grid.SetGUID(kGuidA);
    b.Grid.SetGUID(kGuidB);

    EXPECT_FALSE(a.Grid.CanUpdate());
    EXPECT_TRUE(a.Grid.Done());
    const std::string marker = dir.Path + "/" + ModuleName(a.Css) + "." + kGuidA + ".upd";
    EXPECT_EQ(test::ReadFile(marker), std::string(kGuidA) + "\r\n");
    EXPECT_TRUE(a.Grid.CanUpdate());
    EXPECT_FALSE(b.Grid.CanUpdate());  // another page's identifier
    EXPECT_TRUE(b.Grid.Done());
    EXPECT_TRUE(b.Grid.CanUpdate());

    b.Css.SetErrorText("");
    EXPECT_FALSE(b.Grid.CleanupEdits());  // false even when it removed markers
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(a.Grid.CanUpdate());
    EXPECT_EQ(a.Css.ErrorText(),
              " Cannot update the table!\\n Another user has modifyed the table!\\n Please try again.");

    // A detail grid reports nothing.
    EditRequest detail(dir.Path);
    detail.Bind(other.get());
    detail.Grid.SetGUID(kGuidB);
    detail.Grid.SetMasterGrid(&a.Grid);
    EXPECT_FALSE(detail.Grid.CanUpdate());
    EXPECT_EQ(detail.Css.ErrorText(), "");
    detail.Grid.SetMasterGrid(nullptr);
}

// Without a TVXCSS or without a column in edit mode no file is touched.
TEST(EditLockTest, PreconditionsTouchNoFile) {
    TempFolder dir("markers");
    test::TempDatabase db;
    db.MakeNumbers(2);
    auto table = db.Open("numbers");
    EditRequest noEdit(dir.Path);
    noEdit.Grid.SetDataset(table.get());
    noEdit.Grid.SetGUID(kGuidA);
    EXPECT_FALSE(noEdit.Grid.Done());
    EXPECT_FALSE(noEdit.Grid.CanUpdate());

    TVXHTMLGrid bare;
    bare.SetDataset(table.get());
    bare.SetEditMode(true);
    bare.SetGUID(kGuidA);
    EXPECT_FALSE(bare.Done());
    EXPECT_FALSE(bare.CanUpdate());
    EXPECT_FALSE(bare.CleanupEdits());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

// Without a marker directory of its own the grid uses the system's temporary directory.
TEST(EditLockTest, DefaultDirectoryIsTheTemporaryDirectory) {
    test::TempDatabase db;
    db.MakeNumbers(1);
    auto table = db.Open("numbers");
    EditRequest r("");
    r.Bind(table.get());
    r.Grid.SetGUID(kGuidA);
    ASSERT_TRUE(r.Grid.Done());
    const std::string marker = TempDirectory() + ModuleName(r.Css) + "." + kGuidA + ".upd";
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(r.Grid.CanUpdate());
    std::filesystem::remove(marker);
}

TEST(EditLockTest, OwnTempFileNameIsANewEmptyFile) {
    TVXHTMLGrid g;
    const std::string a = g.GetOwnTempFileName(), b = g.GetOwnTempFileName();
    EXPECT_NE(a, b);
    for (const std::string& f : {a, b}) {
        EXPECT_EQ(f.rfind(TempDirectory(), 0), 0u) << f;
        EXPECT_TRUE(std::filesystem::is_regular_file(f));
        EXPECT_EQ(std::filesystem::file_size(f), 0u);
        std::filesystem::remove(f);
    }
}

}  // namespace
}  // namespace vx
