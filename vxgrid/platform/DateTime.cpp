// Calendar arithmetic on day numbers, date and time formatting, and the date and time readers.
#include "vxgrid/platform/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

// Represents a moment as a double counting days from 1899-12-30 and converts it to and from
// calendar fields and text. Reading a value goes through Split, which clamps and rounds it to
// whole milliseconds, and then CivilFromDays; building one goes through DaysFromCivil and, when a
// time is added, Combine. Formatting breaks the value into Parts once and lets Append walk the
// format string, recursing for composite specifiers. The readers advance a shared position through
// the text with small scanners, and the StrTo functions turn a failed scan into EConvertError.
// Separators and default formats come from the one constant settings object.
constexpr long long kMSecsPerDay = 86400000LL;
// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30 and to 9999-12-31: the valid range.
constexpr double kMinDateTime = -693593.0;
// Kept as double because Split compares it with the raw value before any conversion to integer.
constexpr double kMaxDateTime = 2958466.0;

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day falls at the end.
    y -= m <= 2;
    // An era is 400 years or 146097 days. Subtracting 399 first makes the division round down for
    // negative years, which keeps yoe in 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the day within the March-based year without a month table. For 30 December the month
    // index is 9, so (153 * 9 + 2) / 5 is 275, and adding 29 gives 304.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1899-12-30 the era is 4 and doe is
    // 109511, so the result is 584388 + 109511 - 719468 = -25569.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: it moves the origin back to 0000-03-01, then peels off era, year,
// month and day by division.
void CivilFromDays(long long z, int& Year, int& Month, int& Day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days counted so far, so that dividing by 365 does not run
    // ahead near the end of a year. With doe 109511 this is (109511 - 75 + 2 - 0) / 365 = 299.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Reverses the month formula: day 304 gives (5 * 304 + 2) / 153 = 9, which is December, and
    // the next line gets 304 - 275 + 1 = 30.
    const unsigned mp = (5 * doy + 2) / 153;
    Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year, so they get their year
    // back here.
    Year = static_cast<int>(y + (Month <= 2));
}

constexpr long long kDaysTo1899 = 25569;  // 1899-12-30 is day -25569 from 1970-01-01

// Splits a date-time into its day number and milliseconds into the day, rounded to the
// millisecond. Before 1899-12-30 the whole part counts days backwards while the fraction is
// still the time of day (-1.25 is 29 Dec 1899, 06:00).
void Split(TDateTime D, long long& Day, long long& MSec) {
    // Must come before the range checks: NaN fails both comparisons and would reach llround, whose
    // result is then unspecified. Infinities also become day 0 instead of a range limit.
    if (!std::isfinite(D)) D = 0;
    if (D < kMinDateTime) D = kMinDateTime;
    if (D > kMaxDateTime) D = kMaxDateTime;
    // Rounding the total before dividing lets a carry reach the day: a time within half a
    // millisecond of midnight becomes 0 of the next day, not 86400000 of this one. Taking the
    // absolute value keeps the time of day positive, so -1.25 gives 108000000, then day 1 and
    // 21600000 ms.
    const long long total = std::llround(std::fabs(D) * static_cast<double>(kMSecsPerDay));
    Day = total / kMSecsPerDay;
    MSec = total % kMSecsPerDay;
    // The sign goes back on the day alone. Values between -1 and 0 therefore land on day 0, as
    // their positive counterparts do.
    if (D < 0) Day = -Day;
}

// Month must already be in 1..12, since it indexes the table directly. Century years need the 400
// rule: 1900 gets 28 days in February, 2000 gets 29.
int DaysInMonth(int Year, int Month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Month == 2 && leap ? 29 : days[Month - 1];
}

// A date part and a time part make one value; before 1899-12-30 the time counts forwards
// from the start of the day, so it is subtracted from the negative day number.
TDateTime Combine(TDateTime Date, TDateTime Time) {
    // Mirrors Split: day -1 with 0.25 gives -1.25, which splits back into day -1 and 06:00. Date
    // must be a whole day number, otherwise two fractions would mix.
    return Date < 0 ? Date - Time : Date + Time;
}

}  // namespace

const TFormatSettings& FormatSettings() {
    // Built on the first call and alive until the program ends, so callers may keep the reference.
    // C++ guarantees a single initialization even when threads race to it.
    static const TFormatSettings settings;
    return settings;
}

