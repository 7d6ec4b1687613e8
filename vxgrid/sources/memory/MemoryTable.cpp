// The in-memory driver's tables.
#include "vxgrid/sources/memory/MemoryDataSet.h"

#include <algorithm>
#include <mutex>

#include "vxgrid/platform/Exceptions.h"

namespace vx::memory {
namespace {

// Keeps named in-memory stores for the process and serves dataset access to their tables. Opening
// a table shares ownership of its store, points into the table's data and builds a view of row
// indices; moving to a position copies that row into the record buffer and remembers its key.
// Writes go straight to the shared data and raise the store's version, which is how other datasets
// on the same store learn that their view is stale. StoresMutex guards only the map of stores, not
// what a store holds.
std::mutex StoresMutex;
std::map<std::string, std::shared_ptr<TStore>>& Stores() {
    static std::map<std::string, std::shared_ptr<TStore>> stores;
    return stores;
}

// Accepts plain digits only. The limit of 18 keeps std::stoll from overflowing: eighteen nines are
// still below the 64-bit maximum of about 9.22e18.
bool ParseKey(const std::string& Key, long long& Value) {
    if (Key.empty() || Key.size() > 18 || Key.find_first_not_of("0123456789") != std::string::npos) return false;
    Value = std::stoll(Key);
    return true;
}

}  // namespace

TTableData& TStore::AddTable(const std::string& Name, std::vector<TColumn> Columns,
                             const std::vector<std::vector<TVariant>>& Records) {
    if (!Tables.count(Name)) Order.push_back(Name);
    TTableData& table = Tables[Name];
    // Replacing a table drops its old rows and starts NextKey afresh; its name keeps its first
    // place in Order.
    table = TTableData{};
    table.Columns = std::move(Columns);
    for (const std::vector<TVariant>& record : Records) {
        // A record shorter than the columns leaves default values at the end, and surplus values
        // are ignored.
        std::vector<TSQLValue> values(table.Columns.size());
        for (std::size_t i = 0; i < values.size() && i < record.size(); ++i)
            values[i] = ToSQLValue(record[i], table.Columns[i].Type);
        table.Rows.emplace_back(table.NextKey++, std::move(values));
    }
    ++Version;
    return table;
}

std::shared_ptr<TStore> Store(const std::string& Source) {
    std::lock_guard<std::mutex> lock(StoresMutex);
    // The first request for a source inserts an empty pointer here, which the next line fills;
    // later requests share that store.
    std::shared_ptr<TStore>& store = Stores()[Source];
    if (!store) store = std::make_shared<TStore>();
    return store;
}

// Removes only the map's reference: an open table keeps its store alive, while the next Store call
// for this name creates an empty one.
void DropStore(const std::string& Source) {
    std::lock_guard<std::mutex> lock(StoresMutex);
    Stores().erase(Source);
}

TTable::~TTable() {
    try {
        Close();
    } catch (...) {
    }
}

void TTable::InternalOpen() {
    FStore = DatabaseConnection([](const std::string& Name) { return Store(Name); });
    const auto found = FStore->Tables.find(FTableName);
    if (found == FStore->Tables.end()) {
        FStore.reset();
        throw EDatabaseError("Table '" + FTableName + "' not found");
    }
    // Points into the store, so FStore must be held for as long as FData is set.
    FData = &found->second;
    for (const TColumn& column : FData->Columns) AddField(column.Name, column.Type, column.Size, false);
    try {
        ApplyIndexFieldNames();
    } catch (...) {
        FData = nullptr;
        FStore.reset();
        throw;
    }
    Rebuild();
}

void TTable::InternalClose() {
    ClearOrder();
    FView.clear();
    FSaved.reset();
    FData = nullptr;
    FStore.reset();
    FCurrentKey = 0;
}

// FView holds indices into FData->Rows, not keys, so it has to be rebuilt after any insertion or
// removal.
void TTable::Rebuild() {
    FView.clear();
    if (!FData) return;
    FViewVersion = FStore->Version;
    FView = ViewOf(FData->Rows.size(),
                   [this](std::size_t R) -> const std::vector<TSQLValue>& { return FData->Rows[R].second; });
}

void TTable::InternalCheckChanges() {
    if (FData && FStore->Version != FViewVersion) Rebuild();
}

// The binary search needs Rows in ascending key order, which holds because new keys come from
// NextKey and are appended. An absent key gives rows.size(): with keys 1, 2, 4, looking for 3
// stops at 4, does not match and returns 3.
std::size_t TTable::RowOf(long long Key) const {
    const auto& rows = FData->Rows;
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), Key, [](const auto& Row, long long K) { return Row.first < K; });
    return found != rows.end() && found->first == Key ? static_cast<std::size_t>(found - rows.begin()) : rows.size();
}

