// SQLite connections shared per file and thread, and prepared statements with bound values.
#include "vxgrid/sources/sqlite/SQLiteInt.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/KeptCounts.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Other processes may hold the file's lock for a moment while they commit.
constexpr int BusyTimeoutMs = 5000;
// Statements kept by one connection: enough for the datasets of a page and their orders.
constexpr std::size_t MaxKeptStatements = 64;
// Record counts kept by one connection: a page's grid and its detail grids, for a few masters.
constexpr std::size_t MaxKeptCounts = 32;

std::atomic<bool> KeepOpen{false};
std::atomic<int> CacheKiB{0};

// Device and inode of a file; false when it cannot be looked at.
bool FileIdentity(const std::string& Path, unsigned long long& Device, unsigned long long& Inode) {
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0) return false;
    Device = st.st_dev;
    Inode = st.st_ino;
    return true;
}

// kUnicodeCollation. SQLite calls it with lengths, not terminated texts; nothing may be thrown
// back through SQLite, so a failure of the collation (it has none for valid UTF-8) falls back
// to the bytes.
int CompareUnicode(void*, int LengthA, const void* A, int LengthB, const void* B) {
    const std::string a(static_cast<const char*>(A), static_cast<std::size_t>(LengthA));
    const std::string b(static_cast<const char*>(B), static_cast<std::size_t>(LengthB));
    try {
        return AnsiCompareStr(a, b);
    } catch (...) {
        const int r = a.compare(b);
        return r < 0 ? -1 : r > 0;
    }
}

}  // namespace

void SetKeepConnections(bool Value) {
    KeepOpen = Value;
}

bool KeepConnections() {
    return KeepOpen;
}

void SetConnectionCacheKiB(int Value) {
    CacheKiB = Value;
}

void RaiseSQLiteError(sqlite3* Db) {
    throw EDatabaseError(Db ? sqlite3_errmsg(Db) : "out of memory");
}

