// The markup writer: each context's escaping, and literals, numbers and line ends going out as
// they are.
#include "vxgrid/render/HtmlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vx {
namespace {

TEST(MarkupWriterTest, EscapesEachValueForItsContext) {
    struct Case {
        Esc context;
        std::string value;
        std::string written;
    };
    const std::vector<Case> cases = {
        {Esc::Markup, "<B>\"&'</B>", "<B>\"&'</B>"},
        {Esc::Text, "a<b>&\"c' d\r\n", "a&lt;b&gt;&amp;&quot;c' d\r\n"},
        {Esc::Attribute, "\"><svg onload=alert(1)>", "&quot;&gt;&lt;svg onload=alert(1)&gt;"},
        // An address keeps its own escapes, query and fragment; what no address may hold is encoded.
        {Esc::Url, "/t/a%20b?x=1&y=2#G", "/t/a%20b?x=1&amp;y=2#G"},
        {Esc::Url, "/t/x\"><svg onload=alert(1)>", "/t/x%22%3E%3Csvg%20onload=alert(1)%3E"},
        {Esc::Url, std::string("a\0b\r\n\t\\^`{|}\x7F", 13), "a%00b%0D%0A%09%5C%5E%60%7B%7C%7D%7F"},
        {Esc::Url, "caf\xC3\xA9/", "caf\xC3\xA9/"},
        {Esc::Script, "Delete \"O'Neil\"?", "Delete \\\"O\\'Neil\\\"?"},
        {Esc::Script, "</script><script>alert(1)</script>",
         "\\x3C/script\\x3E\\x3Cscript\\x3Ealert(1)\\x3C/script\\x3E"},
        {Esc::Script, "a\\\"+alert(1)+\"", "a\\\\\\\"+alert(1)+\\\""},
        {Esc::Script, "1\r\n2\t&amp;", "1\\r\\n2\\x09\\x26amp;"},
        {Esc::Script, "line\xE2\x80\xA8para\xE2\x80\xA9 \xE2\x80\x94", "line\\u2028para\\u2029 \xE2\x80\x94"},
        // A CSS string: ordinary font names stay as they are; nothing can end the string, the
        // declaration, the block or the STYLE element.
        {Esc::Css, "Times New Roman", "Times New Roman"},
        {Esc::Css, "MS \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF-1.5 (x)",
         "MS \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF-1.5 (x)"},
        {Esc::Css, "Arial</style><script>alert(1)</script>",
         "Arial\\3C /style\\3E \\3C script\\3E alert(1)\\3C /script\\3E "},
        {Esc::Css, "x\"; } BODY { color: red; ", "x\\22 \\3B  \\7D  BODY \\7B  color: red\\3B  "},
        {Esc::Css, std::string("a\\'&\r\n\x7F\0b", 9), "a\\5C \\27 \\26 \\D \\A \\7F \\0 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EscapeFor(c.context, c.value), c.written);
        // The same through a pushed context, between literal markup.
        std::string out;
        MarkupWriter w(out);
        w << "<P>";
        w.Push(c.context) << c.value;
        w.Pop() << "</P>" << CRLF;
        EXPECT_EQ(out, "<P>" + c.written + "</P>\r\n");
    }
}

// Long text is searched sixteen bytes at a time: a character to replace is found wherever it
// stands, also next to another one and across the blocks.
TEST(MarkupWriterTest, TextEscapesAtEveryPlaceOfALongValue) {
    const std::pair<char, std::string> entities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
    for (std::size_t at = 0; at < 40; ++at) {
        for (const auto& [ch, entity] : entities) {
            std::string value(40, 'x');
            value[at] = ch;
            value[39 - at] = ch;
            std::string written;
            for (const char c : value) written += c == ch ? entity : std::string(1, c);
            EXPECT_EQ(EscapeFor(Esc::Text, value), written) << at;
        }
    }
}

// Literals and numbers are markup; a value written without a context is element text.
TEST(MarkupWriterTest, LiteralsNumbersAndTaggedValues) {
    std::string out;
    const std::string value = "<b>";
    MarkupWriter(out) << "<TD WIDTH=\"" << -12 << "\">" << value << AsMarkup(value) << AsUrl("a b") << AsAttr("\"")
                      << AsScript("'");
    EXPECT_EQ(out, "<TD WIDTH=\"-12\">&lt;b&gt;<b>a%20b&quot;\\'");
}

}  // namespace
}  // namespace vx
