// TTable: one SQLite table in IndexFieldNames order, optionally following a master dataset, with
// writes by rowid. Identifiers are always quoted and every value is a bound parameter.
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

#include <algorithm>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/sources/TableOrder.h"

namespace vx {

void TTable::OrderChanged() {
    FKeyColumns.clear();
    for (const TOrderKey& k : FOrder) FKeyColumns.push_back(FFirstFieldColumn + k.Field);
    FKeyColumns.push_back(FRowIdColumn);
    ForgetStatements();
}

void TTable::OpenCursor() {
    if (FTableName.empty()) throw EDatabaseError("No table name given");
    // A copy: the connection drops its list when the schema changes.
    const std::vector<TSQLiteColumnInfo> columns = Connection().TableColumns(FTableName);
    if (columns.empty()) throw EDatabaseError("Table '" + FTableName + "' not found");
    int pkCount = 0;
    for (const TSQLiteColumnInfo& c : columns) pkCount += c.Pk > 0;

    FSelect.clear();
    for (const TSQLiteColumnInfo& c : columns) {
        if (c.Hidden == 1) continue;  // hidden columns of virtual tables
        // Only a lone "INTEGER PRIMARY KEY" is the rowid, numbered by the database.
        const bool autoInc = c.Pk == 1 && pkCount == 1 && UpperCase(Trim(c.Type)) == "INTEGER";
        int size = 0;
        const TFieldType type = autoInc ? ftAutoInc : FieldTypeOfDecl(c.Type, size);
        AddField(c.Name, type, size, autoInc || c.Hidden == 2 || c.Hidden == 3);
        FSelect += ", " + QuoteIdent(c.Name);
    }
    FRowIdName.clear();
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        bool shadowed = false;
        for (const TSQLiteColumnInfo& c : columns) shadowed = shadowed || SameText(c.Name, candidate);
        if (!shadowed) {
            FRowIdName = candidate;
            break;
        }
    }
    if (FRowIdName.empty()) throw EDatabaseError("Table '" + FTableName + "' has no usable rowid");
    FSelect = "SELECT " + FRowIdName + FSelect + " FROM " + QuoteIdent(FTableName);
    FRowIdColumn = 0;
    FFirstFieldColumn = 1;

    ApplyIndexFieldNames();
    // The statement of the first read (LoadRowsAt), prepared here so that a table without rowid
    // fails at Open; the read then finds it prepared.
    std::vector<TSQLValue> binds;
    Prepare(RowsAtSQL(false, binds));
}

void TTable::CloseCursor() {
    ClearOrder();
    FKeyColumns.clear();
}

std::string TTable::WhereClause(const std::string& Extra, const std::vector<TSQLValue>& ExtraBinds,
                                std::vector<TSQLValue>& Binds, bool Filtered) const {
    std::string where;
    auto add = [&where](const std::string& cond) { where += (where.empty() ? " WHERE " : " AND ") + cond; };
    if (Linked()) {
        if (FLinkEmpty) add("0");
        for (size_t i = 0; !FLinkEmpty && i < FLinkFields.size(); ++i) {
            add(QuoteIdent(Fields(FLinkFields[i])->FieldName()) + " = ?");
            Binds.push_back(FLinkValues[i]);
        }
    }
    if (Filtered && !FFilter.Empty()) {
        std::vector<TSQLValue> filterBinds;
        const std::string cond = SQLiteFilterCondition(*this, FFilter, filterBinds);
        if (!cond.empty()) {
            add(cond);
            Binds.insert(Binds.end(), filterBinds.begin(), filterBinds.end());
        }
    }
    if (!Extra.empty()) {
        add(Extra);
        Binds.insert(Binds.end(), ExtraBinds.begin(), ExtraBinds.end());
    }
    return where;
}

// A sort field as ORDER BY and the keyset conditions name it: text ordered in Unicode's order
// (TextOrder) through the connection's collation, so that seek and display agree.
std::string TTable::OrderExpr(const TOrderKey& Key) const {
    std::string e = QuoteIdent(Fields(Key.Field)->FieldName());
    if (UnicodeOrderedField(Key.Field)) e += std::string(" COLLATE ") + kUnicodeCollation;
    return e;
}

