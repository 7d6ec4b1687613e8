// Datasets over SQLite files: the connection (TDatabase), a table (TTable) and a SELECT (TQuery).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/sources/TableDataSet.h"

struct sqlite3;

namespace vx {

class TSQLiteConnection;
class TSQLiteStatement;
struct TSQLiteRow;

// Declared column types and the field types they give (first matching row wins):
//
//   | declared type                                         | field type | Size          |
//   |-------------------------------------------------------|------------|---------------|
//   | INTEGER PRIMARY KEY (the rowid alias)                 | ftAutoInc, read-only |     |
//   | INT, INTEGER, MEDIUMINT                               | ftInteger  |               |
//   | TINYINT, SMALLINT, INT2                               | ftSmallint |               |
//   | BIGINT, INT8, UNSIGNED BIG INT                        | ftLargeint |               |
//   | REAL, FLOAT, DOUBLE, DOUBLE PRECISION                 | ftFloat    |               |
//   | NUMERIC, DECIMAL                                      | ftBCD      | scale         |
//   | CURRENCY, MONEY                                       | ftCurrency |               |
//   | BOOLEAN, BOOL                                         | ftBoolean  |               |
//   | DATE / TIME / DATETIME, TIMESTAMP                     | ftDate / ftTime / ftDateTime |  |
//   | CHAR(n), VARCHAR(n), NCHAR(n), NVARCHAR(n), CHARACTER(n), VARYING CHARACTER(n),       |
//   |   NATIVE CHARACTER(n)                                 | ftString   | n (255 without n) |
//   | TEXT, STRING, TINYTEXT                                | ftString   | 255           |
//   | MEMO, CLOB, MEDIUMTEXT, LONGTEXT, NTEXT               | ftMemo     |               |
//   | BLOB, TINYBLOB, MEDIUMBLOB, LONGBLOB, BINARY, VARBINARY, IMAGE | ftBlob |           |
//   | no declared type (table column)                       | ftString   | 255           |
//   | no declared type (query expression)                   | by the first row's value: integer ftInteger, real ftFloat, blob ftBlob, else ftString 255 |
//   | any other name, by SQLite's affinity rules            | "INT" ftInteger; "CHAR"/"CLOB"/"TEXT" ftString 255; "BLOB" ftBlob; "REAL"/"FLOA"/"DOUB" ftFloat; else ftString 255 |
//
// Values are stored in the database's own form: dates as ISO text "YYYY-MM-DD", times
// "HH:MM:SS", date-times "YYYY-MM-DD HH:MM:SS" (".zzz" added when there are milliseconds),
// Booleans as 0/1, text as its bytes (no character-set conversion). A stored value in another form
// is read as it is (a date column holding 2451545.5 shows that number as text).

// Whether each thread keeps its SQLite connections open once no dataset or database uses them,
// with the statements its datasets prepared, for the next request it serves (default false: a
// connection closes with its last user). A server whose worker threads serve many requests
// switches it on. A kept connection whose file was since replaced or removed is opened anew.
void SetKeepConnections(bool Value);
bool KeepConnections();

// The page cache of each SQLite connection opened from now on, in KiB (0, the default: SQLite's
// own, 2 MB). A process that answers one request and ends sets a small one: counting a large
// table fills the whole cache with pages read once, and faulting in that fresh memory costs more
// time than the count itself.
void SetConnectionCacheKiB(int Value);

// A connection to one SQLite file, shared by the datasets that name it. Connections to the same
// file within one thread are one connection, so a dataset's reads and another's writes never wait
// for each other.
class TDatabase : public TComponent {
public:
    explicit TDatabase(TComponent* AOwner = nullptr);
    ~TDatabase() override;

    std::string ClassName() const override { return "TDatabase"; }

