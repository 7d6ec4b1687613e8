// String list: line text and comma text in both directions, name=value lines, sorting, the
// update bracket and whole-file I/O.
#include "vxgrid/platform/StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "tests/TempPath.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/Font.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// Adds the lines one at a time to an unsorted list, so they keep the order given.
TStringList ListOf(const Lines& L) {
    TStringList s;
    for (const auto& l : L) s.Add(l);
    return s;
}

// A break ends a line rather than separating two, so "a" and "a\r\n" both hold one line, and
// "a\n\n" holds "a" and an empty one. Text() puts CR LF after every line, the last included,
// whatever breaks came in.
TEST(StringListTest, TextSplitsAtEveryLineBreakAndWritesCrLf) {
    struct Case {
        std::string In;
        Lines Expected;
        std::string Out;
    } cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"a\r\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"a\rb\nc\r\n", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        {"a\n\n", {"a", ""}, "a\r\n\r\n"},
        {"\r\n", {""}, "\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},  // LF then a lone CR: two breaks
    };
    for (const auto& c : cases) {
        TStringList s;
        s.SetText(c.In);
        EXPECT_EQ(s.Lines(), c.Expected) << c.In;
        EXPECT_EQ(s.Text(), c.Out) << c.In;
    }
}

// A line is quoted when it contains a blank, a comma, a quote or a tab, and quotes inside it are
// doubled: a line of two quotes becomes four, plus the enclosing pair, six in all. Empty lines
// stay bare except when one is the whole list. Each text is read back to prove that nothing is
// lost.
TEST(StringListTest, CommaTextQuotesOnlyWhereNeededAndReadsBack) {
    struct Case {
        Lines In;
        std::string Out;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a,b"},
        {{"a b", "x,y", "q\"r", "tab\t"}, "\"a b\",\"x,y\",\"q\"\"r\",\"tab\t\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{""}, "\"\""},  // one empty line must not read back as no line
        {{"\xE9t\xE9"}, "\xE9t\xE9"},
        {{"\"\""}, "\"\"\"\"\"\""},
    };
    for (const auto& c : cases) {
        TStringList s = ListOf(c.In);
        EXPECT_EQ(s.CommaText(), c.Out);
        TStringList back;
        back.SetCommaText(c.Out);
        EXPECT_EQ(back.Lines(), c.In) << c.Out;
    }
}

// The reader accepts more than the writer produces. Blanks around a comma do not create empty
// fields, a closing quote ends its field even with no separator after it, and a quote left open
// takes the rest of the text. A lone comma separates two empty lines.
TEST(StringListTest, CommaTextReading) {
    struct Case {
        std::string In;
        Lines Expected;
    } cases[] = {
        {"a b,c", {"a", "b", "c"}},  // blanks outside quotes separate too
        {"  a ,  b  ", {"a", "b"}},
        {"\"x\"\"y\",z", {"x\"y", "z"}},
        {"\"a;b\",\"c\"", {"a;b", "c"}},
        {"\"unterminated, still", {"unterminated, still"}},
        {"\"", {""}},               // the field reader's form of an empty line
        {"\"a\",\"\"", {"a", ""}},  // ... and of a line ending in a separator
        {"\"a\tb\",\"c\"", {"a\tb", "c"}},
        {"\"x\"y", {"x", "y"}},
        {",", {"", ""}},
    };
    for (const auto& c : cases) {
        TStringList s;
        s.SetCommaText(c.In);
        EXPECT_EQ(s.Lines(), c.Expected) << c.In;
    }
}

TEST(StringListTest, NamesAndValuesIgnoreCase) {
    TStringList s = ListOf({"Name=Value", "GPage=3", "noequals", "x=a=b", "empty="});
    EXPECT_EQ(s.IndexOf("NAME=value"), 0);
    // IndexOf compares whole lines, so a name alone does not match "Name=Value"; IndexOfName looks
    // only at the part before the first equals sign.
    EXPECT_EQ(s.IndexOf("Name"), -1);
    EXPECT_EQ(s.IndexOfName("gpage"), 1);
    EXPECT_EQ(s.IndexOfName("noequals"), -1);
    EXPECT_EQ(s.Values("GPAGE"), "3");
    EXPECT_EQ(s.Values("x"), "a=b");
    EXPECT_EQ(s.Values("missing"), "");
    EXPECT_EQ(s.Names(2), "");
    EXPECT_EQ(s.Names(3), "x");
    EXPECT_EQ(s.ValueFromIndex(3), "a=b");
    // Values returns an empty string for a missing name, so IndexOfName is the way to tell that a
    // name with an empty value exists.
    EXPECT_EQ(s.IndexOfName("empty"), 4);

    // Replaces the whole line, so it takes the spelling of the name passed in.
    s.SetValues("gpage", "4");
    EXPECT_EQ(s[1], "gpage=4");
    s.SetValues("New", "1");
    EXPECT_EQ(s[s.Count() - 1], "New=1");
    // Setting an empty value deletes the line. The five original lines became six with "New=1" and
    // are five again.
    s.SetValues("Name", "");
    EXPECT_EQ(s.IndexOfName("Name"), -1);
    EXPECT_EQ(s.Count(), 5);
}

