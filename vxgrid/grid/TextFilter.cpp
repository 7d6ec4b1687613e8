// Filtering a text source read through FileName (see TextFilter.h); the reader (LoadFromLines)
// keeps the records that pass, and the page and its count are theirs.
#include "vxgrid/grid/TextFilter.h"

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Gathers the column filter texts and the search text into one filter. Matcher is assigned only
// when the result is true. Error may gain messages either way, since a text that does not parse
// drops only its own term.
bool TextSourceFilter(TVXHTMLGrid& Grid, bool RowNumber, TFilterMatcher& Matcher, std::string& Error) {
    if (!Grid.FilterRow()) return false;
    // Filter texts are numbered with the row-number column counted in, but c is not: with
    // RowNumber, column 0 finds its text under 1.
    const int offset = RowNumber ? 1 : 0;
    // Fields are named by their column's number.
    TTableFilter filter;
    for (int c = 0; c < Grid.ColCount(); ++c) {
        const std::string& text = Grid.FilterText(c + offset);
        if (text.empty() || !Grid.Columns(c)->Visible()) continue;
        try {
            if (auto term = ParseFilterText(IntToStr(c), Grid.Columns(c)->DataType(), text))
                filter.Terms.push_back(std::move(*term));
        } catch (const EFilterError& e) {
            Error += (Error.empty() ? "" : " ") + Grid.Columns(c)->Caption() + ": " + e.Message() + ".";
        }
    }
    if (!Grid.SearchText().empty()) {
        for (int c = 0; c < Grid.ColCount(); ++c)
            if (Grid.Columns(c)->Visible() && IsFilterTextType(Grid.Columns(c)->DataType()))
                filter.SearchFields.push_back(IntToStr(c));
        // With no visible text column the search text is ignored and cannot by itself make the
        // filter non-empty.
        if (!filter.SearchFields.empty()) {
            filter.Search = Grid.SearchText();
            filter.SearchFolded = FoldForSearch(filter.Search);
        }
    }
    if (filter.Empty()) return false;
    // The name "3" becomes index 3 again, the slot TextRecordValues fills for column 3.
    Matcher = TFilterMatcher(filter, [](const std::string& Name) { return std::stoi(Name); });
    return true;
}

// One value per column, in the numbering the matcher's indexes use. A short record leaves its last
// columns at the default value; surplus fields are ignored.
std::vector<TSQLValue> TextRecordValues(TVXHTMLGrid& Grid, const std::vector<std::string>& Fields) {
    std::vector<TSQLValue> values(static_cast<std::size_t>(Grid.ColCount()));
    for (int c = 0; c < Grid.ColCount() && c < static_cast<int>(Fields.size()); ++c) {
        const std::string& text = Fields[c];
        const TFieldType type = Grid.Columns(c)->DataType();
        if (IsFilterTextType(type)) {
            values[c] = TSQLValue::OfText(text);
            continue;
        }
        // An empty field keeps the default value here, whereas a text column above stores it as
        // empty text.
        if (text.empty()) continue;
        double d = 0;
        TDateTime t = 0;
        bool b = false;
        // A field that does not convert ends as text: "abc" in a number column stays "abc".
        if (Grid.IsNumeric(c) && TryStrToFloat(text, d))
            values[c] = TSQLValue::OfFloat(d);
        else if (Grid.IsDate(c) && TryStrToDateTime(text, t))
            values[c] = ToSQLValue(TVariant::FromDate(t), type);
        else if (type == ftBoolean && TryStrToBool(text, b))
            values[c] = TSQLValue::OfInteger(b ? 1 : 0);
        else
            values[c] = TSQLValue::OfText(text);
    }
    return values;
}

}  // namespace vx