    // The database file's path; changing it needs the connection closed.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value);
    // Whether Open may create a missing file (default false: a missing file is an error).
    bool CreateIfMissing() const { return FCreateIfMissing; }
    void SetCreateIfMissing(bool Value) { FCreateIfMissing = Value; }
    // Whether the file's declared foreign keys are enforced (default true): a delete or update
    // that would leave a reference dangling is refused with EDatabaseError and changes nothing.
    // Takes effect when the connection opens.
    bool ForeignKeys() const { return FForeignKeys; }
    void SetForeignKeys(bool Value) { FForeignKeys = Value; }

    bool Connected() const { return FConnection != nullptr; }
    void SetConnected(bool Value);
    void Open();
    // Datasets still open on the file keep their connection until they close.
    void Close();

    // Runs one SQL statement; Params bind its parameters in order (?1, ?2 ... or the named ones in
    // order of appearance), one value for each. Returns the number of rows changed. EDatabaseError
    // on any failure.
    int ExecSQL(const std::string& SQL, const std::vector<TVariant>& Params = {});

    // The names of Table's columns, as a TTable over it names its fields (none when there is no
    // such table), read from the schema without opening a dataset.
    std::vector<std::string> FieldNames(const std::string& Table);

    // The open connection (opening it first).
    std::shared_ptr<TSQLiteConnection> Connection();

private:
    std::string FDatabaseName;
    bool FCreateIfMissing = false;
    bool FForeignKeys = true;
    std::shared_ptr<TSQLiteConnection> FConnection;
};

// A dataset read from SQLite through windows of rows. Positioning never reads skipped records in
// C++: a jump runs "LIMIT w OFFSET n" (the database skips the rows; a table skips from the end,
// in its reversed order, to a record nearer the end than the start), sequential moves fetch the
// next window, and RecordCount runs COUNT(*) once and keeps it until the data changes (a write
// through this connection or a commit by another one). The two windows before the current one are
// kept too, so that going back to the first record and returning reads nothing again.
//
// The connection to use (Database, DatabaseName: TDatabaseDataSet): a TDatabase, or else the file
// DatabaseName names.
class TSQLiteDataSet : public TDatabaseDataSet<TDatabase> {
public:
    explicit TSQLiteDataSet(TComponent* AOwner = nullptr);
    ~TSQLiteDataSet() override;

    std::string ClassName() const override { return "TSQLiteDataSet"; }

protected:
    // What a concrete dataset tells the window engine.
    // Adds the fields (AddField) and prepares its SQL; the connection is open.
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() {}
    // Appends up to Limit rows in the dataset's order starting at record Start.
    virtual void LoadRowsAt(long long Start, int Limit, std::vector<TSQLiteRow>& Rows) = 0;
    // Up to Limit rows after the last / before the first row of the window (nearest first);
    // by default through LoadRowsAt.
    virtual void LoadRowsAfter(const TSQLiteRow& Last, long long End, int Limit, std::vector<TSQLiteRow>& Rows);
    virtual void LoadRowsBefore(const TSQLiteRow& First, long long Start, int Limit, std::vector<TSQLiteRow>& Rows);
    virtual long long CountRows() = 0;
    // The estimate of EstimatedCounts (see TDataSet::InternalCountEstimate); none by default.
    // A count found kept on the way goes into Exact (else -1).
    virtual long long EstimateRows(long long& Exact) {
        Exact = -1;
        return -1;
    }
    // Whether the dataset reads its order backwards too (LoadRowsFromEnd): a unique order, so that
    // reversed it gives the same records in the opposite sequence.
    virtual bool ReadsBackwards() const { return false; }
    // Appends up to Limit rows of the reversed order, skipping the Skip last records (the last
    // record first).
    virtual void LoadRowsFromEnd(long long Skip, int Limit, std::vector<TSQLiteRow>& Rows) {}

    // Keyset paging (PositionKey): what ties a key to the order and link it was read in ("" when
    // the order is not unique), and whether a key's record still has that key.
    virtual std::string OrderSignature() const { return ""; }
    virtual bool KeyStillHolds(const std::vector<TSQLValue>& Key) { return false; }

