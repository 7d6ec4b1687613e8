// Text-file encodings: names, both directions of each kind, and the block-wise UTF-8 check.
#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/TextCodec.h"

namespace vx {
namespace {

TEST(TextCodecTest, NamesAndConversionsBothWays) {
    struct Case {
        const char* Name;
        const char* Canonical;
        std::string Bytes;
        std::string Text;
    } cases[] = {
        {"", "UTF-8", "Z\xC3\xBCrich", "Zürich"},
        {"UTF_8", "UTF-8", "東京", "東京"},
        {"utf-8-bom", "UTF-8-BOM", "a", "a"},
        {"CP1252", "windows-1252", "\x80\xFC\x81", "€ü\xC2\x81"},  // undefined bytes kept as C1 controls
        {"ISO-8859-7", "ISO-8859-7", "\xC1\xE8\xDE\xED\xE1", "Αθήνα"},
        {"Shift_JIS", "Shift_JIS", "\x93\x8C\x8B\x9E", "東京"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTextCodec codec(c.Name);
        EXPECT_EQ(codec.Name(), c.Canonical);
        EXPECT_EQ(codec.Decode(c.Bytes), c.Text);
        EXPECT_EQ(codec.Encode(c.Text), c.Bytes);
    }
    // Reading never fails: what is not the encoding's shows as U+FFFD.
    EXPECT_EQ(TTextCodec("UTF-8").Decode("a\xFF"), "a\xEF\xBF\xBD");
    // Writing refuses what the encoding cannot hold, naming the character.
    try {
        TTextCodec("windows-1252").Encode("Łódź");
        ADD_FAILURE();
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.Message(), "The character \"Ł\" cannot be written as windows-1252");
    }
    EXPECT_FALSE(TTextCodec("ISO-8859-7").CanEncode("東"));
    EXPECT_TRUE(TTextCodec("ISO-8859-7").CanEncode("Αθήνα;\t\"x\""));
    for (const char* bad : {"UTF-16", "UTF-32LE", "IBM037" /* EBCDIC */, "no-such-encoding"})
        EXPECT_THROW(TTextCodec{bad}, EEncodingError) << bad;
}

TEST(TextCodecTest, Utf8ScannerTakesCharactersSplitBetweenBlocks) {
    struct Case {
        std::string Text;
        bool Valid;
    } cases[] = {
        {"plain ASCII text, long enough for the eight-byte steps", true},
        {"Zürich Łódź 東京 🙂 and more ASCII after them", true},
        {"Z\xFCrich", false},  // a Windows-1252 byte
        {"ends in half a character \xE6\x9D", false},
        {"\xED\xA0\x80 surrogate", false},
    };
    for (const Case& c : cases) {
        // Whole, and in blocks of every size from 1 to 5 bytes.
        for (std::size_t block = 1; block <= 6; ++block) {
            TUtf8Scanner scanner;
            const std::size_t step = block == 6 ? c.Text.size() : block;
            for (std::size_t i = 0; i < c.Text.size(); i += step)
                scanner.Feed(std::string_view(c.Text).substr(i, step));
            EXPECT_EQ(scanner.Valid(), c.Valid) << c.Text << " in blocks of " << step;
        }
    }
    EXPECT_EQ(DetectTextCodec(true, false).Name(), "UTF-8-BOM");
    EXPECT_EQ(DetectTextCodec(false, true).Name(), "UTF-8");
    EXPECT_EQ(DetectTextCodec(false, false).Name(), "windows-1252");
}

}  // namespace
}  // namespace vx
