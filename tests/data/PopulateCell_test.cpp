// PopulateCell: a text stored into a cell, converted by its column's type.
#include <gtest/gtest.h>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// One conversion per row: want is the text the cell must show afterwards, and numeric, date and
// boolean stay 0 or false where the column's type does not fill them.
struct CellCase {
    TFieldType type;
    bool editMode;
    const char* text;
    const char* want;
    double numeric;
    TDateTime date;
    bool boolean;
};

TEST(PopulateCellTest, ConvertsByColumnType) {
    const TDateTime xmas = EncodeDate(2001, 12, 24);
    const TDateTime five = EncodeTime(8, 5, 0, 0);
    const CellCase cases[] = {
        {ftInteger, false, "42", "42", 42, 0, false},
        {ftCurrency, false, "-2.5", "-2.5", -2.5, 0, false},
        {ftLargeint, false, "12", "12", 0, 0, false},  // text only
        {ftString, false, "a&b", "a&b", 0, 0, false},
        {ftDate, false, "24.12.2001", "24.12.2001", 0, xmas, false},
        {ftDate, true, "24.12.2001", "2001-12-24", 0, xmas, false},
        {ftDate, false, "08:05:00", "08:05:00", 0, five, false},  // only a time of day
        // The day 0 itself is a date in a date column, both shown and edited; a date-time of day 0
        // is still a time of day.
        {ftDate, false, "30.12.1899", "30.12.1899", 0, 0, false},
        {ftDate, true, "30.12.1899", "1899-12-30", 0, 0, false},
        {ftDateTime, false, "30.12.1899", "00:00:00", 0, 0, false},
        {ftDateTime, false, "24.12.2001 8:05", "24.12.2001 8:05", 0, xmas + five, false},
        {ftDateTime, true, "24.12.2001 8:05", "24.12.2001 08:05:00", 0, xmas + five, false},
        {ftTime, true, "8:05", "08:05:00", 0, five, false},
        {ftBoolean, false, "true", "True", 0, 0, true},
        {ftBoolean, false, "0", "False", 0, 0, false},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " edit " << c.editMode << " " << c.text);
        TVXHTMLGrid g;
        g.SetCells(0, 0, std::make_unique<TVXField>(&g));  // not the row number the grid starts with
        g.SetDateFormat("yyyy-mm-dd");
        g.Columns(0)->SetDataType(c.type);
        g.Columns(0)->SetEditMode(c.editMode);
        g.PopulateCell(0, 0, c.text);
        const TVXField* cell = g.Cells(0, 0);
        EXPECT_EQ(cell->Value(), c.want);
        EXPECT_EQ(cell->VariantValue(), TVariant(c.text));
        EXPECT_EQ(cell->NumericValue(), c.numeric);
        EXPECT_NEAR(cell->DateValue(), c.date, 1e-9);
        EXPECT_EQ(cell->BoolValue(), c.boolean);
    }
}

// A text the type cannot read raises; the cell keeps its earlier text, its variant is the text.
TEST(PopulateCellTest, UnreadableTextRaisesAndKeepsTheOldText) {
    // Each text fails for its own reason: trailing letter, empty number, missing day, hour out of
    // range, unknown word.
    const std::pair<TFieldType, const char*> cases[] = {
        {ftInteger, "12x"}, {ftFloat, ""}, {ftDate, "31.02.2001"}, {ftTime, "25:99"}, {ftBoolean, "on"}};
    for (auto [type, text] : cases) {
        SCOPED_TRACE(text);
        TVXHTMLGrid g;
        g.Columns(0)->SetDataType(type);
        g.Cells(0, 0)->SetValue("old");
        EXPECT_THROW(g.PopulateCell(0, 0, text), EConvertError);
        EXPECT_EQ(g.Cells(0, 0)->Value(), "old");
        EXPECT_EQ(g.Cells(0, 0)->VariantValue(), TVariant(text));
    }
}

TEST(PopulateCellTest, CellOutsideTheMatrix) {
    TVXHTMLGrid g;
    // A new grid has one row and one column, so index 1 is the first one outside, here as a row
    // and below as a column.
    EXPECT_THROW(g.PopulateCell(1, 0, "x"), EListError);
    EXPECT_THROW(g.PopulateCell(0, 1, "x"), EListError);
}

}  // namespace
}  // namespace vx
