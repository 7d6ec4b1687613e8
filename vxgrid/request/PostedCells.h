// The edit controls' values in the posted fields: "GCELL_" + record number + "_" + field index.
#pragma once

#include <string>
#include <vector>

namespace vx {

class TStringList;

struct TPostedCell {
    std::string Record;  // the text between "GCELL_" and the next "_"
    std::string Field;   // the text after it
    std::string Value;   // the value of the first entry of that name, line breaks kept
};

// The entries that take part, in posted order: a name that begins with "GCELL_" (letter case
// included) and holds another "_" after it. PostData holds one "name=value" entry per field.
std::vector<TPostedCell> PostedCells(const TStringList* PostData);

// The value of the first entry named exactly Name; false when there is none.
bool PostedValue(const TStringList* PostData, const std::string& Name, std::string& Value);

// The key and fingerprint an edit page carried for record Record ("GRecKey" + record number,
// RecordIdentity); false when none, or none of that form, was posted.
bool PostedIdentity(const TStringList* PostData, int Record, std::string& Key, std::string& Fingerprint);

}  // namespace vx
