// Day numbers of the proleptic Gregorian calendar, date and time formatting, and the readers.
#include "vxgrid/platform/DateTime.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Checks the conversions between calendar dates, times of day, TDateTime values and their text. A
// TDateTime is a floating-point number whose whole part counts days from 1899-12-30 and whose
// fraction is the time of day, so the tests build values by adding EncodeTime to EncodeDate. Day
// 37249, which is 2001-12-24, serves as the common example. The encoders are tested first, and the
// formatting and reading tests then take their expected values from them.
TEST(DateTimeTest, EncodeDateCountsDaysFrom1899_12_30) {
    struct Case {
        int Y, M, D;
        double Days;
    } cases[] = {
        {1899, 12, 30, 0},      {1899, 12, 31, 1},     {1900, 1, 1, 2},    {1900, 3, 1, 61},
        {2000, 2, 29, 36585},   {2001, 12, 24, 37249}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
        {1600, 2, 29, -109512}, {1752, 9, 3, -53808},  // no calendar gap: proleptic Gregorian
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Days) << c.Y << "-" << c.M << "-" << c.D;
        int y, m, d;
        DecodeDate(c.Days, y, m, d);
        // Packing the parts into one number, such as 20011224, compares year, month and day at
        // once.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.Y * 10000 + c.M * 100 + c.D);
    }
    // 1900 is no leap year, being divisible by 100 but not by 400, whereas 2000 and 1600 above
    // are. Years outside 1 to 9999 are refused as well.
    for (auto [y, m, d] : {std::tuple{2001, 2, 29},
                           {1900, 2, 29},
                           {0, 1, 1},
                           {10000, 1, 1},
                           {2000, 13, 1},
                           {2000, 0, 1},
                           {2000, 4, 31}}) {
        EXPECT_FALSE(IsValidDate(y, m, d));
        EXPECT_THROW(EncodeDate(y, m, d), EConvertError);
    }
}

TEST(DateTimeTest, DecodeDateInvertsEncodeDateOverTheWholeRange) {
    // The bounds are 0001-01-01 and 9999-12-31. A step of 997 days keeps the loop to under 4000
    // dates while landing on varying months and days.
    for (double day = -693593; day <= 2958465; day += 997) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), day);
    }
}

TEST(DateTimeTest, TimeOfDayIsTheFractionRoundedToTheMillisecond) {
    const TDateTime t = EncodeTime(14, 5, 9, 45);
    int h, n, s, ms;
    // Adding a day number costs the fraction some precision, so the 45 ms come back exactly only
    // if DecodeTime rounds.
    DecodeTime(37249 + t, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{14, 5, 9, 45}));
    DecodeTime(-1.25, h, n, s, ms);  // before 1899-12-30 the fraction still counts forwards
    EXPECT_EQ(h, 6);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
}

