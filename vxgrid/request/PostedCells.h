// The edit controls' values in the posted fields: "GCELL_" + record number + "_" + field index.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx {

class TStringList;

struct TPostedCell {
    std::string Record;  // the text between "GCELL_" and the next "_"
    std::string Field;   // the text after it
    std::string Value;   // the value of the first entry of that name, line breaks kept
};

// The posted entries read once, for the edit operations that look values up in a loop (a value
// for each record, each check box): every lookup costs the same however many entries were
// posted. It refers to the lines of PostData, which must stay unchanged while it is used.
class TPostedFields {
public:
    // PostData holds one "name=value" entry per field; nullptr is no posted data.
    explicit TPostedFields(const TStringList* PostData);

    // The entries that take part, in posted order: a name that begins with "GCELL_" (letter
    // case included) and holds another "_" after it.
    const std::vector<TPostedCell>& Cells() const { return FCells; }
    std::vector<TPostedCell> TakeCells() && { return std::move(FCells); }

    // The value of the first entry named exactly Name, an edit cell's or a record key's; false
    // when there is none.
    bool Value(const std::string& Name, std::string& Value) const;

    // The key and fingerprint an edit page carried for record Record ("GRecKey" + record number,
    // RecordIdentity); false when none, or none of that form, was posted.
    bool Identity(int Record, std::string& Key, std::string& Fingerprint) const;

private:
    std::vector<TPostedCell> FCells;
    // The first value of each edit cell's and record key's name.
    std::unordered_map<std::string_view, std::string_view> FFirst;
};

// TPostedFields(PostData).Cells().
std::vector<TPostedCell> PostedCells(const TStringList* PostData);

// The value of the first entry named exactly Name; false when there is none.
bool PostedValue(const TStringList* PostData, const std::string& Name, std::string& Value);

}  // namespace vx