std::string TTable::OrderByClause(bool Reverse) const {
    std::string r = " ORDER BY ";
    for (const TOrderKey& k : FOrder) r += OrderExpr(k) + (k.Desc != Reverse ? " DESC, " : " ASC, ");
    return r + FRowIdName + (Reverse ? " DESC" : " ASC");
}

// Keyset paging: the records after (or before) a record whose order key is Key = (k1 .. kn, rowid)
// are those where, for some i, k1 .. k(i-1) equal Key's and ki lies beyond Key's ki in the order's
// direction. SQLite sorts NULL below every value, so "beyond a NULL" going up means "IS NOT NULL"
// and nothing lies below a NULL.
std::string TTable::KeysetCondition(const std::vector<TSQLValue>& Key, bool After,
                                    std::vector<TSQLValue>& Binds) const {
    std::vector<std::string> exprs;
    std::vector<bool> descs;
    for (const TOrderKey& k : FOrder) {
        exprs.push_back(OrderExpr(k));
        descs.push_back(k.Desc);
    }
    exprs.push_back(FRowIdName);
    descs.push_back(false);

    std::string terms;
    for (size_t i = 0; i < exprs.size() && i < Key.size(); ++i) {
        const bool up = After != descs[i];  // towards larger stored values
        const bool null = Key[i].Kind == TSQLValue::Null;
        if (!up && null) continue;
        std::string term;
        for (size_t j = 0; j < i; ++j) {
            term += exprs[j] + " IS ? AND ";
            Binds.push_back(Key[j]);
        }
        if (up && null) {
            term += exprs[i] + " IS NOT NULL";
        } else if (up) {
            term += exprs[i] + " > ?";
            Binds.push_back(Key[i]);
        } else if (i + 1 == exprs.size()) {
            // The rowid is never NULL; "OR rowid IS NULL" would keep SQLite from seeking.
            term += exprs[i] + " < ?";
            Binds.push_back(Key[i]);
        } else {
            term += "(" + exprs[i] + " < ? OR " + exprs[i] + " IS NULL)";
            Binds.push_back(Key[i]);
        }
        terms += (terms.empty() ? "(" : " OR (") + term + ")";
    }
    return terms.empty() ? "0" : "(" + terms + ")";
}

std::string TTable::RowsAtSQL(bool Reverse, std::vector<TSQLValue>& Binds) const {
    return FSelect + WhereClause("", {}, Binds) + OrderByClause(Reverse) + " LIMIT ? OFFSET ?";
}

void TTable::LoadRowsAt(long long Start, int Limit, std::vector<TSQLiteRow>& Rows) {
    std::vector<TSQLValue> binds;
    const std::string sql = RowsAtSQL(false, binds);
    binds.push_back(TSQLValue::OfInteger(Limit));
    binds.push_back(TSQLValue::OfInteger(Start));
    ReadQuery(sql, binds, Rows);
}

void TTable::LoadRowsFromEnd(long long Skip, int Limit, std::vector<TSQLiteRow>& Rows) {
    std::vector<TSQLValue> binds;
    const std::string sql = RowsAtSQL(true, binds);
    binds.push_back(TSQLValue::OfInteger(Limit));
    binds.push_back(TSQLValue::OfInteger(Skip));
    ReadQuery(sql, binds, Rows);
}

void TTable::LoadRowsAfter(const TSQLiteRow& Last, long long, int Limit, std::vector<TSQLiteRow>& Rows) {
    LoadRowsBeside(Last, true, Limit, Rows);
}

void TTable::LoadRowsBefore(const TSQLiteRow& First, long long, int Limit, std::vector<TSQLiteRow>& Rows) {
    LoadRowsBeside(First, false, Limit, Rows);
}

