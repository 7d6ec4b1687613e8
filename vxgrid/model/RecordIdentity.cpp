// Record keys and fingerprints carried by edit pages.
#include "vxgrid/model/RecordIdentity.h"

#include <cstdint>

#include "vxgrid/platform/DataSet.h"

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

}  // namespace

std::string RecordFingerprint(const TDataSet& Dataset) {
    Fnv64 h;
    for (int i = 0; i < Dataset.FieldCount(); ++i) {
        const TField* f = Dataset.Fields(i);
        if (f->IsNull())
            h.AddItem('N', "");
        else
            h.AddItem('V', f->AsString());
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