    // Connection helpers for the concrete datasets.
    sqlite3* Handle() const;
    TSQLiteConnection& Connection() const { return *FConnection; }
    // A prepared statement for SQL, kept for reuse while the dataset is open; reset by the caller.
    TSQLiteStatement& Prepare(const std::string& SQL);
    // Reads the current row of St into Row: rowid from column RowIdColumn (-1: none), field i from
    // column FirstFieldColumn + i, and the key values from KeyColumns.
    void ReadRow(TSQLiteStatement& St, TSQLiteRow& Row) const;
    void ReadRows(TSQLiteStatement& St, std::vector<TSQLiteRow>& Rows) const;
    int FRowIdColumn = -1;
    int FFirstFieldColumn = 0;
    std::vector<int> FKeyColumns;
    // The rowid of the current record (tables only).
    long long CurrentRowId() const { return FCurrentRowId; }
    // Row becomes the current record, outside the window (a record locked by its key).
    void TakeRow(const TSQLiteRow& Row);
    // The transaction of a locked record: BEGIN IMMEDIATE, which takes the database's write
    // lock at once (waiting up to the busy timeout for other writers), or inside a transaction
    // the caller opened a savepoint of it. A database that stays busy raises EDatabaseError.
    void BeginRecordTransaction();
    // COMMIT (a failed one rolls back and raises) or ROLLBACK; RELEASE or ROLLBACK TO.
    void EndRecordTransaction(bool Commit);
    // Forgets the cached window and count.
    void Invalidate();
    // Drops the prepared statements (their SQL changed); none may be in use.
    void ForgetStatements();

public:
    std::string PositionKey() const override;
    void OfferPositionKey(const std::string& Key) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoTo(long long Pos) override;
    long long InternalRecordCount() override;
    long long InternalCountEstimate() override;
    void InternalRefresh() override;
    void InternalCheckChanges() override;

private:
    struct TWindow {
        std::vector<TSQLiteRow> Rows;
        long long Start = 0;
        bool Holds(long long Pos) const;
    };
    bool TakeFromWindow(long long Pos);
    // A jump to a record nearer the end than the start, read from the end backwards; false when
    // the dataset cannot or the record is nearer the start.
    bool LoadNearEnd(long long Pos, int Limit, std::vector<TSQLiteRow>& Rows);
    // A jump next to an offered key's record, read by seeking from its key; false when no offered
    // key is next to Pos or it no longer holds. Start receives the window's first position.
    bool LoadBesideOffered(long long Pos, int Limit, std::vector<TSQLiteRow>& Rows, long long& Start);
    struct TOffered {
        long long Pos;
        std::vector<TSQLValue> Key;
        std::string Signature;
    };
    std::vector<TOffered> FOffered;
    // Records a jump fetches: the caller's read-ahead, else FirstWindow.
    int JumpWindow() const;
    void Stamp();

    std::shared_ptr<TSQLiteConnection> FConnection;
    std::unordered_map<std::string, std::unique_ptr<TSQLiteStatement>> FStatements;
    TWindow FWindow;
    TWindow FPrevious;  // the window before FWindow
    TWindow FOlder;     // and the one before that
    int FWindowLimit = 0;
    long long FCount = -1;     // -1 until counted
    long long FLastPos = -2;   // the position last asked for
    long long FAheadFrom = 0;  // the last jump's position
    long long FCurrentRowId = 0;
    long long FStampChanges = -1;  // sqlite3_total_changes when the cache was filled
    long long FStampVersion = -1;  // PRAGMA data_version then
    int FTransaction = 0;          // 0: none, 1: BEGIN IMMEDIATE, 2: a savepoint
};

// A table, read in the order IndexFieldNames gives (rowid order without it), its records those
// its filter lets through (SQLiteFilter.cpp). Writes go through
// UPDATE / INSERT / DELETE by rowid with bound values. Its properties and master/detail link:
// TTableDataSet.
class TTable : public TTableDataSet<TSQLiteDataSet> {
    // The rowid of a RecordKey text; false when Key is not one.
    static bool ParseRowId(const std::string& Key, long long& RowId);

public:
    using TTableDataSet::TTableDataSet;

