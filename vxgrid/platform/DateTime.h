// Dates and times as days since 1899-12-30, their parts, and their text forms.
#pragma once

#include <string>

namespace vx {

// Days since 1899-12-30 00:00; the fraction is the time of day.
using TDateTime = double;

// The fixed format settings: the grid's defaults, independent of the process locale.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
};
const TFormatSettings& FormatSettings();

// EConvertError for an impossible date or time.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec);
bool IsValidDate(int Year, int Month, int Day);
// The current local date and time.
TDateTime Now();

// Formats D: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm a/p c,
// "/" (date separator), ":" (time separator), text in single or double quotes taken literally.
// "m" right after an "h" means minutes.
std::string FormatDateTime(const std::string& Format, TDateTime D);

// A field's own text: short date, long time, or both separated by a blank (time left out at midnight).
std::string DateToStr(TDateTime D);
std::string TimeToStr(TDateTime D);
std::string DateTimeToStr(TDateTime D);

// Readers of the short date format (dd.mm.yyyy) with an optional time of 1 to 3 parts;
// EConvertError "'X' is not a valid date" / "... valid time" / "... valid date and time".
TDateTime StrToDate(const std::string& S);
TDateTime StrToTime(const std::string& S);
TDateTime StrToDateTime(const std::string& S);
bool TryStrToDateTime(const std::string& S, TDateTime& Value);

}  // namespace vx
