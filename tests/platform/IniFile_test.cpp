// INI files: finding values, writing them back unchanged, leaving the rest of a file alone, and
// replacing the file in one step.
#include "vxgrid/platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vxgrid/platform/Exceptions.h"
#include "tests/TempPath.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Gives every test an empty directory and the name of an INI file in it. The file itself is not
// created, so a test that wants existing content calls Write first, lets TIniFile work on the
// path, and compares the raw bytes through Read.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = test::TempPath("ini");
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        File = (Dir / "grid.ini").string();
    }
    // One test takes the write permission off the directory. It has to come back before
    // remove_all, which could not delete the entries otherwise.
    void TearDown() override {
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Dir);
    }
    // Binary mode keeps CR and LF bytes exactly as given. The stream is a temporary that closes at
    // the end of the statement, so the text is on disk before a TIniFile opens the file.
    void Write(const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }
    std::string Read() const {
        std::ifstream in(File, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts whatever is in the directory, so that a leftover temporary file shows up as a second
    // entry.
    int FilesInDir() const {
        return static_cast<int>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
    }

    fs::path Dir;
    std::string File;
};

// A section name is trimmed inside its brackets and text after the closing bracket is ignored.
// Only a matching pair of quotes is removed, so the half-open one stays in the value. The
// byte-order mark must not turn the comment behind it into a key.
TEST_F(IniFileTest, FindsValuesByTheReadingRules) {
    Write(
        "\xEF\xBB\xBF; comment=1\r\n"
        "[Grid]\r\n"
        "  Header  =  Sales 2024  \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "Equals=a=b\r\n"
        "#Hidden=1\r\n"
        "no equals sign here\r\n"
        "Twice=first\r\n"
        "twice=second\r\n"
        "[ column 0 ] trailing text\r\n"
        "Caption=Name\r\n"
        "[GRID]\r\n"
        "Header=second section of that name\r\n");
    const TIniFile ini(File);
    struct Case {
        const char* Section;
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"grid", "HEADER", "Sales 2024"},  // names ignore case, blanks around go
        {"Grid", "Quoted", "  padded  "},  // quotes keep inner blanks
        {"Grid", "Single", "x"},          {"Grid", "Half", "\"open"},           {"Grid", "Empty", ""},
        {"Grid", "Equals", "a=b"},        {"Grid", "Hidden", "<default>"},  // a comment line is no key
        {"Grid", "comment", "<default>"},                                   // nor the one before any section
        {"Grid", "Twice", "first"},                                         // the first occurrence counts
        {"COLUMN 0", "caption", "Name"},  {"COLUMN 1", "Caption", "<default>"}, {"Grid", "Caption", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected);
    }
    // The section list follows the file: spelling is kept, and a repeated name appears again,
    // although the lookup of Header above took its value from the first section.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Grid", "column 0", "GRID"}));
}