// The rows after (or, read backwards, before) Edge's key: keyset paging, so that a step next to the
// window costs index seeks instead of an OFFSET that walks every row up to it.
//
// The records beyond a key (k1 .. kn, rowid) in the order are read as a run of conditions, each
// an equality on the leading fields and one range on the next, read one after the other until
// the window is full: first the rest of the key's own values (k1 .. kn equal, rowid beyond), then
// kn beyond with k1 .. k(n-1) equal, and so on to k1 beyond. Each is a seek in an index on those
// fields, where the terms of KeysetCondition joined by OR would make SQLite walk the index from
// its start. "Beyond" follows the field's direction in the order: towards larger values it is
// "> k" (from a NULL key "IS NOT NULL"); towards smaller ones "< k" and then the NULLs, which
// SQLite sorts below every value (from a NULL key nothing).
void TTable::LoadRowsBeside(const TSQLiteRow& Edge, bool After, int Limit, std::vector<TSQLiteRow>& Rows) {
    const auto read = [&](const std::string& Cond, const std::vector<TSQLValue>& CondBinds, int N) {
        std::vector<TSQLValue> binds;
        const std::string sql = FSelect + WhereClause(Cond, CondBinds, binds) + OrderByClause(!After) + " LIMIT ?";
        binds.push_back(TSQLValue::OfInteger(N));
        ReadQuery(sql, binds, Rows);
    };
    const std::size_t n = FOrder.size();
    if (Edge.Key.size() != n + 1) {
        std::vector<TSQLValue> keyBinds;
        const std::string cond = KeysetCondition(Edge.Key, After, keyBinds);
        read(cond, keyBinds, Limit);
        return;
    }
    std::vector<std::string> exprs;
    for (const TOrderKey& k : FOrder) exprs.push_back(OrderExpr(k));
    exprs.push_back(FRowIdName);

    // Forwards in an order that rises in every field, from a key without NULLs, the records
    // beyond are one row-value range, "(k1 .. kn, rowid) > (?, ..)", which SQLite seeks in an
    // index on those fields: one statement instead of n + 1. (The NULLs, lowest in SQLite's
    // order, all lie before such a key.)
    const bool rising = After && std::none_of(FOrder.begin(), FOrder.end(), [](const TOrderKey& K) { return K.Desc; });
    const bool noNull =
        std::none_of(Edge.Key.begin(), Edge.Key.end(), [](const TSQLValue& V) { return V.Kind == TSQLValue::Null; });
    if (rising && noNull && n > 0) {
        std::string fields, marks;
        for (std::size_t i = 0; i <= n; ++i) {
            fields += (i ? ", " : "") + exprs[i];
            marks += i ? ", ?" : "?";
        }
        read("(" + fields + ") > (" + marks + ")", Edge.Key, Limit);
        return;
    }

    std::vector<std::pair<std::string, std::vector<TSQLValue>>> steps;
    for (std::size_t i = n + 1; i-- > 0;) {
        std::string prefix;
        std::vector<TSQLValue> prefixBinds;
        for (std::size_t j = 0; j < i; ++j) {
            if (Edge.Key[j].Kind == TSQLValue::Null) {
                prefix += exprs[j] + " IS NULL AND ";
            } else {
                prefix += exprs[j] + " = ? AND ";
                prefixBinds.push_back(Edge.Key[j]);
            }
        }
        const bool up = After != (i < n && FOrder[i].Desc);
        const TSQLValue& key = Edge.Key[i];
        const auto step = [&](const std::string& Cond, bool BindKey) {
            std::vector<TSQLValue> binds = prefixBinds;
            if (BindKey) binds.push_back(key);
            steps.push_back({prefix + Cond, std::move(binds)});
        };
        if (key.Kind == TSQLValue::Null) {
            if (up) step(exprs[i] + " IS NOT NULL", false);
        } else {
            step(exprs[i] + (up ? " > ?" : " < ?"), true);
            if (!up && i < n) step(exprs[i] + " IS NULL", false);
        }
    }
    for (const auto& [cond, condBinds] : steps) {
        if (static_cast<int>(Rows.size()) >= Limit) break;
        read(cond, condBinds, Limit - static_cast<int>(Rows.size()));
    }
}

void TTable::ReadQuery(const std::string& SQL, const std::vector<TSQLValue>& Binds, std::vector<TSQLiteRow>& Rows) {
    TSQLiteStatement& st = Prepare(SQL);
    TSQLiteReset reset(st);
    st.BindAll(Binds);
    ReadRows(st, Rows);
}

// A table's count is the same for every dataset over it while the data stays as it was, so a kept
// connection (a server's) counts once for many requests. (A query's need not be: its text may
// hold a clock or a random number.)
long long TTable::CountRows() {
    std::vector<TSQLValue> binds;
    const std::string sql = "SELECT COUNT(*) FROM " + QuoteIdent(FTableName) + WhereClause("", {}, binds);
    return Connection().KeptCount(sql, binds, [&] {
        TSQLiteStatement& st = Prepare(sql);
        TSQLiteReset reset(st);
        st.BindAll(binds);
        return st.Step() ? sqlite3_column_int64(st.Handle(), 0) : 0LL;
    });
}

