// Record keys and fingerprints carried by edit pages.
#include "vxgrid/model/RecordIdentity.h"

#include <cstdint>
#include <cstdio>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

namespace {

// Digests a record's values into 16 hex digits and joins them with the record's key into one
// string that can be split again. Both RecordFingerprint overloads feed their fields through
// AddItem into one running hash, so the order of the fields matters.
class Fnv64 {
public:
    void Add(const std::string& S) {
        for (unsigned char c : S) {
            FHash ^= c;
            FHash *= 0x100000001b3ULL;
        }
    }
    // Each item is closed by a tag byte and its length, so "ab"+"c" never equals "a"+"bc".
    void AddItem(char Tag, const std::string& S) {
        Add(S);
        Add(std::string(1, Tag) + std::to_string(S.size()) + ";");
    }
    std::string Hex() const {
        static const char* const kHex = "0123456789abcdef";
        std::string out(16, '0');
        // Fills from the right, lowest four bits last, so leading zeros stay and the length is
        // fixed.
        for (int i = 0; i < 16; ++i) out[15 - i] = kHex[(FHash >> (4 * i)) & 15];
        return out;
    }

private:
    std::uint64_t FHash = 0xcbf29ce484222325ULL;
};

// The exact value of a double: its hexadecimal floating-point text.
std::string ExactText(double D) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", D);
    return text;
}

}  // namespace

// Each value goes in by its kind and in a form that loses nothing: a float or date as its exact
// bits (the field's own text rounds floats to 15 digits and dates to the second, so a change
// below that went unseen), text, memo and blob as their bytes, and the kind itself, so that null,
// empty text, 0 and "0" all differ.
std::string RecordFingerprint(const TDataSet& Dataset) {
    Fnv64 h;
    for (int i = 0; i < Dataset.FieldCount(); ++i) {
        const TVariant& v = Dataset.Fields(i)->ValueRef();
        switch (v.VarType()) {
            case varEmpty:
            case varNull:
                h.AddItem('N', "");
                break;
            case varString:
                h.AddItem('S', v.AsString());
                break;
            case varInteger:
                h.AddItem('I', std::to_string(v.AsInteger()));
                break;
            case varDouble:
                h.AddItem('F', ExactText(v.AsFloat()));
                break;
            case varBoolean:
                h.AddItem('B', v.AsBoolean() ? "1" : "0");
                break;
            case varDate:
                h.AddItem('D', ExactText(v.AsDateTime()));
                break;
            default:
                h.AddItem('O', v.AsString());
                break;
        }
    }
    return h.Hex();
}

std::string RecordFingerprint(const std::vector<std::string>& Fields) {
    // {"a", "", ""} and {"a"} both hash one item; an empty field between filled ones still counts.
    std::size_t n = Fields.size();
    while (n > 0 && Fields[n - 1].empty()) --n;
    Fnv64 h;
    for (std::size_t i = 0; i < n; ++i) h.AddItem('V', Fields[i]);
    return h.Hex();
}

std::string RecordIdentity(const std::string& Key, const std::string& Fingerprint) {
    return Key + ":" + Fingerprint;
}

bool SplitRecordIdentity(const std::string& Text, std::string& Key, std::string& Fingerprint) {
    const std::size_t colon = Text.rfind(':');
    // The last colon separates, since hex digits contain none: a key such as "A:7" comes back
    // whole.
    if (colon == std::string::npos) return false;
    Key = Text.substr(0, colon);
    Fingerprint = Text.substr(colon + 1);
    return Fingerprint.size() == 16;
}

}  // namespace vx
