// PostgreSQL connections kept per thread, statements with bound values, and the type mapping.
#include "vxgrid/sources/postgres/PGInt.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <mutex>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/KeptCounts.h"

namespace vx::pg {

namespace {

// Server types by their fixed object ids (pg_type.h).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    JsonOid = 114,
    Float4Oid = 700,
    Float8Oid = 701,
    MoneyOid = 790,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
    JsonbOid = 3802,
};

std::string Trimmed(std::string Text) {
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' ')) Text.pop_back();
    return Text;
}

// Raises the failure of a statement: Message from the server (or libpq), SqlState its error
// code ("" when there is none, as for a connection that broke).
[[noreturn]] void RaiseFailure(PGconn* Conn, std::string Message, const std::string& SqlState) {
    Message = Trimmed(std::move(Message));
    if (Message.empty()) Message = Conn ? Trimmed(PQerrorMessage(Conn)) : "";
    if (Message.empty()) Message = "the statement failed";
    // Class 08 is the connection's own trouble; 57P01 to 57P03 a server going down or not yet up.
    if (!Conn || PQstatus(Conn) != CONNECTION_OK || SqlState.rfind("08", 0) == 0 || SqlState == "57P01" ||
        SqlState == "57P02" || SqlState == "57P03")
        throw EDatabaseUnavailable("The connection to the database was lost: " + Message);
    // The server's text of these two names the setting and the row's physical address ("tuple
    // (0,1)"), which say nothing to a user.
    if (SqlState == "55P03")
        throw EDatabaseUnavailable(
            "Another user holds a lock on this data and the wait for it ran out (lock timeout): this change was not "
            "saved. Try again in a moment.");
    if (SqlState == "57014") throw EDatabaseUnavailable("The database took too long to answer (statement timeout).");
    throw EDatabaseError(Message);
}

std::string SqlStateOf(const PGresult* R) {
    const char* state = R ? PQresultErrorField(R, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::mutex LimitsMutex;
TSessionLimits Limits;

// The parameters of St in libpq's form: text values, blobs in binary form, nulls as null.
struct TParams {
    explicit TParams(const std::vector<TSQLValue>& Binds) {
        Texts.reserve(Binds.size());
        for (const TSQLValue& v : Binds) {
            switch (v.Kind) {
                case TSQLValue::Null:
                    Texts.emplace_back();
                    break;
                case TSQLValue::Integer:
                    Texts.push_back(std::to_string(v.I));
                    break;
                case TSQLValue::Float: {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", v.F);
                    Texts.emplace_back(buf);
                    break;
                }
                case TSQLValue::Text:
                case TSQLValue::Blob:
                    Texts.push_back(v.S);
                    break;
            }
        }
        for (std::size_t i = 0; i < Binds.size(); ++i) {
            Values.push_back(Binds[i].Kind == TSQLValue::Null ? nullptr : Texts[i].data());
            Lengths.push_back(static_cast<int>(Texts[i].size()));
            Formats.push_back(Binds[i].Kind == TSQLValue::Blob ? 1 : 0);
        }
    }
    int Count() const { return static_cast<int>(Values.size()); }
    std::vector<std::string> Texts;
    std::vector<const char*> Values;
    std::vector<int> Lengths;
    std::vector<int> Formats;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every occurrence of What in Text replaced by "****".
void Hide(std::string& Text, const std::string& What) {
    if (What.empty()) return;
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 4))
        Text.replace(at, What.size(), "****");
}

// libpq's message about a failed connection to ConnInfo, without ConnInfo's secrets:
//  1. A connection string libpq cannot read (PQconninfoParse fails) makes it quote the piece it
//     stopped at ('missing "=" after "cret"', 'invalid percent-encoded token: "p%zz..."'), which
//     may be a part of the password: every quoted piece of the message is hidden.
//  2. Of a string it reads, the password and sslpassword values, as libpq took them, are hidden
//     wherever they appear.
// A plain database name (no "=", no URI) is not a connection string and holds no secret.
std::string WithoutSecrets(std::string Message, const std::string& ConnInfo) {
    const bool uri = ConnInfo.rfind("postgresql://", 0) == 0 || ConnInfo.rfind("postgres://", 0) == 0;
    if (!uri && ConnInfo.find('=') == std::string::npos) return Message;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(ConnInfo.c_str(), &error);
    if (!options) {
        if (error) PQfreemem(error);
        std::string shown;
        bool quoted = false;
        for (const char c : Message) {
            if (c == '"') {
                shown += quoted ? "****\"" : "\"";
                quoted = !quoted;
            } else if (!quoted) {
                shown += c;
            }
        }
        return shown;
    }
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && (std::string_view(o->keyword) == "password" || std::string_view(o->keyword) == "sslpassword"))
            Hide(Message, o->val);
    PQconninfoFree(options);
    return Message;
}

}  // namespace