long long TTable::EstimateRows(long long& Exact) {
    // Below this a count costs about what a page does.
    constexpr long long ExactCountBelow = 100000;
    Exact = -1;
    std::vector<TSQLValue> binds;
    if (!WhereClause("", {}, binds).empty()) return -1;
    const std::string count = "SELECT COUNT(*) FROM " + QuoteIdent(FTableName);
    Exact = Connection().KeptCount(count, binds, [] { return -1LL; });
    if (Exact >= 0) return -1;
    // Kept as a count is (for other processes too), so that a request that finds it prepares
    // nothing.
    const std::string largestSQL = "SELECT max(rowid) FROM " + QuoteIdent(FTableName);
    try {
        const long long largest = Connection().KeptCount(largestSQL, binds, [&] {
            TSQLiteStatement& st = Prepare(largestSQL);
            TSQLiteReset reset(st);
            return st.Step() ? sqlite3_column_int64(st.Handle(), 0) : 0LL;
        });
        return largest >= ExactCountBelow ? largest : -1;
    } catch (const EDatabaseError&) {
        return -1;  // WITHOUT ROWID
    }
}

std::vector<double> TTable::Totals(const std::vector<int>& FieldIndexes, bool Average) {
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    std::string sums;
    for (int f : FieldIndexes) sums += "TOTAL(" + QuoteIdent(Fields(f)->FieldName()) + "), ";
    std::vector<TSQLValue> binds;
    const std::string sql = "SELECT " + sums + "COUNT(*) FROM " + QuoteIdent(FTableName) + WhereClause("", {}, binds);
    TSQLiteStatement& st = Prepare(sql);
    TSQLiteReset reset(st);
    st.BindAll(binds);
    std::vector<double> totals(FieldIndexes.size(), 0.0);
    if (!st.Step()) return totals;
    const auto n = FieldIndexes.size();
    const long long count = sqlite3_column_int64(st.Handle(), static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        totals[i] = sqlite3_column_double(st.Handle(), static_cast<int>(i));
        if (Average && count > 0) totals[i] /= static_cast<double>(count);
    }
    return totals;
}

long long TTable::PositionOfRowId(long long RowId) {
    std::string keys;
    for (const TOrderKey& k : FOrder) keys += QuoteIdent(Fields(k.Field)->FieldName()) + ", ";
    std::vector<TSQLValue> binds;
    const std::string table = QuoteIdent(FTableName);
    std::vector<TSQLValue> key;
    {
        TSQLiteStatement& st = Prepare("SELECT " + keys + FRowIdName + " FROM " + table +
                                       WhereClause(FRowIdName + " = ?", {TSQLValue::OfInteger(RowId)}, binds));
        TSQLiteReset reset(st);
        st.BindAll(binds);
        if (!st.Step()) return -1;  // the record left this table's view (its link changed)
        for (size_t i = 0; i <= FOrder.size(); ++i) key.push_back(st.Column(static_cast<int>(i)));
    }
    std::vector<TSQLValue> keyBinds;
    binds.clear();
    const std::string cond = KeysetCondition(key, false, keyBinds);
    TSQLiteStatement& st = Prepare("SELECT COUNT(*) FROM " + table + WhereClause(cond, keyBinds, binds));
    TSQLiteReset reset(st);
    st.BindAll(binds);
    return st.Step() ? sqlite3_column_int64(st.Handle(), 0) : -1;
}

// The table, its order (fields and directions) and the link values: a key read under another of
// these is never used; "" (no keys) for an order that no seek serves.
std::string TTable::OrderSignature() const {
    // Every order: LoadRowsBeside reads the records beyond a key as seeks, field by field. The
    // text order is part of the signature: a key read in byte order never seeks in Unicode's.
    std::string s = "table " + FTableName + "\n";
    for (const TOrderKey& k : FOrder) s += OrderExpr(k) + (k.Desc ? " DESC\n" : " ASC\n");
    s += FRowIdName + "\n";
    if (Linked()) {
        s += FLinkEmpty ? "empty\n" : "link\n";
        for (const TSQLValue& v : FLinkValues)
            s += std::to_string(v.Kind) + ":" + std::to_string(v.I) + ":" + std::to_string(v.F) + ":" + v.S + "\n";
    }
    // The filter: a key read under another one names another position.
    if (!FFilter.Empty()) {
        std::vector<TSQLValue> binds;
        s += "filter " + SQLiteFilterCondition(*this, FFilter, binds) + "\n";
        for (const TSQLValue& v : binds)
            s += std::to_string(v.Kind) + ":" + std::to_string(v.I) + ":" + std::to_string(v.F) + ":" +
                 std::to_string(v.S.size()) + ":" + v.S + "\n";
    }
    return s;
}

