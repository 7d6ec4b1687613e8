// TQuery: a read-only dataset over one SELECT statement whose parameters are bound, never spliced.
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Turns one SELECT statement into a dataset read a window at a time. OpenCursor has to run first:
// it checks the text, keeps the statement body in FBody and the converted values in FParamValues,
// and adds a field for each result column. LoadRowsAt and CountRows then wrap FBody as a subquery
// and have BindParams bind the kept values, so they read FParamValues and not the parameter maps.
void TQuery::OpenCursor() {
    if (Trim(FSQL).empty()) throw EDatabaseError("No SQL statement given");
    size_t tail = 0;
    TSQLiteStatement st(Handle(), FSQL, &tail);
    if (!IsOnlyStatementEnd(FSQL.substr(tail))) throw EDatabaseError("Only one SQL statement is allowed in a query");
    // Both tests are needed: BEGIN counts as read-only but has no columns, while INSERT ...
    // RETURNING has columns but writes.
    if (!sqlite3_stmt_readonly(st.Handle()) || sqlite3_column_count(st.Handle()) == 0)
        throw EDatabaseError("A query must be a SELECT statement");
    // The statement is wrapped as a subquery; its final ";" must go.
    FBody = StatementBody(FSQL.substr(0, tail));

    // Parameter values by the statement's own numbering (the wrapper adds its own only at the end).
    const int paramCount = sqlite3_bind_parameter_count(st.Handle());
    FParamValues.assign(paramCount, TSQLValue());
    std::vector<std::string> usedNames;
    for (int i = 1; i <= paramCount; ++i) {
        const char* raw = sqlite3_bind_parameter_name(st.Handle(), i);
        const std::string name = raw ? raw : "";
        const TVariant* value = nullptr;
        // SQLite's count is the highest parameter number, so a statement with only "?3" has three
        // slots; 1 and 2 come back nameless and need values too.
        if (name.empty() || name[0] == '?') {
            auto it = FNumberedParams.find(i);
            if (it != FNumberedParams.end()) value = &it->second;
            if (!value) throw EDatabaseError("No value for parameter '" + IntToStr(i) + "'");
        } else {
            auto it = FNamedParams.find(ParamKey(name));
            if (it != FNamedParams.end()) value = &it->second.second;
            if (!value) throw EDatabaseError("No value for parameter '" + name.substr(1) + "'");
            usedNames.push_back(ParamKey(name));
        }
        FParamValues[i - 1] = ToSQLValue(*value, ftUnknown);
    }
    CheckNamedParamsUsed(usedNames);
    for (const auto& [number, value] : FNumberedParams) {
        // With two parameters, number 3 gets "" here, passes the test below and is reported as not
        // found; so is a number whose parameter has a name.
        const char* name = number >= 1 && number <= paramCount ? sqlite3_bind_parameter_name(st.Handle(), number) : "";
        if (!name || name[0] == '?') continue;  // an unnamed "?" or "?NNN"
        throw EDatabaseError("Parameter '" + IntToStr(number) + "' not found");
    }

    // Expression columns have no declared type: their first value decides.
    const int columns = sqlite3_column_count(st.Handle());
    bool stepped = false, hasRow = false;
    for (int i = 0; i < columns; ++i) {
        const char* decl = sqlite3_column_decltype(st.Handle(), i);
        int size = 0;
        TFieldType type;
        if (decl) {
            type = FieldTypeOfDecl(decl, size);
        } else {
            // The statement is stepped at most once, and only if some column lacks a declared
            // type; with no row the type is chosen as for NULL.
            if (!stepped) {
                BindParams(st);
                hasRow = st.Step();
                stepped = true;
            }
            type = FieldTypeOfValue(hasRow ? sqlite3_column_type(st.Handle(), i) : SQLITE_NULL, size);
        }
        AddField(sqlite3_column_name(st.Handle(), i), type, size, true);
    }
    st.Reset();
    // Unlike TTable's SELECT, no rowid leads the row, so fields start at column 0.
    FRowIdColumn = -1;
    FFirstFieldColumn = 0;
    FKeyColumns.clear();
}

void TQuery::BindParams(TSQLiteStatement& St) const {
    for (size_t i = 0; i < FParamValues.size(); ++i) St.Bind(static_cast<int>(i) + 1, FParamValues[i]);
}

void TQuery::LoadRowsAt(long long Start, int Limit, std::vector<TSQLiteRow>& Rows) {
    // The line breaks keep a trailing "--" comment of the statement from swallowing the wrapper.
    TSQLiteStatement& st = Prepare("SELECT * FROM (\n" + FBody + "\n) LIMIT :vx_limit OFFSET :vx_offset");
    TSQLiteReset reset(st);
    BindParams(st);
    // Looked up by name because the number depends on FBody: after two parameters of its own, the
    // limit is 3 and the offset 4.
    st.Bind(sqlite3_bind_parameter_index(st.Handle(), ":vx_limit"), TSQLValue::OfInteger(Limit));
    st.Bind(sqlite3_bind_parameter_index(st.Handle(), ":vx_offset"), TSQLValue::OfInteger(Start));
    ReadRows(st, Rows);
}

long long TQuery::CountRows() {
    TSQLiteStatement& st = Prepare("SELECT COUNT(*) FROM (\n" + FBody + "\n)");
    TSQLiteReset reset(st);
    BindParams(st);
    return st.Step() ? sqlite3_column_int64(st.Handle(), 0) : 0;
}

}  // namespace vx
