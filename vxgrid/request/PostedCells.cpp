// Finding the edit controls' values among the posted entries.
#include "vxgrid/request/PostedCells.h"

#include <cassert>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/platform/StringList.h"

namespace vx {

// An entry's name and value; an entry without "=" is a name with an empty value.
static void SplitEntry(const std::string& Entry, std::string_view& Name, std::string_view& Value) {
    const std::size_t eq = Entry.find('=');
    Name = std::string_view(Entry).substr(0, eq);
    // The test for a missing "=" is needed: npos + 1 wraps to 0, so the substr alone would return
    // the whole entry as its own value.
    Value = eq == std::string::npos ? std::string_view() : std::string_view(Entry).substr(eq + 1);
}

// Only the names looked up are indexed: the edit cells' and the records' keys.
TPostedFields::TPostedFields(const TStringList* PostData) {
    if (!PostData) return;
    const std::string_view prefix = fields::GCELL_, key = fields::GRecKey;
    FFirst.reserve(static_cast<std::size_t>(PostData->Count()));
    for (int i = 0; i < PostData->Count(); ++i) {
        std::string_view name, value;
        SplitEntry(PostData->Strings(i), name, value);
        if (name.substr(0, key.size()) == key) FFirst.emplace(name, value);
        if (name.substr(0, prefix.size()) != prefix) continue;
        // For a repeated name emplace inserts nothing and returns the earlier entry. "GCELL_7_2=a"
        // followed by "GCELL_7_2=b" thus gives two cells, both with the value "a".
        const auto first = FFirst.emplace(name, value).first;
        // The search starts behind the prefix because the prefix itself ends in "_". "GCELL_12_3"
        // splits into record "12" and field "3"; a further "_" would stay in the field.
        const std::size_t bar = name.find('_', prefix.size());
        if (bar == std::string_view::npos) continue;
        TPostedCell cell;
        cell.Record = std::string(name.substr(prefix.size(), bar - prefix.size()));
        cell.Field = std::string(name.substr(bar + 1));
        cell.Value = std::string(first->second);
        FCells.push_back(std::move(cell));
    }
}

bool TPostedFields::Value(const std::string& Name, std::string& Value) const {
    // An unindexed name would look like one that was not posted, so the assertion stops such a
    // call in debug builds. PostedValue takes any name.
    assert((Name.rfind(fields::GCELL_, 0) == 0 || Name.rfind(fields::GRecKey, 0) == 0) && "a name that is not indexed");
    const auto it = FFirst.find(Name);
    if (it == FFirst.end()) return false;
    Value = std::string(it->second);
    return true;
}

bool TPostedFields::Identity(int Record, std::string& Key, std::string& Fingerprint) const {
    std::string text;
    return Value(fields::GRecKey + std::to_string(Record), text) && SplitRecordIdentity(text, Key, Fingerprint);
}

std::vector<TPostedCell> PostedCells(const TStringList* PostData) {
    // TakeCells can be called only on an rvalue such as this temporary. The cells hold copies of
    // their text, so they outlive both the index and PostData.
    return TPostedFields(PostData).TakeCells();
}

// Scans the entries on every call and builds no index, which suits a single lookup. Value is left
// as it was when the result is false.
bool PostedValue(const TStringList* PostData, const std::string& Name, std::string& Value) {
    if (!PostData) return false;
    for (int i = 0; i < PostData->Count(); ++i) {
        std::string_view name, value;
        SplitEntry(PostData->Strings(i), name, value);
        if (name != Name) continue;
        Value = std::string(value);
        return true;
    }
    return false;
}

}  // namespace vx