bool TTable::KeyStillHolds(const std::vector<TSQLValue>& Key) {
    if (Key.size() != FOrder.size() + 1 || Key.back().Kind != TSQLValue::Integer) return false;
    std::string keys;
    for (const TOrderKey& k : FOrder) keys += QuoteIdent(Fields(k.Field)->FieldName()) + ", ";
    std::vector<TSQLValue> binds;
    TSQLiteStatement& st = Prepare("SELECT " + keys + FRowIdName + " FROM " + QuoteIdent(FTableName) +
                                   WhereClause(FRowIdName + " = ?", {TSQLValue::OfInteger(Key.back().I)}, binds));
    TSQLiteReset reset(st);
    st.BindAll(binds);
    if (!st.Step()) return false;
    for (std::size_t i = 0; i < Key.size(); ++i)
        if (!(st.Column(static_cast<int>(i)) == Key[i])) return false;
    return true;
}

std::string TTable::RecordKey() const {
    if (State() != dsBrowse || RecNo() < 0) return "";
    return std::to_string(CurrentRowId());
}

bool TTable::ParseRowId(const std::string& Key, long long& RowId) {
    if (Key.empty() || Key.size() > 20) return false;
    std::size_t used = 0;
    try {
        RowId = std::stoll(Key, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == Key.size();
}

long long TTable::KeyPosition(const std::string& Key) {
    long long rowId = 0;
    if (!Active() || !ParseRowId(Key, rowId)) return -1;
    return PositionOfRowId(rowId);
}

// One SELECT by rowid (and the link of a detail): what the record holds now that no other
// writer can change it until the transaction ends.
bool TTable::InternalLockRecord(const std::string& Key) {
    long long rowId = 0;
    if (!ParseRowId(Key, rowId)) return false;
    BeginRecordTransaction();
    try {
        InternalRefresh();
        std::vector<TSQLValue> binds;
        std::vector<TSQLiteRow> rows;
        ReadQuery(FSelect + WhereClause(FRowIdName + " = ?", {TSQLValue::OfInteger(rowId)}, binds, false), binds, rows);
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

void TTable::Execute(const std::string& SQL, const std::vector<TSQLValue>& Binds) {
    TSQLiteStatement& st = Prepare(SQL);
    TSQLiteReset reset(st);
    st.BindAll(Binds);
    st.Step();
}

long long TTable::InternalPost(bool Inserting) {
    std::vector<std::string> names;
    std::vector<TSQLValue> binds;
    bool keyChanged = Inserting;
    ModifiedColumns(names, binds, keyChanged);
    const std::vector<std::string> marks(names.size(), "?");
    long long rowId = CurrentRowId();
    if (Inserting) {
        Execute(InsertSQL(names, marks), binds);
        rowId = sqlite3_last_insert_rowid(Handle());
    } else {
        if (names.empty()) return CurrentPos();
        binds.push_back(TSQLValue::OfInteger(rowId));
        Execute(UpdateSQL(names, marks) + " WHERE " + FRowIdName + " = ?", binds);
        if (sqlite3_changes(Handle()) == 0) throw EDatabaseError("Record not found or changed by another user");
    }
    InternalRefresh();
    // A locked record has no position to keep (and finding one would read the records before it).
    return keyChanged && !RecordLocked() ? PositionOfRowId(rowId) : CurrentPos();
}

void TTable::InternalDelete() {
    Execute("DELETE FROM " + QuoteIdent(FTableName) + " WHERE " + FRowIdName + " = ?",
            {TSQLValue::OfInteger(CurrentRowId())});
    const bool gone = sqlite3_changes(Handle()) > 0;
    InternalRefresh();
    if (!gone) throw EDatabaseError("Record not found or changed by another user");
}

}  // namespace vx
