// The edit lock: its marker files (written by Done, tested by CanUpdate, removed by CleanupEdits)
// and its generations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <regex>

#include "tests/edit/EditFixture.h"
#include "vxgrid/platform/EditGenerationStore.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/PrivateFiles.h"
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

// Without a marker directory of its own the grid uses the program's private directory under the
// temporary directory, and refuses one that is a link or that others may enter.
TEST(EditLockTest, DefaultDirectoryIsPrivateUnderTheTemporaryDirectory) {
    TempFolder tmp("private-tmp");
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    ::setenv("TMPDIR", tmp.Path.c_str(), 1);
    struct Restore {
        std::string value;
        bool had;
        ~Restore() { had ? ::setenv("TMPDIR", value.c_str(), 1) : ::unsetenv("TMPDIR"); }
    } restore{savedTmp, saved != nullptr};

    test::TempDatabase db;
    db.MakeNumbers(1);
    auto table = db.Open("numbers");
    EditRequest r("");
    r.Bind(table.get());
    r.Grid.SetGUID(kGuidA);
    ASSERT_TRUE(r.Grid.Done());
    const std::string own = OwnTempDirectory();
    EXPECT_EQ(own.rfind(TempDirectory(), 0), 0u) << own;
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(own + ModuleName(r.Css) + "." + kGuidA + ".upd"));
    EXPECT_TRUE(r.Grid.CanUpdate());

    const std::string elsewhere = tmp.Path + "/elsewhere";
    const struct {
        const char* what;
        std::function<void()> make;
    } unsafe[] = {
        {"a link to another private directory",
         [&] {
             std::filesystem::create_directory(elsewhere);
             std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, own.substr(0, own.size() - 1));
         }},
        {"a directory others may enter",
         [&] {
             std::filesystem::create_directory(own);
             std::filesystem::permissions(own, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
         }},
    };
    for (const auto& u : unsafe) {
        std::filesystem::remove_all(own.substr(0, own.size() - 1));
        std::filesystem::remove_all(elsewhere);
        u.make();
        EXPECT_THROW(r.Grid.Done(), EFileError) << u.what;
        EXPECT_FALSE(r.Grid.CanUpdate()) << u.what;
        EXPECT_FALSE(std::filesystem::exists(elsewhere + "/" + ModuleName(r.Css) + "." + kGuidA + ".upd")) << u.what;
        EXPECT_THROW(MakeEditGenerationFiles("")->Raise("numbers"), EFileError) << u.what;
    }
}

// A link planted in the marker directory, under the name of a page's marker or of a table's
// generation, is never written through; removing the markers removes the link, not its target.
TEST(EditLockTest, LinksInTheMarkerDirectoryAreNeverFollowed) {
    TempFolder dir("markers"), outside("outside");
    test::TempDatabase db;
    db.MakeNumbers(1);
    auto table = db.Open("numbers");
    EditRequest r(dir.Path);
    r.Bind(table.get());
    r.Grid.SetGUID(kGuidA);
    const std::string target = outside.Path + "/precious", missing = outside.Path + "/made";
    const std::string marker = dir.Path + "/" + ModuleName(r.Css) + "." + kGuidA + ".upd";
    const std::string generation = dir.Path + "/" + EditGenerationFileName("numbers");
    const auto store = MakeEditGenerationFiles(dir.Path);

    for (const std::string& pointee : {target, missing}) {
        test::WriteFile(target, "precious");
        std::filesystem::create_symlink(pointee, marker);
        std::filesystem::create_symlink(pointee, generation);
        EXPECT_THROW(r.Grid.Done(), EFileError) << pointee;
        EXPECT_FALSE(r.Grid.CanUpdate()) << pointee;
        EXPECT_THROW(store->Raise("numbers"), EFileError) << pointee;
        EXPECT_THROW(store->Current("numbers"), EFileError) << pointee;
        EXPECT_EQ(test::ReadFile(target), "precious") << pointee;
        EXPECT_FALSE(std::filesystem::exists(missing)) << pointee;
        r.Grid.CleanupEdits();
        EXPECT_FALSE(std::filesystem::is_symlink(marker)) << pointee;
        EXPECT_TRUE(std::filesystem::exists(target)) << pointee;
        std::filesystem::remove(generation);
    }
}

// Grids that name an edit lock: a page carries its table's generation and leaves no file; an
// addition or deletion in that table refuses older pages once, and the page sent in answer works.
// Other tables' pages are not refused.
TEST(EditLockTest, GenerationsRefuseOlderPagesOfTheirTable) {
    TempFolder dir("generations");
    test::TempDatabase db;
    db.MakeNumbers(3);
    db.Exec("CREATE TABLE other (x TEXT)");
    auto numbers = db.Open("numbers");
    auto other = db.Open("other");
    const auto store = MakeEditGenerationFiles(dir.Path);
    // One request of a grid on Table, as posted with Posted (a page's own hidden fields).
    struct Request {
        Request(const std::string& Dir, TDataSet* Table, const std::string& Lock,
                const std::shared_ptr<TEditGenerationStore>& Store, const std::string& Posted)
            : r(Dir) {
            r.Css.SetGenerationStore(Store);
            r.Grid.SetEditLockName(Lock);
            r.Bind(Table);
            r.Grid.ProcessParametersData("GName=Grid1\r\n" + Posted);
        }
        // The generation the page made for this request carries.
        std::string Carried() {
            static const std::regex field("NAME=\"GEditGen\" VALUE=\"([0-9]+)\"");
            std::smatch m;
            const std::string page = r.Grid.GetHTMLText();
            return std::regex_search(page, m, field) ? "GEditGen=" + m[1].str() : "";
        }
        EditRequest r;
    };

    Request view(dir.Path, numbers.get(), "numbers", store, "");
    view.r.Grid.DoDefaultAction(gaNoAction);
    const std::string page = view.Carried(), otherPage = Request(dir.Path, other.get(), "other", store, "").Carried();
    ASSERT_EQ(page, "GEditGen=0");
    EXPECT_TRUE(view.r.Grid.Done());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path)) << "a view writes nothing";
    EXPECT_TRUE(Request(dir.Path, numbers.get(), "numbers", store, page).r.Grid.CanUpdate());

    Request adder(dir.Path, numbers.get(), "numbers", store, page);
    EXPECT_FALSE(adder.r.Grid.CleanupEdits());
    const std::string afterAdd = adder.Carried();
    EXPECT_NE(afterAdd, page);
    EXPECT_TRUE(Request(dir.Path, numbers.get(), "numbers", store, afterAdd).r.Grid.CanUpdate()) << "the adder's page";

    for (const std::string& stale : {page, std::string(), std::string("GEditGen=x1")}) {
        Request post(dir.Path, numbers.get(), "numbers", store, stale);
        EXPECT_FALSE(post.r.Grid.CanUpdate()) << stale;
        EXPECT_EQ(post.r.Css.ErrorText(),
                  " Cannot update the table!\\n Another user has modifyed the table!\\n Please try again.");
        EXPECT_TRUE(Request(dir.Path, numbers.get(), "numbers", store, post.Carried()).r.Grid.CanUpdate())
            << "the answer to " << stale;
    }
    EXPECT_TRUE(Request(dir.Path, other.get(), "other", store, otherPage).r.Grid.CanUpdate());

    // A second addition refuses the pages made after the first.
    Request(dir.Path, numbers.get(), "numbers", store, afterAdd).r.Grid.CleanupEdits();
    EXPECT_FALSE(Request(dir.Path, numbers.get(), "numbers", store, afterAdd).r.Grid.CanUpdate());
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
