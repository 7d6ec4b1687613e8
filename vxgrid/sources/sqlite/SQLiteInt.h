// Private pieces of the SQLite datasets: connections, statements, stored values and type mapping.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "vxgrid/platform/FieldType.h"
#include "vxgrid/sources/SQLValue.h"
#include "vxgrid/sources/TableFilter.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

class TDataSet;

// One record of a window: field values, the rowid (tables) and the order key (keyset paging).
struct TSQLiteRow {
    std::vector<TVariant> Values;
    long long RowId = 0;
    std::vector<TSQLValue> Key;
};

class TSQLiteStatement;

// The collation every connection registers: UTF-8 text in Unicode's order (the root collation
// of AnsiCompareStr, ties broken by the bytes, so only equal texts compare equal). A table
// orders a text column with it under TTextOrder's Unicode order.
inline constexpr char kUnicodeCollation[] = "vxgrid_unicode";

// A column of a table as the schema declares it (PRAGMA table_xinfo).
struct TSQLiteColumnInfo {
    std::string Name, Type;
    int Pk = 0, Hidden = 0;
};

// An open sqlite3 handle; closed when the last dataset or database using it lets go, or with
// KeepConnections when its thread ends.
class TSQLiteConnection {
public:
    TSQLiteConnection(const std::string& Path, bool Create);
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    sqlite3* Handle() const { return FDb; }
    // PRAGMA data_version: changes when another connection commits.
    long long DataVersion();
    // PRAGMA foreign_keys: whether the file's declared foreign keys are enforced on this
    // connection (on from the start). Setting it inside a transaction has no effect, as in SQLite.
    void SetForeignKeys(bool Value);
    // Whether Path still names the file this connection opened (not replaced, not removed).
    bool SameFile(const std::string& Path) const;

    // With KeepConnections, statements a dataset prepared are given back when it closes and taken
    // again by the next dataset that runs the same SQL; a taken statement belongs to its taker
    // alone. TakeStatement returns null when none is kept.
    std::unique_ptr<TSQLiteStatement> TakeStatement(const std::string& SQL);
    void KeepStatement(const std::string& SQL, std::unique_ptr<TSQLiteStatement> Statement);

    // The columns of Table (none when there is no such table). Read from the schema once and
    // again only after a schema change (PRAGMA schema_version of the main and temp schemas), so
    // that a kept connection opens a table without reading its columns every request.
    const std::vector<TSQLiteColumnInfo>& TableColumns(const std::string& Table);

    // With KeepConnections, the result of a counting statement (SQL with Binds) kept while the
    // data stays as it was: no row written through this connection, no commit by another, no
    // schema change. Count runs the statement when no kept result holds. With a kept-count
    // directory (SetKeptCountDirectory), a count without Binds of a file in rollback-journal mode
    // is kept there too, under the file header's change counter, for other processes. A Count
    // that gives -1 only looks: -1 comes back, and nothing is kept.
    long long KeptCount(const std::string& SQL, const std::vector<TSQLValue>& Binds,
                        const std::function<long long()>& Count);

private:
    // The file header's fields that change with every commit in rollback-journal mode (change
    // counter, page count, schema cookie), as text; "" for a WAL file, an empty or in-memory one.
    std::string HeaderStamp() const;
    long long PragmaValue(sqlite3_stmt*& Statement, const char* SQL);
    std::pair<long long, long long> SchemaVersions();

    struct TKeptCount {
        std::string SQL;
        std::vector<TSQLValue> Binds;
        long long Count;
    };
    std::vector<TKeptCount> FCounts;
    std::vector<long long> FCountsStamp;  // total changes, data_version, schema versions

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FDataVersion = nullptr;
    sqlite3_stmt* FMainSchemaVersion = nullptr;
    sqlite3_stmt* FTempSchemaVersion = nullptr;
    std::pair<long long, long long> FColumnsVersion{-1, -1};
    std::map<std::string, std::vector<TSQLiteColumnInfo>> FColumns;
    std::unique_ptr<TSQLiteStatement> FColumnsStatement;  // TableColumns' query
    unsigned long long FDevice = 0, FInode = 0;
    bool FForeignKeys = true;
    std::map<std::string, std::unique_ptr<TSQLiteStatement>> FKept;
};

// The connection for Path shared within this thread (":memory:" and "" are never shared), with
// foreign keys enforced as ForeignKeys says.
std::shared_ptr<TSQLiteConnection> AcquireConnection(const std::string& Path, bool Create, bool ForeignKeys = true);

// A prepared statement. Every failure raises EDatabaseError with SQLite's message.
class TSQLiteStatement {
public:
    // TailOffset, when given, receives where the text after the first statement starts.
    TSQLiteStatement(sqlite3* Db, const std::string& SQL, size_t* TailOffset = nullptr);
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

    sqlite3_stmt* Handle() const { return FStmt; }
    // 1-based.
    void Bind(int Index, const TSQLValue& V);
    // Binds Values to parameters 1..n.
    void BindAll(const std::vector<TSQLValue>& Values);
    // True for a row, false when done.
    bool Step();
    // Ends the run and clears the bindings, releasing the statement's read lock.
    void Reset();
    // The stored value of column Col of the current row.
    TSQLValue Column(int Col) const;

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};

// Resets a statement when the scope ends, also after an error.
class TSQLiteReset {
public:
    explicit TSQLiteReset(TSQLiteStatement& St) : FSt(St) {}
    ~TSQLiteReset() { FSt.Reset(); }
    TSQLiteReset(const TSQLiteReset&) = delete;
    TSQLiteReset& operator=(const TSQLiteReset&) = delete;

private:
    TSQLiteStatement& FSt;
};

[[noreturn]] void RaiseSQLiteError(sqlite3* Db);

// True when Text holds nothing but blanks, semicolons and comments.
bool IsOnlyStatementEnd(const std::string& Text);

// The field type and size of a declared column type; an empty declaration gives ftString 255.
TFieldType FieldTypeOfDecl(const std::string& Decl, int& Size);
// The field type of an expression column from a stored value (its storage class).
TFieldType FieldTypeOfValue(int StorageClass, int& Size);

// The filter's search function (vx_contains), registered on each new connection.
void RegisterFilterFunctions(sqlite3* Db);
// A table's filter as a condition ("" for none), its values appended to Binds (SQLiteFilter.cpp).
std::string SQLiteFilterCondition(const TDataSet& D, const TTableFilter& Filter, std::vector<TSQLValue>& Binds);

}  // namespace vx
