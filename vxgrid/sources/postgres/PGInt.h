// Private pieces of the PostgreSQL datasets: the connection, results and the type mapping.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libpq-fe.h>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/sources/postgres/PGDataSet.h"
#include "vxgrid/sources/SQLValue.h"
#include "vxgrid/sources/TableFilter.h"

namespace vx::pg {

// The values travel as vx::TSQLValue, so that both database kinds convert field values alike:
// integers, floats, text (dates as ISO text), blobs.
using vx::QuoteIdent;
using vx::TSQLValue;

// One statement's result; rows and columns 0-based, values in text form.
class TPGResult {
public:
    explicit TPGResult(PGresult* R) : FRes(R, &PQclear) {}
    PGresult* Raw() const { return FRes.get(); }
    int Rows() const { return PQntuples(FRes.get()); }
    int Columns() const { return PQnfields(FRes.get()); }
    bool IsNull(int Row, int Col) const { return PQgetisnull(FRes.get(), Row, Col) != 0; }
    std::string Text(int Row, int Col) const {
        return std::string(PQgetvalue(FRes.get(), Row, Col), PQgetlength(FRes.get(), Row, Col));
    }
    Oid Type(int Col) const { return PQftype(FRes.get(), Col); }
    int TypeMod(int Col) const { return PQfmod(FRes.get(), Col); }
    std::string Name(int Col) const { return PQfname(FRes.get(), Col); }
    // Rows an INSERT, UPDATE or DELETE changed.
    long long Affected() const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> FRes;
};

// A statement and its bound values ($1, $2 ... in the order Bind was called).
struct TPGStatement {
    std::string SQL;
    std::vector<TSQLValue> Binds;
    // Adds a value and returns its placeholder.
    std::string Bind(TSQLValue V);
};

// An open libpq connection in UTF-8, ISO dates and UTC. Every failure raises EDatabaseError
// with the server's message, without the connection string's password.
class TPGConnection {
public:
    explicit TPGConnection(const std::string& ConnInfo);
    ~TPGConnection();
    TPGConnection(const TPGConnection&) = delete;
    TPGConnection& operator=(const TPGConnection&) = delete;

    PGconn* Handle() const { return FConn; }
    TPGResult Exec(const TPGStatement& St);
    // Several statements in one round trip (pipeline mode); results in order.
    std::vector<TPGResult> ExecAll(const std::vector<TPGStatement>& Statements);
    // Exec and ExecAll for statements that only read: when the connection turns out to be
    // broken (the server restarted since it was opened), it is opened again and the statement
    // sent once more. A write is never sent twice: its broken connection raises
    // EDatabaseUnavailable, and the next read or request opens a new one.
    TPGResult Read(const TPGStatement& St);
    std::vector<TPGResult> ReadAll(const std::vector<TPGStatement>& Statements);
    // Runs Reading (which only reads) as Read does.
    template <typename TReading>
    auto Retried(TReading Reading) {
        // Outside a transaction: a read of a new session sees what the old one would have.
        const PGTransactionStatusType state = PQtransactionStatus(FConn);
        const bool idle = state == PQTRANS_IDLE || (state == PQTRANS_UNKNOWN && FIdle);
        try {
            return Reading();
        } catch (const EDatabaseUnavailable&) {
            // A time limit leaves the connection usable and is not worth a second wait; inside
            // a transaction a new connection would not carry on where the old one stopped.
            if (!idle || PQstatus(FConn) == CONNECTION_OK) throw;
        }
        Reconnect();
        return Reading();
    }
    // R when it is a success; otherwise raises its error (EDatabaseUnavailable for a broken
    // connection or a time limit, EDatabaseError for anything else). Takes ownership of R.
    TPGResult Check(PGresult* R);
    // Record counts kept between requests, for every connection of the process with the same
    // connection string (and, where SetKeptCountDirectory names a directory, for other processes
    // in files of it, by server, database, user and statement): a count of the statement Key is kept under the server's
    // snapshot it was taken in (which transactions have ended, and when the server started), and
    // holds while the snapshot stays the same, that is while no transaction that wrote anything
    // on the server has ended since. The datasets keep and take them outside transactions only
    // (a transaction's own writes are in no snapshot).
    bool FindCount(const std::string& Key, const std::string& Stamp, long long& Count) const;
    // Whether a count of Key is kept at all (under whichever snapshot).
    bool KnowsCount(const std::string& Key) const;
    void KeepCount(const std::string& Key, const std::string& Stamp, long long Count);
    // Counts the writes made through this connection (ExecSQL, posts, deletes).
    long long Writes() const { return FWrites; }
    void NoteWrite() { ++FWrites; }
    // Back to a usable idle state after a request; false when the connection is broken (the
    // server closed it: a restart, an administrator) or cannot be made idle.
    bool Recover();

private:
    // The kept counts' key of Key on this connection's connection string.
    std::string CountKey(const std::string& Key) const;
    std::string SharedCountKey(const std::string& Key) const;
    // Makes the session settings: dates, time zone, float digits and the time limits.
    void SetUpSession();
    // Opens the connection again (EDatabaseUnavailable when that fails) and sets it up.
    void Reconnect();

    // Notes whether the session is outside a transaction, while it can tell.
    void NoteState();

    PGconn* FConn = nullptr;
    TSessionLimits FLimits;  // as when it was opened
    std::string FConnInfo;   // as given (kept in memory for the kept counts' keys only)
    // Whether the session was outside a transaction after its last statement: a connection that
    // broke inside one is not replaced under the transaction's feet.
    bool FIdle = true;
    long long FWrites = 0;
};

// The connection for ConnInfo kept by this thread for reuse across requests.
std::shared_ptr<TPGConnection> AcquirePGConnection(const std::string& ConnInfo);

// The field type and size of a column of type Type with modifier TypeMod.
TFieldType FieldTypeOfOid(Oid Type, int TypeMod, int& Size);
// The select-list expression for column Expr of type Type: money as numeric, time zones as UTC.
std::string SelectExpr(const std::string& Expr, Oid Type);
// The value in the text form the server sends, as stored value (Type decides the kind).
TSQLValue ValueOfText(const std::string& Text, Oid Type);

// A table's filter as a condition ("" for none), its values bound in St (PGFilter.cpp).
std::string FilterClause(const TDataSet& D, const TTableFilter& Filter, TPGStatement& St);

}  // namespace vx::pg
