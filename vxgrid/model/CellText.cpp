// Type groups and date texts shared by the dataset reader, PopulateCell and the editing operations.
#include "vxgrid/model/CellText.h"

#include <cmath>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/Field.h"

namespace vx::celltext {

// Fills a grid cell from a dataset field and reads posted date text back. FillCell picks its
// branch by the column's type, not the field's, and sets the typed value before the text; for date
// types the text comes from DateText. ShownText runs the same path on a temporary cell, so its
// result matches what FillCell would put on the page.
bool IsNumericType(TFieldType T) {
    switch (T) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
            return true;
        default:
            return false;
    }
}

bool IsDateType(TFieldType T) {
    return T == ftDate || T == ftTime || T == ftDateTime;
}

namespace {

// A date-time whose calendar date is 1899-12-30, day 0, holds a time of day only. In a date
// column the whole day 0 is the date 1899-12-30 itself (a date column has no time of day), so
// there only a value with a time of day counts as one.
bool OnlyTimeOfDay(TFieldType T, TDateTime D) {
    if (T == ftDate && D == std::trunc(D)) return false;
    int y = 0, m = 0, d = 0;
    DecodeDate(D, y, m, d);
    return y == 1899 && m == 12 && d == 30;
}

}  // namespace

std::string DateText(const TVXHTMLGrid& Grid, TFieldType T, bool EditMode, TDateTime D, const std::string& OwnText) {
    std::string text = OwnText;
    if (EditMode) {
        const std::string& format = T == ftDate   ? Grid.DateFormat()
                                    : T == ftTime ? Grid.TimeFormat()
                                                  : Grid.DateTimeFormat();
        text = FormatDateTime(format, D);
    }
    if (T != ftTime && OnlyTimeOfDay(T, D)) text = FormatDateTime(Grid.TimeFormat(), D);
    return text;
}

TDateTime TextToDateTime(const std::string& S) {
    TDateTime d = 0;
    if (TryStrToDateTime(S, d)) return d;
    // A failure here is swallowed so that the caller gets the error of the final call instead.
    try {
        return StrToTime(S);
    } catch (const EConvertError&) {
    }
    return StrToDateTime(S);  // raises the error that names the text as a date and time
}

void FillCell(const TVXHTMLGrid& Grid, const TVXColumn& Column, const TField& F, TVXField& Cell) {
    const TFieldType type = Column.DataType();
    if (IsNumericType(type)) {
        Cell.SetNumericValue(F.AsFloat());
        Cell.SetValue(F.AsString());
    } else if (IsDateType(type)) {
        Cell.SetDateValue(F.AsDateTime());
        // DateText gets the date read back from the cell, so SetDateValue has to run first.
        Cell.SetValue(DateText(Grid, type, Column.EditMode(), Cell.DateValue(), F.AsString()));
    } else if (type == ftBoolean) {
        Cell.SetBoolValue(F.AsBoolean());
        Cell.SetValue(F.AsString());
    } else {
        Cell.SetValue(F.AsString());
    }
}

std::string ShownText(const TVXHTMLGrid& Grid, const TVXColumn& Column, const TField& F) {
    if (F.IsNull()) return "";
    TVXField cell(const_cast<TVXHTMLGrid*>(&Grid));
    try {
        FillCell(Grid, Column, F, cell);
    } catch (const EConvertError&) {
        return F.AsString();
    } catch (const EVariantError&) {
        return F.AsString();
    }
    return cell.Value();
}

}  // namespace vx::celltext
