// Filter texts into terms, terms tested in memory and compiled into SQL (see TableFilter.h).
#include "vxgrid/sources/TableFilter.h"

#include <charconv>
#include <cmath>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Turns the text typed for a column into a structured term, then applies terms in two ways: tested
// in memory against a record's values, or written as an SQL condition. ParseFilterText picks the
// kind of term and gets its typed bounds from TypedValue. TFilterMatcher resolves field names to
// indexes once and then passes each record's values to Holds, while FilterCondition builds SQL
// from the same terms and hands values to the dialect. The two paths must agree on nulls, empty
// text and negation, so a change to one needs the matching change in the other.
std::string Trimmed(const std::string& S) {
    const std::size_t b = S.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const std::size_t e = S.find_last_not_of(" \t\r\n");
    return S.substr(b, e - b + 1);
}

bool IsNumberType(TFieldType T) {
    return IsIntegerFieldType(T) || IsFloatFieldType(T);
}

// What the user typed, shortened for a message.
std::string Quoted(const std::string& S) {
    return "\"" + (S.size() > 40 ? S.substr(0, 40) + "..." : S) + "\"";
}

// A number as typed: digits with an optional sign, decimal point (or comma) and exponent.
bool ParseNumber(const std::string& S, TSQLValue& V) {
    if (S.empty()) return false;
    std::string t = S;
    for (char& c : t)
        if (c == ',') c = '.';
    const char* end = t.data() + t.size();
    long long i = 0;
    // The whole text must be consumed, so "12.5" stops at the point here and goes on to the
    // floating-point attempt. An integer too large for long long also fails here and is retried as
    // a double.
    if (auto [p, ec] = std::from_chars(t.data(), end, i); ec == std::errc() && p == end) {
        V = TSQLValue::OfInteger(i);
        return true;
    }
    double d = 0;
    // from_chars also accepts words such as "inf" and "nan"; isfinite keeps them from becoming
    // bounds.
    if (auto [p, ec] = std::from_chars(t.data(), end, d); ec == std::errc() && p == end && std::isfinite(d)) {
        V = TSQLValue::OfFloat(d);
        return true;
    }
    return false;
}

// A date, time or date and time as typed (ISO, else the locale's form); DateOnly tells that it
// held no time of day.
bool ParseDate(const std::string& S, TDateTime& D, bool& DateOnly) {
    const TVariant iso = FromSQLValue(TSQLValue::OfText(S), ftDateTime);
    if (iso.VarType() == varDate) {
        D = iso.AsDateTime();
    } else if (!TryStrToDateTime(S, D)) {
        return false;
    }
    // A colon is the sign of a time of day: "2024-12-31 10:30" has one, "2024-12-31" does not.
    DateOnly = S.find(':') == std::string::npos;
    return true;
}

// One value of a comparison, typed by the field; the bound that stands for "at the value" on
// each side (a day asked of a date-and-time field spans the day: its lower bound is its start,
// its upper one the next day's start, exclusive).
struct TTypedValue {
    TSQLValue AtLeast;  // the lower bound's value (inclusive)
    TSQLValue Below;    // the upper bound's value
    bool BelowInclusive = true;
};

// Whole is the complete filter text and serves just for the message about a missing value, as in
// ">" with nothing after it. For most types both bounds are the same value; a day asked of a
// date-and-time field is the exception.
TTypedValue TypedValue(TFieldType Type, const std::string& Text, const std::string& Whole) {
    const std::string t = Trimmed(Text);
    if (t.empty()) throw EFilterError("A value is missing in " + Quoted(Whole));
    TTypedValue r;
    if (IsNumberType(Type)) {
        if (!ParseNumber(t, r.AtLeast)) throw EFilterError(Quoted(t) + " is not a number");
        r.Below = r.AtLeast;
        return r;
    }
    if (IsDateFieldType(Type)) {
        TDateTime d = 0;
        bool dateOnly = false;
        if (!ParseDate(t, d, dateOnly)) throw EFilterError(Quoted(t) + " is not a date (write it as 2024-12-31)");
        r.AtLeast = ToSQLValue(TVariant::FromDate(d), Type);
        if (Type == ftDateTime && dateOnly) {
            // "2024-12-31" becomes the span from the start of that day up to, but not including,
            // the start of 2025-01-01. An exclusive end avoids having to name the last instant of
            // the day.
            r.Below = ToSQLValue(TVariant::FromDate(std::floor(d) + 1), Type);
            r.BelowInclusive = false;
        } else {
            r.Below = r.AtLeast;
        }
        return r;
    }
    if (Type == ftBoolean) {
        bool b = false;
        if (!TryStrToBool(t, b)) throw EFilterError(Quoted(t) + " is neither True nor False");
        r.AtLeast = TSQLValue::OfInteger(b ? 1 : 0);
        r.Below = r.AtLeast;
        return r;
    }
    r.AtLeast = TSQLValue::OfText(t);
    r.Below = r.AtLeast;
    return r;
}

