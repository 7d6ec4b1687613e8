// A table's filter: which records a table dataset shows, as structured terms (a field, what is
// asked of it, typed values) that every driver applies itself. The database drivers compile it
// into a WHERE clause whose values are all bound parameters; the text and memory drivers test
// their records with TFilterMatcher. The filter is a property of the table (TSourceTable), so a
// second dataset over the same table can be given the same one.
//
// The text a user types for one column becomes a term through ParseFilterText, whose grammar
// (after blanks at either end are dropped):
//
//   | text                 | records whose value ...                                       |
//   |----------------------|---------------------------------------------------------------|
//   | abc                  | holds abc, whatever the letter case and accents (text fields); |
//   |                      | equals abc (numbers, dates, Booleans)                          |
//   | "abc"                | holds abc, the text between the quotes taken as it is          |
//   | =x  !=x              | equals x / differs from x (an empty value differs from all)    |
//   | <x  <=x  >x  >=x     | lies below / at most / above / at least x                      |
//   | a..b  a..  ..b       | lies from a to b, both included (either end may be left open)  |
//   | empty  not empty     | is empty (no value, or empty text) / holds something           |
//
// Numbers and dates compare as numbers and dates (x must then be one: 12.5 or -3, a date as
// 2024-12-31, 2024-12-31 10:30 or in the locale's form); text compares by its bytes. A date
// without a time asked of a date-and-time field means that whole day. Anything else raises
// EFilterError with a message for the user.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/sources/SQLValue.h"

namespace vx {

class TDataSet;

// A filter text that the grammar does not take; the message names what is wrong.
class EFilterError : public Exception {
public:
    using Exception::Exception;
};

struct TFilterBound {
    TSQLValue Value;  // in stored form
    bool Inclusive = true;
    bool operator==(const TFilterBound&) const = default;
};

struct TFilterTerm {
    enum TKind { Contains, Range, Empty, NotEmpty };
    std::string Field;  // the field's name
    TKind Kind = Contains;
    // Contains: the text as typed (Text) and folded for the search (Folded, FoldForSearch).
    std::string Text;
    std::string Folded;
    // Range: the bounds (an equality has both, the same and inclusive); Negate asks for the
    // records outside it, empty values included.
    std::optional<TFilterBound> Lower;
    std::optional<TFilterBound> Upper;
    bool Negate = false;
    bool operator==(const TFilterTerm&) const = default;
};

// Every term must hold; with a search text, one of the search fields must also hold it.
struct TTableFilter {
    std::vector<TFilterTerm> Terms;
    std::vector<std::string> SearchFields;
    std::string Search;        // as typed
    std::string SearchFolded;  // FoldForSearch(Search)
    bool Empty() const { return Terms.empty() && (Search.empty() || SearchFields.empty()); }
    bool operator==(const TTableFilter&) const = default;
};

// The term that Text asks of the field Field of type Type (the grammar above). EFilterError for
// a text it does not take; an empty text is no term (nullopt).
std::optional<TFilterTerm> ParseFilterText(const std::string& Field, TFieldType Type, const std::string& Text);

// Whether a field of type Type holds text (a contains-term or the search looks into it).
bool IsFilterTextType(TFieldType Type);

// Raises EDatabaseError "Field 'X' not found" for a field of Filter that D does not have.
void CheckFilterFields(const TDataSet& D, const TTableFilter& Filter);

// A filter with its field names resolved against a dataset's fields, for a driver that tests its
// records itself (values in stored form, in field order).
class TFilterMatcher {
public:
    TFilterMatcher() = default;
    TFilterMatcher(const TDataSet& D, const TTableFilter& Filter);
    // The same for records of a source that is no dataset: FieldIndexOf gives a field's index
    // (-1 for none, which raises EDatabaseError "Field 'X' not found").
    TFilterMatcher(const TTableFilter& Filter, const std::function<int(const std::string&)>& FieldIndexOf);
    bool Accepts(const std::vector<TSQLValue>& Record) const;
    bool Empty() const { return FTerms.empty() && FSearch.empty(); }

private:
    std::vector<std::pair<int, TFilterTerm>> FTerms;
    std::vector<int> FSearch;
    std::string FSearchFolded;
};

// What a database kind writes for the filter's condition: a placeholder for a bound value
// (Bind keeps the value), and the test "Column holds the text T" (Term: the Contains term, or
// a term made for the search text).
struct TFilterDialect {
    std::function<std::string(TSQLValue)> Bind;
    std::function<std::string(const std::string& Column, const TFilterTerm& Term)> Contains;
    // The test that Column holds no value or empty text; by default "(C IS NULL OR C = '')"
    // with the empty text bound.
    std::function<std::string(const std::string& Column, bool Text)> IsEmpty;
};

// The condition for Filter over D's fields ("" when it asks nothing), in parentheses; every
// value of the filter goes through Dialect.Bind.
std::string FilterCondition(const TDataSet& D, const TTableFilter& Filter, const TFilterDialect& Dialect);

}  // namespace vx
