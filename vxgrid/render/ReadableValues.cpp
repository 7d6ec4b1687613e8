// Values as people read them: numbers right-aligned, currency at two decimals, dates in the
// form of a locale (ISO 8601 unless one is set). Only what a display cell shows changes: the
// cell's Value, the edit controls, the sums' arithmetic and the downloads stay as they are.
#include "vxgrid/render/ReadableValues.h"

#include <cmath>
#include <cstdio>

#include "vxgrid/model/CellText.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Quoted "/" is a plain slash: unquoted, FormatDateTime writes the platform's date separator.
const TDisplayLocale kLocales[] = {
    {"", "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", '.'},
    {"en-US", "mm'/'dd'/'yyyy", "mm'/'dd'/'yyyy hh:nn:ss", '.'},
    {"en-GB", "dd'/'mm'/'yyyy", "dd'/'mm'/'yyyy hh:nn:ss", '.'},
    {"de-DE", "dd.mm.yyyy", "dd.mm.yyyy hh:nn:ss", ','},
    {"de-CH", "dd.mm.yyyy", "dd.mm.yyyy hh:nn:ss", '.'},
    {"fr-FR", "dd'/'mm'/'yyyy", "dd'/'mm'/'yyyy hh:nn:ss", ','},
    {"es-ES", "dd'/'mm'/'yyyy", "dd'/'mm'/'yyyy hh:nn:ss", ','},
    {"it-IT", "dd'/'mm'/'yyyy", "dd'/'mm'/'yyyy hh:nn:ss", ','},
    {"nl-NL", "dd-mm-yyyy", "dd-mm-yyyy hh:nn:ss", ','},
    {"pl-PL", "dd.mm.yyyy", "dd.mm.yyyy hh:nn:ss", ','},
    {"sv-SE", "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", ','},
    {"ja-JP", "yyyy'/'mm'/'dd", "yyyy'/'mm'/'dd hh:nn:ss", '.'},
};

std::string Canonical(const std::string& Name) {
    std::string s;
    for (const char c : Name) s += c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Whether Text is a plain decimal as the sources write one: an optional "-", digits, and
// optionally "." and more digits.
bool PlainDecimal(const std::string& Text) {
    std::size_t i = Text.size() > 1 && Text[0] == '-' ? 1 : 0;
    const std::size_t start = i;
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') ++i;
    if (i == start) return false;
    if (i == Text.size()) return true;
    if (Text[i] != '.' || i + 1 == Text.size()) return false;
    for (++i; i < Text.size(); ++i)
        if (Text[i] < '0' || Text[i] > '9') return false;
    return true;
}

// A plain decimal rounded to two places, half away from zero, on its digits: the text the
// source wrote is the amount (a binary double of 2.675 is just below it).
std::string TwoDecimals(const std::string& Text) {
    const bool negative = Text[0] == '-';
    const std::size_t dot = Text.find('.');
    std::string whole =
        Text.substr(negative ? 1 : 0, (dot == std::string::npos ? Text.size() : dot) - (negative ? 1 : 0));
    std::string fraction = dot == std::string::npos ? "" : Text.substr(dot + 1);
    const bool up = fraction.size() > 2 && fraction[2] >= '5';
    fraction.resize(2, '0');
    std::string digits = whole + fraction;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    const std::string shown = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    return negative && shown.find_first_not_of("0.") != std::string::npos ? "-" + shown : shown;
}

std::string WithMark(std::string Text, char Mark) {
    if (Mark != '.')
        if (const std::size_t dot = Text.find('.'); dot != std::string::npos) Text[dot] = Mark;
    return Text;
}

bool IsNumber(TFieldType T) {
    return celltext::IsNumericType(T) || T == ftLargeint;
}

}  // namespace

std::span<const TDisplayLocale> DisplayLocales() {
    return kLocales;
}

const TDisplayLocale* FindDisplayLocale(const std::string& Name) {
    const std::string wanted = Canonical(Name);
    if (wanted == "iso") return &kLocales[0];
    for (const TDisplayLocale& locale : kLocales)
        if (Canonical(locale.Name) == wanted) return &locale;
    return nullptr;
}

namespace readable {

bool ChangesValue(const TVXColumn& Column) {
    const TFieldType type = Column.DataType();
    return IsNumber(type) || type == ftDate || type == ftDateTime;
}

std::string ShownValue(const TVXHTMLGrid& Grid, const TVXColumn& Column, const std::string& Value) {
    const TFieldType type = Column.DataType();
    const bool number = IsNumber(type);
    if (!ChangesValue(Column)) return Value;
    // ISO, the hosts' default, needs no look-up per cell.
    const TDisplayLocale* found = Grid.DisplayLocale().empty() ? &kLocales[0] : FindDisplayLocale(Grid.DisplayLocale());
    const TDisplayLocale& locale = found ? *found : kLocales[0];
    if (number) {
        if (type == ftCurrency) {
            if (PlainDecimal(Value)) return WithMark(TwoDecimals(Value), locale.DecimalMark);
            double amount = 0;
            if (TryStrToFloat(Value, amount) && std::isfinite(amount)) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", amount);
                return WithMark(text, locale.DecimalMark);
            }
            return Value;
        }
        return PlainDecimal(Value) ? WithMark(Value, locale.DecimalMark) : Value;
    }
    TDateTime when = 0;
    if (Value.empty() || !TryStrToDateTime(Value, when)) return Value;
    // A time of day alone lies on day 0 (1899-12-30), as the cells hold it (CellText.cpp): it
    // has no date to write.
    if (std::floor(when) == 0 && when != 0) return Value;
    // A date-time at midnight is written as its date alone, as the sources write it.
    const bool time = type == ftDateTime && when != std::floor(when);
    return FormatDateTime(time ? locale.DateTime : locale.Date, when);
}

HAlignment ShownHAlign(const TVXHTMLGrid& Grid, const TVXColumn& Column, HAlignment Own) {
    return Grid.ReadableValues() && Own == alLeft && IsNumber(Column.DataType()) ? alRight : Own;
}

bool SortsNothing(const TVXHTMLGrid& Grid, int ACol) {
    return Grid.ReadableValues() && ACol == 0 && Grid.ShowRowNumber();
}

}  // namespace readable

}  // namespace vx
