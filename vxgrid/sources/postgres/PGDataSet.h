// Datasets on a PostgreSQL server: the connection (pg::TDatabase), a table (pg::TTable) and a
// SELECT (pg::TQuery), behind the same dataset interface as the SQLite ones. Built only with
// libpq (the CMake option VXGRID_POSTGRES).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/EditGenerationStore.h"
#include "vxgrid/platform/EditMarkerStore.h"
#include "vxgrid/sources/TableDataSet.h"

namespace vx::pg {

class TPGConnection;
struct TPGStatement;
class TPGResult;

// Column types and the field types they give:
//
//   | server type                                   | field type                   | Size      |
//   |-----------------------------------------------|------------------------------|-----------|
//   | smallint / integer, oid / bigint              | ftSmallint / ftInteger / ftLargeint |    |
//   | an integer column numbered by the server (serial, identity) | ftAutoInc, read-only |     |
//   | real, double precision                        | ftFloat                      |           |
//   | numeric(p, s)                                 | ftBCD                        | s         |
//   | money                                         | ftCurrency (read as numeric) |           |
//   | boolean                                       | ftBoolean                    |           |
//   | date / time / timestamp (with time zone: UTC) | ftDate / ftTime / ftDateTime |           |
//   | varchar(n), char(n)                           | ftString                     | n         |
//   | text, varchar, anything else                  | ftString                     | 255       |
//   | json, jsonb                                   | ftMemo                       |           |
//   | bytea                                         | ftBlob                       |           |
//   | a generated column                            | its type, read-only          |           |
//
// Values read and written as on SQLite: dates as TDateTime, Booleans as Booleans, numbers as
// numbers; every value goes to the server as a bound parameter.

// Time limits of the PostgreSQL connections opened after SetSessionLimits, in seconds; 0 leaves
// the setting to the connection string and the server. ConnectTimeout is libpq's
// connect_timeout (a connection string that names one keeps its own); StatementTimeout and
// LockTimeout are set in each new session (statement_timeout, lock_timeout). A statement that
// runs into one raises EDatabaseUnavailable. All 0 unless set.
struct TSessionLimits {
    int ConnectTimeout = 0;
    int StatementTimeout = 0;
    int LockTimeout = 0;
};
void SetSessionLimits(const TSessionLimits& Limits);
TSessionLimits SessionLimits();

// A connection to one database. DatabaseName is a libpq connection string: a URI
// ("postgresql://user@host:5432/db") or "key=value" pairs; the password may come from it, from
// a password file (PGPASSFILE, ~/.pgpass) or from the environment (PGPASSWORD).
class TDatabase : public TComponent {
public:
    explicit TDatabase(TComponent* AOwner = nullptr);
    ~TDatabase() override;

    std::string ClassName() const override { return "TDatabase"; }

    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value);

    bool Connected() const { return FConnection != nullptr; }
    void Open();
    void Close();

    // Runs one SQL statement with Params bound to $1, $2 ...; returns the rows it changed.
    // EDatabaseError on any failure.
    long long ExecSQL(const std::string& SQL, const std::vector<TVariant>& Params = {});
    // Runs one query and returns the first column of its first row as text ("" without a row
    // or for null). A query only reads: on a connection that turns out to be broken it is sent
    // again on a new one.
    std::string QueryValue(const std::string& SQL, const std::vector<TVariant>& Params = {});

    // The open connection (opening it first).
    std::shared_ptr<TPGConnection> Connection();

private:
    std::string FDatabaseName;
    std::shared_ptr<TPGConnection> FConnection;
};

// One record read: the field values, the primary-key values in the server's text form, and
// for keyset paging its order key (the values of the seek fields, text or null).
struct TPGRow {
    std::vector<TVariant> Values;
    std::vector<std::string> Key;
    std::vector<TSQLValue> Seek;
};

