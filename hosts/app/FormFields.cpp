// Splitting, decoding and re-encoding of form fields.
#include "hosts/app/FormFields.h"

#include "vxgrid/request/FormDecode.h"

namespace vx::host {

NameValues DecodeFormFields(const std::string& Encoded) {
    NameValues fields;
    std::size_t start = 0;
    while (start <= Encoded.size()) {
        std::size_t end = Encoded.find('&', start);
        if (end == std::string::npos) end = Encoded.size();
        const std::string part = Encoded.substr(start, end - start);
        if (!part.empty()) {
            const std::size_t eq = part.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(DecodeFormText(part), "");
            else
                fields.emplace_back(DecodeFormText(part.substr(0, eq)), DecodeFormText(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

std::string FieldLines(const NameValues& Fields) {
    std::string text;
    // A line break inside a value (a memo's) must not start another line, or the value could
    // pose as another field: the parser gets a blank there. The editing operations read the
    // values from the posted entries, line breaks kept.
    for (const auto& [name, value] : Fields) {
        for (char c : name + "=" + value) text += (c == '\r' || c == '\n') ? ' ' : c;
        text += "\r\n";
    }
    return text;
}

static std::string Encode(const std::string& S) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : S) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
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
