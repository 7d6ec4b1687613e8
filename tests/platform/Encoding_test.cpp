// UTF-8 checks and the conversions to UTF-16 and Windows-1252, invalid input included.
#include "vxgrid/platform/Encoding.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

TEST(EncodingTest, ValidityAndSanitize) {
    struct Case {
        std::string In;
        std::string Out;  // sanitized; equal to In when valid
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
         "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"},
        {"Z\xFCrich", "Z" + kFFFD + "rich"},                  // a Windows-1252 byte
        {"\x80", kFFFD},                                      // stray continuation byte
        {"\xC0\xAF", kFFFD + kFFFD},                          // overlong "/"
        {"\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},              // overlong, three bytes
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},              // a surrogate
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},  // beyond U+10FFFF
        {"\xE6\x9D", kFFFD + kFFFD},                          // cut short at the end
        {"\xE6\x9Dx", kFFFD + kFFFD + "x"},                   // cut short in the middle
        {"\xF5\xFE\xFF", kFFFD + kFFFD + kFFFD},
        // Long ASCII runs, read in blocks: what follows a run is still checked.
        {"12345678\x80", "12345678" + kFFFD},
        {"a plain line of text\xFC and more text after it", "a plain line of text" + kFFFD + " and more text after it"},
        {"a plain line of text \xC3\xBC and more", "a plain line of text \xC3\xBC and more"},
        {"a plain line of text \xE6\x9D", "a plain line of text " + kFFFD + kFFFD},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.In), c.In == c.Out) << c.In;
        EXPECT_EQ(Utf8Sanitize(c.In), c.Out) << c.In;
        EXPECT_TRUE(IsValidUtf8(Utf8Sanitize(c.In))) << c.In;
    }
}

// Plain ASCII is skipped in blocks: a byte that is not valid, or a valid character, is found at
// every place of a long text.
TEST(EncodingTest, EveryPlaceOfALongTextIsChecked) {
    for (std::size_t at = 0; at < 140; ++at) {
        std::string text(150, 'a');
        text[at] = '\xFF';
        EXPECT_FALSE(IsValidUtf8(text)) << at;
        text.replace(at, 1, "\xC3\xBC");
        EXPECT_TRUE(IsValidUtf8(text)) << at;
    }
}

TEST(EncodingTest, Utf16) {
    struct Case {
        std::string Utf8;
        std::u16string Utf16;
    } cases[] = {
        {"", u""},
        {"A\xC3\xA9", u"A\u00E9"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", u"\u6771\u4EAC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16) << c.Utf8;
        EXPECT_EQ(Utf16ToUtf8(c.Utf16), c.Utf8) << c.Utf8;
    }
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a" + kFFFD + "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00)}), kFFFD);
}

TEST(EncodingTest, Cp1252) {
    struct Case {
        std::string Cp1252;
        std::string Utf8;
    } cases[] = {
        {"Z\xFCrich", "Z\xC3\xBCrich"},
        {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},    // euro, Y diaeresis, NBSP, y diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined bytes round-trip
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.Cp1252), c.Utf8);
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Cp1252);
        EXPECT_TRUE(IsCp1252Representable(c.Utf8));
    }
    // Every byte converts and converts back.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);

    EXPECT_EQ(Utf8ToCp1252("\xC5\x81\xC3\xB3"
                           "d\xC5\xBA"),
              "?\xF3"
              "d?");  // Łódź
    EXPECT_EQ(Utf8ToCp1252("\xE6\x9D\xB1x\xFF", '_'), "_x_");
    EXPECT_FALSE(IsCp1252Representable("\xE6\x9D\xB1"));
}

TEST(EncodingTest, CutPointNeverSplitsACharacter) {
    const std::string s = "a\xC3\xBC\xE6\x9D\xB1\xF0\x9F\x98\x80";  // 1 + 2 + 3 + 4 bytes
    const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
    for (std::size_t n = 0; n < std::size(expected); ++n) EXPECT_EQ(Utf8CutPoint(s, n), expected[n]) << n;
    EXPECT_EQ(Utf8CutPoint("ab\xFF\xFF", 3), 3u);  // invalid bytes count one each
    EXPECT_EQ(Utf8Length(s), 4u);
    EXPECT_EQ(Utf8Left(s, 2), "a\xC3\xBC");
    EXPECT_EQ(Utf8Left(s, 9), s);
}

}  // namespace
}  // namespace vx
