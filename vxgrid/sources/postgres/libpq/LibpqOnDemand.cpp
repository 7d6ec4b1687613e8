// libpq loaded when first used. The programs started once a request (vxgrid.cgi) link these
// functions instead of libpq itself, so that a start that serves SQLite or a text file does not
// load libpq and the twenty libraries it brings (TLS, Kerberos, LDAP ...). The first call loads
// libpq.so.5 and each function is looked up once, on its own first call; on a machine without
// libpq the first PostgreSQL connection fails with EDatabaseError instead of a program that does
// not start at all.
#include <dlfcn.h>

#include <libpq-fe.h>

#include <string>

#include "vxgrid/platform/Exceptions.h"

namespace {

void* Library() {
    // A failed load throws out of the initializer, so the next call tries again.
    static void* const handle = [] {
        void* h = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            throw vx::EDatabaseError(std::string("The PostgreSQL client library cannot be loaded: ") +
                                     (why ? why : "libpq.so.5"));
        }
        return h;
    }();
    return handle;
}

template <typename F>
F Symbol(const char* Name) {
    void* found = dlsym(Library(), Name);
    if (!found) throw vx::EDatabaseError(std::string("The PostgreSQL client library lacks ") + Name);
    return reinterpret_cast<F>(found);
}

}  // namespace

// Each function calls the library's own, looked up on its first call.
#define VX_LIBPQ(Ret, Name, Params, Args)                      \
    Ret Name Params {                                          \
        static const auto fn = Symbol<decltype(&Name)>(#Name); \
        return fn Args;                                        \
    }

extern "C" {
VX_LIBPQ(PGconn*, PQconnectdbParams, (const char* const* k, const char* const* v, int e), (k, v, e))
VX_LIBPQ(void, PQfinish, (PGconn * c), (c))
VX_LIBPQ(void, PQreset, (PGconn * c), (c))
VX_LIBPQ(ConnStatusType, PQstatus, (const PGconn* c), (c))
VX_LIBPQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* c), (c))
VX_LIBPQ(char*, PQerrorMessage, (const PGconn* c), (c))
VX_LIBPQ(char*, PQhost, (const PGconn* c), (c))
VX_LIBPQ(char*, PQport, (const PGconn* c), (c))
VX_LIBPQ(char*, PQdb, (const PGconn* c), (c))
VX_LIBPQ(char*, PQuser, (const PGconn* c), (c))
VX_LIBPQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * c, PQnoticeProcessor p, void* a), (c, p, a))
VX_LIBPQ(PGresult*, PQexec, (PGconn * c, const char* q), (c, q))
VX_LIBPQ(PGresult*, PQexecParams,
         (PGconn * c, const char* q, int n, const Oid* t, const char* const* v, const int* l, const int* f, int r),
         (c, q, n, t, v, l, f, r))
VX_LIBPQ(PGresult*, PQprepare, (PGconn * c, const char* s, const char* q, int n, const Oid* t), (c, s, q, n, t))
VX_LIBPQ(int, PQsendQueryParams,
         (PGconn * c, const char* q, int n, const Oid* t, const char* const* v, const int* l, const int* f, int r),
         (c, q, n, t, v, l, f, r))
VX_LIBPQ(PGresult*, PQgetResult, (PGconn * c), (c))
VX_LIBPQ(int, PQenterPipelineMode, (PGconn * c), (c))
VX_LIBPQ(int, PQexitPipelineMode, (PGconn * c), (c))
VX_LIBPQ(int, PQpipelineSync, (PGconn * c), (c))
VX_LIBPQ(PGresult*, PQdescribePrepared, (PGconn * c, const char* s), (c, s))
VX_LIBPQ(ExecStatusType, PQresultStatus, (const PGresult* r), (r))
VX_LIBPQ(char*, PQresultErrorMessage, (const PGresult* r), (r))
VX_LIBPQ(char*, PQresultErrorField, (const PGresult* r, int c), (r, c))
VX_LIBPQ(int, PQconsumeInput, (PGconn * c), (c))
VX_LIBPQ(int, PQsocket, (const PGconn* c), (c))
VX_LIBPQ(int, PQntuples, (const PGresult* r), (r))
VX_LIBPQ(int, PQnfields, (const PGresult* r), (r))
VX_LIBPQ(int, PQnparams, (const PGresult* r), (r))
VX_LIBPQ(char*, PQfname, (const PGresult* r, int f), (r, f))
VX_LIBPQ(Oid, PQftype, (const PGresult* r, int f), (r, f))
VX_LIBPQ(int, PQfmod, (const PGresult* r, int f), (r, f))
VX_LIBPQ(char*, PQcmdTuples, (PGresult * r), (r))
VX_LIBPQ(char*, PQgetvalue, (const PGresult* r, int t, int f), (r, t, f))
VX_LIBPQ(int, PQgetlength, (const PGresult* r, int t, int f), (r, t, f))
VX_LIBPQ(int, PQgetisnull, (const PGresult* r, int t, int f), (r, t, f))
VX_LIBPQ(void, PQclear, (PGresult * r), (r))
VX_LIBPQ(PQconninfoOption*, PQconninfoParse, (const char* s, char** e), (s, e))
VX_LIBPQ(void, PQconninfoFree, (PQconninfoOption * o), (o))
VX_LIBPQ(void, PQfreemem, (void* p), (p))
}
