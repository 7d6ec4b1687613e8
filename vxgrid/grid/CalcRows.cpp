// The calculated rows below the data: the sum row and the average row of the numeric columns.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <string>
#include <utility>
#include <vector>

#include "vxgrid/model/CellText.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// The labels of the rows that add up the whole result (TotalsOfResult).
constexpr char kTextTotal[] = "Total:";
constexpr char kTextTotalAverage[] = "Average of all:";

void AddBold(TFont* Font) {
    TFontStyles style = Font->Style();
    style.Include(fsBold);
    Font->SetStyle(style);
}

// Appends the calculated row holding each summable column's total in NumericValue and returns
// its index, or -1 for an empty matrix (no row then):
//  1. the row is formatted like its columns (AddRow) and coloured CalcRowColor;
//  2. a column is summable when it is numeric and visible; the row-number column, when shown,
//     is the label column and never summed;
//  3. totals run over the data rows, NumericValue of cells never set counting as 0;
//  4. with TotalsOfResult and a table of a source, the source adds up (or averages, Average)
//     every record of the result instead, for the numeric columns that are not its key
//     (ResultTotals); OfResult tells that it did, and the other columns stay empty.
int AppendTotalsRow(TVXHTMLGrid& Grid, std::vector<bool>& Summable, bool Average, bool& OfResult) {
    OfResult = false;
    const int n = Grid.RowCount();
    if (n == 0) return -1;
    const int k = Grid.ColCount();
    const int first = Grid.ShowRowNumber() ? 1 : 0;
    TVXRow* row = Grid.AddRow();
    row->SetColor(Grid.CalcRowColor());
    const int calc = row->RowNo();

    Summable.assign(k, false);
    std::vector<double> totals(k, 0.0);
    for (int c = first; c < k; ++c) Summable[c] = Grid.IsNumeric(c) && Grid.Columns(c)->Visible();
    for (int r = 0; r < n; ++r)
        for (int c = first; c < k; ++c)
            if (Summable[c]) totals[c] += Grid.Cells(r, c)->NumericValue();
    std::vector<std::pair<int, double>> result;
    if (Grid.TotalsOfResult() && Grid.ResultTotals(Average, result)) {
        OfResult = true;
        Summable.assign(k, false);
        for (const auto& [c, value] : result) {
            Summable[c] = true;
            totals[c] = value;
        }
    }
    for (int c = first; c < k; ++c) Grid.Cells(calc, c)->SetNumericValue(totals[c]);
    return calc;
}

}  // namespace

// Sums and averages also count ftLargeint, which sorting compares as text.
bool TVXHTMLGrid::IsNumeric(int ACol) {
    const TFieldType type = GetColumns(ACol)->DataType();
    return celltext::IsNumericType(type) || type == ftLargeint;
}

// Nothing in the grid asks this; it is there for hosts.
bool TVXHTMLGrid::IsDate(int ACol) {
    return celltext::IsDateType(GetColumns(ACol)->DataType());
}

// Totals shown as FloatToStr text, bold added to the style each cell took from its column; the
// label cell shows TextSum in bold. Cells of other columns stay empty.
void TVXHTMLGrid::CalcSum() {
    std::vector<bool> summable;
    bool ofResult = false;
    const int calc = AppendTotalsRow(*this, summable, false, ofResult);
    if (calc < 0) return;
    for (int c = 0; c < ColCount(); ++c) {
        if (!summable[c]) continue;
        TVXField* cell = Cells(calc, c);
        cell->SetValue(FloatToStr(cell->NumericValue()));
        AddBold(cell->Font());
    }
    if (FShowRowNumber && ColCount() > 0) {
        Cells(calc, 0)->SetValue(ofResult ? std::string(kTextTotal) : FTexts.TextSum);
        AddBold(Cells(calc, 0)->Font());
    }
}

// Each total divided by the number of data rows (empty cells included), shown in bold alone:
// italic, underline or strike-out of the column's font are dropped. The label cell shows
// TextAverage with bold added.
void TVXHTMLGrid::CalcSA() {
    std::vector<bool> summable;
    bool ofResult = false;
    const int calc = AppendTotalsRow(*this, summable, true, ofResult);
    if (calc < 0) return;
    const int n = RowCount() - 1;  // the data rows, the new row not counted
    for (int c = 0; c < ColCount(); ++c) {
        if (!summable[c]) continue;
        TVXField* cell = Cells(calc, c);
        if (!ofResult) cell->SetNumericValue(cell->NumericValue() / n);
        cell->SetValue(FloatToStr(cell->NumericValue()));
        cell->Font()->SetStyle(TFontStyles{fsBold});
    }
    if (FShowRowNumber && ColCount() > 0) {
        Cells(calc, 0)->SetValue(ofResult ? std::string(kTextTotalAverage) : FTexts.TextAverage);
        AddBold(Cells(calc, 0)->Font());
    }
}

}  // namespace vx