TEST(StringListTest, SortedListInsertsInCaseInsensitiveOrderKeepingDuplicates) {
    TStringList s;
    s.SetSorted(true);
    for (const char* x : {"b", "A", "e", "a", "é", "f", "B", "c"}) s.Add(x);
    // Lines that differ only in case keep the order in which they were added: "A" came before "a",
    // and "b" before "B". The accented letter sorts beside its base letter, ahead of "f", not by
    // its bytes.
    EXPECT_EQ(s.Lines(), (Lines{"A", "a", "b", "B", "c", "e", "é", "f"}));
    // Add returns the index where the line landed: five lines, "A" to "c", come before "D".
    EXPECT_EQ(s.Add("D"), 5);
    // In a sorted list the order decides the position, so calls that name one are refused.
    EXPECT_THROW(s.Insert(0, "z"), EListError);
    EXPECT_THROW(s.SetStrings(0, "z"), EListError);

    TStringList u = ListOf({"c", "a", "B"});
    // Turning sorting on also sorts the lines already there.
    u.SetSorted(true);
    EXPECT_EQ(u.Lines(), (Lines{"a", "B", "c"}));
}

TEST(StringListTest, UpdateBracketReportsOnceAndOnlyWhenChanged) {
    TStringList s;
    int changes = 0;
    s.OnChange = [&](TStringList*) { ++changes; };
    s.Add("a");
    s.Add("b");
    EXPECT_EQ(changes, 2);

    changes = 0;
    // Brackets nest. The three changes inside stay silent through the inner EndUpdate, and the
    // outer one reports them with a single call.
    s.BeginUpdate();
    s.BeginUpdate();
    s.Add("c");
    s.Delete(0);
    s.SetText("x\r\ny");
    s.EndUpdate();
    EXPECT_EQ(changes, 0);
    s.EndUpdate();
    EXPECT_EQ(changes, 1);

    s.BeginUpdate();
    s.EndUpdate();
    EXPECT_EQ(changes, 1);
}

// Readers that keep the text version rely on it changing with every change to the lines (and
// their order) but not with the object slots, and on no other list ever showing the same value.
TEST(StringListTest, TextVersionChangesWithTheLinesOnly) {
    TStringList s = ListOf({"b", "a"});
    const TStringList other = ListOf({"b", "a"});
    EXPECT_NE(s.TextVersion(), other.TextVersion());
    // Even a copy with identical lines gets a version of its own.
    EXPECT_NE(TStringList(s).TextVersion(), s.TextVersion());

    // The entries run in order on the same list, and each must really alter it. SetSorted, for
    // example, meets "p", "q", "k=v" and moves the last to the front; on lines already in order it
    // would prove nothing.
    const std::function<void(TStringList&)> changes[] = {
        [](TStringList& L) { L.Add("c"); },
        [](TStringList& L) { L.Insert(0, "d"); },
        [](TStringList& L) { L.SetStrings(0, "e"); },
        [](TStringList& L) { L.Exchange(0, 1); },
        [](TStringList& L) { L.Delete(0); },
        [&](TStringList& L) { L.Assign(&other); },
        [](TStringList& L) { L.SetText("x\r\ny"); },
        [](TStringList& L) { L.SetCommaText("p,q"); },
        [](TStringList& L) { L.SetValues("k", "v"); },
        [](TStringList& L) { L.SetSorted(true); },
        [](TStringList& L) { L.Clear(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const auto before = s.TextVersion();
        changes[i](s);
        EXPECT_NE(s.TextVersion(), before) << "change " << i;
    }
    // Clear left the list empty, and SetObjects below needs a line at index 0.
    s.SetSorted(false);
    s.Add("z");
    const auto kept = s.TextVersion();
    s.SetObjects(0, 7);
    s.BeginUpdate();
    s.EndUpdate();
    EXPECT_EQ(s.TextVersion(), kept);
}

TEST(StringListTest, IndexErrorsAndForeignAssign) {
    TStringList s = ListOf({"a"});
    for (int bad : {-1, 1, 5}) {
        try {
            s.Strings(bad);
            // Reached only when nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
        }
    }
    EXPECT_THROW(s.Delete(1), EListError);
    EXPECT_THROW(s.Insert(2, "x"), EListError);
    // Insert accepts an index equal to the count, here 1, and appends. Delete needs an existing
    // line and refuses the same index.
    s.Insert(1, "end");
    EXPECT_EQ(s[1], "end");

    TFont f;
    try {
        s.Assign(&f);
        ADD_FAILURE();
    } catch (const EAssignError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TStringList");
    }
    try {
        s.Assign(nullptr);
        ADD_FAILURE();
    } catch (const EAssignError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TStringList");
    }

    TStringList copy;
    // The old line carries an object value so that the check at the end can show it does not
    // survive: Assign replaces the object slots along with the lines.
    copy.AddObject("old", 7);
    copy.Assign(&s);
    EXPECT_EQ(copy.Lines(), s.Lines());
    EXPECT_EQ(copy.Objects(0), 0);
}

// Clears what an earlier run may have left, so that the count of directory entries after saving is
// exact.
std::filesystem::path TempDir() {
    const std::filesystem::path dir = test::TempPath("stringlist");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(StringListTest, SaveReplacesTheFileAndLoadReadsAnyLineBreak) {
    const auto dir = TempDir();
    const std::string file = (dir / "data.txt").string();
    { std::ofstream(file, std::ios::binary) << "old\nlines\rhere"; }
    // The file mixes LF and CR, and its last line has no break at all; loading splits it by the
    // same rules as SetText.
    TStringList in;
    in.LoadFromFile(file);
    EXPECT_EQ(in.Lines(), (Lines{"old", "lines", "here"}));

    TStringList out = ListOf({"x\ty", "", "\xE9"});
    out.SaveToFile(file);
    std::ifstream f(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The byte E9 alone is not valid UTF-8 and still arrives unchanged, so saving does not convert
    // or repair the text.
    EXPECT_EQ(bytes, "x\ty\r\n\r\n\xE9\r\n");
    // Only the target is left: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    EXPECT_THROW(in.LoadFromFile((dir / "missing.txt").string()), EFileError);
    EXPECT_THROW(out.SaveToFile((dir / "no-such-dir" / "f.txt").string()), EFileError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vx