bool IsValidDate(int Year, int Month, int Day) {
    // The order matters: short-circuiting keeps a bad month from reaching the table index in
    // DaysInMonth.
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month);
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    // Checked before the casts below, where a negative month or day would turn into a huge
    // unsigned number.
    if (!IsValidDate(Year, Month, Day)) throw EConvertError("Invalid argument to date encode");
    // DaysFromCivil counts from 1970, so the offset moves the origin to 1899-12-30. For 1900-01-01
    // it is -25567 + 25569 = 2.
    return static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) +
                               kDaysTo1899);
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        throw EConvertError("Invalid argument to time encode");
    // The sum is exact in whole milliseconds and is divided once, so the result lies in [0, 1).
    // 06:00 gives 21600000 / 86400000 = 0.25. Hour 24 and second 60 have already been refused.
    return static_cast<double>(((Hour * 60LL + Min) * 60 + Sec) * 1000 + MSec) / kMSecsPerDay;
}

// Does not throw for a value out of range, because Split clamps it first. The day is then shifted
// to the 1970 origin that CivilFromDays expects.
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day) {
    long long day, msec;
    Split(D, day, msec);
    CivilFromDays(day - kDaysTo1899, Year, Month, Day);
}

// Undoes EncodeTime. The fraction is seldom exact in binary, but the rounding in Split restores
// the whole millisecond: 23415250 ms gives 6 h, 390 % 60 = 30 min, 23415 % 60 = 15 s and 250 ms.
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec) {
    long long day, msec;
    Split(D, day, msec);
    Hour = static_cast<int>(msec / 3600000);
    Min = static_cast<int>(msec / 60000 % 60);
    Sec = static_cast<int>(msec / 1000 % 60);
    MSec = static_cast<int>(msec % 1000);
}

// Seconds and milliseconds come from a single clock reading, so they cannot disagree across a
// second boundary.
TDateTime Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const std::time_t secs = tv.tv_sec;
    std::tm local{};
    localtime_r(&secs, &local);
    // tm counts years from 1900 and months from 0, hence the adjustments. A leap second may report
    // 60, which EncodeTime would refuse with an exception, so it is held at 59.
    return Combine(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                   EncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                              static_cast<int>(tv.tv_usec / 1000)));
}

// ---- Formatting -------------------------------------------------------------------------------

