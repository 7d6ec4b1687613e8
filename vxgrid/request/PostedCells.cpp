// Finding the edit controls' values among the posted entries.
#include "vxgrid/request/PostedCells.h"

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/platform/StringList.h"

namespace vx {

// Scans the posted list from the front and splits each entry at its first "="; an entry without
// one is all name. PostedCells selects entries by the shape of their name, then fetches each value
// through PostedValue, which PostedIdentity uses as well. A null list counts as nothing posted.
static std::string EntryName(const std::string& Entry) {
    return Entry.substr(0, Entry.find('='));
}

bool PostedValue(const TStringList* PostData, const std::string& Name, std::string& Value) {
    if (!PostData) return false;
    for (int i = 0; i < PostData->Count(); ++i) {
        const std::string& entry = PostData->Strings(i);
        const std::size_t eq = entry.find('=');
        if (entry.compare(0, eq, Name) != 0 || (eq == std::string::npos ? entry.size() : eq) != Name.size()) continue;
        Value = eq == std::string::npos ? "" : entry.substr(eq + 1);
        return true;
    }
    // Value is left as the caller had it.
    return false;
}

bool PostedIdentity(const TStringList* PostData, int Record, std::string& Key, std::string& Fingerprint) {
    std::string text;
    return PostedValue(PostData, fields::GRecKey + std::to_string(Record), text) &&
           SplitRecordIdentity(text, Key, Fingerprint);
}

std::vector<TPostedCell> PostedCells(const TStringList* PostData) {
    std::vector<TPostedCell> cells;
    if (!PostData) return cells;
    const std::string prefix = fields::GCELL_;
    for (int i = 0; i < PostData->Count(); ++i) {
        const std::string name = EntryName(PostData->Strings(i));
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // The search starts behind the prefix, whose own "_" would match otherwise. "GCELL_3_12"
        // has its bar at 7, giving Record "3" and Field "12"; neither is checked to be a number.
        const std::size_t bar = name.find('_', prefix.size());
        if (bar == std::string::npos) continue;
        TPostedCell cell;
        cell.Record = name.substr(prefix.size(), bar - prefix.size());
        cell.Field = name.substr(bar + 1);
        // Looked up by name rather than taken from entry i: if a name was posted twice, both cells
        // carry the first value.
        PostedValue(PostData, name, cell.Value);
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace vx
