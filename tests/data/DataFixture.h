// Fixtures of the data-binding tests: a real SQLite file in $TMPDIR, and an in-memory dataset
// that records which records the grid makes it load.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"

namespace vx::test {

// A new SQLite database file for one test, deleted afterwards.
class TempDatabase {
public:
    TempDatabase() {
        Path = TempPath("binding.db");
        std::remove(Path.c_str());
        Db.SetDatabaseName(Path);
        Db.SetCreateIfMissing(true);
        Db.Open();
    }
    ~TempDatabase() {
        Db.Close();
        std::remove(Path.c_str());
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    void Exec(const std::string& SQL) { Db.ExecSQL(SQL); }

    // Table "numbers" of Count records: id 1..Count, n = the record's 0-based number, name "R<n>".
    void MakeNumbers(int Count) {
        Exec("CREATE TABLE numbers (id INTEGER PRIMARY KEY, n INTEGER, name TEXT)");
        if (Count > 0)
            Exec("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                 std::to_string(Count - 1) + ") INSERT INTO numbers (n, name) SELECT i, 'R' || i FROM c");
    }

    // The table, open, in rowid order (or the order Index gives).
    std::unique_ptr<TTable> Open(const std::string& Table, const std::string& Index = "") {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&Db);
        t->SetTableName(Table);
        if (!Index.empty()) t->SetIndexFieldNames(Index);
        t->Open();
        return t;
    }

    std::string Path;
    TDatabase Db;
};

// The SELECT statements run on Db's connection while it lives, with their values bound.
class SelectLog {
public:
    explicit SelectLog(TDatabase& Db) : FDb(Db.Connection()->Handle()) {
        sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, Log, this);
    }
    ~SelectLog() { sqlite3_trace_v2(FDb, 0, nullptr, nullptr); }
    SelectLog(const SelectLog&) = delete;
    SelectLog& operator=(const SelectLog&) = delete;

    // How many of them contain Text.
    int Count(const std::string& Text) const {
        int n = 0;
        for (const std::string& line : Lines) n += line.find(Text) != std::string::npos;
        return n;
    }

    std::vector<std::string> Lines;

private:
    static int Log(unsigned, void* Self, void* Statement, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(Statement));
        if (sql && std::strncmp(sql, "SELECT", 6) == 0) static_cast<SelectLog*>(Self)->Lines.emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* FDb;
};

// A read-only dataset over rows held in memory; Loaded lists every record position it was asked
// to load, in order.
class TMemoryDataSet : public TDataSet {
public:
    struct TColumnDef {
        std::string Name;
        TFieldType Type;
    };
    std::vector<TColumnDef> Defs;
    std::vector<std::vector<TVariant>> Records;
    std::vector<long long> Loaded;

protected:
    void InternalOpen() override {
        for (const auto& d : Defs) AddField(d.Name, d.Type, d.Type == ftString ? 20 : 0, false);
    }
    void InternalClose() override {}
    bool InternalGoTo(long long Pos) override {
        if (Pos < 0 || Pos >= static_cast<long long>(Records.size())) return false;
        Loaded.push_back(Pos);
        RecordBuffer() = Records[Pos];
        return true;
    }
    long long InternalRecordCount() override { return static_cast<long long>(Records.size()); }
    long long InternalPost(bool) override { throw EDatabaseError("Cannot modify a read-only dataset"); }
    void InternalDelete() override { throw EDatabaseError("Cannot modify a read-only dataset"); }
};

}  // namespace vx::test
