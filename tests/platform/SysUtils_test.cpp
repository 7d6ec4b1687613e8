// Number and Boolean text, Unicode letter case, collation and trimming.
#include "vxgrid/platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

TEST(SysUtilsTest, FloatToStrGeneralFifteenDigits) {
    struct Case {
        double In;
        const char* Out;
    } cases[] = {
        {0, "0"},
        {7.0 / 3, "2.33333333333333"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {100, "100"},
        {12345.678, "12345.678"},
        {1e20, "1E20"},
        {1.5e-6, "1.5E-6"},
        {-1e-20, "-1E-20"},
        {0.00001, "0.00001"},  // smallest magnitude still written fixed
        {0.0000099, "9.9E-6"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},  // rounding to 15 digits adds a 16th integer digit
        {1.0 / 3 * 1e-10, "3.33333333333333E-11"},
        // An exact half at the 16th digit rounds away from zero, not to the even digit.
        {12345678901234.25, "12345678901234.3"},
        {-100000000000000.5, "-100000000000001"},
        {1000000000000005.0, "1.00000000000001E15"},
        // Fifteen digits round the largest double up, beyond it; the text still reads back.
        {DBL_MAX, "1.79769313486232E308"},
        {-DBL_MAX, "-1.79769313486232E308"},
        // The smallest subnormal: its shortest text ("5E-324") is not its value to 15 digits.
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {25.5, "25.5"},
        {0.07, "0.07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.In), c.Out);
        // What FloatToStr writes reads back as the same number to 15 digits.
        EXPECT_EQ(FloatToStr(StrToFloat(c.Out)), c.Out);
    }
}

// Numbers with few digits take a shorter way to their text; across magnitudes and digit counts
// the text is still the value rounded to 15 digits, as printf's rounding gives it (exact halves,
// which round another way, are left to the table above), written fixed from 1E-5 to below 1E15.
TEST(SysUtilsTest, FloatToStrAgreesWithFifteenDigitRounding) {
    const auto half = [](double V) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%.40e", std::fabs(V));
        return buf[16] == '5' &&
               std::string(buf + 17, std::strchr(buf, 'e')).find_first_not_of('0') == std::string::npos;
    };
    const auto expected = [](double V) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(V));
        std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
        int exponent = std::atoi(std::strchr(buf, 'e') + 1);
        digits.erase(digits.find_last_not_of('0') + 1);
        std::string out = V < 0 ? "-" : "";
        if (exponent < -5 || exponent > 14) {
            out += digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "E" +
                   std::to_string(exponent);
        } else if (exponent < 0) {
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
            out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<std::size_t>(exponent) + 1);
        }
        return out;
    };
    std::vector<double> values;
    for (int i = 1; i <= 3000; ++i) values.insert(values.end(), {i / 100.0, i * 25.5, i / 7.0, -i * 0.001});
    std::uint64_t seed = 88172645463325252u;
    for (int i = 0; i < 20000; ++i) {  // magnitudes from 1E-7 to 1E16, digits from few to all
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const double v = std::pow(10.0, static_cast<double>(seed % 23000) / 1000 - 7);
        values.push_back(i % 3 == 0 ? v : std::round(v * 1000) / 1000);
    }
    for (const double v : values)
        if (!half(v)) EXPECT_EQ(FloatToStr(v), expected(v)) << v;
}

