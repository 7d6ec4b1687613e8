// The PostgreSQL connection component, the window engine of the PostgreSQL datasets and the
// query dataset.
//
// The window engine:
//  1. InternalGoTo serves a position from the window (FWindow, from FWindowStart) when it holds
//     it, after dropping the cache when a write went through the connection since it was read.
//  2. Otherwise it loads a window (LoadWindow): the rows right after the window for a sequential
//     Next (doubling its size up to MaxWindow), or FirstWindow rows around a jump, the server
//     sorting and skipping (ORDER BY ... LIMIT ... OFFSET ...).
//     A far jump to a record nearer the end than the start reads the reversed order from the end
//     instead (LoadNearEnd), when the dataset can reverse its order (a table: it ends in the
//     primary key, ctid or a view's columns): the last page of a large table costs an index scan of a page from
//     the end, not a walk over every record before it.
//  3. While the count is unknown the window's statement and SELECT count(*) go in one round trip;
//     a window shorter than asked also tells the count.
//  4. Keyset paging: a jump to the record right after an offered position key's record, or to
//     one at most a jump's window before it, seeks from the key (LoadBesideOffered): the key's
//     record is looked up by its primary key in the same round trip as the seek, and a key whose
//     record is gone or holds other values is dropped (the jump skips records as usual).
#include "vxgrid/sources/postgres/PGDataSet.h"

#include <algorithm>
#include <cctype>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/PositionKey.h"
#include "vxgrid/sources/postgres/PGInt.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx::pg {

