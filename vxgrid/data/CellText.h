// How a column's data type turns a value into cell text: the type groups and the date rule shared
// by the dataset reader (PopulateRow) and PopulateCell.
#pragma once

#include <string>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/FieldType.h"

namespace vx {

class TVXHTMLGrid;

namespace celltext {

// ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc: the cell gets NumericValue.
bool IsNumericType(TFieldType T);
// ftDate, ftTime, ftDateTime: the cell gets DateValue.
bool IsDateType(TFieldType T);

// The text of a date-type cell holding D. In edit mode the grid's own format for the type (what
// the edit controls show and post back), otherwise OwnText. A date or date-time whose calendar
// date is 30.12.1899 holds only a time of day and shows as a time in both modes.
std::string DateText(const TVXHTMLGrid& Grid, TFieldType T, bool EditMode, TDateTime D, const std::string& OwnText);

// Text posted for a date-type cell: a date with an optional time, or a time alone (the form a
// time-only date shows). EConvertError for anything else.
TDateTime TextToDateTime(const std::string& S);

}  // namespace celltext
}  // namespace vx
