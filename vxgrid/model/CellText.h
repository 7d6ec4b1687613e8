// How a column's data type turns a value into cell text: the type groups and the date rule shared
// by the dataset reader (PopulateRow), PopulateCell and the editing operations, which compare a
// posted text with the text the page showed.
#pragma once

#include <string>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/FieldType.h"

namespace vx {

class TVXHTMLGrid;
class TVXColumn;
class TVXField;
class TField;

namespace celltext {

// ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc: the cell gets NumericValue.
bool IsNumericType(TFieldType T);
// ftDate, ftTime, ftDateTime: the cell gets DateValue.
bool IsDateType(TFieldType T);

// The text of a date-type cell holding D. In edit mode the grid's own format for the type (what
// the edit controls show and post back), otherwise OwnText. A date-time whose calendar date is
// 30.12.1899 holds only a time of day and shows as a time in both modes; so does a date with a
// time of day on that date, while the whole day 30.12.1899 in a date column is that date.
std::string DateText(const TVXHTMLGrid& Grid, TFieldType T, bool EditMode, TDateTime D, const std::string& OwnText);

// Text posted for a date-type cell: a date with an optional time, or a time alone (the form a
// time-only date shows). EConvertError for anything else.
TDateTime TextToDateTime(const std::string& S);

// The typed value and the text of a non-null field, by the column's type. EConvertError (or
// EVariantError) when the field's value is not of that type.
void FillCell(const TVXHTMLGrid& Grid, const TVXColumn& Column, const TField& F, TVXField& Cell);

// The text a cell of Column shows for F (null: ""; a value of another type: its own text), as
// PopulateRow fills it.
std::string ShownText(const TVXHTMLGrid& Grid, const TVXColumn& Column, const TField& F);

}  // namespace celltext
}  // namespace vx