namespace {

constexpr int FirstWindow = 128;
constexpr int MaxWindow = 4096;
// A jump this far from the start may read from the end; a nearer one skips from the start.
constexpr long long FarJump = 4096;
constexpr std::size_t MaxOffered = 4;
// With EstimatedCounts, a table the server estimates at fewer records than this is counted (as
// cheap as a page); a larger one is shown with the estimate while no count of it is kept.
constexpr long long ExactCountBelow = 100000;
// The server's snapshot (which transactions have ended) and when the server started: the stamp
// of a kept count, which no other server, or the same one started again, gives.
const char* const kSnapshotSQL = "SELECT txid_current_snapshot()::text || ' ' || pg_postmaster_start_time()::text";

// The kept counts' key of the server's estimate of the count Key.
std::string EstimateKey(const std::string& Key) {
    return "estimate\n" + Key;
}

// The first value of result I, "" without one.
std::string ResultText(const std::vector<TPGResult>& Results, std::size_t I) {
    return I < Results.size() && Results[I].Rows() > 0 && !Results[I].IsNull(0, 0) ? Results[I].Text(0, 0) : "";
}

std::vector<TSQLValue> ParamValues(const std::vector<TVariant>& Params) {
    std::vector<TSQLValue> values;
    for (const TVariant& v : Params) values.push_back(ToSQLValue(v, ftUnknown));
    return values;
}

// The statement with each :name outside literals, quoted names and comments replaced by $n;
// Names receives the names in the order of their numbers (one number per distinct name).
// "::" (a cast) is left alone.
std::string NumberNamedParams(const std::string& SQL, std::vector<std::string>& Names) {
    std::string out;
    for (std::size_t i = 0; i < SQL.size();) {
        const char c = SQL[i];
        auto copyUntil = [&](const std::string& End) {
            const std::size_t to = SQL.find(End, i + 1);
            const std::size_t stop = to == std::string::npos ? SQL.size() : to + End.size();
            out += SQL.substr(i, stop - i);
            i = stop;
        };
        if (c == '\'' || c == '"') {
            copyUntil(std::string(1, c));  // a doubled quote is two literals back to back: same text
        } else if (c == '-' && SQL.compare(i, 2, "--") == 0) {
            copyUntil("\n");
        } else if (c == '/' && SQL.compare(i, 2, "/*") == 0) {
            copyUntil("*/");
        } else if (c == '$' && i + 1 < SQL.size() &&
                   (std::isalpha(static_cast<unsigned char>(SQL[i + 1])) || SQL[i + 1] == '_' || SQL[i + 1] == '$')) {
            // A dollar-quoted literal $tag$ ... $tag$.
            const std::size_t close = SQL.find('$', i + 1);
            if (close == std::string::npos) {
                out += SQL.substr(i);
                break;
            }
            copyUntil(SQL.substr(i, close - i + 1));
        } else if (c == ':' && i + 1 < SQL.size() && SQL[i + 1] == ':') {
            out += "::";
            i += 2;
        } else if (c == ':' && i + 1 < SQL.size() &&
                   (std::isalpha(static_cast<unsigned char>(SQL[i + 1])) || SQL[i + 1] == '_')) {
            std::size_t end = i + 1;
            while (end < SQL.size() && (std::isalnum(static_cast<unsigned char>(SQL[end])) || SQL[end] == '_')) ++end;
            const std::string name = TQuery::ParamKey(SQL.substr(i + 1, end - i - 1));
            auto found = std::find(Names.begin(), Names.end(), name);
            if (found == Names.end()) found = Names.insert(Names.end(), name);
            out += "$" + std::to_string(found - Names.begin() + 1);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

// ---- TDatabase ----

TDatabase::TDatabase(TComponent* AOwner) : TComponent(AOwner) {}

TDatabase::~TDatabase() = default;

void TDatabase::SetDatabaseName(const std::string& Value) {
    if (Connected()) throw EDatabaseError("Cannot change the database of an open connection");
    FDatabaseName = Value;
}

void TDatabase::Open() {
    Connection();
}

void TDatabase::Close() {
    FConnection.reset();
}

std::shared_ptr<TPGConnection> TDatabase::Connection() {
    if (!FConnection) {
        if (FDatabaseName.empty()) throw EDatabaseError("No database given for " + ClassName());
        FConnection = AcquirePGConnection(FDatabaseName);
    }
    return FConnection;
}

long long TDatabase::ExecSQL(const std::string& SQL, const std::vector<TVariant>& Params) {
    TPGConnection& conn = *Connection();
    const long long n = conn.Exec({SQL, ParamValues(Params)}).Affected();
    conn.NoteWrite();
    return n;
}

std::string TDatabase::QueryValue(const std::string& SQL, const std::vector<TVariant>& Params) {
    const TPGResult r = Connection()->Read({SQL, ParamValues(Params)});
    return r.Rows() > 0 && r.Columns() > 0 && !r.IsNull(0, 0) ? r.Text(0, 0) : "";
}

// ---- TPGDataSet ----

TPGDataSet::TPGDataSet(TComponent* AOwner) : TDatabaseDataSet(AOwner) {}

TPGDataSet::~TPGDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

void TPGDataSet::ReadRows(const TPGResult& R, std::vector<TPGRow>& Rows) const {
    const int n = FieldCount();
    for (int row = 0; row < R.Rows(); ++row) {
        TPGRow& out = Rows.emplace_back();
        out.Values.resize(n);
        for (int i = 0; i < n && i < R.Columns(); ++i)
            out.Values[i] = R.IsNull(row, i)
                                ? TVariant::Null()
                                : FromSQLValue(ValueOfText(R.Text(row, i), R.Type(i)), Fields(i)->DataType());
        for (int k : FKeyFields) out.Key.push_back(R.Text(row, k));
        for (int k : FSeekFields)
            out.Seek.push_back(R.IsNull(row, k) ? TSQLValue() : TSQLValue::OfText(R.Text(row, k)));
    }
}

void TPGDataSet::InternalOpen() {
    FConnection = DatabaseConnection(AcquirePGConnection);
    Invalidate();
    FWindowLimit = JumpWindow();
    try {
        OpenCursor();
    } catch (...) {
        FConnection.reset();
        throw;
    }
}

void TPGDataSet::InternalClose() {
    FOffered.clear();
    CloseCursor();
    Invalidate();
    FKeyFields.clear();
    FSeekFields.clear();
    FConnection.reset();
}

void TPGDataSet::Invalidate() {
    FWindow.clear();
    FWindowStart = 0;
    FCount = -1;
    FEstimate = -1;
    FStampWrites = FConnection ? FConnection->Writes() : -1;
}

void TPGDataSet::InternalCheckChanges() {
    if (FConnection && FConnection->Writes() != FStampWrites) Invalidate();
}

void TPGDataSet::InternalRefresh() {
    Invalidate();
}

bool TPGDataSet::TakeFromWindow(long long Pos) {
    if (Pos < FWindowStart || Pos >= FWindowStart + static_cast<long long>(FWindow.size())) return false;
    const TPGRow& row = FWindow[Pos - FWindowStart];
    RecordBuffer() = row.Values;
    FCurrentKey = row.Key;
    return true;
}

void TPGDataSet::LoadWindow(long long Start, int Limit) {
    std::vector<TPGStatement> statements(1);
    TPGStatement& page = statements[0];
    const std::string select = SelectSQL(page);
    FWindow.clear();
    FWindowStart = Start;
    if (select.empty()) {
        FCount = 0;
        return;
    }
    page.SQL = select + " LIMIT " + page.Bind(TSQLValue::OfInteger(Limit)) + " OFFSET " +
               page.Bind(TSQLValue::OfInteger(Start));
    const TCountPlan plan = AddCount(statements, true);
    const std::vector<TPGResult> results = FConnection->ReadAll(statements);
    ReadRows(results[0], FWindow);
    if (static_cast<int>(FWindow.size()) < Limit && (!FWindow.empty() || Start == 0))
        FCount = Start + static_cast<long long>(FWindow.size());
    else if (plan.Counting)
        FCount = TakeCount(results, plan);
}

// Counting, when the count is unknown:
//  - a query, or any dataset inside a transaction: SELECT count(*);
//  - a table outside a transaction whose count the connection keeps (from an earlier request):
//    only the server's snapshot, and the kept count when it was kept under that snapshot, else
//    a count (with the snapshot after it) in a round trip of its own;
//  - another table: the snapshot, the count and the snapshot again, and the count is kept when
//    both snapshots are the same (no transaction ended while it was counted);
//  - with estimates (MayEstimate and EstimatedCounts) a table: the snapshot and the server's
//    estimate, and a count (in a round trip of its own) only when none is kept under the snapshot
//    and the estimate is small.
TPGDataSet::TCountPlan TPGDataSet::AddCount(std::vector<TPGStatement>& Statements, bool MayEstimate) const {
    TCountPlan plan;
    if (FCount >= 0) return plan;
    MayEstimate = MayEstimate && EstimatedCounts();
    if (MayEstimate && FEstimate >= 0) return plan;  // asked already: not counted for this read
    TPGStatement count;
    count.SQL = CountSQL(count);
    if (count.SQL.empty()) return plan;
    plan.Counting = true;
    plan.At = Statements.size();
    plan.Keeping = KeepsCountsOfItsStatement() && PQtransactionStatus(FConnection->Handle()) == PQTRANS_IDLE;
    if (!plan.Keeping) {
        Statements.push_back(std::move(count));
        return plan;
    }
    plan.Key = count.SQL;
    for (const TSQLValue& v : count.Binds)
        plan.Key += "\n" + std::to_string(v.Kind) + ":" + std::to_string(v.I) + ":" + std::to_string(v.F) + ":" + v.S;
    plan.Known = FConnection->KnowsCount(plan.Key);
    Statements.push_back({kSnapshotSQL, {}});
    if (MayEstimate) {
        TPGStatement estimate;
        estimate.SQL = EstimateSQL(estimate);
        if (!estimate.SQL.empty()) {
            // An estimate is kept as a count is: while one is kept, the snapshot alone is asked.
            plan.Estimating = true;
            plan.EstimateAsked = !plan.Known && !FConnection->KnowsCount(EstimateKey(plan.Key));
            if (plan.EstimateAsked) Statements.push_back(std::move(estimate));
            return plan;
        }
    }
    if (!plan.Known) {
        Statements.push_back(std::move(count));
        Statements.push_back({kSnapshotSQL, {}});
    }
    return plan;
}

long long TPGDataSet::TakeCount(const std::vector<TPGResult>& Results, const TCountPlan& Plan) {
    const auto number = [](const std::vector<TPGResult>& R, std::size_t I) {
        return I < R.size() && R[I].Rows() > 0 ? std::atoll(R[I].Text(0, 0).c_str()) : 0LL;
    };
    if (!Plan.Keeping) return number(Results, Plan.At);
    const std::string before = ResultText(Results, Plan.At);
    long long n = 0;
    if (Plan.Estimating) {
        if (Plan.Known && FConnection->FindCount(Plan.Key, before, n)) return n;
        const std::string key = EstimateKey(Plan.Key);
        long long estimate = 0;
        if (FConnection->FindCount(key, before, estimate)) {
            FEstimate = estimate;
            return -1;
        }
        if (Plan.EstimateAsked) {
            estimate = number(Results, Plan.At + 1);
        } else {
            // Kept under another snapshot: asked again.
            TPGStatement st;
            st.SQL = EstimateSQL(st);
            const TPGResult r = FConnection->Read(st);
            estimate = r.Rows() > 0 ? std::atoll(r.Text(0, 0).c_str()) : 0LL;
        }
        if (estimate >= ExactCountBelow) {
            FConnection->KeepCount(key, before, estimate);
            FEstimate = estimate;
            return -1;
        }
    }
    if (Plan.Known || Plan.Estimating) {
        if (FConnection->FindCount(Plan.Key, before, n)) return n;
        // Kept under another snapshot: counted now, with the snapshot after it.
        std::vector<TPGStatement> statements(1);
        statements[0].SQL = CountSQL(statements[0]);
        statements.push_back({kSnapshotSQL, {}});
        const std::vector<TPGResult> results = FConnection->ReadAll(statements);
        n = number(results, 0);
        if (ResultText(results, 1) == before) FConnection->KeepCount(Plan.Key, before, n);
        return n;
    }
    n = number(Results, Plan.At + 1);
    if (ResultText(Results, Plan.At + 2) == before) FConnection->KeepCount(Plan.Key, before, n);
    return n;
}

// The window of Limit records from Pos read backwards from the end (ORDER BY the reversed order
// LIMIT ... OFFSET count - end), when Pos is far from the start and nearer the end; false, and
// nothing loaded, otherwise. The count is the one the dataset holds (counted first when unknown);
// a window that comes back short says it no longer holds, and the count is asked for again.
bool TPGDataSet::LoadNearEnd(long long Pos, int Limit) {
    if (Pos < FarJump) return false;
    TPGStatement st;
    const std::string select = ReversedSelectSQL(st);
    if (select.empty()) return false;
    const long long count = InternalRecordCount();
    if (Pos >= count || Pos < count - Pos) return false;
    const long long end = std::min(count, Pos + Limit);
    st.SQL = select + " LIMIT " + st.Bind(TSQLValue::OfInteger(end - Pos)) + " OFFSET " +
             st.Bind(TSQLValue::OfInteger(count - end));
    std::vector<TPGRow> rows;
    ReadRows(FConnection->Read(st), rows);
    if (static_cast<long long>(rows.size()) != end - Pos) {
        FCount = -1;
        return false;
    }
    std::reverse(rows.begin(), rows.end());
    FWindow = std::move(rows);
    FWindowStart = Pos;
    return true;
}

bool TPGDataSet::InternalGoTo(long long Pos) {
    if (Pos < 0) return false;
    // Where the caller's read-ahead counts from: its last jump (a move by more than one record).
    if (Pos != FLastPos + 1) FAheadFrom = Pos;
    FLastPos = Pos;
    InternalCheckChanges();
    if (TakeFromWindow(Pos)) return true;
    if (FCount >= 0 && Pos >= FCount) return false;
    const long long end = FWindowStart + static_cast<long long>(FWindow.size());
    if (!FWindow.empty() && Pos == end) {
        // As on SQLite: the rest of the caller's read-ahead when it jumped into the window (a
        // page that starts inside a window read before), else twice the window.
        const long long rest = FAheadFrom + ReadAhead() - end;
        if (ReadAhead() > 0 && rest > 0 && rest < ReadAhead())
            FWindowLimit = static_cast<int>(rest);
        else
            FWindowLimit = std::min(std::max(FWindowLimit * 2, ReadAhead()), MaxWindow);
        // Keyed, the rows after the window's last one are a seek from its key, wherever it is.
        std::vector<TPGRow> rows;
        if (LoadBeside(FWindow.back(), true, FWindowLimit, rows)) {
            if (static_cast<int>(rows.size()) < FWindowLimit) FCount = end + static_cast<long long>(rows.size());
            FWindow = std::move(rows);
            FWindowStart = end;
        } else {
            LoadWindow(end, FWindowLimit);
        }
    } else if (!FWindow.empty() && Pos == FWindowStart - 1) {
        FWindowLimit = std::min(FWindowLimit * 2, MaxWindow);
        const long long from = std::max(0LL, Pos + 1 - FWindowLimit);
        const int wanted = static_cast<int>(Pos + 1 - from);
        std::vector<TPGRow> rows;
        // Read backwards from the first row's key: exactly the rows up to from, or the data
        // changed and they are skipped to as usual.
        if (LoadBeside(FWindow.front(), false, wanted, rows) && static_cast<int>(rows.size()) == wanted) {
            std::reverse(rows.begin(), rows.end());
            FWindow = std::move(rows);
            FWindowStart = from;
        } else {
            LoadWindow(from, wanted);
        }
    } else {
        FWindowLimit = JumpWindow();
        if (!LoadBesideOffered(Pos, FWindowLimit) && !LoadNearEnd(Pos, FWindowLimit)) LoadWindow(Pos, FWindowLimit);
    }
    return TakeFromWindow(Pos);
}

bool TPGDataSet::LoadBeside(const TPGRow& Edge, bool After, int Limit, std::vector<TPGRow>& Rows) {
    if (FSeekFields.empty() || Edge.Seek.size() != FSeekFields.size()) return false;
    for (int step = 0; static_cast<int>(Rows.size()) < Limit; ++step) {
        TPGStatement st;
        st.SQL = SeekSQL(st, Edge.Seek, After, step);
        if (st.SQL.empty()) return step > 0;
        st.SQL += " LIMIT " + st.Bind(TSQLValue::OfInteger(Limit - static_cast<int>(Rows.size())));
        ReadRows(FConnection->Read(st), Rows);
    }
    return true;
}

int TPGDataSet::JumpWindow() const {
    return ReadAhead() > 0 ? std::min(ReadAhead(), MaxWindow) : FirstWindow;
}

std::string TPGDataSet::PositionKey() const {
    const long long pos = CurrentPos();
    if (pos < 0 || State() != dsBrowse || pos < FWindowStart ||
        pos >= FWindowStart + static_cast<long long>(FWindow.size()) || FSeekFields.empty())
        return "";
    const std::string signature = OrderSignature();
    if (signature.empty()) return "";
    return PositionKeyText(pos, signature, FWindow[pos - FWindowStart].Seek);
}

void TPGDataSet::OfferPositionKey(const std::string& Key) {
    TPositionKey offered;
    if (!Active() || FOffered.size() >= MaxOffered || !ParsePositionKey(Key, offered)) return;
    // The server sent every value as text or null; a key of other kinds was never one of its.
    for (const TSQLValue& v : offered.Key)
        if (v.Kind != TSQLValue::Text && v.Kind != TSQLValue::Null) return;
    FOffered.push_back({offered.Pos, std::move(offered.Key), std::move(offered.SignatureHash)});
}

// As on SQLite: a key is used under the order and link it was read in (its signature), for the
// record right after it or a position at most Limit records before it. One round trip carries
// the look-up of the key's record (which must still be there with the same order values), the
// seek's first step and, while the count is unknown, the count; a second step (the NULLs, which
// the server sorts last going up) is asked for only when the first comes back short. Read
// backwards, the seek must find exactly the records between the jump and the key; fewer mean
// the data changed, and the jump skips records as usual.
bool TPGDataSet::LoadBesideOffered(long long Pos, int Limit) {
    if (FOffered.empty() || FSeekFields.empty()) return false;
    const std::string signature = OrderSignature();
    if (signature.empty()) return false;
    const std::string hash = SignatureHash(signature);
    for (std::size_t i = 0; i < FOffered.size(); ++i) {
        const TOffered o = FOffered[i];
        const bool after = Pos == o.Pos + 1;
        const bool before = Pos < o.Pos && o.Pos - Pos <= Limit;
        if (o.Signature != hash || (!after && !before) || o.Key.size() != FSeekFields.size()) continue;
        const int wanted = after ? Limit : static_cast<int>(o.Pos - Pos);
        std::vector<TPGStatement> statements(2);
        statements[0].SQL = KeyRecordSQL(statements[0], o.Key);
        statements[1].SQL = SeekSQL(statements[1], o.Key, after, 0);
        if (statements[0].SQL.empty() || statements[1].SQL.empty()) return false;
        statements[1].SQL += " LIMIT " + statements[1].Bind(TSQLValue::OfInteger(wanted));
        const TCountPlan plan = AddCount(statements, true);
        std::vector<TPGResult> results;
        try {
            results = FConnection->ReadAll(statements);
        } catch (const EDatabaseUnavailable&) {
            throw;
        } catch (const EDatabaseError&) {
            // A value the column's type does not take: not a key this dataset made.
            FOffered.erase(FOffered.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        std::vector<TPGRow> found;
        ReadRows(results[0], found);
        if (found.size() != 1 || !(found.front().Seek == o.Key)) {
            FOffered.erase(FOffered.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        if (plan.Counting) FCount = TakeCount(results, plan);
        std::vector<TPGRow> rows;
        ReadRows(results[1], rows);
        if (static_cast<int>(rows.size()) < wanted) {
            TPGStatement more;
            more.SQL = SeekSQL(more, o.Key, after, 1);
            if (!more.SQL.empty()) {
                more.SQL += " LIMIT " + more.Bind(TSQLValue::OfInteger(wanted - static_cast<int>(rows.size())));
                ReadRows(FConnection->Read(more), rows);
            }
        }
        if (!after) {
            if (static_cast<int>(rows.size()) != wanted) return false;
            std::reverse(rows.begin(), rows.end());
        } else if (static_cast<int>(rows.size()) < wanted) {
            FCount = Pos + static_cast<long long>(rows.size());
        }
        if (rows.empty()) return false;
        FWindow = std::move(rows);
        FWindowStart = Pos;
        return true;
    }
    return false;
}

void TPGDataSet::TakeRow(const TPGRow& Row) {
    RecordBuffer() = Row.Values;
    FCurrentKey = Row.Key;
}

void TPGDataSet::BeginRecordTransaction() {
    const bool inside = PQtransactionStatus(FConnection->Handle()) != PQTRANS_IDLE;
    FConnection->Exec({inside ? "SAVEPOINT vx_record" : "BEGIN", {}});
    FTransaction = inside ? 2 : 1;
}

void TPGDataSet::EndRecordTransaction(bool Commit) {
    const int kind = FTransaction;
    FTransaction = 0;
    if (kind == 0) return;
    // Other datasets on the connection forget what they read before.
    FConnection->NoteWrite();
    if (kind == 2) {
        if (!Commit) FConnection->Exec({"ROLLBACK TO SAVEPOINT vx_record", {}});
        FConnection->Exec({"RELEASE SAVEPOINT vx_record", {}});
        return;
    }
    if (!Commit) {
        FConnection->Exec({"ROLLBACK", {}});
        return;
    }
    try {
        FConnection->Exec({"COMMIT", {}});
    } catch (const EDatabaseError& e) {
        if (PQtransactionStatus(FConnection->Handle()) != PQTRANS_IDLE)
            PQclear(PQexec(FConnection->Handle(), "ROLLBACK"));
        throw EDatabaseError(std::string("The change was not saved: ") + e.what());
    }
}

long long TPGDataSet::InternalCountEstimate() {
    InternalCheckChanges();
    if (FCount < 0 && FEstimate < 0) {
        std::vector<TPGStatement> statements;
        const TCountPlan plan = AddCount(statements, true);
        FCount = plan.Counting ? TakeCount(FConnection->ReadAll(statements), plan) : 0;
    }
    return FCount >= 0 ? -1 : FEstimate;
}

long long TPGDataSet::InternalRecordCount() {
    InternalCheckChanges();
    if (FCount < 0) {
        std::vector<TPGStatement> statements;
        const TCountPlan plan = AddCount(statements);
        FCount = plan.Counting ? TakeCount(FConnection->ReadAll(statements), plan) : 0;
    }
    return FCount;
}

// ---- TQuery ----

void TQuery::OpenCursor() {
    if (Trim(FSQL).empty()) throw EDatabaseError("No SQL statement given");
    std::vector<std::string> names;
    FBody = StatementBody(NumberNamedParams(FSQL, names));
    if (!names.empty() && !FNumberedParams.empty())
        throw EDatabaseError("A query takes parameters by name or by number, not both");

    // The statement is wrapped as a subquery, which also refuses anything but a query. The line
    // breaks keep a trailing "--" comment from swallowing the wrapper.
    TPGConnection& conn = Connection();
    const std::string probe = "SELECT * FROM (\n" + FBody + "\n) AS vx_q";
    const TPGResult described = conn.Retried([&] {
        conn.Check(PQprepare(conn.Handle(), "", probe.c_str(), 0, nullptr));
        return conn.Check(PQdescribePrepared(conn.Handle(), ""));
    });
    const int paramCount = PQnparams(described.Raw());
    FParamValues.assign(paramCount, TSQLValue());
    for (int i = 1; i <= paramCount; ++i) {
        const TVariant* value = nullptr;
        std::string label = IntToStr(i);
        if (!names.empty()) {
            label = names[i - 1];
            if (auto it = FNamedParams.find(label); it != FNamedParams.end()) value = &it->second.second;
        } else if (auto it = FNumberedParams.find(i); it != FNumberedParams.end()) {
            value = &it->second;
        }
        if (!value) throw EDatabaseError("No value for parameter '" + label + "'");
        FParamValues[i - 1] = ToSQLValue(*value, ftUnknown);
    }
    CheckNamedParamsUsed(names);
    for (const auto& [number, value] : FNumberedParams)
        if (number < 1 || number > paramCount) throw EDatabaseError("Parameter '" + IntToStr(number) + "' not found");

    FSelectList.clear();
    for (int i = 0; i < described.Columns(); ++i) {
        int size = 0;
        const std::string column = "vx_q." + QuoteIdent(described.Name(i));
        AddField(described.Name(i), FieldTypeOfOid(described.Type(i), described.TypeMod(i), size), size, true);
        FSelectList += (i ? ", " : "") + SelectExpr(column, described.Type(i));
    }
}

std::string TQuery::SelectSQL(TPGStatement& St) const {
    St.Binds = FParamValues;
    return "SELECT " + FSelectList + " FROM (\n" + FBody + "\n) AS vx_q";
}

std::string TQuery::CountSQL(TPGStatement& St) const {
    St.Binds = FParamValues;
    return "SELECT count(*) FROM (\n" + FBody + "\n) AS vx_q";
}

}  // namespace vx::pg
