// pg::TTable: one PostgreSQL table in IndexFieldNames order, optionally following a master
// dataset, with writes that find the record by its primary key. Identifiers are always quoted
// and every value is a bound parameter.
#include "vxgrid/sources/postgres/PGDataSet.h"

#include <algorithm>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/sources/postgres/PGInt.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx::pg {

namespace {

// The columns of a table, in one round trip with the table itself. The table is the one the
// name means, exactly as spelled: one the search path shows by its own name, else one of another
// schema as "schema.name" (r holds at most two readings; two without the search path's are two
// readings of a name holding dots). Each row: the column's name, type, modifier, whether the
// server numbers it (serial or identity) or computes it (generated), its place in the primary
// key (0: none), then the table's schema, name, whether the search path shows it, the
// number of readings, the relation's kind ('v' for a view) and whether the column's type has a
// default B-tree order (a domain by its base type, an enum by enums' order), that is whether a
// view may be ordered by it.
const char* const kColumnsSQL =
    "WITH r AS (SELECT c.oid, n.nspname, c.relname, c.relkind,"
    " c.relname = $1 AND pg_table_is_visible(c.oid) AS shown"
    " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm')"
    " AND ((c.relname = $1 AND pg_table_is_visible(c.oid)) OR n.nspname || '.' || c.relname = $1)"
    " ORDER BY shown DESC LIMIT 2),"
    " t AS (SELECT * FROM r ORDER BY shown DESC LIMIT 1)"
    " SELECT a.attname, a.atttypid, a.atttypmod,"
    " a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false),"
    " a.attgenerated <> '',"
    " coalesce((SELECT k.n FROM unnest(i.indkey::int2[]) WITH ORDINALITY AS k(att, n) WHERE k.att = a.attnum), 0),"
    " t.nspname, t.relname, t.shown, (SELECT count(*) FROM r), t.relkind,"
    " EXISTS (SELECT 1 FROM pg_type ty JOIN pg_opclass oc ON oc.opcmethod = 403 AND oc.opcdefault"
    " AND oc.opcintype = CASE WHEN ty.typtype = 'd' THEN ty.typbasetype"
    " WHEN ty.typtype = 'e' THEN 'anyenum'::regtype ELSE ty.oid END WHERE ty.oid = a.atttypid)"
    " FROM t JOIN pg_attribute a ON a.attrelid = t.oid"
    " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
    " LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary"
    " WHERE a.attnum > 0 AND NOT a.attisdropped"
    " ORDER BY a.attnum";

bool IsIntegerType(TFieldType T) {
    return T == ftSmallint || T == ftInteger || T == ftLargeint;
}

std::string EscapeKeyPart(const std::string& S) {
    std::string r;
    for (char c : S) {
        if (c == '%')
            r += "%25";
        else if (c == ',')
            r += "%2C";
        else
            r += c;
    }
    return r;
}

bool UnescapeKeyPart(const std::string& S, std::string& Out) {
    Out.clear();
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] != '%') {
            Out += S[i];
        } else if (S.compare(i, 3, "%25") == 0) {
            Out += '%';
            i += 2;
        } else if (S.compare(i, 3, "%2C") == 0) {
            Out += ',';
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void TTable::OpenCursor() {
    if (FTableName.empty()) throw EDatabaseError("No table name given");
    const TPGResult columns = Connection().Read({kColumnsSQL, {TSQLValue::OfText(FTableName)}});
    if (columns.Rows() == 0) throw EDatabaseError("Table '" + FTableName + "' not found");
    const bool shown = columns.Text(0, 8) == "t";
    if (!shown && columns.Text(0, 9) != "1")
        throw EDatabaseError("Table name '" + FTableName + "' names more than one table");
    FQuotedName =
        shown ? QuoteIdent(columns.Text(0, 7)) : QuoteIdent(columns.Text(0, 6)) + "." + QuoteIdent(columns.Text(0, 7));
    std::vector<std::pair<int, int>> keys;  // (place in the primary key, field)
    FSelectList.clear();
    // A view has no ctid: its records are kept in one order between pages by its columns.
    const bool view = columns.Text(0, 10) == "v";
    FRowOrder.clear();
    if (!view) FRowOrder.push_back("ctid");
    for (int row = 0; row < columns.Rows(); ++row) {
        const std::string name = columns.Text(row, 0);
        const Oid type = static_cast<Oid>(std::stoul(columns.Text(row, 1)));
        int size = 0;
        TFieldType ft = FieldTypeOfOid(type, std::stoi(columns.Text(row, 2)), size);
        const bool numbered = columns.Text(row, 3) == "t" && IsIntegerType(ft);
        if (numbered) ft = ftAutoInc;
        AddField(name, ft, size, numbered || columns.Text(row, 4) == "t");
        if (const int place = std::stoi(columns.Text(row, 5)); place > 0) keys.emplace_back(place, row);
        FSelectList += (row ? ", " : "") + SelectExpr(QuoteIdent(name), type);
        if (view && columns.Text(row, 11) == "t") FRowOrder.push_back(QuoteIdent(name));
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) FKeyFields.push_back(k.second);
    FFrom = " FROM " + FQuotedName;
    ApplyIndexFieldNames();
}

void TTable::CloseCursor() {
    ClearOrder();
}

std::string TTable::WhereClause(TPGStatement& St, bool Filtered) const {
    std::string where;
    for (size_t i = 0; Linked() && i < FLinkFields.size() && i < FLinkValues.size(); ++i)
        where += (where.empty() ? " WHERE " : " AND ") + QuoteIdent(Fields(FLinkFields[i])->FieldName()) + " = " +
                 St.Bind(FLinkValues[i]);
    if (Filtered && !FFilter.Empty())
        if (const std::string cond = FilterClause(*this, FFilter, St); !cond.empty())
            where += (where.empty() ? " WHERE " : " AND ") + cond;
    return where;
}

std::string TTable::KeyCondition(TPGStatement& St, const std::vector<std::string>& Key) const {
    std::string cond;
    for (size_t i = 0; i < FKeyFields.size() && i < Key.size(); ++i)
        cond += (i ? " AND " : "") + QuoteIdent(Fields(FKeyFields[i])->FieldName()) + " = " +
                St.Bind(TSQLValue::OfText(Key[i]));
    return cond;
}

std::string TTable::OrderByClause(bool Reversed) const {
    // Going down the server puts NULL first, going up last: flipping every direction reverses
    // the order exactly, NULLs included.
    const char* up = Reversed ? " DESC" : "";
    std::string r;
    for (const TOrderKey& k : FOrder)
        r += (r.empty() ? " ORDER BY " : ", ") + QuoteIdent(Fields(k.Field)->FieldName()) +
             (k.Desc != Reversed ? " DESC" : "");
    // Then the primary key, so that records of equal sort values keep one order between pages.
    for (int k : FKeyFields) r += (r.empty() ? " ORDER BY " : ", ") + QuoteIdent(Fields(k)->FieldName()) + up;
    if (FKeyFields.empty())
        for (const std::string& col : FRowOrder) r += (r.empty() ? " ORDER BY " : ", ") + col + up;
    return r;
}

std::string TTable::SelectSQL(TPGStatement& St) const {
    if (Linked() && FLinkEmpty) return "";
    return "SELECT " + FSelectList + FFrom + WhereClause(St) + OrderByClause();
}

std::string TTable::ReversedSelectSQL(TPGStatement& St) const {
    if (Linked() && FLinkEmpty) return "";
    return "SELECT " + FSelectList + FFrom + WhereClause(St) + OrderByClause(true);
}

void TTable::OrderChanged() {
    FSeekFields.clear();
    if (OrderSignature().empty()) return;
    for (const TOrderKey& k : FOrder) FSeekFields.push_back(k.Field);
    for (int k : FKeyFields) FSeekFields.push_back(k);
}

// Keys only for the orders a seek serves: the primary key alone, or one column upwards and then
// the primary key (a column downwards with the key upwards is no one row comparison). A table
// without a primary key has none.
std::string TTable::OrderSignature() const {
    if (FKeyFields.empty() || FOrder.size() > 1 || (FOrder.size() == 1 && FOrder[0].Desc)) return "";
    std::string s = "pgtable " + FQuotedName + "\n";
    for (const TOrderKey& k : FOrder) s += Fields(k.Field)->FieldName() + " ASC\n";
    for (int k : FKeyFields) s += Fields(k)->FieldName() + "\n";
    if (Linked()) {
        s += FLinkEmpty ? "empty\n" : "link\n";
        for (const TSQLValue& v : FLinkValues)
            s += std::to_string(v.Kind) + ":" + std::to_string(v.I) + ":" + std::to_string(v.F) + ":" + v.S + "\n";
    }
    return s;
}

// The seek from Key = (k, p1 .. pn) (or (p1 .. pn) without a sort column), as one row comparison
// the server serves from an index on k or on the primary key. Going up, the server puts NULL
// after every value, so from a value the records of larger values come first (step 0), then the
// NULLs (step 1); from a NULL only the rest of the NULLs. Going down (read in the reversed order):
// from a value the smaller values and nothing after; from a NULL the rest of the NULLs (step 0),
// then every value (step 1).
std::string TTable::SeekSQL(TPGStatement& St, const std::vector<TSQLValue>& Key, bool After, int Step) const {
    if ((Linked() && FLinkEmpty) || Key.size() != FSeekFields.size() || FSeekFields.empty()) return "";
    const bool sorted = FSeekFields.size() > FKeyFields.size();
    const bool null = sorted && Key[0].Kind == TSQLValue::Null;
    std::string cond;
    if (Step == 0) {
        // The row comparison over the fields that are not NULL: the key's, and a value of k.
        const std::size_t from = null ? 1 : 0;
        std::string left, right;
        for (std::size_t i = from; i < FSeekFields.size(); ++i) {
            left += (i > from ? ", " : "") + QuoteIdent(Fields(FSeekFields[i])->FieldName());
            right += (i > from ? ", " : "") + St.Bind(Key[i]);
        }
        cond = "(" + left + ") " + (After ? ">" : "<") + " (" + right + ")";
        if (null) cond = QuoteIdent(Fields(FSeekFields[0])->FieldName()) + " IS NULL AND " + cond;
    } else if (Step == 1 && sorted && After != null) {
        cond = QuoteIdent(Fields(FSeekFields[0])->FieldName()) + (null ? " IS NOT NULL" : " IS NULL");
    } else {
        return "";
    }
    const std::string link = WhereClause(St);
    return "SELECT " + FSelectList + FFrom + link + (link.empty() ? " WHERE " : " AND ") + cond + OrderByClause(!After);
}

std::string TTable::KeyRecordSQL(TPGStatement& St, const std::vector<TSQLValue>& Key) const {
    if ((Linked() && FLinkEmpty) || FKeyFields.empty() || Key.size() < FKeyFields.size()) return "";
    std::vector<std::string> parts;
    for (std::size_t i = Key.size() - FKeyFields.size(); i < Key.size(); ++i) {
        if (Key[i].Kind != TSQLValue::Text) return "";
        parts.push_back(Key[i].S);
    }
    const std::string link = WhereClause(St);
    return "SELECT " + FSelectList + FFrom + link + (link.empty() ? " WHERE " : " AND ") + KeyCondition(St, parts);
}

std::string TTable::CountSQL(TPGStatement& St) const {
    if (Linked() && FLinkEmpty) return "";
    return "SELECT count(*)" + FFrom + WhereClause(St);
}

std::string TTable::EstimateSQL(TPGStatement& St) const {
    if (Linked() || !FFilter.Empty()) return "";
    return "SELECT reltuples::bigint FROM pg_class WHERE oid = " + St.Bind(TSQLValue::OfText(FQuotedName)) +
           "::regclass";
}

long long TTable::PositionOfKey(const std::vector<std::string>& Key) {
    if (FKeyFields.empty() || Key.size() != FKeyFields.size() || (Linked() && FLinkEmpty)) return -1;
    // The record's number in the table's order is the count of the records before it, in one
    // statement: r holds the record's order values v0, v1 ... (the IndexFieldNames fields, then
    // the primary key), and a record comes before it when, for some i, its first i values are
    // those of r and its value i lies before vi. The server sorts NULL after every value going
    // up (ASC) and before every value going down (DESC).
    std::vector<std::pair<int, bool>> order;  // field, descending
    for (const TOrderKey& k : FOrder) order.emplace_back(k.Field, k.Desc);
    for (int k : FKeyFields) order.emplace_back(k, false);
    TPGStatement st;
    std::string values, terms;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string col = QuoteIdent(Fields(order[i].first)->FieldName());
        const std::string v = "r.v" + std::to_string(i);
        values += (i ? ", " : "") + col + " AS v" + std::to_string(i);
        std::string term;
        for (size_t j = 0; j < i; ++j)
            term += QuoteIdent(Fields(order[j].first)->FieldName()) + " IS NOT DISTINCT FROM r.v" + std::to_string(j) +
                    " AND ";
        term += order[i].second ? "(" + v + " IS NOT NULL AND (" + col + " > " + v + " OR " + col + " IS NULL))"
                                : "(" + col + " < " + v + " OR (" + v + " IS NULL AND " + col + " IS NOT NULL))";
        terms += (i ? " OR (" : "(") + term + ")";
    }
    const std::string link = WhereClause(st);
    st.SQL = "WITH r AS (SELECT " + values + FFrom + link + (link.empty() ? " WHERE " : " AND ") +
             KeyCondition(st, Key) + ") SELECT (SELECT count(*)" + FFrom;
    const std::string link2 = WhereClause(st);
    st.SQL += link2 + (link2.empty() ? " WHERE (" : " AND (") + terms + ")) FROM r";
    try {
        const TPGResult r = Connection().Read(st);
        return r.Rows() > 0 ? std::atoll(r.Text(0, 0).c_str()) : -1;
    } catch (const EDatabaseUnavailable&) {
        throw;
    } catch (const EDatabaseError&) {
        return -1;  // a key that is not a value of the key's type names no record
    }
}