// The inclusive reading of a value, used for =, !=, <=, >= and the ends of a range.
TFilterBound At(const TTypedValue& V, bool Lower) {
    return Lower ? TFilterBound{V.AtLeast, true} : TFilterBound{V.Below, V.BelowInclusive};
}

// Above the value: past its upper end (the next day for a day).
TFilterBound Above(const TTypedValue& V) {
    // Flipping the flag covers both shapes of value. For the number 5 the upper end is inclusive,
    // so the result is "> 5"; for the day 2024-12-31 the end is already exclusive, so the result
    // is ">= 2025-01-01".
    return {V.Below, !V.BelowInclusive};
}

// Below the value: before its lower end.
TFilterBound Under(const TTypedValue& V) {
    return {V.AtLeast, false};
}

// Gives numbers a text form so that the search can look into them: the integer 1234 holds "23".
std::string ValueText(const TSQLValue& V) {
    switch (V.Kind) {
        case TSQLValue::Integer:
            return std::to_string(V.I);
        case TSQLValue::Float:
            return FloatToStr(V.F);
        case TSQLValue::Null:
            return "";
        default:
            return V.S;
    }
}

// A missing bound leaves that side open. Equality with a bound passes only when that bound is
// inclusive.
bool InRange(const TSQLValue& V, const TFilterTerm& T) {
    if (T.Lower) {
        const int c = CompareSQLValues(V, T.Lower->Value);
        if (c < 0 || (c == 0 && !T.Lower->Inclusive)) return false;
    }
    if (T.Upper) {
        const int c = CompareSQLValues(V, T.Upper->Value);
        if (c > 0 || (c == 0 && !T.Upper->Inclusive)) return false;
    }
    return true;
}

// Empty text counts as empty just like null, but the two differ in a range: null is settled before
// any comparison, while empty text is compared like other text.
bool Holds(const TSQLValue& V, const TFilterTerm& T) {
    const bool empty = V.Kind == TSQLValue::Null || (V.Kind == TSQLValue::Text && V.S.empty());
    switch (T.Kind) {
        case TFilterTerm::Contains:
            return V.Kind != TSQLValue::Null && FoldedContains(ValueText(V), T.Folded);
        case TFilterTerm::Empty:
            return empty;
        case TFilterTerm::NotEmpty:
            return !empty;
        case TFilterTerm::Range:
            // No value lies in a range: SQL's comparisons with NULL hold for none.
            if (V.Kind == TSQLValue::Null) return T.Negate;
            // Comparing with Negate inverts the answer for != terms: a value inside the bounds is
            // then refused and one outside accepted.
            return InRange(V, T) != T.Negate;
    }
    return false;
}

int FieldIndex(const TDataSet& D, const std::string& Name) {
    const TField* f = D.FindField(Name);
    if (!f) throw EDatabaseError("Field '" + Name + "' not found");
    return f->Index();
}

}  // namespace

bool IsFilterTextType(TFieldType Type) {
    return Type == ftString || Type == ftMemo || Type == ftFmtMemo || Type == ftFixedChar || Type == ftWideString ||
           Type == ftUnknown;
}

