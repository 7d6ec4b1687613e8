// A table's filter in SQLite: its condition with bound values, and the search function it calls.
//
// SQLite's LIKE folds ASCII letters only and never accents, so "zurich" would not find "Zürich":
// a contains-term calls vx_contains(column, folded text) instead, a function registered on every
// connection that folds the column's text as the filter's was folded (FoldForSearch). It is
// deterministic and harmless, so SQLite may use it anywhere, also in a view or an index of the file.
#include <sqlite3.h>

#include "vxgrid/platform/SearchFold.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"

namespace vx {

namespace {

void Contains(sqlite3_context* Context, int, sqlite3_value** Args) {
    if (sqlite3_value_type(Args[0]) == SQLITE_NULL || sqlite3_value_type(Args[1]) == SQLITE_NULL) {
        sqlite3_result_int(Context, 0);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(Args[0]));
    const int textBytes = sqlite3_value_bytes(Args[0]);
    const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(Args[1]));
    const int needleBytes = sqlite3_value_bytes(Args[1]);
    try {
        sqlite3_result_int(Context, FoldedContains({text ? text : "", static_cast<std::size_t>(textBytes)},
                                                   {needle ? needle : "", static_cast<std::size_t>(needleBytes)}));
    } catch (const std::exception& e) {
        sqlite3_result_error(Context, e.what(), -1);
    }
}

}  // namespace

void RegisterFilterFunctions(sqlite3* Db) {
    sqlite3_create_function_v2(Db, "vx_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               Contains, nullptr, nullptr, nullptr);
}

std::string SQLiteFilterCondition(const TDataSet& D, const TTableFilter& Filter, std::vector<TSQLValue>& Binds) {
    TFilterDialect dialect;
    dialect.Bind = [&Binds](TSQLValue V) {
        Binds.push_back(std::move(V));
        return std::string("?");
    };
    dialect.Contains = [&Binds](const std::string& Column, const TFilterTerm& Term) {
        Binds.push_back(TSQLValue::OfText(Term.Folded));
        return "vx_contains(" + Column + ", ?)";
    };
    return FilterCondition(D, Filter, dialect);
}

}  // namespace vx