// A dataset read in windows of rows. A jump to a position asks the server for the rows there
// (ORDER BY ... LIMIT w OFFSET n: the server sorts and skips), as many as the caller's
// read-ahead (else FirstWindow); the first window also counts the records, in the same round
// trip, or for a table outside a transaction asks for the server's snapshot, under which the
// connection may have kept the count from an earlier request (TPGConnection::FindCount). A jump
// next to an offered position key (OfferPositionKey) seeks from the key instead. Window and
// count are kept until a write through the connection.
//
// The connection to use (Database, DatabaseName: TDatabaseDataSet): a TDatabase, or else the one
// DatabaseName names.
class TPGDataSet : public TDatabaseDataSet<TDatabase> {
public:
    explicit TPGDataSet(TComponent* AOwner = nullptr);
    ~TPGDataSet() override;

protected:
    // What a concrete dataset tells the window engine.
    // Adds the fields (AddField); the connection is open.
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() {}
    // The SELECT of every record in the dataset's order, without LIMIT; a dataset that cannot
    // have records (a detail of an empty master) returns "".
    virtual std::string SelectSQL(TPGStatement& St) const = 0;
    // SELECT count(*) of the same records.
    virtual std::string CountSQL(TPGStatement& St) const = 0;
    // The SELECT of SelectSQL in exactly the reverse order, for reading from the end; "" when the
    // order is not one the dataset can reverse (a query's rows may tie).
    virtual std::string ReversedSelectSQL(TPGStatement&) const { return ""; }
    // Whether the count of CountSQL may be kept between requests while the server's data stays
    // as it was (a table's; a query's text may hold a clock or a random number).
    virtual bool KeepsCountsOfItsStatement() const { return false; }
    // With EstimatedCounts: the statement that gives the server's estimate of the records
    // (pg_class.reltuples of an unfiltered table), "" when they are to be counted.
    virtual std::string EstimateSQL(TPGStatement&) const { return ""; }
    // Keyset paging: what ties a key to the order and link it was read in ("" when no seek
    // serves the order; the seek fields, FSeekFields, are then empty too).
    virtual std::string OrderSignature() const { return ""; }
    // The SELECT of the records after (or, in the reversed order, before) the record whose
    // order key is Key, step Step of the seek (0, 1: the steps follow each other in the order);
    // "" when there is no such step.
    virtual std::string SeekSQL(TPGStatement&, const std::vector<TSQLValue>& Key, bool After, int Step) const {
        return "";
    }
    // The SELECT of the one record whose unique part of the order key is Key's ("" without one).
    virtual std::string KeyRecordSQL(TPGStatement&, const std::vector<TSQLValue>& Key) const { return ""; }

