// The window engine of the SQLite datasets: records are read in windows so that positioning
// never walks skipped records in C++.
//
// 1. InternalGoTo serves a position from the window (FWindow) when it holds it, or from the
//    two windows before it (FPrevious, FOlder), which then becomes the current one: a page read
//    after a jump, its record-after probe and a return to the first record and back (SetRecNo)
//    read nothing twice.
// 2. Otherwise it looks whether others changed the data (InternalCheckChanges) and loads a new
//    window: the rows right after the window (LoadRowsAfter, a sequential Next), the rows right
//    before it (LoadRowsBefore, a sequential Prior), or a window starting at the position
//    (LoadRowsAt: "LIMIT w OFFSET n", the database skips the rows). A far jump to a record nearer
//    the end than the start reads the reversed order from the end instead (LoadNearEnd), when the
//    dataset can (a table: its order ends in the rowid): the last page of a large table costs an
//    index seek, not a walk over every record before it. Sequential loads double the
//    window (a forward one takes at least the caller's ReadAhead), up to MaxWindow rows; a jump
//    starts again at the caller's ReadAhead, or FirstWindow.
// 3. A forward load that returns fewer rows than asked tells the record count for free; otherwise
//    InternalRecordCount runs COUNT(*) once. Window and count are kept until Invalidate: a write
//    through this dataset, another write through the connection (sqlite3_total_changes) or a
//    commit by another connection (PRAGMA data_version).
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

#include <algorithm>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/PositionKey.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"