TEST(DateTimeTest, FormatDateTimeSpecifiers) {
    const TDateTime d = EncodeDate(2001, 12, 24) + EncodeTime(14, 5, 9, 45);  // a Monday
    // An am/pm, a/p or ampm marker switches the hour to the 12-hour clock, so 14 becomes 2. Quoted
    // text is copied without being read as specifiers, and an empty format acts like "c".
    struct Case {
        const char* Format;
        const char* Out;
    } cases[] = {
        {"dd.mm.yyyy", "24.12.2001"},
        {"d/m/yy", "24.12.01"},
        {"ddd dddd", "Mon Monday"},
        {"mmm mmmm", "Dec December"},
        {"hh:nn:ss", "14:05:09"},
        {"h:n:s", "14:5:9"},
        {"hh:mm", "14:05"},  // m after h means minutes
        {"z zzz", "45 045"},
        {"h am/pm", "2 pm"},
        {"hh AM/PM", "02 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"'dd' \"mm\" yyyy", "dd mm 2001"},
        {"c", "24.12.2001 14:05:09"},
        {"", "24.12.2001 14:05:09"},
        {"t|tt", "14:05|14:05:09"},
        {"ddddd", "24.12.2001"},
        {"yyyy-mm-dd, hh:nn", "2001-12-24, 14:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, d), c.Out) << c.Format;

    // On the 12-hour clock the hour after midnight is 12, not 0.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
    // The "c" format leaves out the time when it is exactly midnight.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2001, 12, 24)), "24.12.2001");
    // The value splits into day -1, which is 29.12.1899, and a quarter of a day forwards, which is
    // 06:00.
    EXPECT_EQ(FormatDateTime("c", -1.25), "29.12.1899 06:00:00");
    // 23:59:59.9996 rounds to the next day, not to 24:00:00.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", 37249 + (86400000 - 0.4) / 86400000.0),
              "25.12.2001 00:00:00.000");
}

TEST(DateTimeTest, FieldTextOfDatesAndTimes) {
    const TDateTime date = EncodeDate(2001, 12, 24);
    const TDateTime time = EncodeTime(14, 30, 0, 0);
    EXPECT_EQ(DateToStr(date + time), "24.12.2001");
    EXPECT_EQ(TimeToStr(date + time), "14:30:00");
    EXPECT_EQ(DateTimeToStr(date + time), "24.12.2001 14:30:00");
    EXPECT_EQ(DateTimeToStr(date), "24.12.2001");  // midnight: no time
}

TEST(DateTimeTest, StrToDateTimeReadsShortDateAndOptionalTime) {
    const TDateTime day = EncodeDate(2001, 12, 24);
    // Two-digit years land in different centuries: 01 reads as 2001 and 99 as 1999. With a marker,
    // 12:00 am is midnight and adds nothing to the day.
    struct Case {
        const char* In;
        TDateTime Out;
    } good[] = {
        {"24.12.2001", day},
        {" 24.12.2001 ", day},
        {"24.12.2001 14", day + EncodeTime(14, 0, 0, 0)},
        {"24.12.2001 14:30", day + EncodeTime(14, 30, 0, 0)},
        {"24.12.2001  14:30:15", day + EncodeTime(14, 30, 15, 0)},
        {"24.12.2001 2:30 PM", day + EncodeTime(14, 30, 0, 0)},
        {"24.12.2001 12:00 am", day},
        {"1.2.2003", EncodeDate(2003, 2, 1)},
        {"24.12.01", day},
        {"24.12.99", EncodeDate(1999, 12, 24)},
        {"14:30", EncodeTime(14, 30, 0, 0)},  // a time alone is a time on day 0
        {"29.12.1899 06:00", -1.25},
    };
    for (const auto& c : good) EXPECT_DOUBLE_EQ(StrToDateTime(c.In), c.Out) << c.In;

    // Empty text is a failure, not day 0. An hour of 13 is refused once PM follows it, and so are
    // trailing characters, a day that the month lacks and a fourth part of the time.
    for (const char* bad :
         {"", "abc", "31.02.2001", "24-12-2001", "24.12.2001x", "24.12.2001 25:00", "24.12.2001 14:60",
          "24.12.2001 14:30:15:10", "24.12.2001T14:30", "24.12.2001 13 PM", "24..2001", "124.12.2001"}) {
        TDateTime v;
        EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
    }
    try {
        StrToDateTime("31.02.2001");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'31.02.2001' is not a valid date and time");
    }
    EXPECT_DOUBLE_EQ(StrToDate("24.12.2001"), day);
    // The single-purpose readers are strict: a date with a time after it is no date, and a date is
    // no time.
    EXPECT_THROW(StrToDate("24.12.2001 14:00"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToTime("14:30:15"), EncodeTime(14, 30, 15, 0));
    EXPECT_THROW(StrToTime("24.12.2001"), EConvertError);
}

TEST(DateTimeTest, WrittenTextReadsBackAsTheSameValue) {
    // The values fall on whole seconds because the written text carries no milliseconds. Day
    // -693593 lies in year 1, which must not be written as a two-digit year, since 01 would read
    // back as 2001.
    for (TDateTime v : {37249.0, 37249.5, 0.25, -1.25, -693593.0, 2958465.0 + EncodeTime(23, 59, 59, 0)}) {
        EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v) << DateTimeToStr(v);
    }
}

}  // namespace
}  // namespace vx
