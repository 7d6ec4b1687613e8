// Sum and average rows: which columns count, the label, the fonts and the empty grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "vxgrid/VXHTMLGrid.h"

namespace vx {
namespace {

// Columns: 0 integer 1,2,4; 1 digits as text; 2 float hidden by the user; 3 large integer,
// italic; 4 date. With RowNumber, the row-number column comes in front.
void Fill(TVXHTMLGrid& G, bool RowNumber) {
    // Filling happens without the row-number column, so indices 0 to 4 address the data columns
    // here whatever RowNumber says.
    G.SetShowRowNumber(false);
    G.SetColCount(5);
    G.SetRowCount(3);
    const TFieldType types[] = {ftInteger, ftString, ftFloat, ftLargeint, ftDate};
    for (int c = 0; c < 5; ++c) G.Columns(c)->SetDataType(types[c]);
    G.Columns(2)->SetVisible(false);
    TFont italic;
    italic.SetStyle({fsItalic});
    // The italic gives the test a mark to look for: the sum cell of this column keeps it, the
    // average cell does not.
    G.Columns(3)->SetFont(&italic);
    const double values[] = {1, 2, 4};
    for (int r = 0; r < 3; ++r) {
        // Hidden, text and date columns get the same numbers too, so one that was wrongly totalled
        // would show 7 instead of an empty text.
        for (int c = 0; c < 5; ++c) G.Cells(r, c)->SetNumericValue(values[r]);
        G.Cells(r, 1)->SetValue(std::to_string(static_cast<int>(values[r])));
    }
    // Must stay last: from here every data column sits one index further right.
    if (RowNumber) G.SetShowRowNumber(true);
}

TEST(CalcRowsTest, SumAndAverageRows) {
    // The sum is 1 + 2 + 4 = 7 and the average 7 / 3, cut to 15 significant digits in the text.
    // The column type decides what counts, so the digits in the string column give an empty cell.
    struct Case {
        bool Average, RowNumber;
        std::vector<std::string> Expected;  // the calculated row's texts
    } cases[] = {
        {false, false, {"7", "", "", "7", ""}},
        {false, true, {"Sum:", "7", "", "", "7", ""}},
        {true, false, {"2.33333333333333", "", "", "2.33333333333333", ""}},
        {true, true, {"Average:", "2.33333333333333", "", "", "2.33333333333333", ""}},
    };
    for (const auto& c : cases) {
        TVXHTMLGrid g;
        Fill(g, c.RowNumber);
        c.Average ? g.CalcSA() : g.CalcSum();
        // Three data rows plus the appended one. The test stops here on a mismatch because the
        // checks below read row 3.
        ASSERT_EQ(g.RowCount(), 4);
        const int k = c.RowNumber ? 1 : 0;  // first data column
        // Expected needs one entry per column, the row-number column included: five or six.
        for (int col = 0; col < g.ColCount(); ++col)
            EXPECT_EQ(g.Cells(3, col)->Value(), c.Expected[col]) << c.Average << c.RowNumber << " col " << col;
        EXPECT_EQ(g.Rows(3)->Color(), g.CalcRowColor());
        // The cell's number is compared with 7 / 3 itself, not with the 15-digit text.
        EXPECT_DOUBLE_EQ(g.Cells(3, k)->NumericValue(), c.Average ? 7.0 / 3 : 7);
        EXPECT_EQ(g.Cells(3, k + 2)->NumericValue(), 0);  // hidden: not summed
        // Bold, plus the column's italic for a sum only.
        const TFontStyles large = g.Cells(3, k + 3)->Font()->Style();
        EXPECT_TRUE(large.Contains(fsBold));
        EXPECT_EQ(large.Contains(fsItalic), !c.Average);
        EXPECT_FALSE(g.Cells(3, k + 1)->Font()->Style().Contains(fsBold));
        if (c.RowNumber) {
            EXPECT_TRUE(g.Cells(3, 0)->Font()->Style().Contains(fsBold));
        }
    }
}

// The totals as text, the way the page shows them (15 significant digits, no exponent below
// 1E15), in integer, currency and REAL columns.
TEST(CalcRowsTest, TotalsAreShownAsExactText) {
    // In the integer case 7 and -10 sum to -3 and average -1.5, so the average keeps its fraction.
    // The 16-digit large integer is rounded to 15 digits and switches to an exponent.
    const struct {
        TFieldType Type;
        std::vector<double> Values;
        const char* Sum;
        const char* Average;
    } cases[] = {
        {ftCurrency, {1234567.25}, "1234567.25", "1234567.25"},
        {ftCurrency, {1234567.75, -0.5}, "1234567.25", "617283.625"},
        {ftFloat, {-1.5, -2.25}, "-3.75", "-1.875"},
        {ftFloat, {0.1, 0.2}, "0.3", "0.15"},  // not 0.30000000000000004
        {ftInteger, {7, -10}, "-3", "-1.5"},
        {ftLargeint, {1234567890123456.0}, "1.23456789012346E15", "1.23456789012346E15"},
        {ftFloat, {123456789012345678.0, 2}, "1.23456789012346E17", "6.17283945061728E16"},
    };
    for (const auto& c : cases) {
        for (const bool average : {false, true}) {
            SCOPED_TRACE(std::string(FieldTypeName(c.Type)) + (average ? " average " : " sum ") + c.Sum);
            // A fresh grid for each mode, so the average never meets a sum row among its values.
            TVXHTMLGrid g;
            g.SetShowRowNumber(false);
            g.SetColCount(1);
            g.SetRowCount(static_cast<int>(c.Values.size()));
            g.Columns(0)->SetDataType(c.Type);
            for (std::size_t r = 0; r < c.Values.size(); ++r)
                g.Cells(static_cast<int>(r), 0)->SetNumericValue(c.Values[r]);
            average ? g.CalcSA() : g.CalcSum();
            // The calculated row is the last one, at index 1 or 2 depending on how many values the
            // case has.
            EXPECT_EQ(g.Cells(g.RowCount() - 1, 0)->Value(), average ? c.Average : c.Sum);
        }
    }
}

TEST(CalcRowsTest, EmptyGridGetsNoRow) {
    TVXHTMLGrid g;
    g.SetRowCount(0);
    g.CalcSum();
    // Runs on the same grid, which still has no rows if the sum added none.
    g.CalcSA();
    EXPECT_EQ(g.RowCount(), 0);
}

TEST(CalcRowsTest, NumericAndDateTypes) {
    TVXHTMLGrid g;
    const TFieldType numeric[] = {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint};
    const TFieldType dates[] = {ftDate, ftTime, ftDateTime};
    // Walks the whole enumeration by number, so a type missing from both lists is expected to be
    // neither numeric nor a date.
    for (int t = 0; t < FieldTypeCount; ++t) {
        const auto type = static_cast<TFieldType>(t);
        g.Columns(0)->SetDataType(type);
        EXPECT_EQ(g.IsNumeric(0), std::find(std::begin(numeric), std::end(numeric), type) != std::end(numeric))
            << FieldTypeName(type);
        EXPECT_EQ(g.IsDate(0), std::find(std::begin(dates), std::end(dates), type) != std::end(dates));
    }
}

}  // namespace
}  // namespace vx