// The order of the tests is part of the grammar: keywords, quotes, operators, "..", then a plain
// value. An earlier form wins, so "=a..b" on a text field is an equality with the text "a..b", not
// a range.
std::optional<TFilterTerm> ParseFilterText(const std::string& Field, TFieldType Type, const std::string& Text) {
    const std::string t = Trimmed(Text);
    if (t.empty()) return std::nullopt;
    if (IsBlobFieldType(Type)) throw EFilterError("This column cannot be filtered");
    TFilterTerm term;
    term.Field = Field;
    const std::string lower = LowerCase(t);
    // Tested before the quotes are removed, so a user can still look for the word itself by typing
    // it in quotes.
    if (lower == "empty" || lower == "not empty") {
        term.Kind = lower == "empty" ? TFilterTerm::Empty : TFilterTerm::NotEmpty;
        return term;
    }
    // Completes the shared term as a contains-term. Text keeps the characters as given for the
    // dialect, and Folded is what Holds compares. Types that hold no text are refused, which also
    // covers a quoted value on a number column.
    const auto contains = [&](const std::string& S) {
        if (!IsFilterTextType(Type)) throw EFilterError(Quoted(t) + " is not a value of this column");
        term.Kind = TFilterTerm::Contains;
        term.Text = S;
        term.Folded = FoldForSearch(S);
        return term;
    };
    // The length test keeps a single quote character from serving as both opening and closing
    // quote.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return contains(t.substr(1, t.size() - 2));

    term.Kind = TFilterTerm::Range;
    const auto prefixed = [&](const char* Op) { return t.compare(0, std::char_traits<char>::length(Op), Op) == 0; };
    // Two-character operators must come before the single ones; otherwise "<=5" would be read as
    // "<" with the value "=5".
    if (prefixed("!=") || prefixed("<=") || prefixed(">=")) {
        const TTypedValue v = TypedValue(Type, t.substr(2), t);
        // Stores the same bounds as "=" and negates them, so "!=2024-12-31" on a date-and-time
        // field excludes the whole day.
        if (t[0] == '!') {
            term.Lower = At(v, true);
            term.Upper = At(v, false);
            term.Negate = true;
        } else if (t[0] == '<') {
            term.Upper = At(v, false);
        } else {
            term.Lower = At(v, true);
        }
        return term;
    }
    if (t[0] == '=' || t[0] == '<' || t[0] == '>') {
        const TTypedValue v = TypedValue(Type, t.substr(1), t);
        if (t[0] == '=') {
            term.Lower = At(v, true);
            term.Upper = At(v, false);
        } else if (t[0] == '<') {
            // "<" stops before the start of the value and ">" begins past its end, so for a day
            // neither takes in any part of that day.
            term.Upper = Under(v);
        } else {
            term.Lower = Above(v);
        }
        return term;
    }
    // The first ".." splits the text. "1..5" sets both bounds, "1.." just the lower and "..5" just
    // the upper.
    if (const std::size_t dots = t.find(".."); dots != std::string::npos) {
        const std::string from = Trimmed(t.substr(0, dots));
        const std::string to = Trimmed(t.substr(dots + 2));
        if (from.empty() && to.empty()) throw EFilterError(Quoted(t) + " names neither end of a range");
        if (!from.empty()) term.Lower = At(TypedValue(Type, from, t), true);
        if (!to.empty()) term.Upper = At(TypedValue(Type, to, t), false);
        return term;
    }
    if (IsFilterTextType(Type)) return contains(t);
    // A plain value of a number, date or Boolean column asks for that value.
    const TTypedValue v = TypedValue(Type, t, t);
    term.Lower = At(v, true);
    term.Upper = At(v, false);
    return term;
}

// The indexes are discarded; the call matters for the exception it raises. Search fields are
// checked even when there is no search text, whereas TFilterMatcher then leaves them unresolved.
void CheckFilterFields(const TDataSet& D, const TTableFilter& Filter) {
    for (const TFilterTerm& t : Filter.Terms) FieldIndex(D, t.Field);
    for (const std::string& f : Filter.SearchFields) FieldIndex(D, f);
}

TFilterMatcher::TFilterMatcher(const TDataSet& D, const TTableFilter& Filter)
    : TFilterMatcher(Filter, [&D](const std::string& Name) { return FieldIndex(D, Name); }) {}

TFilterMatcher::TFilterMatcher(const TTableFilter& Filter, const std::function<int(const std::string&)>& FieldIndexOf) {
    const auto index = [&](const std::string& Name) {
        const int i = FieldIndexOf(Name);
        if (i < 0) throw EDatabaseError("Field '" + Name + "' not found");
        return i;
    };
    // Each term is copied beside its index, so the matcher does not depend on Filter staying
    // alive.
    for (const TFilterTerm& t : Filter.Terms) FTerms.emplace_back(index(t.Field), t);
    // Without a search text FSearch stays empty, which Accepts takes to mean that no search is
    // asked.
    if (!Filter.Search.empty())
        for (const std::string& f : Filter.SearchFields) FSearch.push_back(index(f));
    FSearchFolded = Filter.SearchFolded;
}

