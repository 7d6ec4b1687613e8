// The grid's filter texts handed to the bound table, and the totals of the whole result that the
// table gives back (FilterRow, TotalsOfResult).
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/sources/Source.h"
#include "vxgrid/sources/TableFilter.h"

namespace vx {

// The filter, from the texts of the shown data columns (a hidden column's text is kept in the
// state, not applied) and the search text over the shown text columns:
//  1. each text becomes a term through ParseFilterText, by its field's type; a text it refuses is
//     left out and its message, with the column's caption, goes to FilterError;
//  2. the table gets the filter only when it differs from the one it has, so an unchanged filter
//     costs no re-read;
//  3. a dataset that is not a table of a source cannot be filtered: the texts are kept and the
//     page says so.
void TVXHTMLGrid::FilterDataset(const std::vector<int>& Shown, bool RowNumber) {
    FFilterError.clear();
    if (!FFilterRow) return;
    auto* table = dynamic_cast<TSourceTable*>(FDataset);
    const bool asked = !FFilterTexts.empty() || !FSearchText.empty();
    if (!table) {
        if (asked) FFilterError = "This data cannot be filtered.";
        return;
    }
    const int offset = RowNumber ? 1 : 0;
    const auto shownColumn = [&](int J) { return J >= 0 && J < ColCount() && Columns(J)->Visible(); };
    TTableFilter filter;
    for (const auto& [c, text] : FFilterTexts) {
        const int j = c - offset;
        if (j < 0 || j >= static_cast<int>(Shown.size()) || !shownColumn(j)) continue;
        const TField* field = FDataset->Fields(Shown[j]);
        try {
            if (auto term = ParseFilterText(field->FieldName(), field->DataType(), text))
                filter.Terms.push_back(std::move(*term));
        } catch (const EFilterError& e) {
            FFilterError += (FFilterError.empty() ? "" : " ") + field->DisplayName() + ": " + e.Message() + ".";
        }
    }
    if (!FSearchText.empty()) {
        for (int j = 0; j < static_cast<int>(Shown.size()); ++j) {
            const TField* field = FDataset->Fields(Shown[j]);
            if (shownColumn(j) && IsFilterTextType(field->DataType()))
                filter.SearchFields.push_back(field->FieldName());
        }
        filter.Search = FSearchText;
        filter.SearchFolded = FoldForSearch(FSearchText);
        if (filter.SearchFields.empty()) {
            FFilterError += std::string(FFilterError.empty() ? "" : " ") + "No column shown holds text to search.";
            filter.Search.clear();
            filter.SearchFolded.clear();
        }
    }
    if (filter == table->Filter()) return;
    table->SetFilter(filter);
}

bool TVXHTMLGrid::ResultTotals(bool Average, std::vector<std::pair<int, double>>& Values) {
    Values.clear();
    auto* table = dynamic_cast<TSourceTable*>(FDataset);
    if (!FDataset && FTextRecords >= 0) {
        // A text file read through FileName: its reader added up the records (TextLoad.cpp).
        const int offset = FShowRowNumber ? 1 : 0;
        for (int c = offset; c < ColCount(); ++c) {
            const std::size_t field = static_cast<std::size_t>(c - offset);
            if (!Columns(c)->Visible() || !IsNumeric(c) || field >= FTextTotals.size()) continue;
            const double sum = FTextTotals[field];
            Values.emplace_back(c, Average ? (FTextRecords > 0 ? sum / static_cast<double>(FTextRecords) : 0) : sum);
        }
        return true;
    }
    if (!table || !FDataset->Active()) return false;
    std::vector<int> columns, fields;
    for (int c = 0; c < ColCount(); ++c) {
        TVXColumn* column = Columns(c);
        if (FShowRowNumber && c == 0) continue;
        if (!column->Visible() || !IsNumeric(c) || column->DataType() == ftAutoInc) continue;
        const TField* field = FDataset->FindField(column->FieldName());
        if (!field) continue;
        columns.push_back(c);
        fields.push_back(field->Index());
    }
    const std::vector<double> totals = table->Totals(fields, Average);
    for (std::size_t i = 0; i < columns.size() && i < totals.size(); ++i) Values.emplace_back(columns[i], totals[i]);
    return true;
}

}  // namespace vx