bool IsOnlyStatementEnd(const std::string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') continue;
        if (Text.compare(i, 2, "--") == 0) {
            i = Text.find('\n', i);
            if (i == std::string::npos) return true;
        } else if (Text.compare(i, 2, "/*") == 0) {
            i = Text.find("*/", i + 2);
            if (i == std::string::npos) return true;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

TSQLiteConnection::TSQLiteConnection(const std::string& Path, bool Create) {
    // No SQLITE_OPEN_URI: a path is a file name, never a URI with options. No mutex: a
    // connection belongs to one thread at a time (AcquireConnection keeps one per thread), so
    // the library need not lock it around every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (Create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(Path.c_str(), &FDb, flags, nullptr) != SQLITE_OK) {
        const std::string msg = FDb ? sqlite3_errmsg(FDb) : "out of memory";
        sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EDatabaseError("Cannot open database '" + Path + "': " + msg);
    }
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    if (sqlite3_create_collation_v2(FDb, kUnicodeCollation, SQLITE_UTF8, nullptr, CompareUnicode, nullptr) !=
        SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(FDb);
        sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EDatabaseError("Cannot open database '" + Path + "': " + msg);
    }
    // SQLite enforces a declared foreign key only when asked to, per connection: without this a
    // deleted customer would leave its orders behind.
    sqlite3_exec(FDb, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    RegisterFilterFunctions(FDb);
    if (const int kib = CacheKiB; kib > 0) {
        const std::string pragma = "PRAGMA cache_size = -" + std::to_string(kib);
        sqlite3_exec(FDb, pragma.c_str(), nullptr, nullptr, nullptr);
    }
    FileIdentity(Path, FDevice, FInode);
}

TSQLiteConnection::~TSQLiteConnection() {
    FKept.clear();
    FColumnsStatement.reset();
    sqlite3_finalize(FDataVersion);
    sqlite3_finalize(FMainSchemaVersion);
    sqlite3_finalize(FTempSchemaVersion);
    sqlite3_close_v2(FDb);
}

bool TSQLiteConnection::SameFile(const std::string& Path) const {
    unsigned long long device = 0, inode = 0;
    return FileIdentity(Path, device, inode) && device == FDevice && inode == FInode;
}

std::unique_ptr<TSQLiteStatement> TSQLiteConnection::TakeStatement(const std::string& SQL) {
    const auto found = FKept.find(SQL);
    if (found == FKept.end()) return nullptr;
    std::unique_ptr<TSQLiteStatement> statement = std::move(found->second);
    FKept.erase(found);
    return statement;
}

void TSQLiteConnection::KeepStatement(const std::string& SQL, std::unique_ptr<TSQLiteStatement> Statement) {
    if (!Statement || !KeepConnections() || FKept.size() >= MaxKeptStatements) return;
    Statement->Reset();
    FKept.try_emplace(SQL, std::move(Statement));
}

long long TSQLiteConnection::PragmaValue(sqlite3_stmt*& Statement, const char* SQL) {
    if (!Statement && sqlite3_prepare_v2(FDb, SQL, -1, &Statement, nullptr) != SQLITE_OK) RaiseSQLiteError(FDb);
    long long v = -1;
    if (sqlite3_step(Statement) == SQLITE_ROW) v = sqlite3_column_int64(Statement, 0);
    sqlite3_reset(Statement);
    return v;
}

void TSQLiteConnection::SetForeignKeys(bool Value) {
    if (Value == FForeignKeys) return;
    if (sqlite3_exec(FDb, Value ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        RaiseSQLiteError(FDb);
    FForeignKeys = Value;
}

long long TSQLiteConnection::DataVersion() {
    return PragmaValue(FDataVersion, "PRAGMA data_version");
}

std::pair<long long, long long> TSQLiteConnection::SchemaVersions() {
    return {PragmaValue(FMainSchemaVersion, "PRAGMA main.schema_version"),
            PragmaValue(FTempSchemaVersion, "PRAGMA temp.schema_version")};
}

std::string TSQLiteConnection::HeaderStamp() const {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(FDb, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return "";
    unsigned char h[100];
    if (file->pMethods->xRead(file, h, sizeof h, 0) != SQLITE_OK) return "";
    // Bytes 18 and 19: 2 in WAL mode, where the change counter need not change with a commit.
    if (h[18] != 1 || h[19] != 1) return "";
    char text[64];
    const auto be32 = [&h](int At) {
        return (static_cast<unsigned>(h[At]) << 24) | (static_cast<unsigned>(h[At + 1]) << 16) |
               (static_cast<unsigned>(h[At + 2]) << 8) | h[At + 3];
    };
    std::snprintf(text, sizeof text, "%u %u %u", be32(24), be32(28), be32(40));
    return text;
}

long long TSQLiteConnection::KeptCount(const std::string& SQL, const std::vector<TSQLValue>& Binds,
                                       const std::function<long long()>& Count) {
    if (!KeepConnections()) return Count();
    // Taken before counting: a commit by another connection while the count runs makes the next
    // stamp differ, and the count is taken again then.
    const auto [main, temp] = SchemaVersions();
    std::vector<long long> stamp{sqlite3_total_changes64(FDb), DataVersion(), main, temp};
    if (stamp != FCountsStamp) {
        FCounts.clear();
        FCountsStamp = std::move(stamp);
    }
    for (const TKeptCount& kept : FCounts)
        if (kept.SQL == SQL && kept.Binds == Binds) return kept.Count;
    // Other processes' counts: only for the main schema's tables (no temporary table may stand
    // in for one) and only while this connection has no transaction open, whose own writes the
    // file does not show yet.
    const bool shared =
        Binds.empty() && temp == 0 && FDevice != 0 && sqlite3_get_autocommit(FDb) && !KeptCountDirectory().empty();
    const std::string key =
        shared ? "sqlite " + std::to_string(FDevice) + ":" + std::to_string(FInode) + " " + SQL : "";
    const std::string before = shared ? HeaderStamp() : "";
    long long n = 0;
    if (before.empty() || !FindKeptCount(key, before, n)) {
        n = Count();
        if (n < 0) return n;  // only looked for
        if (!before.empty() && HeaderStamp() == before) StoreKeptCount(key, before, n);
    }
    if (FCounts.size() >= MaxKeptCounts) FCounts.clear();
    FCounts.push_back({SQL, Binds, n});
    return n;
}

const std::vector<TSQLiteColumnInfo>& TSQLiteConnection::TableColumns(const std::string& Table) {
    const std::pair<long long, long long> version = SchemaVersions();
    if (version != FColumnsVersion) {
        FColumns.clear();
        FColumnsVersion = version;
    }
    const auto known = FColumns.find(Table);
    if (known != FColumns.end()) return known->second;
    std::vector<TSQLiteColumnInfo> columns;
    // Prepared once for the connection: a site with a detail grid reads the columns of two tables.
    if (!FColumnsStatement)
        FColumnsStatement =
            std::make_unique<TSQLiteStatement>(FDb, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1)");
    TSQLiteStatement& st = *FColumnsStatement;
    TSQLiteReset reset(st);
    st.Bind(1, TSQLValue::OfText(Table));
    while (st.Step())
        columns.push_back(
            {st.Column(0).S, st.Column(1).S, static_cast<int>(st.Column(2).I), static_cast<int>(st.Column(3).I)});
    return FColumns.emplace(Table, std::move(columns)).first->second;
}

namespace {

std::shared_ptr<TSQLiteConnection> AcquireSharedConnection(const std::string& Path, bool Create) {
    if (Path.empty() || Path == ":memory:") return std::make_shared<TSQLiteConnection>(Path, Create);
    // One connection per file and thread: datasets of one request share it, threads never do.
    thread_local std::map<std::string, std::weak_ptr<TSQLiteConnection>> pool;
    // With KeepConnections, the thread's own hold on its connections between requests.
    thread_local std::map<std::string, std::shared_ptr<TSQLiteConnection>> kept;
    std::error_code ec;
    std::string key = std::filesystem::absolute(Path, ec).lexically_normal().string();
    if (ec) key = Path;
    if (const auto held = kept.find(key); held != kept.end()) {
        // A file replaced or removed since is opened anew, as it would be without keeping.
        if (KeepConnections() && held->second->SameFile(Path)) return held->second;
        kept.erase(held);
    }
    auto conn = pool[key].lock();
    if (!conn) {
        for (auto it = pool.begin(); it != pool.end();) it = it->second.expired() ? pool.erase(it) : std::next(it);
        conn = std::make_shared<TSQLiteConnection>(Path, Create);
        pool[key] = conn;
    }
    if (KeepConnections()) kept[key] = conn;
    return conn;
}

}  // namespace

std::shared_ptr<TSQLiteConnection> AcquireConnection(const std::string& Path, bool Create, bool ForeignKeys) {
    std::shared_ptr<TSQLiteConnection> conn = AcquireSharedConnection(Path, Create);
    // A connection kept from an earlier request may have been set the other way.
    conn->SetForeignKeys(ForeignKeys);
    return conn;
}

TSQLiteStatement::TSQLiteStatement(sqlite3* Db, const std::string& SQL, size_t* TailOffset) : FDb(Db) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(Db, SQL.c_str(), static_cast<int>(SQL.size()), &FStmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(FStmt);
        RaiseSQLiteError(Db);
    }
    if (TailOffset) *TailOffset = tail ? static_cast<size_t>(tail - SQL.c_str()) : SQL.size();
    if (!FStmt) throw EDatabaseError("Empty SQL statement");
}

TSQLiteStatement::~TSQLiteStatement() {
    sqlite3_finalize(FStmt);
}

void TSQLiteStatement::Bind(int Index, const TSQLValue& V) {
    int rc = SQLITE_OK;
    switch (V.Kind) {
        case TSQLValue::Null:
            rc = sqlite3_bind_null(FStmt, Index);
            break;
        case TSQLValue::Integer:
            rc = sqlite3_bind_int64(FStmt, Index, V.I);
            break;
        case TSQLValue::Float:
            rc = sqlite3_bind_double(FStmt, Index, V.F);
            break;
        case TSQLValue::Text:
            rc = sqlite3_bind_text64(FStmt, Index, V.S.data(), V.S.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case TSQLValue::Blob:
            rc = sqlite3_bind_blob64(FStmt, Index, V.S.data(), V.S.size(), SQLITE_TRANSIENT);
            break;
    }
    if (rc != SQLITE_OK) RaiseSQLiteError(FDb);
}

void TSQLiteStatement::BindAll(const std::vector<TSQLValue>& Values) {
    for (size_t i = 0; i < Values.size(); ++i) Bind(static_cast<int>(i) + 1, Values[i]);
}

bool TSQLiteStatement::Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    RaiseSQLiteError(FDb);
}

void TSQLiteStatement::Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

TSQLValue TSQLiteStatement::Column(int Col) const {
    switch (sqlite3_column_type(FStmt, Col)) {
        case SQLITE_INTEGER:
            return TSQLValue::OfInteger(sqlite3_column_int64(FStmt, Col));
        case SQLITE_FLOAT:
            return TSQLValue::OfFloat(sqlite3_column_double(FStmt, Col));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Col));
            return TSQLValue::OfText(std::string(p ? p : "", sqlite3_column_bytes(FStmt, Col)));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(FStmt, Col));
            return TSQLValue::OfBlob(std::string(p ? p : "", sqlite3_column_bytes(FStmt, Col)));
        }
        default:
            return {};
    }
}

}  // namespace vx