long long TPGResult::Affected() const {
    const char* n = PQcmdTuples(FRes.get());
    return n && *n ? std::atoll(n) : 0;
}

namespace {

// The counts every connection of the process keeps, by its connection string and the counting
// statement; held in memory only.
constexpr std::size_t MaxKeptCounts = 256;
struct TKeptCount {
    std::string Stamp;
    long long Count;
};
std::mutex KeptCountsMutex;
std::map<std::string, TKeptCount>& KeptCounts() {
    static std::map<std::string, TKeptCount> counts;
    return counts;
}

}  // namespace

std::string TPGConnection::CountKey(const std::string& Key) const {
    return FConnInfo + "\n" + Key;
}

// The key of Key's count for other processes (KeptCounts.h), "" when they keep none: the server,
// database and user the connection reached and the counting statement, hashed (the file holds no
// name, and the password, which this key never takes in, plays no part).
std::string TPGConnection::SharedCountKey(const std::string& Key) const {
    if (KeptCountDirectory().empty() || !FConn) return "";
    const auto text = [](const char* S) { return std::string(S ? S : ""); };
    return HashedCountKey("pg", text(PQhost(FConn)) + "\n" + text(PQport(FConn)) + "\n" + text(PQdb(FConn)) + "\n" +
                                    text(PQuser(FConn)) + "\n" + Key);
}

bool TPGConnection::FindCount(const std::string& Key, const std::string& Stamp, long long& Count) const {
    if (Stamp.empty()) return false;
    {
        const std::lock_guard<std::mutex> hold(KeptCountsMutex);
        const auto kept = KeptCounts().find(CountKey(Key));
        if (kept != KeptCounts().end() && kept->second.Stamp == Stamp) {
            Count = kept->second.Count;
            return true;
        }
    }
    const std::string shared = SharedCountKey(Key);
    return !shared.empty() && FindKeptCount(shared, Stamp, Count);
}

bool TPGConnection::KnowsCount(const std::string& Key) const {
    {
        const std::lock_guard<std::mutex> hold(KeptCountsMutex);
        if (KeptCounts().count(CountKey(Key)) > 0) return true;
    }
    const std::string shared = SharedCountKey(Key);
    return !shared.empty() && KnowsKeptCount(shared);
}

void TPGConnection::KeepCount(const std::string& Key, const std::string& Stamp, long long Count) {
    if (Stamp.empty()) return;
    const std::string key = CountKey(Key);
    {
        const std::lock_guard<std::mutex> hold(KeptCountsMutex);
        std::map<std::string, TKeptCount>& counts = KeptCounts();
        if (counts.size() >= MaxKeptCounts && !counts.count(key)) counts.clear();
        counts[key] = {Stamp, Count};
    }
    if (const std::string shared = SharedCountKey(Key); !shared.empty()) StoreKeptCount(shared, Stamp, Count);
}

std::string TPGStatement::Bind(TSQLValue V) {
    Binds.push_back(std::move(V));
    return "$" + std::to_string(Binds.size());
}

void SetSessionLimits(const TSessionLimits& Value) {
    const std::lock_guard<std::mutex> hold(LimitsMutex);
    Limits = Value;
}

TSessionLimits SessionLimits() {
    const std::lock_guard<std::mutex> hold(LimitsMutex);
    return Limits;
}