// Row is an index into FData->Rows, not a position in the view.
void TTable::Load(std::size_t Row) {
    const auto& [key, values] = FData->Rows[Row];
    for (int i = 0; i < FieldCount(); ++i) RecordBuffer()[i] = FromSQLValue(values[i], Fields(i)->DataType());
    FCurrentKey = key;
}

bool TTable::InternalGoTo(long long Pos) {
    if (Pos < 0 || Pos >= static_cast<long long>(FView.size())) return false;
    Load(FView[static_cast<std::size_t>(Pos)]);
    return true;
}

std::string TTable::RecordKey() const {
    if (State() != dsBrowse || (RecNo() < 0 && !RecordLocked()) || FCurrentKey <= 0) return "";
    return std::to_string(FCurrentKey);
}

long long TTable::KeyPosition(const std::string& Key) {
    long long key = 0;
    if (!FData || !ParseKey(Key, key)) return -1;
    InternalCheckChanges();
    // The view need not follow key order, so it is scanned; a row outside the view gives -1.
    for (std::size_t pos = 0; pos < FView.size(); ++pos)
        if (FData->Rows[FView[pos]].first == key) return static_cast<long long>(pos);
    return -1;
}

std::vector<double> TTable::Totals(const std::vector<int>& Fields, bool Average) {
    if (!FData) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    InternalCheckChanges();
    // Here R is a position in the view, so it goes through FView, unlike in Rebuild.
    return TotalsOf(Fields, Average, FView.size(),
                    [this](std::size_t R) -> const std::vector<TSQLValue>& { return FData->Rows[FView[R]].second; });
}

long long TTable::InternalPost(bool Inserting) {
    std::vector<TSQLValue> values(FieldCount());
    for (int i = 0; i < FieldCount(); ++i) values[i] = ToSQLValue(RecordBuffer()[i], Fields(i)->DataType());
    long long key = FCurrentKey;
    if (Inserting) {
        key = FData->NextKey++;
        FData->Rows.emplace_back(key, std::move(values));
    } else {
        const std::size_t row = RowOf(key);
        if (row == FData->Rows.size()) throw EDatabaseError("The record has been deleted by another user");
        // Writing only the modified fields preserves what another dataset has stored in the others
        // since this record was loaded.
        for (int i = 0; i < FieldCount(); ++i)
            if (ModifiedFields()[i]) FData->Rows[row].second[i] = std::move(values[i]);
    }
    ++FStore->Version;
    Rebuild();
    FCurrentKey = key;
    // Gives -1 when the posted row is not in the rebuilt view.
    return KeyPosition(std::to_string(key));
}

void TTable::InternalDelete() {
    const std::size_t row = RowOf(FCurrentKey);
    if (row == FData->Rows.size()) throw EDatabaseError("The record has been deleted by another user");
    // Later rows move down by one index, while their keys stay the same.
    FData->Rows.erase(FData->Rows.begin() + static_cast<std::ptrdiff_t>(row));
    ++FStore->Version;
    Rebuild();
}

bool TTable::InternalLockRecord(const std::string& Key) {
    if (!FData) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    // Copies the whole table, rows and NextKey included, so that unlocking without a commit can
    // put it back.
    FSaved = *FData;
    long long key = 0;
    if (!ParseKey(Key, key)) return false;
    const std::size_t row = RowOf(key);
    if (row == FData->Rows.size()) return false;
    Load(row);
    return true;
}

void TTable::InternalUnlockRecord(bool Commit) {
    if (!Commit && FSaved && FData) {
        *FData = std::move(*FSaved);
        // Restoring is a change too: the new version makes other datasets rebuild their views.
        ++FStore->Version;
    }
    FSaved.reset();
    Rebuild();
}

}  // namespace vx::memory