// Terms are joined by AND and end the test at the first failure; search fields are joined by OR
// and end it at the first hit. An index outside the record reads the static value instead of going
// past the end.
bool TFilterMatcher::Accepts(const std::vector<TSQLValue>& Record) const {
    static const TSQLValue null;
    const auto value = [&](int Field) -> const TSQLValue& {
        return Field >= 0 && static_cast<std::size_t>(Field) < Record.size() ? Record[Field] : null;
    };
    for (const auto& [field, term] : FTerms)
        if (!Holds(value(field), term)) return false;
    if (FSearch.empty()) return true;
    TFilterTerm search;
    // A new term is already of kind Contains, and Holds needs nothing but the folded text for that
    // kind.
    search.Folded = FSearchFolded;
    for (int field : FSearch)
        if (Holds(value(field), search)) return true;
    return false;
}

// Bind is called in the order in which its results appear in the finished text, lower bound before
// upper. A dialect with positional placeholders relies on this when it collects the values.
std::string FilterCondition(const TDataSet& D, const TTableFilter& Filter, const TFilterDialect& Dialect) {
    std::vector<std::string> parts;
    const auto column = [&](const std::string& Field) {
        return QuoteIdent(D.Fields(FieldIndex(D, Field))->FieldName());
    };
    const auto isEmpty = [&](const std::string& C, const std::string& Field) {
        const bool text = IsFilterTextType(D.Fields(FieldIndex(D, Field))->DataType());
        if (Dialect.IsEmpty) return Dialect.IsEmpty(C, text);
        // The parentheses let NotEmpty put NOT in front of the whole test. A dialect's own IsEmpty
        // must likewise return something that NOT can precede as a unit.
        return text ? "(" + C + " IS NULL OR " + C + " = " + Dialect.Bind(TSQLValue::OfText("")) + ")" : C + " IS NULL";
    };
    for (const TFilterTerm& t : Filter.Terms) {
        const std::string c = column(t.Field);
        switch (t.Kind) {
            case TFilterTerm::Contains:
                parts.push_back(Dialect.Contains(c, t));
                break;
            case TFilterTerm::Empty:
                parts.push_back(isEmpty(c, t.Field));
                break;
            case TFilterTerm::NotEmpty:
                parts.push_back("NOT " + isEmpty(c, t.Field));
                break;
            case TFilterTerm::Range: {
                std::string range;
                // "=5" and "5..5" both become a single "= 5" with one bound value. A whole day on
                // a date-and-time field has an exclusive upper end and keeps its two comparisons.
                if (t.Lower && t.Upper && t.Lower->Inclusive && t.Upper->Inclusive &&
                    t.Lower->Value == t.Upper->Value) {
                    range = c + " = " + Dialect.Bind(t.Lower->Value);
                } else {
                    if (t.Lower) range = c + (t.Lower->Inclusive ? " >= " : " > ") + Dialect.Bind(t.Lower->Value);
                    if (t.Upper)
                        range += (range.empty() ? "" : " AND ") + c + (t.Upper->Inclusive ? " <= " : " < ") +
                                 Dialect.Bind(t.Upper->Value);
                }
                // In SQL, NOT over a comparison with NULL is still unknown and would drop the row.
                // The IS NULL branch keeps it, as Holds does for a negated range.
                parts.push_back(t.Negate ? "(" + c + " IS NULL OR NOT (" + range + "))" : "(" + range + ")");
                break;
            }
        }
    }
    if (!Filter.Search.empty() && !Filter.SearchFields.empty()) {
        TFilterTerm search;
        search.Kind = TFilterTerm::Contains;
        search.Text = Filter.Search;
        search.Folded = Filter.SearchFolded;
        std::string any;
        for (const std::string& f : Filter.SearchFields)
            any += (any.empty() ? "" : " OR ") + Dialect.Contains(column(f), search);
        // AND binds tighter than OR, so without these parentheses the other terms would apply to
        // just one of the search alternatives.
        parts.push_back("(" + any + ")");
    }
    std::string r;
    for (const std::string& p : parts) r += (r.empty() ? "" : " AND ") + p;
    return r.empty() ? "" : "(" + r + ")";
}

}  // namespace vx