    TPGConnection& Connection() const { return *FConnection; }
    // Reads the rows of R: field i from column i, the key from the columns KeyFields name.
    void ReadRows(const TPGResult& R, std::vector<TPGRow>& Rows) const;
    std::vector<int> FKeyFields;
    // The fields of the order key, in order (keyset paging; empty when the order has no seek).
    std::vector<int> FSeekFields;
    // The key of the current record.
    const std::vector<std::string>& CurrentKey() const { return FCurrentKey; }
    // Row becomes the current record, outside the window (a record locked by its key).
    void TakeRow(const TPGRow& Row);
    // The transaction of a locked record: BEGIN, or inside a transaction the caller opened a
    // savepoint of it. COMMIT (a failed one raises; the server has rolled back) or ROLLBACK.
    void BeginRecordTransaction();
    void EndRecordTransaction(bool Commit);
    // Forgets the cached window and count.
    void Invalidate();

    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoTo(long long Pos) override;
    long long InternalRecordCount() override;
    long long InternalCountEstimate() override;
    void InternalRefresh() override;
    void InternalCheckChanges() override;

public:
    std::string PositionKey() const override;
    void OfferPositionKey(const std::string& Key) override;

private:
    bool TakeFromWindow(long long Pos);
    void LoadWindow(long long Start, int Limit);
    bool LoadNearEnd(long long Pos, int Limit);
    // A jump next to an offered key's record, read by seeking from its key; false when no offered
    // key is next to Pos or it no longer holds.
    bool LoadBesideOffered(long long Pos, int Limit);
    // Up to Limit rows after (or before, nearest first) Edge, by seeking from its order key;
    // false when the dataset has no keys.
    bool LoadBeside(const TPGRow& Edge, bool After, int Limit, std::vector<TPGRow>& Rows);
    // How a round trip counts the records (AddCount): from statement At of it on.
    struct TCountPlan {
        bool Counting = false;       // the count is unknown and there are records to count
        bool Keeping = false;        // a table outside a transaction: the count may be kept
        bool Known = false;          // the connection keeps a count of it (under some snapshot)
        bool Estimating = false;     // with EstimatedCounts: an estimate may stand in for the count
        bool EstimateAsked = false;  // the estimate's statement is among them (none is kept)
        std::size_t At = 0;
        std::string Key;
    };
    // Adds what counts the records to Statements; TakeCount reads the count from their results.
    // With MayEstimate (a read that needs no count) and EstimatedCounts, a large table outside
    // a transaction whose count is not kept under the server's snapshot is not counted: TakeCount
    // gives -1 and leaves the server's estimate in FEstimate.
    TCountPlan AddCount(std::vector<TPGStatement>& Statements, bool MayEstimate = false) const;
    long long TakeCount(const std::vector<TPGResult>& Results, const TCountPlan& Plan);
    // Records a jump fetches: the caller's read-ahead, else FirstWindow.
    int JumpWindow() const;
    struct TOffered {
        long long Pos;
        std::vector<TSQLValue> Key;
        std::string Signature;  // its hash
    };
    std::vector<TOffered> FOffered;

    std::shared_ptr<TPGConnection> FConnection;
    std::vector<TPGRow> FWindow;
    long long FWindowStart = 0;
    int FWindowLimit = 0;
    long long FLastPos = -2;   // the position last asked for
    long long FAheadFrom = 0;  // the last jump's position
    long long FCount = -1;     // -1 until counted
    long long FEstimate = -1;  // the server's estimate of the count, -1 until asked (EstimatedCounts)
    std::vector<std::string> FCurrentKey;
    long long FStampWrites = -1;  // the connection's write count when the cache was filled
    int FTransaction = 0;         // 0: none, 1: BEGIN, 2: a savepoint
};

// A table in the order IndexFieldNames gives, then by its primary key. TableName is the table's
// exact name (letter case counts): a table or view the search path shows, or "schema.name" for
// one in another schema. Writes go through
// UPDATE / INSERT / DELETE that find the record by its primary key; a table without one is
// read-only. Its properties and master/detail link: TTableDataSet, as for the SQLite TTable.
class TTable : public TTableDataSet<TPGDataSet> {
public:
    using TTableDataSet::TTableDataSet;