std::string TTable::RecordKey() const {
    if (State() != dsBrowse || RecNo() < 0 || FKeyFields.empty()) return "";
    std::string r;
    for (size_t i = 0; i < CurrentKey().size(); ++i) r += (i ? "," : "") + EscapeKeyPart(CurrentKey()[i]);
    return r;
}

bool TTable::SplitKey(const std::string& Key, std::vector<std::string>& Parts) const {
    Parts.clear();
    if (Key.empty() || FKeyFields.empty()) return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = Key.find(',', from);
        std::string part;
        if (!UnescapeKeyPart(Key.substr(from, comma == std::string::npos ? std::string::npos : comma - from), part))
            return false;
        Parts.push_back(part);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return Parts.size() == FKeyFields.size();
}

std::vector<double> TTable::Totals(const std::vector<int>& FieldIndexes, bool Average) {
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    std::vector<double> totals(FieldIndexes.size(), 0.0);
    if (Linked() && FLinkEmpty) return totals;
    TPGStatement st;
    std::string sums;
    for (int f : FieldIndexes)
        sums += "coalesce(sum(" + QuoteIdent(Fields(f)->FieldName()) + "::numeric), 0)::float8, ";
    st.SQL = "SELECT " + sums + "count(*)" + FFrom;
    st.SQL += WhereClause(st);
    const TPGResult r = Connection().Read(st);
    if (r.Rows() == 0) return totals;
    const long long count = std::atoll(r.Text(0, static_cast<int>(FieldIndexes.size())).c_str());
    for (std::size_t i = 0; i < FieldIndexes.size(); ++i) {
        totals[i] = std::strtod(r.Text(0, static_cast<int>(i)).c_str(), nullptr);
        if (Average && count > 0) totals[i] /= static_cast<double>(count);
    }
    return totals;
}

