// Sorting through the bound dataset: its own index or sort property is set by name, then the
// data is read again.
#include "vxgrid/model/VXHTMLGridClass.h"

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldList.h"
#include "vxgrid/platform/StringList.h"

namespace vx {

namespace {

// Which property orders a dataset class. The class name is the dataset's own, compared exactly:
// a subclass under another name, or any other class, gets no property set.
struct TDatasetSortRule {
    const char* ClassName;
    const char* Property;
    bool StringList;  // a string-list property: cleared, given the key, then the dataset reopened
};

constexpr TDatasetSortRule kSortRules[] = {
    {"TTable", "IndexFieldNames", false},
    {"TAdoDataset", "IndexFieldNames", false},
    {"TAdoTable", "IndexFieldNames", false},
    {"TaoADODataSet", "IndexFieldNames", false},
    {"TaoADOTable", "IndexFieldNames", false},
    {"TaoADOQuery", "IndexFieldNames", false},
    {"TDaoDataset", "Sort", false},
    {"TDaoTable", "Sort", false},
    {"TVXDaoTable", "SortedBy", true},
    {"TVXAdoTable", "SortedBy", true},
};

// Restores a value when the scope ends, also when an error passes through.
template <typename T>
class TRestore {
public:
    TRestore(T& Ref, T Temporary) : FRef(Ref), FSaved(Ref) { FRef = Temporary; }
    ~TRestore() { FRef = FSaved; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FRef;
    T FSaved;
};

}  // namespace

void TVXHTMLGrid::SetStrPropEx(TPersistent* AObject, const std::string& PropName, const std::string& Value) {
    vx::SetStrPropEx(AObject, PropName, Value);
}

TPersistent* TVXHTMLGrid::GetObjectPropEx(TPersistent* AObject, const std::string& PropName) {
    return vx::GetObjectPropEx(AObject, PropName);
}

std::string TVXHTMLGrid::DatasetSortKey(int ACol, TSortOrder Order) {
    const std::string field = GetColumns(ACol)->FieldName();
    if (field.empty()) return "";
    std::string key = QuoteFieldListName(field);
    if (Order == soAscending)
        key += " ASC";
    else if (Order == soDescending)
        key += " DESC";
    return key;
}

void TVXHTMLGrid::OrderDataset(const std::string& Key) {
    if (!FDataset) return;
    const std::string cls = FDataset->ClassName();
    for (const TDatasetSortRule& rule : kSortRules) {
        if (cls != rule.ClassName) continue;
        if (!rule.StringList) {
            SetStrPropEx(FDataset, rule.Property, Key);
        } else {
            auto* list = dynamic_cast<TStringList*>(GetObjectPropEx(FDataset, rule.Property));
            if (!list)
                throw EDatabaseError("Property '" + std::string(rule.Property) + "' of class " + cls +
                                     " is not a string list");
            list->Clear();
            list->Add(Key);
            FDataset->Close();
            FDataset->Open();
        }
    }
}

std::string TVXHTMLGrid::DatasetSortKeys(const std::vector<int>& Columns) {
    std::string keys;
    for (int c : Columns) {
        const std::string key = DatasetSortKey(c, GetColumns(c)->SortOrder());
        if (!key.empty()) keys += (keys.empty() ? "" : ";") + key;
    }
    return keys;
}

std::string TVXHTMLGrid::PresortDataset() {
    if (!FDataset || !FGlobalSorting || FSortingDataset) return "";
    const int sorted = GetSortColumn();
    if (sorted == -1) return "";
    // Several keys give the dataset all of them, in priority order.
    const std::string key =
        FMultiColumnSort ? DatasetSortKeys(SortKeyColumns()) : DatasetSortKey(sorted, GetColumns(sorted)->SortOrder());
    if (key.empty()) return "";
    try {
        // A dataset already in this order (read before in this process) is left as it is.
        for (const TDatasetSortRule& rule : kSortRules)
            if (!rule.StringList && FDataset->ClassName() == rule.ClassName &&
                FDataset->GetStrProp(rule.Property) == key)
                return key;
        // The new order is read from its first record; a page further on needs only that one
        // record from there before it jumps to its own.
        const int readAhead = FDataset->ReadAhead();
        if (FPage > 1) FDataset->SetReadAhead(1);
        try {
            OrderDataset(key);
        } catch (...) {
            FDataset->SetReadAhead(readAhead);
            throw;
        }
        FDataset->SetReadAhead(readAhead);
    } catch (const EDatabaseUnavailable&) {
        throw;
    } catch (const Exception&) {
        return "";  // the sort after the read meets the same error and passes it on
    }
    return key;
}

// The dataset sort:
//  1. The key is the column's FieldName (quoted when it holds ";" or the like) plus " ASC" or
//     " DESC". A column without a field (the row numbers') orders nothing: the dataset is left
//     as it is, so a request naming that column is ignored.
//  2. The dataset's class picks the property that takes it (kSortRules).
//  3. The data is read again, once. That read ends in ApplySettings, which sets the sort
//     column's order again and so comes back to SortAscending/SortDescending: FSortingDataset
//     makes that return at once. The calculated rows (sum, average, new record) are held back
//     during the re-read, because the ApplySettings that started this sort adds them itself
//     after it returns; otherwise the page would show them twice.
//  4. A read that ordered the dataset by this key before it read (PresortDataset) already holds
//     the page in this order: nothing is set or read again.
// Errors from the dataset (an index it cannot build, say) pass to the caller.
bool TVXHTMLGrid::SortDataset(int ACol, TSortOrder Order) {
    return SortDatasetByKey(DatasetSortKey(ACol, Order));
}

bool TVXHTMLGrid::SortDatasetByKey(const std::string& key) {
    if (key.empty()) return false;
    if (!FPresortedKey.empty() && key == FPresortedKey) return false;
    OrderDataset(key);

    {
        TRestore<bool> sorting(FSortingDataset, true);
        TRestore<bool> sum(FDoMadeSum, false);
        TRestore<bool> average(FDoMadeSA, false);
        TRestore<bool> adding(FAddingRecord, false);
        ReadValues();
    }
    return false;
}

}  // namespace vx