    // The primary-key values, each with "%" and "," written as %25 and %2C, joined by ",".
    std::string RecordKey() const override;
    long long KeyPosition(const std::string& Key) override;
    // One SELECT of sum() over the filtered table.
    std::vector<double> Totals(const std::vector<int>& FieldIndexes, bool Average) override;

protected:
    std::string QuotedTableName() const override { return FQuotedName; }
    void OpenCursor() override;
    void CloseCursor() override;
    std::string SelectSQL(TPGStatement& St) const override;
    std::string CountSQL(TPGStatement& St) const override;
    std::string ReversedSelectSQL(TPGStatement& St) const override;
    bool KeepsCountsOfItsStatement() const override { return true; }
    std::string EstimateSQL(TPGStatement& St) const override;
    std::string OrderSignature() const override;
    std::string SeekSQL(TPGStatement& St, const std::vector<TSQLValue>& Key, bool After, int Step) const override;
    std::string KeyRecordSQL(TPGStatement& St, const std::vector<TSQLValue>& Key) const override;
    void OrderChanged() override;
    long long InternalPost(bool Inserting) override;
    void InternalDelete() override;
    bool InternalCanModify() const override { return !FReadOnly && !FKeyFields.empty(); }
    // SELECT ... FOR UPDATE by the primary key: the row stays locked against other writers
    // until the transaction ends.
    bool InternalLockRecord(const std::string& Key) override;
    void InternalUnlockRecord(bool Commit) override;

private:
    // " WHERE ..." for the link and the filter (may be empty); without Filtered the link alone
    // (a record looked up by its key for an edit is found whether it passes the filter or not).
    std::string WhereClause(TPGStatement& St, bool Filtered = true) const;
    // "... = $n AND ..." for the primary key values Key.
    std::string KeyCondition(TPGStatement& St, const std::vector<std::string>& Key) const;
    // " ORDER BY ...": the dataset's order, or with Reversed its exact reverse.
    std::string OrderByClause(bool Reversed = false) const;
    long long PositionOfKey(const std::vector<std::string>& Key);
    // The primary-key values of a RecordKey text; false when Key is not one.
    bool SplitKey(const std::string& Key, std::vector<std::string>& Parts) const;

    // While open:
    std::string FQuotedName;  // "t", or "schema"."t" outside the search path
    std::string FFrom;        // " FROM "t""
    std::string FSelectList;  // "a", "b"::numeric, ...
    // What orders records of equal sort values without a primary key: ctid, or for a view
    // (which has none) its columns that have an order.
    std::vector<std::string> FRowOrder;
};

// A read-only dataset over one SELECT statement. Parameters are written $1, $2 ... (by number)
// or :name (by name, ignoring letter case); every value is bound. See TQueryDataSet.
class TQuery : public TQueryDataSet<TPGDataSet> {
public:
    using TQueryDataSet::TQueryDataSet;

protected:
    void OpenCursor() override;
    std::string SelectSQL(TPGStatement& St) const override;
    std::string CountSQL(TPGStatement& St) const override;

private:
    std::string FBody;                    // with :names replaced by $n, without a final ";"
    std::vector<TSQLValue> FParamValues;  // by parameter number - 1
    std::string FSelectList;
};

// The edit lock's markers in a table of the database ConnInfo names (for
// TVXCSS::SetMarkerStore), so that every web server of one database sees the same markers. The
// table is created when missing; each operation runs on the calling thread's connection.
inline constexpr const char* EditMarkerTable = "vxgrid_edit_markers";
std::shared_ptr<TEditMarkerStore> MakeEditMarkerStore(const std::string& ConnInfo);

// The edit lock's generations in a table of the database ConnInfo names (for
// TVXCSS::SetGenerationStore): one row per lock, so that every web server of one database sees
// the same ones; a view reads its row and writes nothing, so a read replica can serve pages.
//   CREATE TABLE vxgrid_edit_generations (lock text PRIMARY KEY, generation bigint NOT NULL)
// The user needs SELECT, INSERT and UPDATE on it. Prepare makes the table when it is missing
// and the user may create it; otherwise it raises EDatabaseError with a message that says what
// to run. Each operation runs on the calling thread's connection.
inline constexpr const char* EditGenerationTable = "vxgrid_edit_generations";
class TEditGenerationTable : public TEditGenerationStore {
public:
    explicit TEditGenerationTable(std::string ConnInfo) : FConnInfo(std::move(ConnInfo)) {}
    void Prepare();
    std::uint64_t Current(const std::string& Lock) override;
    std::uint64_t Raise(const std::string& Lock) override;

private:
    // Raises EDatabaseError saying what to create when the table is missing; otherwise rethrows.
    [[noreturn]] void Explain(TDatabase& Db, const EDatabaseError& Error) const;
    std::string FConnInfo;
};

}  // namespace vx::pg