TEST(SysUtilsTest, FloatToStrFRoundsTheDecimalForm) {
    struct Case {
        double In;
        int Digits;
        const char* Out;
    } cases[] = {
        {1234.5, 2, "1234.50"}, {1.005, 2, "1.01"},    {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},   {9.995, 2, "10.00"},   {0.5, 0, "1"},
        {0, 3, "0.000"},        {123.456, 1, "123.5"}, {12345678901234.25, 1, "12345678901234.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStrF(c.In, c.Digits), c.Out) << c.In;
}

TEST(SysUtilsTest, StrToFloatAcceptsSignsAndExponentsOnly) {
    struct Case {
        const char* In;
        double Out;
    } good[] = {
        {"1.5", 1.5},       {"-2", -2},     {"+3.25", 3.25}, {" 4 ", 4}, {"1E20", 1e20},
        {"1.5e-6", 1.5e-6}, {"2E+3", 2000}, {".5", 0.5},     {"5.", 5},
    };
    for (const auto& c : good) EXPECT_DOUBLE_EQ(StrToFloat(c.In), c.Out) << c.In;

    for (const char* bad : {"", " ", "abc", "1,5", "1.2.3", "1e", "e5", "INF", "NAN", "1 2", "--1", "1e999",
                            "1.79769313486233E308", "$10"}) {
        double v;
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    }
    try {
        StrToFloat("1,5");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
    }
}

TEST(SysUtilsTest, StrToIntDecimalAndHex) {
    struct Case {
        const char* In;
        int Out;
    } good[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"  5", 5},
        {"+8", 8},
        {"$FF", 255},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000005", static_cast<int>(0x80000005u)},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : good) EXPECT_EQ(StrToInt(c.In), c.Out) << c.In;

    for (const char* bad :
         {"", " ", "5 ", "1.0", "2147483648", "-2147483649", "$", "$G", "$100000000", "0x10", "12a", "- 1"}) {
        int v;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    }
    try {
        StrToInt("5 ");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'5 ' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
    EXPECT_EQ(StrToInt64("3000000000"), 3000000000LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
}

TEST(SysUtilsTest, BooleanText) {
    EXPECT_EQ(BoolToStr(true), "True");
    EXPECT_EQ(BoolToStr(false), "False");
    struct Case {
        const char* In;
        bool Out;
    } good[] = {{"True", true}, {"false", false}, {"TRUE", true}, {"0", false}, {"1", true}, {"-1", true}, {"2", true}};
    for (const auto& c : good) EXPECT_EQ(StrToBool(c.In), c.Out) << c.In;
    for (const char* bad : {"on", "yes", "", " true", "1.0"}) {
        bool v;
        EXPECT_FALSE(TryStrToBool(bad, v)) << bad;
    }
    try {
        StrToBool("on");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'on' is not a valid boolean value");
    }
}

TEST(SysUtilsTest, UnicodeLetterCase) {
    struct Case {
        const char* Lower;
        const char* Upper;
    } pairs[] = {
        {"abc xyz", "ABC XYZ"},       {"éàçñöøþ", "ÉÀÇÑÖØÞ"},         {"šœžÿ łódź", "ŠŒŽŸ ŁÓDŹ"},
        {"αβγ жёлтый", "ΑΒΓ ЖЁЛТЫЙ"}, {"東京 ÷×123!", "東京 ÷×123!"},  // no letter case: unchanged both ways
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(AnsiUpperCase(p.Lower), p.Upper);
        EXPECT_EQ(AnsiLowerCase(p.Upper), p.Lower);
    }
    // Full mappings: a letter may become two; the language-neutral rules (no Turkish dotless i).
    EXPECT_EQ(AnsiUpperCase("straße"), "STRASSE");
    EXPECT_EQ(AnsiUpperCase("i"), "I");
    // Bytes that are not UTF-8 are kept, and the letters around them still change.
    EXPECT_EQ(AnsiUpperCase("a\xFF"
                            "b\xC3"),
              "A\xFF"
              "B\xC3");
    EXPECT_EQ(AnsiLowerCase("\xE9X"), "\xE9x");
    EXPECT_EQ(UpperCase("abé"), "ABé");
    EXPECT_EQ(LowerCase("ABÉ"), "abÉ");
}

TEST(SysUtilsTest, AnsiCompareStrCollationOrder) {
    // Ascending; every pair is checked both ways, so the order is total and consistent.
    const std::vector<std::string> order = {
        "",  "!", "10", "9", "a", "A", "á", "Á", "ab", "áb", "Äpfel", "apple", "b",    "B",
        "e", "é", "É",  "f", "s", "ß", "t", "z", "þ",  "α",  "Α",     "ж",     "東京",
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(AnsiCompareStr(order[i], order[i]), 0) << order[i];
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            EXPECT_LT(AnsiCompareStr(order[i], order[j]), 0) << order[i] << " < " << order[j];
            EXPECT_GT(AnsiCompareStr(order[j], order[i]), 0) << order[j] << " > " << order[i];
        }
    }
    // Canonically equivalent spellings of é (with a combining accent, precomposed) differ only in
    // their bytes, and so compare unequal.
    EXPECT_LT(AnsiCompareStr("e\xCC\x81x", "éx"), 0);
    EXPECT_GT(AnsiCompareStr("éx", "e\xCC\x81x"), 0);
    // An invalid byte sorts as U+FFFD would, and never equals another text.
    EXPECT_NE(AnsiCompareStr("a\xFF", "a\xFE"), 0);

    EXPECT_EQ(AnsiCompareText("a", "A"), 0);
    EXPECT_EQ(AnsiCompareText("été", "ÉTÉ"), 0);
    EXPECT_EQ(AnsiCompareText("Straße", "STRASSE"), 0);
    EXPECT_LT(AnsiCompareText("e", "É"), 0);
    EXPECT_LT(AnsiCompareText("B", "c"), 0);
    EXPECT_NE(AnsiCompareText("e\xCC\x81", "é"), 0);
}

TEST(SysUtilsTest, SameTextFoldsCase) {
    EXPECT_TRUE(SameText("Grid é", "GRID É"));
    EXPECT_TRUE(SameText("Straße", "STRASSE"));
    EXPECT_TRUE(SameText("ΣΊΣΥΦΟΣ", "σίσυφος"));
    EXPECT_FALSE(SameText("Grid", "Grids"));
    EXPECT_FALSE(SameText("e", "é"));
    EXPECT_EQ(FoldCase("ÀB\xFF"), "àb\xFF");
}

TEST(SysUtilsTest, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \x01"), "  a");
    EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace vx