namespace vx {

namespace {

constexpr int FirstWindow = 128;
constexpr int MaxWindow = 4096;
// Below this a jump skips records from the start whatever the count: skipping a few thousand
// records costs less than counting a large table would, should its count not be known yet.
constexpr long long FarJump = 4096;
constexpr std::size_t MaxOffered = 4;

}  // namespace

TSQLiteDataSet::TSQLiteDataSet(TComponent* AOwner) : TDatabaseDataSet(AOwner) {}

TSQLiteDataSet::~TSQLiteDataSet() {
    // The concrete dataset has closed; this only guards a subclass that did not.
    try {
        Close();
    } catch (...) {
    }
}

sqlite3* TSQLiteDataSet::Handle() const {
    return FConnection->Handle();
}

TSQLiteStatement& TSQLiteDataSet::Prepare(const std::string& SQL) {
    auto& slot = FStatements[SQL];
    if (!slot) {
        try {
            slot = FConnection->TakeStatement(SQL);
            if (!slot) slot = std::make_unique<TSQLiteStatement>(Handle(), SQL);
        } catch (...) {
            FStatements.erase(SQL);
            throw;
        }
    }
    return *slot;
}

void TSQLiteDataSet::ForgetStatements() {
    // The connection may keep them for a later dataset.
    if (FConnection)
        for (auto& [sql, statement] : FStatements) FConnection->KeepStatement(sql, std::move(statement));
    FStatements.clear();
}

void TSQLiteDataSet::ReadRow(TSQLiteStatement& St, TSQLiteRow& Row) const {
    if (FRowIdColumn >= 0) Row.RowId = sqlite3_column_int64(St.Handle(), FRowIdColumn);
    const int n = FieldCount();
    Row.Values.resize(n);
    for (int i = 0; i < n; ++i) Row.Values[i] = FromSQLValue(St.Column(FFirstFieldColumn + i), Fields(i)->DataType());
    Row.Key.clear();
    for (int c : FKeyColumns) Row.Key.push_back(St.Column(c));
}

void TSQLiteDataSet::ReadRows(TSQLiteStatement& St, std::vector<TSQLiteRow>& Rows) const {
    while (St.Step()) {
        Rows.emplace_back();
        ReadRow(St, Rows.back());
    }
}

void TSQLiteDataSet::LoadRowsAfter(const TSQLiteRow& Last, long long End, int Limit, std::vector<TSQLiteRow>& Rows) {
    LoadRowsAt(End, Limit, Rows);
}

void TSQLiteDataSet::LoadRowsBefore(const TSQLiteRow& First, long long Start, int Limit,
                                    std::vector<TSQLiteRow>& Rows) {
    const long long from = std::max(0LL, Start - Limit);
    LoadRowsAt(from, static_cast<int>(Start - from), Rows);
    std::reverse(Rows.begin(), Rows.end());
}

void TSQLiteDataSet::InternalOpen() {
    FConnection = DatabaseConnection([](const std::string& Path) { return AcquireConnection(Path, false); });
    Invalidate();
    FWindowLimit = JumpWindow();
    OpenCursor();
    Stamp();
}

void TSQLiteDataSet::InternalClose() {
    FOffered.clear();
    CloseCursor();
    Invalidate();
    ForgetStatements();  // before the connection they belong to
    FConnection.reset();
}

void TSQLiteDataSet::Invalidate() {
    FWindow = {};
    FPrevious = {};
    FOlder = {};
    FCount = -1;
}

int TSQLiteDataSet::JumpWindow() const {
    return ReadAhead() > 0 ? std::min(ReadAhead(), MaxWindow) : FirstWindow;
}

void TSQLiteDataSet::Stamp() {
    FStampChanges = sqlite3_total_changes64(Handle());
    FStampVersion = FConnection->DataVersion();
}

void TSQLiteDataSet::InternalCheckChanges() {
    if (!FConnection) return;
    if (sqlite3_total_changes64(Handle()) != FStampChanges || FConnection->DataVersion() != FStampVersion) {
        Invalidate();
        Stamp();
    }
}

void TSQLiteDataSet::InternalRefresh() {
    Invalidate();
    Stamp();
}

bool TSQLiteDataSet::TWindow::Holds(long long Pos) const {
    return Pos >= Start && Pos < Start + static_cast<long long>(Rows.size());
}

bool TSQLiteDataSet::TakeFromWindow(long long Pos) {
    if (!FWindow.Holds(Pos)) {
        if (FPrevious.Holds(Pos))
            std::swap(FWindow, FPrevious);
        else if (FOlder.Holds(Pos))
            std::swap(FWindow, FOlder);
        else
            return false;
    }
    const TSQLiteRow& row = FWindow.Rows[Pos - FWindow.Start];
    RecordBuffer() = row.Values;
    FCurrentRowId = row.RowId;
    return true;
}

bool TSQLiteDataSet::InternalGoTo(long long Pos) {
    if (Pos < 0) return false;
    // Where the caller's read-ahead counts from: its last jump (a move by more than one record).
    if (Pos != FLastPos + 1) FAheadFrom = Pos;
    FLastPos = Pos;
    if (TakeFromWindow(Pos)) return true;
    InternalCheckChanges();
    if (FCount >= 0 && Pos >= FCount) return false;

    std::vector<TSQLiteRow> rows;
    long long start = Pos;
    bool loaded = false;
    const std::vector<TSQLiteRow>& window = FWindow.Rows;
    const long long end = FWindow.Start + static_cast<long long>(window.size());
    if (!window.empty() && Pos == end) {
        // A caller that said how far it reads gets that much at once: the rest of its read-ahead
        // when it jumped into the window (a page that starts inside a window read before), else
        // twice the window, as for any reader going on.
        const long long rest = FAheadFrom + ReadAhead() - end;
        if (ReadAhead() > 0 && rest > 0 && rest < ReadAhead())
            FWindowLimit = static_cast<int>(rest);
        else
            FWindowLimit = std::min(std::max(FWindowLimit * 2, ReadAhead()), MaxWindow);
        LoadRowsAfter(window.back(), end, FWindowLimit, rows);
        start = end;
        if (static_cast<int>(rows.size()) < FWindowLimit) FCount = end + static_cast<long long>(rows.size());
        loaded = true;
    } else if (!window.empty() && Pos == FWindow.Start - 1) {
        FWindowLimit = std::min(FWindowLimit * 2, MaxWindow);
        LoadRowsBefore(window.front(), FWindow.Start, FWindowLimit, rows);
        std::reverse(rows.begin(), rows.end());
        const long long n = static_cast<long long>(rows.size());
        start = FWindow.Start - n;
        // Fewer rows than asked must reach record 0; otherwise the data changed under us.
        loaded = n > 0 && start >= 0 && (n == FWindowLimit || start == 0);
        if (!loaded) rows.clear();
    }
    if (!loaded) {
        start = Pos;
        FWindowLimit = JumpWindow();
        if (LoadBesideOffered(Pos, FWindowLimit, rows, start)) {
            // read by a seek from an offered key
        } else if (!LoadNearEnd(Pos, FWindowLimit, rows)) {
            LoadRowsAt(Pos, FWindowLimit, rows);
            if (static_cast<int>(rows.size()) < FWindowLimit && (!rows.empty() || Pos == 0))
                FCount = Pos + static_cast<long long>(rows.size());
        }
    }
    if (rows.empty()) return false;
    FOlder = std::move(FPrevious);
    FPrevious = std::move(FWindow);
    FWindow.Rows.swap(rows);
    FWindow.Start = start;
    return TakeFromWindow(Pos);
}

void TSQLiteDataSet::TakeRow(const TSQLiteRow& Row) {
    RecordBuffer() = Row.Values;
    FCurrentRowId = Row.RowId;
}

namespace {

void Run(sqlite3* Db, const char* SQL) {
    if (sqlite3_exec(Db, SQL, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSQLiteError(Db);
}

}  // namespace

void TSQLiteDataSet::BeginRecordTransaction() {
    sqlite3* db = Handle();
    if (!sqlite3_get_autocommit(db)) {
        Run(db, "SAVEPOINT vx_record");
        FTransaction = 2;
        return;
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw EDatabaseError("The database is busy (" + std::string(sqlite3_errmsg(db)) +
                                 "): nothing was saved. Please try again.");
        RaiseSQLiteError(db);
    }
    FTransaction = 1;
}

void TSQLiteDataSet::EndRecordTransaction(bool Commit) {
    sqlite3* db = Handle();
    const int kind = FTransaction;
    FTransaction = 0;
    if (kind == 2) {
        if (!Commit) Run(db, "ROLLBACK TO vx_record");
        Run(db, "RELEASE vx_record");
    } else if (kind == 1 && !Commit) {
        if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
    } else if (kind == 1) {
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw EDatabaseError("The change was not saved: " + message);
        }
    }
}

std::string TSQLiteDataSet::PositionKey() const {
    const long long pos = CurrentPos();
    if (pos < 0 || State() != dsBrowse || !FWindow.Holds(pos)) return "";
    const std::string signature = OrderSignature();
    if (signature.empty()) return "";
    return PositionKeyText(pos, signature, FWindow.Rows[pos - FWindow.Start].Key);
}

void TSQLiteDataSet::OfferPositionKey(const std::string& Key) {
    TPositionKey offered;
    if (!Active() || FOffered.size() >= MaxOffered || !ParsePositionKey(Key, offered)) return;
    FOffered.push_back({offered.Pos, std::move(offered.Key), std::move(offered.SignatureHash)});
}

// 1. A key is used only under the order and link it was read in (its signature), for a jump
//    to the record right after it or to a position at most a jump's window (Limit) before it.
// 2. Its record must still be there with that very key (KeyStillHolds: one lookup by rowid); a
//    key whose record is gone or changed, or a made-up one, is dropped, and the jump skips
//    records as usual.
// 3. Read backwards, the seek must find exactly the records between the jump and the key;
//    fewer mean the data changed, and the jump skips records as usual.
bool TSQLiteDataSet::LoadBesideOffered(long long Pos, int Limit, std::vector<TSQLiteRow>& Rows, long long& Start) {
    if (FOffered.empty()) return false;
    const std::string signature = OrderSignature();
    if (signature.empty()) return false;
    const std::string hash = SignatureHash(signature);
    for (std::size_t i = 0; i < FOffered.size(); ++i) {
        const TOffered& o = FOffered[i];
        const bool after = Pos == o.Pos + 1;
        // Before it: the records up to the key make the window (a page before the key's page), so
        // at most as many as a jump reads; a jump further back skips records as usual.
        const bool before = Pos < o.Pos && o.Pos - Pos <= Limit;
        if (o.Signature != hash || (!after && !before) || o.Key.size() != FKeyColumns.size()) continue;
        if (!KeyStillHolds(o.Key)) {
            FOffered.erase(FOffered.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        TSQLiteRow edge;
        edge.Key = o.Key;
        if (after) {
            LoadRowsAfter(edge, Pos, Limit, Rows);
            if (static_cast<int>(Rows.size()) < Limit) FCount = Pos + static_cast<long long>(Rows.size());
        } else {
            const int wanted = static_cast<int>(o.Pos - Pos);
            LoadRowsBefore(edge, o.Pos, wanted, Rows);
            if (static_cast<int>(Rows.size()) != wanted) {
                Rows.clear();
                return false;
            }
            std::reverse(Rows.begin(), Rows.end());
        }
        Start = Pos;
        return !Rows.empty();
    }
    return false;
}

bool TSQLiteDataSet::LoadNearEnd(long long Pos, int Limit, std::vector<TSQLiteRow>& Rows) {
    if (Pos < FarJump || !ReadsBackwards()) return false;
    const long long count = InternalRecordCount();
    if (Pos >= count || Pos < count - Pos) return false;
    const long long end = std::min(count, Pos + Limit);
    LoadRowsFromEnd(count - end, static_cast<int>(end - Pos), Rows);
    if (static_cast<long long>(Rows.size()) != end - Pos) {
        // The count no longer holds (another writer): skip from the start instead.
        Rows.clear();
        FCount = -1;
        return false;
    }
    std::reverse(Rows.begin(), Rows.end());
    return true;
}

long long TSQLiteDataSet::InternalCountEstimate() {
    if (FCount >= 0) return -1;
    long long exact = -1;
    const long long estimate = EstimateRows(exact);
    if (exact >= 0) FCount = exact;
    return estimate;
}

long long TSQLiteDataSet::InternalRecordCount() {
    if (FCount < 0) FCount = CountRows();
    return FCount;
}

}  // namespace vx