TPGConnection::TPGConnection(const std::string& ConnInfo) : FLimits(SessionLimits()), FConnInfo(ConnInfo) {
    // The connection string (a URI or key=value pairs) comes after connect_timeout, so that one
    // it names wins, and before the encoding and name, which it cannot change; the password
    // comes from it, a password file or the environment, as libpq finds it. An empty value is
    // no setting.
    const std::string connectTimeout = FLimits.ConnectTimeout > 0 ? std::to_string(FLimits.ConnectTimeout) : "";
    const char* keys[] = {"connect_timeout", "dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {connectTimeout.c_str(), ConnInfo.c_str(), "UTF8", "vxgrid", nullptr};
    FConn = PQconnectdbParams(keys, values, 1);
    if (!FConn || PQstatus(FConn) != CONNECTION_OK) {
        const std::string msg = FConn ? Trimmed(PQerrorMessage(FConn)) : "out of memory";
        PQfinish(FConn);
        FConn = nullptr;
        throw EDatabaseUnavailable("Cannot connect to the database: " + WithoutSecrets(msg, ConnInfo));
    }
    try {
        SetUpSession();
    } catch (...) {
        PQfinish(FConn);
        FConn = nullptr;
        throw;
    }
}

void TPGConnection::SetUpSession() {
    // Notices ("table does not exist, skipping") are not errors: no one reads them.
    PQsetNoticeProcessor(
        FConn, [](void*, const char*) {}, nullptr);
    // Values are read in one form whatever the server's defaults: ISO dates, times in UTC,
    // floats exact. The time limits go in the same round trip.
    std::string set = "SET DateStyle = 'ISO, YMD'; SET TimeZone = 'UTC'; SET extra_float_digits = 3";
    if (FLimits.StatementTimeout > 0)
        set += "; SET statement_timeout = " + std::to_string(FLimits.StatementTimeout * 1000LL);
    if (FLimits.LockTimeout > 0) set += "; SET lock_timeout = " + std::to_string(FLimits.LockTimeout * 1000LL);
    Check(PQexec(FConn, set.c_str()));
}

void TPGConnection::Reconnect() {
    PQreset(FConn);
    if (PQstatus(FConn) != CONNECTION_OK)
        throw EDatabaseUnavailable("Cannot connect to the database: " + Trimmed(PQerrorMessage(FConn)));
    SetUpSession();
}

void TPGConnection::NoteState() {
    if (PQstatus(FConn) == CONNECTION_OK) FIdle = PQtransactionStatus(FConn) == PQTRANS_IDLE;
}

TPGResult TPGConnection::Check(PGresult* R) {
    TPGResult result(R);
    NoteState();
    const ExecStatusType st = R ? PQresultStatus(R) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return result;
    RaiseFailure(FConn, R ? PQresultErrorMessage(R) : "", SqlStateOf(R));
}

TPGConnection::~TPGConnection() {
    PQfinish(FConn);
}

TPGResult TPGConnection::Exec(const TPGStatement& St) {
    const TParams p(St.Binds);
    return Check(PQexecParams(FConn, St.SQL.c_str(), p.Count(), nullptr, p.Values.data(), p.Lengths.data(),
                              p.Formats.data(), 0));
}

TPGResult TPGConnection::Read(const TPGStatement& St) {
    return Retried([&] { return Exec(St); });
}

std::vector<TPGResult> TPGConnection::ReadAll(const std::vector<TPGStatement>& Statements) {
    return Retried([&] { return ExecAll(Statements); });
}

std::vector<TPGResult> TPGConnection::ExecAll(const std::vector<TPGStatement>& Statements) {
    std::vector<TPGResult> results;
    if (Statements.size() == 1 || PQenterPipelineMode(FConn) != 1) {
        for (const TPGStatement& st : Statements) results.push_back(Exec(st));
        return results;
    }
    // 1. Send every statement and one sync, 2. read each statement's result and its end marker,
    // 3. read the sync's result; an error ends the pipeline (the rest is skipped) and is raised
    // once the connection is back in its normal mode.
    std::string error, errorState;
    bool sent = true;
    for (const TPGStatement& st : Statements) {
        const TParams p(st.Binds);
        sent = sent && PQsendQueryParams(FConn, st.SQL.c_str(), p.Count(), nullptr, p.Values.data(), p.Lengths.data(),
                                         p.Formats.data(), 0) == 1;
    }
    sent = sent && PQpipelineSync(FConn) == 1;
    if (!sent) error = PQerrorMessage(FConn);
    for (std::size_t i = 0; sent && i < Statements.size(); ++i) {
        PGresult* r = PQgetResult(FConn);
        if (!r) break;
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            results.emplace_back(r);
        } else {
            if (error.empty()) {
                error = st == PGRES_PIPELINE_ABORTED ? "pipeline aborted" : PQresultErrorMessage(r);
                errorState = SqlStateOf(r);
            }
            PQclear(r);
        }
        while (PGresult* extra = PQgetResult(FConn)) PQclear(extra);  // the statement's end marker
    }
    while (sent) {  // up to and including the sync's result
        PGresult* r = PQgetResult(FConn);
        if (!r) {
            // A broken connection answers nothing but this, and never the sync.
            if (PQstatus(FConn) != CONNECTION_OK) break;
            continue;
        }
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync) break;
    }
    PQexitPipelineMode(FConn);
    NoteState();
    if (!error.empty() || PQstatus(FConn) != CONNECTION_OK) RaiseFailure(FConn, error, errorState);
    return results;
}