    // The rowid, in decimal.
    std::string RecordKey() const override;
    long long KeyPosition(const std::string& Key) override;
    // One SELECT of TOTAL() over the filtered table.
    std::vector<double> Totals(const std::vector<int>& FieldIndexes, bool Average) override;

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void LoadRowsAt(long long Start, int Limit, std::vector<TSQLiteRow>& Rows) override;
    void LoadRowsAfter(const TSQLiteRow& Last, long long End, int Limit, std::vector<TSQLiteRow>& Rows) override;
    void LoadRowsBefore(const TSQLiteRow& First, long long Start, int Limit, std::vector<TSQLiteRow>& Rows) override;
    long long CountRows() override;
    // A table of at least ExactCountBelow rows by its largest rowid, while no count of it is
    // kept; a filtered or linked table, or one without rowids, is counted.
    long long EstimateRows(long long& Exact) override;
    std::string OrderSignature() const override;
    bool KeyStillHolds(const std::vector<TSQLValue>& Key) override;
    bool ReadsBackwards() const override { return true; }
    void LoadRowsFromEnd(long long Skip, int Limit, std::vector<TSQLiteRow>& Rows) override;
    long long InternalPost(bool Inserting) override;
    void InternalDelete() override;
    void OrderChanged() override;
    // The record by its rowid, in the write lock of BEGIN IMMEDIATE.
    bool InternalLockRecord(const std::string& Key) override;
    void InternalUnlockRecord(bool Commit) override;

private:
    // " WHERE ..." for the link plus Extra (may be empty), appending the link's bound values and
    // then ExtraBinds to Binds.
    // The filter's condition comes after the link's, unless Filtered is false (a record looked
    // up by its key for an edit is found whether it still passes the filter or not).
    std::string WhereClause(const std::string& Extra, const std::vector<TSQLValue>& ExtraBinds,
                            std::vector<TSQLValue>& Binds, bool Filtered = true) const;
    // Runs a statement that changes data.
    void Execute(const std::string& SQL, const std::vector<TSQLValue>& Binds);
    std::string OrderExpr(const TOrderKey& Key) const;
    std::string OrderByClause(bool Reverse) const;
    // "SELECT ... LIMIT ? OFFSET ?" of a window in the table's order (or its reverse), appending
    // the link's values to Binds.
    std::string RowsAtSQL(bool Reverse, std::vector<TSQLValue>& Binds) const;
    // The condition "comes after (or before) Key in the table's order" for keyset paging.
    std::string KeysetCondition(const std::vector<TSQLValue>& Key, bool After, std::vector<TSQLValue>& Binds) const;
    long long PositionOfRowId(long long RowId);
    void LoadRowsBeside(const TSQLiteRow& Edge, bool After, int Limit, std::vector<TSQLiteRow>& Rows);
    // Runs a SELECT of the table's columns and reads all its rows.
    void ReadQuery(const std::string& SQL, const std::vector<TSQLValue>& Binds, std::vector<TSQLiteRow>& Rows);

    // While open:
    std::string FRowIdName;  // rowid, _rowid_ or oid: whichever no column shadows
    std::string FSelect;     // SELECT rowid, "a", ... FROM "t"
};

// A read-only dataset over one SELECT (or WITH / VALUES) statement. Parameters are written
// :name, @name or $name (by name) or ? and ?NNN (by number). See TQueryDataSet.
class TQuery : public TQueryDataSet<TSQLiteDataSet> {
public:
    using TQueryDataSet::TQueryDataSet;

protected:
    void OpenCursor() override;
    void LoadRowsAt(long long Start, int Limit, std::vector<TSQLiteRow>& Rows) override;
    long long CountRows() override;

private:
    void BindParams(TSQLiteStatement& St) const;

    std::string FBody;                    // the statement without its final ";"
    std::vector<TSQLValue> FParamValues;  // by parameter index - 1
};

}  // namespace vx
