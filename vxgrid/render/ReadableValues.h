// Values and paging as people read them (the grid's ReadableValues): the shown text and
// alignment of a display cell, and the locales whose date forms and decimal marks it knows.
#pragma once

#include <span>
#include <string>

#include "vxgrid/model/VXTypes.h"

namespace vx {

class TVXHTMLGrid;
class TVXColumn;

// A locale the grid can show dates and decimal numbers in. Date and DateTime are
// FormatDateTime formats.
struct TDisplayLocale {
    const char* Name;  // "" for ISO 8601
    const char* Date;
    const char* DateTime;
    char DecimalMark;
};

// Every locale known, ISO 8601 ("") first.
std::span<const TDisplayLocale> DisplayLocales();
// The locale of that name (letter case and "_" for "-" aside; "" and "iso" are ISO 8601);
// nullptr when there is none.
const TDisplayLocale* FindDisplayLocale(const std::string& Name);

namespace readable {

// The text a display cell of Column shows for Value under ReadableValues: a currency amount
// with two decimals, a date or date and time in the grid's DisplayLocale, a decimal number with
// the locale's decimal mark; any other value, or one that is not of its column's form, as it is.
std::string ShownValue(const TVXHTMLGrid& Grid, const TVXColumn& Column, const std::string& Value);
// Whether ShownValue may show a value of Column otherwise than it is stored (numbers and dates).
bool ChangesValue(const TVXColumn& Column);

// The alignment of a display cell of Column whose own is Own: a number's left (the default) is
// right under ReadableValues.
HAlignment ShownHAlign(const TVXHTMLGrid& Grid, const TVXColumn& Column, HAlignment Own);

// Whether column ACol's caption is written without sort buttons: under ReadableValues the
// row-number column, whose numbers follow the page and sort nothing.
bool SortsNothing(const TVXHTMLGrid& Grid, int ACol);

}  // namespace readable

}  // namespace vx