bool TPGConnection::Recover() {
    // A server that went away (a restart, an administrator ending the session) has sent its
    // last message and closed the socket: reading what has arrived, without waiting, finds that
    // before a statement of the next request does.
    // Its last message and the end of the stream may come apart: read while there is input.
    for (int i = 0; i < 4 && PQstatus(FConn) == CONNECTION_OK; ++i) {
        pollfd input{PQsocket(FConn), POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0 || PQconsumeInput(FConn) != 1) break;
    }
    if (PQstatus(FConn) != CONNECTION_OK) return false;
    if (PQtransactionStatus(FConn) != PQTRANS_IDLE) {
        try {
            Check(PQexec(FConn, "ROLLBACK"));
        } catch (const Exception&) {
            return false;
        }
    }
    return PQtransactionStatus(FConn) == PQTRANS_IDLE;
}

std::shared_ptr<TPGConnection> AcquirePGConnection(const std::string& ConnInfo) {
    // Each thread keeps one connection per connection string, shared by every dataset it opens
    // (statements run one at a time and leave nothing pending), and reused by the thread's next
    // request instead of starting a new server process. An idle one is checked first, and a
    // broken one replaced.
    thread_local std::map<std::string, std::shared_ptr<TPGConnection>> kept;
    auto& slot = kept[ConnInfo];
    if (slot && slot.use_count() == 1 && !slot->Recover()) slot.reset();
    if (!slot) slot = std::make_shared<TPGConnection>(ConnInfo);
    return slot;
}

TFieldType FieldTypeOfOid(Oid Type, int TypeMod, int& Size) {
    Size = 0;
    switch (Type) {
        case Int2Oid:
            return ftSmallint;
        case Int4Oid:
        case OidOid:
            return ftInteger;
        case Int8Oid:
            return ftLargeint;
        case Float4Oid:
        case Float8Oid:
            return ftFloat;
        case NumericOid:
            // The modifier holds (precision << 16 | scale) + 4; -1 without one.
            Size = TypeMod >= 4 ? ((TypeMod - 4) & 0xffff) : 0;
            return ftBCD;
        case MoneyOid:
            return ftCurrency;
        case BoolOid:
            return ftBoolean;
        case DateOid:
            return ftDate;
        case TimeOid:
        case TimeTzOid:
            return ftTime;
        case TimestampOid:
        case TimestampTzOid:
            return ftDateTime;
        case CharOid:
            Size = 1;
            return ftString;
        case BpcharOid:
        case VarcharOid:
            Size = TypeMod >= 4 ? TypeMod - 4 : 255;
            return ftString;
        case ByteaOid:
            return ftBlob;
        case JsonOid:
        case JsonbOid:
            return ftMemo;
        case TextOid:
        default:
            Size = 255;
            return ftString;
    }
}

std::string SelectExpr(const std::string& Expr, Oid Type) {
    switch (Type) {
        case MoneyOid:
            return Expr + "::numeric";  // the server's text form of money follows its locale
        case TimestampTzOid:
            return "(" + Expr + " AT TIME ZONE 'UTC')";
        case TimeTzOid:
            return Expr + "::time";
        default:
            return Expr;
    }
}

TSQLValue ValueOfText(const std::string& Text, Oid Type) {
    switch (Type) {
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return TSQLValue::OfInteger(std::strtoll(Text.c_str(), nullptr, 10));
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
        case MoneyOid:
            return TSQLValue::OfFloat(std::strtod(Text.c_str(), nullptr));
        case BoolOid:
            return TSQLValue::OfInteger(Text == "t" ? 1 : 0);
        case ByteaOid: {
            // The hex form "\x0a1b..."; the server's default since 9.0.
            if (Text.size() < 2 || Text.compare(0, 2, "\\x") != 0) return TSQLValue::OfBlob(Text);
            std::string bytes;
            bytes.reserve((Text.size() - 2) / 2);
            for (std::size_t i = 2; i + 1 < Text.size(); i += 2)
                bytes += static_cast<char>(HexDigit(Text[i]) * 16 + HexDigit(Text[i + 1]));
            return TSQLValue::OfBlob(std::move(bytes));
        }
        default:
            return TSQLValue::OfText(Text);
    }
}

}  // namespace vx::pg
