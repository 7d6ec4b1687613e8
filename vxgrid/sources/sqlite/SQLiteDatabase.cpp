// TDatabase: a named SQLite file that datasets share, and running single statements on it.
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Holds one shared connection to a SQLite file and runs single statements on it. The connection is
// opened lazily: FieldNames and ExecSQL both go through Connection(), which calls Open() first, so
// a database name must be set before any of them. FConnection being non-null is the whole
// open/closed state.
TDatabase::TDatabase(TComponent* AOwner) : TComponent(AOwner) {}

TDatabase::~TDatabase() = default;

void TDatabase::SetDatabaseName(const std::string& Value) {
    if (Connected()) throw EDatabaseError("Cannot change the database name of an open database");
    FDatabaseName = Value;
}

void TDatabase::SetConnected(bool Value) {
    if (Value)
        Open();
    else
        Close();
}

void TDatabase::Open() {
    if (Connected()) return;
    if (FDatabaseName.empty()) throw EDatabaseError("No database name given");
    // Both flags are read only here, so changing one while connected waits for the next Open.
    FConnection = AcquireConnection(FDatabaseName, FCreateIfMissing, FForeignKeys);
}

void TDatabase::Close() {
    FConnection.reset();
}

std::shared_ptr<TSQLiteConnection> TDatabase::Connection() {
    Open();
    return FConnection;
}

std::vector<std::string> TDatabase::FieldNames(const std::string& Table) {
    std::vector<std::string> names;
    // The loop walks a reference into the connection's column cache; FConnection keeps that alive
    // after the temporary pointer is gone.
    for (const TSQLiteColumnInfo& c : Connection()->TableColumns(Table))
        if (c.Hidden != 1) names.push_back(c.Name);  // as TTable::OpenCursor leaves them out
    return names;
}

int TDatabase::ExecSQL(const std::string& SQL, const std::vector<TVariant>& Params) {
    sqlite3* db = Connection()->Handle();
    size_t tail = 0;
    TSQLiteStatement st(db, SQL, &tail);
    // A second statement would run without the caller seeing it; refuse it.
    if (!IsOnlyStatementEnd(SQL.substr(tail))) throw EDatabaseError("Only one SQL statement can be run at a time");
    // A missing value would silently become NULL.
    const int expected = sqlite3_bind_parameter_count(st.Handle());
    // SQLite reports the largest parameter index, so a lone ?3 expects three values, while ?1 used
    // twice expects one.
    if (static_cast<int>(Params.size()) != expected)
        throw EDatabaseError("The statement takes " + IntToStr(expected) + " parameter values, not " +
                             IntToStr(static_cast<long long>(Params.size())));
    for (size_t i = 0; i < Params.size(); ++i) st.Bind(static_cast<int>(i) + 1, ToSQLValue(Params[i], ftUnknown));
    // Steps to completion; any rows returned are discarded.
    while (st.Step()) {
    }
    return sqlite3_changes(db);
}

}  // namespace vx