long long TTable::KeyPosition(const std::string& Key) {
    std::vector<std::string> parts;
    if (!Active() || !SplitKey(Key, parts)) return -1;
    return PositionOfKey(parts);
}

// The record by its primary key (and the link of a detail), locked FOR UPDATE: a writer that
// changed it meanwhile has committed before the row is returned, and no other can change it
// until the transaction ends.
bool TTable::InternalLockRecord(const std::string& Key) {
    std::vector<std::string> parts;
    if (!SplitKey(Key, parts) || (Linked() && FLinkEmpty)) return false;
    BeginRecordTransaction();
    try {
        InternalRefresh();
        TPGStatement st;
        st.SQL = "SELECT " + FSelectList + FFrom;
        const std::string link = WhereClause(st, false);
        st.SQL += link + (link.empty() ? " WHERE " : " AND ") + KeyCondition(st, parts) + " FOR UPDATE";
        std::vector<TPGRow> rows;
        try {
            ReadRows(Connection().Exec(st), rows);
        } catch (const EDatabaseUnavailable&) {
            // A lock wait that ran out or a lost connection is no answer about the record: the
            // caller reports it (the outer handler ends the transaction).
            throw;
        } catch (const EDatabaseError&) {
            // A key that is not a value of the key's type names no record; the failed statement
            // ended the transaction's use.
            EndRecordTransaction(false);
            return false;
        }
        if (rows.empty()) return false;
        TakeRow(rows.front());
        return true;
    } catch (...) {
        try {
            EndRecordTransaction(false);
        } catch (...) {
        }
        throw;
    }
}

