// The page writer: entries as written, text appended the way the list's text property appends it
// (everything before split into lines, lone line breaks becoming CR LF), and the part of an
// appended page that is known to hold no lone break left unread without changing the result.
#include "vxgrid/render/PageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxgrid/platform/StringList.h"

namespace vx {
namespace {

std::vector<std::string> Entries(const PageWriter& Page) {
    TStringList list;
    Page.ToList(list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

TEST(PageWriterTest, AppendedLinesSplitThePageWhateverIsKnownOfThem) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;  // added before
        std::string raw;                   // then written to Out() without ending an entry
        std::string appended;
        std::size_t clean;  // how much of appended is said to hold no lone break
        std::string text;
        std::vector<std::string> list;
    };
    const std::vector<Case> cases = {
        {"lone LF in an entry before", {"a\nb"}, "", "x\r\ny\r\n", 6, "a\r\nb\r\nx\r\ny\r\n", {"a", "b", "x", "y"}},
        {"lone LF past the known part", {"a"}, "", "x\r\ny\nz", 3, "a\r\nx\r\ny\r\nz\r\n", {"a", "x", "y", "z"}},
        {"lone CR before, its LF the entry's", {"a\r"}, "", "x\r\n", 3, "a\r\n\r\nx\r\n", {"a", "", "x"}},
        {"lone CR at the start of the unknown part",
         {"a"},
         "",
         "x\r\n\ry",
         3,
         "a\r\nx\r\n\r\ny\r\n",
         {"a", "x", "", "y"}},
        {"nothing known", {"a\rb"}, "", "p\nq", 0, "a\r\nb\r\np\r\nq\r\n", {"a", "b", "p", "q"}},
        {"known part longer than the text", {}, "", "p\nq", 10, "p\r\nq\r\n", {"p", "q"}},
        // Said to end between a CR and its LF, or within a line: only the whole lines count.
        {"known part ends within a pair", {"a"}, "", "x\r\ny\n", 2, "a\r\nx\r\ny\r\n", {"a", "x", "y"}},
        {"known part ends within a line", {"a"}, "", "x\r\ny\rz", 5, "a\r\nx\r\ny\r\nz\r\n", {"a", "x", "y", "z"}},
        // The page does not end at a line end: its CR and the text's LF are one pair.
        {"pair across the join", {"a"}, "b\r", "\nc\r\n", 1, "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"all paired", {"a", "b\r\nc"}, "", "d\r\ne\r\n", 6, "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t clean : {c.clean, std::size_t{0}}) {
            PageWriter page;
            for (const std::string& e : c.entries) page.Add(e);
            page.Out() += c.raw;
            page.AppendLines(c.appended, clean);
            EXPECT_EQ(page.Text(), c.text) << clean;
            EXPECT_EQ(Entries(page), c.list) << clean;
            // An entry added afterwards stays one entry, however many lines it holds.
            page.Add("m\r\nn");
            std::vector<std::string> more = c.list;
            more.push_back("m\r\nn");
            EXPECT_EQ(Entries(page), more) << clean;
        }
    }
}

// A lone break is found wherever it stands in the blocks the quick scan reads.
TEST(PageWriterTest, LoneBreaksAreFoundAtEveryPlaceOfABlock) {
    for (std::size_t at = 0; at < 140; ++at) {
        // Paired lines up to the lone break (a CR cut from its LF by the cut is made a letter).
        std::string text;
        while (text.size() < at) text += "abcdefg\r\n";
        text.resize(at);
        if (!text.empty() && text.back() == '\r') text.back() = 'x';
        // A lone break at place at, followed by text, by a pair, or by the end.
        for (const char* lone : {"\r", "\n", "\r\r\n", "\n\r\n", "\r\n\n"}) {
            const std::size_t expected = lone[0] == '\r' && lone[1] == '\n' ? at + 2 : at;
            const std::string s = text + lone + "tail\r\n" + std::string(100, 'y');
            EXPECT_EQ(FirstLoneBreak(s, 0), expected) << at << " " << lone;
            EXPECT_EQ(FirstLoneBreak(text + lone, 0), expected) << at << " at the end";
        }
        EXPECT_EQ(FirstLoneBreak(text + "\r\n" + std::string(100, 'z'), 0), text.size() + 2 + 100) << at;
    }
}

}  // namespace
}  // namespace vx