namespace {

// English names whatever the locale. The month tables are indexed by month minus 1.
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// The day tables start with Sunday at index 0, and Parts::DayOfWeek must use the same numbering.
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// What a single "t" expands to; "tt" takes LongTimeFormat from the settings.
const char* const kShortTimeFormat = "hh:nn";

// Changes ASCII letters alone, independent of the locale, so the bytes of UTF-8 text in a format
// pass through unaltered.
char Up(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}

// A Pos at or past the end is allowed and simply does not match a non-empty prefix.
bool StartsWithNoCase(const std::string& S, std::size_t Pos, const char* Prefix) {
    for (std::size_t i = 0; Prefix[i]; ++i)
        if (Pos + i >= S.size() || Up(S[Pos + i]) != Up(Prefix[i])) return false;
    return true;
}

// Width is a minimum: 7 at width 2 gives "07", while a longer number keeps all its digits.
std::string Pad(long long Value, int Width) {
    char buf[32];
    if (Value < 0) {
        // For negative values the width includes the sign, so -5 at width 3 gives "-05".
        std::snprintf(buf, sizeof buf, "%0*lld", Width, Value);
        return buf;
    }
    // Digits come out lowest first, so the buffer is filled from its end. The do loop runs at
    // least once, which makes zero print as "0".
    char* const end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    while (end - p < Width && p > buf) *--p = '0';
    return std::string(p, end);
}

// True when an am/pm marker follows Pos in the format (outside quotes): hours then count 1-12.
bool TwelveHourAhead(const std::string& F, std::size_t Pos) {
    for (std::size_t i = Pos; i < F.size(); ++i) {
        if (F[i] == '"' || F[i] == '\'') {
            const char q = F[i];
            // Leaves i on the closing quote, and the for loop steps past it. An unclosed quote
            // ends the search.
            while (++i < F.size() && F[i] != q) {
            }
            continue;
        }
        if (StartsWithNoCase(F, i, "am/pm") || StartsWithNoCase(F, i, "a/p") || StartsWithNoCase(F, i, "ampm"))
            return true;
    }
    return false;
}

// One value broken up for formatting. DayOfWeek runs from 0 for Sunday, and MSecOfDay keeps the
// whole time so that "c" can recognize midnight with one test.
struct Parts {
    int Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
    long long MSecOfDay;
};

void Append(std::string& Out, const std::string& F, const Parts& P, int Depth);

// Format walk: one pass over F; a letter run (d, m, y, h, n, s, z, t) is one specifier, an "m"
// run right after an "h" specifier means minutes, quoted text and other characters are copied.
void Append(std::string& Out, const std::string& F, const Parts& P, int Depth) {
    const TFormatSettings& fs = FormatSettings();
    // The last letter specifier seen. Separators and quoted text leave it alone, which is why the
    // "mm" in "hh:mm" still follows an "h".
    char lastToken = 0;
    std::size_t i = 0;
    while (i < F.size()) {
        const char c = F[i];
        char token = Up(c);
        std::size_t run = 1;
        if (token >= 'A' && token <= 'Z') {
            while (i + run < F.size() && Up(F[i + run]) == token) ++run;
            // The changed token is what gets remembered, so in "hh:mm mm" the first run is minutes
            // and the second is the month again.
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        switch (token) {
            case '"':
            case '\'': {
                std::size_t j = i + 1;
                while (j < F.size() && F[j] != c) Out += F[j++];
                // Steps over the closing quote, or stops at the end when there is none. The
                // continue is needed because i has already moved and the shared increment below
                // must not apply.
                i = j < F.size() ? j + 1 : j;
                continue;
            }
            case '/':
                Out += fs.DateSeparator;
                break;
            case ':':
                Out += fs.TimeSeparator;
                break;
            case 'Y':
                // Three or more letters give the four-digit year, so year 5 prints as "0005", and
                // one or two letters give its last two digits.
                Out += run <= 2 ? Pad(P.Year % 100, 2) : Pad(P.Year, 4);
                break;
            case 'M':
                if (run == 1)
                    Out += std::to_string(P.Month);
                else if (run == 2)
                    Out += Pad(P.Month, 2);
                else if (run == 3)
                    Out += kShortMonths[P.Month - 1];
                else
                    Out += kLongMonths[P.Month - 1];
                break;
            case 'D':
                // Five or more letters stand for the whole short date. The depth limit stops the
                // recursion if a settings format were to contain such a composite specifier
                // itself.
                if (run == 1)
                    Out += std::to_string(P.Day);
                else if (run == 2)
                    Out += Pad(P.Day, 2);
                else if (run == 3)
                    Out += kShortDays[P.DayOfWeek];
                else if (run == 4)
                    Out += kLongDays[P.DayOfWeek];
                else if (Depth < 2)
                    Append(Out, fs.ShortDateFormat, P, Depth + 1);
                break;
            case 'H': {
                int h = P.Hour;
                // The marker is looked for in this format string alone, after the hours. Hour 0
                // and hour 12 both become 12, and 13 becomes 1.
                if (TwelveHourAhead(F, i + run)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                Out += run == 1 ? std::to_string(h) : Pad(h, 2);
                break;
            }
            case 'N':
                Out += run == 1 ? std::to_string(P.Min) : Pad(P.Min, 2);
                break;
            case 'S':
                Out += run == 1 ? std::to_string(P.Sec) : Pad(P.Sec, 2);
                break;
            case 'Z':
                // Two letters already give three digits, so 5 ms prints as "5" for "z" and as
                // "005" for "zz".
                Out += run == 1 ? std::to_string(P.MSec) : Pad(P.MSec, 3);
                break;
            case 'T':
                if (Depth < 2) Append(Out, run == 1 ? std::string(kShortTimeFormat) : fs.LongTimeFormat, P, Depth + 1);
                break;
            case 'C':
                if (Depth < 2) {
                    Append(Out, fs.ShortDateFormat, P, Depth + 1);
                    // Tested after rounding to the millisecond: 2.0 gives "01.01.1900" and 2.25
                    // gives "01.01.1900 06:00:00".
                    if (P.MSecOfDay != 0) {
                        Out += ' ';
                        Append(Out, fs.LongTimeFormat, P, Depth + 1);
                    }
                }
                break;
            case 'A':
                // am/pm and a/p copy the marker's own letters; ampm writes AM or PM.
                if (StartsWithNoCase(F, i, "am/pm")) {
                    // Takes the second or first half of the marker as typed, so "AM/PM" and
                    // "am/pm" keep their case. run is then set to the length of the marker, since
                    // the letter run covered just its start.
                    Out += P.Hour >= 12 ? F.substr(i + 3, 2) : F.substr(i, 2);
                    run = 5;
                } else if (StartsWithNoCase(F, i, "a/p")) {
                    Out += P.Hour >= 12 ? F[i + 2] : F[i];
                    run = 3;
                } else if (StartsWithNoCase(F, i, "ampm")) {
                    Out += P.Hour >= 12 ? "PM" : "AM";
                    run = 4;
                } else {
                    Out += c;
                    // Consumes a single letter even from a longer run, so a marker starting at the
                    // next "a" is still found.
                    run = 1;
                }
                break;
            default:
                // Copies an unknown letter run whole; any other character arrives here with a run
                // of 1.
                Out.append(F, i, run);
                break;
        }
        i += run;
    }
}

// A single Split feeds both date and time, so they agree after rounding. In the weekday formula
// the added 7 corrects the negative remainder of early days: day -10 gives -4, then 3, Wednesday.
Parts MakeParts(TDateTime D) {
    long long day, msec;
    Split(D, day, msec);
    Parts p{};
    CivilFromDays(day - kDaysTo1899, p.Year, p.Month, p.Day);
    p.MSecOfDay = msec;
    p.Hour = static_cast<int>(msec / 3600000);
    p.Min = static_cast<int>(msec / 60000 % 60);
    p.Sec = static_cast<int>(msec / 1000 % 60);
    p.MSec = static_cast<int>(msec % 1000);
    // Day 0 (1899-12-30) was a Saturday.
    p.DayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7);
    return p;
}

}  // namespace

// An empty format works like "c". Expansion starts at depth 0, so composite specifiers may nest
// twice.
std::string FormatDateTime(const std::string& Format, TDateTime D) {
    std::string out;
    Append(out, Format.empty() ? std::string("c") : Format, MakeParts(D), 0);
    return out;
}

std::string DateToStr(TDateTime D) {
    return FormatDateTime(FormatSettings().ShortDateFormat, D);
}

std::string TimeToStr(TDateTime D) {
    return FormatDateTime(FormatSettings().LongTimeFormat, D);
}

std::string DateTimeToStr(TDateTime D) {
    return FormatDateTime("c", D);
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

void SkipBlanks(const std::string& S, std::size_t& P) {
    while (P < S.size() && S[P] == ' ') ++P;
}

// Reads up to MaxDigits digits and reports how many there were, which ScanDate and ScanTime need
// to interpret short years and fractions. P moves even when the scan fails.
bool ScanNumber(const std::string& S, std::size_t& P, int MaxDigits, int& Value, int& Digits) {
    Value = 0;
    Digits = 0;
    while (P < S.size() && S[P] >= '0' && S[P] <= '9' && Digits < MaxDigits) {
        Value = Value * 10 + (S[P++] - '0');
        ++Digits;
    }
    // A digit left over is a failure: "123" with a limit of 2 is refused, not read as 12 with a 3
    // remaining.
    return Digits > 0 && !(P < S.size() && S[P] >= '0' && S[P] <= '9');
}

// Short date: day.month[.year]. A year of one or two digits lies in 1950..2049; a missing year
// is the current one.
bool ScanDate(const std::string& S, std::size_t& P, TDateTime& Value) {
    // Value is written on success alone, but P may have moved on failure, so a caller that tries
    // something else must start again from its own position.
    const char sep = FormatSettings().DateSeparator;
    int day, month, year, digits;
    if (!ScanNumber(S, P, 2, day, digits)) return false;
    if (P >= S.size() || S[P] != sep) return false;
    ++P;
    if (!ScanNumber(S, P, 2, month, digits)) return false;
    if (P < S.size() && S[P] == sep) {
        ++P;
        if (!ScanNumber(S, P, 4, year, digits)) return false;
        // Depends on the digits typed, not on the value: "49" becomes 2049 and "50" becomes 1950,
        // while "0049" stays year 49.
        if (digits <= 2) year += year < 50 ? 2000 : 1900;
    } else {
        int y, m, d;
        // Without a year the check below uses the current one, so "29.2" is accepted in leap years
        // alone.
        DecodeDate(Now(), y, m, d);
        year = y;
    }
    if (!IsValidDate(year, month, day)) return false;
    Value = EncodeDate(year, month, day);
    return true;
}

// Time: hour[:min[:sec[.msec]]], optionally followed by AM/PM (or A/P).
bool ScanTime(const std::string& S, std::size_t& P, TDateTime& Value) {
    const char sep = FormatSettings().TimeSeparator;
    // Minutes, seconds and milliseconds default to 0, so a bare "7" reads as 07:00.
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!ScanNumber(S, P, 2, hour, digits)) return false;
    if (P < S.size() && S[P] == sep) {
        ++P;
        if (!ScanNumber(S, P, 2, min, digits)) return false;
        if (P < S.size() && S[P] == sep) {
            ++P;
            if (!ScanNumber(S, P, 2, sec, digits)) return false;
            if (P < S.size() && S[P] == FormatSettings().DecimalSeparator) {
                ++P;
                if (!ScanNumber(S, P, 3, msec, digits)) return false;
                // The digits are a decimal fraction of a second, so they are scaled up to three
                // places: ".5" gives 5, then 50, then 500 ms.
                for (; digits < 3; ++digits) msec *= 10;
            }
        }
    }
    // Looks ahead with a copy, so P moves past the blanks only if a marker follows them.
    std::size_t q = P;
    SkipBlanks(S, q);
    int ampm = -1;
    // The two-letter forms must be tried first; matching "A" alone would leave the "M" behind and
    // make AtEnd fail.
    if (StartsWithNoCase(S, q, "AM"))
        ampm = 0, q += 2;
    else if (StartsWithNoCase(S, q, "PM"))
        ampm = 1, q += 2;
    else if (StartsWithNoCase(S, q, "A"))
        ampm = 0, q += 1;
    else if (StartsWithNoCase(S, q, "P"))
        ampm = 1, q += 1;
    if (ampm >= 0) {
        if (hour < 1 || hour > 12) return false;
        // Taking 12 as 0 before adding the half day makes 12 AM hour 0, 12 PM hour 12 and 1 PM
        // hour 13. An hour such as 0 or 13 with a marker was refused above.
        hour = hour % 12 + (ampm ? 12 : 0);
        P = q;
    }
    // Checked here so that bad input returns false; EncodeTime would throw, and the Try readers
    // rely on a plain result.
    if (hour > 23 || min > 59 || sec > 59) return false;
    Value = EncodeTime(hour, min, sec, msec);
    return true;
}

// P is passed by value, so the caller's position stays before any trailing blanks.
bool AtEnd(const std::string& S, std::size_t P) {
    SkipBlanks(S, P);
    return P == S.size();
}

// The whole text must be used up. Value may already be written when trailing text causes the
// failure, so read it only after true.
bool TryStrToDate(const std::string& S, TDateTime& Value) {
    std::size_t p = 0;
    SkipBlanks(S, p);
    return ScanDate(S, p, Value) && AtEnd(S, p);
}

bool TryStrToTime(const std::string& S, TDateTime& Value) {
    std::size_t p = 0;
    SkipBlanks(S, p);
    return ScanTime(S, p, Value) && AtEnd(S, p);
}

}  // namespace

