// Splitting, decoding and re-encoding of form fields.
#include "hosts/app/FormFields.h"

#include "vxgrid/platform/PercentEncoding.h"
#include "vxgrid/request/FormDecode.h"

namespace vx::host {

NameValues DecodeFormFields(const std::string& Encoded) {
    return DecodeFormPairs(Encoded);
}

std::string FieldLines(const NameValues& Fields) {
    std::string text;
    // A line break inside a value (a memo's) must not start another line, or the value could
    // pose as another field: the parser gets a blank there. The editing operations read the
    // values from the posted entries, line breaks kept.
    for (const auto& [name, value] : Fields) AppendEntryLine(text, name + "=" + value);
    return text;
}

static std::string Encode(const std::string& S) {
    return PercentEncode(
        S, [](unsigned char c) { return IsUnreservedByte(c) || c == '*'; }, TBlank::Plus);
}

std::string EncodeFormFields(const NameValues& Fields) {
    std::string text;
    for (const auto& [name, value] : Fields) {
        if (!text.empty()) text += '&';
        text += Encode(name) + "=" + Encode(value);
    }
    return text;
}

}  // namespace vx::host
