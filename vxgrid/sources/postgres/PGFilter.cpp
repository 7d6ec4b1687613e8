// A table's filter on PostgreSQL: its condition, every value a bound parameter.
//
//  - contains: the column's text in small letters, decomposed and without its accents, LIKE the
//    typed text brought to that form, with its %, _ and \ escaped. The server's lower() follows
//    the database's character type (small letters, not Unicode folding), so the typed text is
//    lowered the same way (LowerForSearch); normalize() needs a UTF-8 database.
//  - a value holding the character NUL, which no text of the server can hold and libpq cannot
//    send: a contains or an equality asks for no record (a difference for every one), and a
//    bound compares as the text before the NUL, which lies just below the whole value.
#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/sources/postgres/PGDataSet.h"
#include "vxgrid/sources/postgres/PGInt.h"

namespace vx::pg {

namespace {

std::string LikeEscaped(const std::string& S) {
    std::string r;
    for (char c : S) {
        if (c == '%' || c == '_' || c == '\\') r += '\\';
        r += c;
    }
    return r;
}

bool HoldsNul(const TSQLValue& V) {
    return V.Kind == TSQLValue::Text && V.S.find('\0') != std::string::npos;
}

// A bound at a text with NUL: at the text before it. Below the value means at most that text,
// above it means past that text.
void WithoutNul(std::optional<TFilterBound>& B, bool Lower) {
    if (!B || !HoldsNul(B->Value)) return;
    B->Value.S.erase(B->Value.S.find('\0'));
    B->Inclusive = !Lower;
}

}  // namespace

std::string FilterClause(const TDataSet& D, const TTableFilter& Filter, TPGStatement& St) {
    TTableFilter f = Filter;
    for (TFilterTerm& t : f.Terms) {
        if (t.Kind != TFilterTerm::Range) continue;
        const bool equality = t.Lower && t.Upper && t.Lower->Value == t.Upper->Value && HoldsNul(t.Lower->Value);
        WithoutNul(t.Lower, true);
        WithoutNul(t.Upper, false);
        if (equality) t.Lower->Inclusive = false;  // above the text and at most it: no record
    }
    TFilterDialect dialect;
    dialect.Bind = [&St](TSQLValue V) { return St.Bind(std::move(V)); };
    dialect.Contains = [&St](const std::string& Column, const TFilterTerm& Term) -> std::string {
        if (Term.Text.find('\0') != std::string::npos) return "FALSE";
        return "regexp_replace(normalize(lower(" + Column + "::text), NFD), '[\\u0300-\\u036f]', '', 'g') LIKE " +
               St.Bind(TSQLValue::OfText("%" + LikeEscaped(LowerForSearch(Term.Text)) + "%")) + " ESCAPE '\\'";
    };
    return FilterCondition(D, f, dialect);
}

}  // namespace vx::pg