// v is left unset until the reader succeeds, and the throw keeps an unset value from being
// returned.
TDateTime StrToDate(const std::string& S) {
    TDateTime v;
    if (!TryStrToDate(S, v)) throw EConvertError("'" + S + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const std::string& S) {
    TDateTime v;
    if (!TryStrToTime(S, v)) throw EConvertError("'" + S + "' is not a valid time");
    return v;
}

bool TryStrToDateTime(const std::string& S, TDateTime& Value) {
    std::size_t p = 0;
    SkipBlanks(S, p);
    TDateTime date;
    // The date is tried first, and the separators decide: "12:30" fails at the colon where a "."
    // is needed, and the text is then read again from its start as a time.
    if (ScanDate(S, p, date)) {
        if (AtEnd(S, p)) {
            Value = date;
            return true;
        }
        // A blank must stand between date and time. Once a date was read, a bad remainder fails
        // outright and the text is not retried as a time.
        if (p < S.size() && S[p] == ' ') {
            SkipBlanks(S, p);
            TDateTime time;
            if (ScanTime(S, p, time) && AtEnd(S, p)) {
                Value = Combine(date, time);
                return true;
            }
        }
        return false;
    }
    // A time alone is a time on day 0.
    return TryStrToTime(S, Value);
}

TDateTime StrToDateTime(const std::string& S) {
    TDateTime v;
    if (!TryStrToDateTime(S, v)) throw EConvertError("'" + S + "' is not a valid date and time");
    return v;
}

}  // namespace vx