// ReadBool goes through the integer reading: zero is false and any other number tested, such as 2,
// is true. The text "True" is therefore unreadable, and both defaults are tried to show that the
// result is the default and not the text. $1F is hexadecimal, 16 + 15 = 31.
TEST_F(IniFileTest, NumbersAndBooleansFallBackToTheDefaultWhenUnreadable) {
    Write("[S]\nN=42\nHex=$1F\nWord=twelve\nTrailing=7 \nYes=2\nNo=0\nTrue=true\n");
    const TIniFile ini(File);
    EXPECT_EQ(ini.ReadInteger("S", "N", -1), 42);
    EXPECT_EQ(ini.ReadInteger("S", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Word", -1), -1);
    EXPECT_EQ(ini.ReadInteger("S", "Trailing", -1), 7);  // blanks around a value are not part of it
    EXPECT_EQ(ini.ReadInteger("S", "Missing", -1), -1);
    EXPECT_TRUE(ini.ReadBool("S", "Yes", false));
    EXPECT_FALSE(ini.ReadBool("S", "No", true));
    EXPECT_TRUE(ini.ReadBool("S", "True", true));  // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("S", "True", false));
}

TEST_F(IniFileTest, EveryValueWithoutALineBreakReadsBackAsWritten) {
    // Blanks at the ends and a matching pair of quotes would be lost under the reading rules if
    // written bare, so the writer has to protect them. The key is the index, K0 onwards.
    const std::string values[] = {"plain",
                                  "",
                                  " leading",
                                  "trailing ",
                                  "\"quoted\"",
                                  "'single'",
                                  "\"",
                                  "a \"b\" c",
                                  "x=y;z # not a comment",
                                  "Grüße, Ωμέγα",
                                  std::string(100000, 'v')};
    {
        TIniFile ini(File);
        for (std::size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("Values", "K" + std::to_string(i), values[i]);
        ini.UpdateFile();
    }
    // A new object reads the values from disk, not from the memory of the one that wrote them.
    const TIniFile ini(File);
    // The default differs from every value written, so the empty string stored under K1 cannot be
    // mistaken for a missing key.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString("Values", "K" + std::to_string(i), "<missing>"), values[i]) << i;
}

TEST_F(IniFileTest, UpdatingLeavesEveryOtherLineAsItWas) {
    Write(
        "; settings of the grid\r\n"
        "[grid]\r\n"
        "header = Old\r\n"
        "Unknown=kept\r\n"
        "\r\n"
        "; the next section\r\n"
        "[Other]\r\n"
        "junk line\n"          // a line end of its own
        "Cr=ends in CR\r\r\n"  // a value that ends in a CR
        "A=1\r\n");
    TIniFile ini(File);
    // The key keeps its spelling "header", but the line is written anew, so the blanks around the
    // equals sign go.
    ini.WriteString("GRID", "Header", "New");     // changed in place, spelling of the key kept
    // The new line goes directly after "Unknown=kept", before the blank line and the comment that
    // lead to the next section.
    ini.WriteInteger("GRID", "RowsPerPage", 10);  // after the section's last key
    ini.WriteBool("COLUMN 0", "Visible", false);  // new section at the end
    ini.WriteString("Other", "A", "1");           // unchanged
    ini.UpdateFile();
    // Of the two CRs at the end of that line only the last belongs to the line break. The other is
    // part of the value and must not be trimmed as a blank.
    EXPECT_EQ(TIniFile(File).ReadString("Other", "Cr", ""), "ends in CR\r");
    // The whole file is compared byte for byte. Added lines end in CR LF like most of this file,
    // the lone LF after "junk line" stays, and the new section is set off by a blank line.
    EXPECT_EQ(Read(),
              "; settings of the grid\r\n"
              "[grid]\r\n"
              "header=New\r\n"
              "Unknown=kept\r\n"
              "RowsPerPage=10\r\n"
              "\r\n"
              "; the next section\r\n"
              "[Other]\r\n"
              "junk line\n"
              "Cr=ends in CR\r\r\n"
              "A=1\r\n"
              "\r\n"
              "[COLUMN 0]\r\n"
              "Visible=0\r\n");
}

// Writing goes to the first section of a name; a byte-order mark before the first section stays.
TEST_F(IniFileTest, AWriteGoesToTheFirstSectionOfItsName) {
    Write("\xEF\xBB\xBF[A]\nX=1\n[a]\nY=2\n");
    TIniFile ini(File);
    ini.WriteString("a", "Y", "3");
    ini.UpdateFile();
    // Y exists only in the second section, yet that one is left alone: Y=3 is added to the first
    // section, where the read below finds it.
    EXPECT_EQ(Read(), "\xEF\xBB\xBF[A]\nX=1\nY=3\n[a]\nY=2\n");
    EXPECT_EQ(TIniFile(File).ReadString("A", "y", ""), "3");
}

TEST_F(IniFileTest, ALineBreakIsRefusedAndNothingIsWritten) {
    Write("[GRID]\nHeader=Old\n");
    TIniFile ini(File);
    for (const char* value : {"two\nlines", "two\r\nlines", "cr\r"}) {
        SCOPED_TRACE(value);
        // The refusal comes from WriteString itself, not later from UpdateFile. A CR alone counts
        // as a line break here as well.
        EXPECT_THROW(ini.WriteString("GRID", "Header", value), EConvertError);
    }
    // The rejected values must not have stayed behind as pending changes, or this update would
    // write them.
    ini.UpdateFile();
    EXPECT_EQ(Read(), "[GRID]\nHeader=Old\n");
}

TEST_F(IniFileTest, TheFileIsReplacedWholeKeepingItsPermissions) {
    Write("[S]\nA=1\n");
    ::chmod(File.c_str(), 0640);
    TIniFile ini(File);
    ini.WriteString("S", "A", "2");
    ini.UpdateFile();
    EXPECT_EQ(Read(), "[S]\nA=2\n");
    struct stat info;
    ASSERT_EQ(::stat(File.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits. A replacement
    // file that did not take over the old mode could differ from 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInDir(), 1) << "no temporary file left behind";

    // No directory to put the file in: an error.
    TIniFile nowhere((Dir / "no-such-dir" / "grid.ini").string());
    // Neither the constructor nor the write fails for a directory that does not exist; the error
    // comes when UpdateFile has to put the file there.
    nowhere.WriteString("S", "A", "1");
    EXPECT_THROW(nowhere.UpdateFile(), EFileError);

    // A directory that cannot take the temporary file: an error, and the old file unchanged.
    ini.WriteString("S", "A", "3");
    // Without write permission no entry can be created or renamed in the directory, while listing
    // it and reading the file still work for the checks below. The file itself stays writable, so
    // the expected error also shows that it is not simply overwritten in place.
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    // A privileged user can write despite the mode, and the update would then succeed. Skipping
    // leaves the test here, but TearDown still runs.
    if (::access(Dir.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore permissions";
    EXPECT_THROW(ini.UpdateFile(), EFileError);
    EXPECT_EQ(Read(), "[S]\nA=2\n");
    EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsCreatedOnUpdate) {
    TIniFile ini(File);
    EXPECT_FALSE(ini.SectionExists("GRID"));
    ini.UpdateFile();  // nothing written: no file
    EXPECT_FALSE(fs::exists(File));
    ini.WriteString("GRID", "Header", "x");
    ini.UpdateFile();
    // In a file that starts out empty the first section has no blank line before it, and lines end
    // in a plain LF.
    EXPECT_EQ(Read(), "[GRID]\nHeader=x\n");
}

}  // namespace
}  // namespace vx