void TTable::InternalUnlockRecord(bool Commit) {
    EndRecordTransaction(Commit);
}

long long TTable::InternalPost(bool Inserting) {
    TPGStatement st;
    std::vector<std::string> names, marks;
    std::vector<TSQLValue> values;
    bool moved = Inserting;
    ModifiedColumns(names, values, moved);
    for (int k : FKeyFields) moved = moved || ModifiedFields()[k];
    for (TSQLValue& v : values) marks.push_back(st.Bind(std::move(v)));
    if (!Inserting && names.empty()) return CurrentPos();
    std::string returning;
    for (int k : FKeyFields)
        returning += (returning.empty() ? " RETURNING " : ", ") + QuoteIdent(Fields(k)->FieldName());
    if (Inserting) {
        st.SQL = InsertSQL(names, marks) + returning;
    } else {
        st.SQL = UpdateSQL(names, marks) + " WHERE " + KeyCondition(st, CurrentKey()) + returning;
    }
    const TPGResult r = Connection().Exec(st);
    Connection().NoteWrite();
    if (r.Rows() == 0) throw EDatabaseError("Record not found or changed by another user");
    std::vector<std::string> key;
    for (int c = 0; c < r.Columns(); ++c) key.push_back(r.Text(0, c));
    InternalRefresh();
    // A locked record has no position to keep (and finding one would count the records before it).
    return moved && !RecordLocked() ? PositionOfKey(key) : CurrentPos();
}

void TTable::InternalDelete() {
    TPGStatement st;
    st.SQL = "DELETE FROM " + QuotedTableName() + " WHERE " + KeyCondition(st, CurrentKey());
    const long long gone = Connection().Exec(st).Affected();
    Connection().NoteWrite();
    InternalRefresh();
    if (gone == 0) throw EDatabaseError("Record not found or changed by another user");
}

}  // namespace vx::pg
