// The in-memory driver: tables held by the process, named by sources "memory:NAME". Programs
// (the tests, say) fill a store and hand the grid its tables like any other source's; the
// records live as long as the store. One thread at a time uses a store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/platform/Component.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/Variant.h"
#include "vxgrid/sources/SQLValue.h"
#include "vxgrid/sources/TableDataSet.h"

namespace vx::memory {

struct TColumn {
    std::string Name;
    TFieldType Type = ftString;
    int Size = 0;
};

// One table: its columns and its records (values in stored form), each with a key that stays
// with it for life.
struct TTableData {
    std::vector<TColumn> Columns;
    std::vector<std::pair<long long, std::vector<TSQLValue>>> Rows;  // in key order
    long long NextKey = 1;
};

// The tables of one source.
struct TStore {
    std::map<std::string, TTableData> Tables;
    std::vector<std::string> Order;  // the names, in the order the tables were added
    std::uint64_t Version = 0;       // raised by every change of a record

    // Adds (or replaces) the table Name, with Records given as values of the columns' types.
    TTableData& AddTable(const std::string& Name, std::vector<TColumn> Columns,
                         const std::vector<std::vector<TVariant>>& Records = {});
};

// The store of the source "memory:NAME", made when first named; DropStore forgets it.
std::shared_ptr<TStore> Store(const std::string& Source);
void DropStore(const std::string& Source);

// The component a memory dataset reads through (as a database connection): the store its
// DatabaseName names.
class TDatabase : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TMemoryDatabase"; }
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value) { FDatabaseName = Value; }
    std::shared_ptr<TStore> Connection() const { return Store(FDatabaseName); }

private:
    std::string FDatabaseName;
};

class TMemoryDataSet : public TDatabaseDataSet<TDatabase> {
public:
    using TDatabaseDataSet::TDatabaseDataSet;
    std::string ClassName() const override { return "TMemoryDataSet"; }
};

// A table of a store: its records in the order IndexFieldNames gives (then by key), those of a
// detail filtered by the master's link values. LockRecord keeps a copy of the table that
// UnlockRecord(false) puts back.
class TTable : public TTableDataSet<TMemoryDataSet> {
public:
    using TTableDataSet::TTableDataSet;
    ~TTable() override;

    std::string RecordKey() const override;
    long long KeyPosition(const std::string& Key) override;
    std::vector<double> Totals(const std::vector<int>& Fields, bool Average) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoTo(long long Pos) override;
    long long InternalRecordCount() override { return static_cast<long long>(FView.size()); }
    long long InternalPost(bool Inserting) override;
    void InternalDelete() override;
    void InternalRefresh() override { Rebuild(); }
    void InternalCheckChanges() override;
    bool InternalLockRecord(const std::string& Key) override;
    void InternalUnlockRecord(bool Commit) override;

private:
    void Rebuild();
    std::size_t RowOf(long long Key) const;  // Rows.size() when there is none
    void Load(std::size_t Row);

    std::shared_ptr<TStore> FStore;
    TTableData* FData = nullptr;
    std::vector<std::size_t> FView;  // rows of the dataset, in its order
    std::uint64_t FViewVersion = 0;
    long long FCurrentKey = 0;
    std::optional<TTableData> FSaved;  // the table as LockRecord found it
};

}  // namespace vx::memory
