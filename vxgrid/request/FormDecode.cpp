// Decoding of form-encoded text, shared by the style-sheet component and the grid.
#include "vxgrid/request/FormDecode.h"

#include <algorithm>
#include <string_view>

#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

// The -1 for any other character lets the caller tell a bad digit from a real zero.
static int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

std::string DecodeFormText(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        // The "%" and up to two following characters are consumed whatever they hold.
        const std::string digits = Text.substr(i + 1, 2);
        // Steps over the characters taken, and the loop's own ++i then passes the last of them. A
        // "%" at the very end takes none and yields nothing.
        i += digits.size();
        int value = 0;
        bool ok = !digits.empty();
        for (char d : digits) {
            const int h = HexDigit(d);
            if (h < 0) ok = false;
            // A bad digit counts as 0 only to keep the sum going; ok decides. "%2G" reaches 32 but
            // is dropped, while "%2b" gives 2 * 16 + 11 = 43, a "+" that stays a plus.
            value = value * 16 + (h < 0 ? 0 : h);
        }
        if (ok && value >= 1 && value <= 255) out += static_cast<char>(value);
    }
    return out;
}

void CheckPostedText(const std::string& Lines) {
    if (IsValidUtf8(Lines)) return;
    std::size_t start = 0;
    // Ends only by the throw: CR and LF are never part of a multi-byte UTF-8 sequence, so text
    // that failed as a whole has a line that fails alone.
    for (;;) {
        const std::size_t end = std::min(Lines.find_first_of("\r\n", start), Lines.size());
        const std::string_view line = std::string_view(Lines).substr(start, end - start);
        if (!IsValidUtf8(line)) {
            // The name as far as it is readable, and short: the message reaches the page and the log.
            const std::string name = Utf8Sanitize(Utf8Left(line.substr(0, line.find('=')), 40));
            throw EEncodingError("The posted field \"" + name + "\" is not UTF-8 text");
        }
        start = end + 1;
    }
}

std::vector<std::pair<std::string, std::string>> DecodeFormPairs(const std::string& Encoded) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // With "a=1&" start reaches 4, the size; that last pass finds an empty part and ends the loop.
    while (start <= Encoded.size()) {
        std::size_t end = Encoded.find('&', start);
        if (end == std::string::npos) end = Encoded.size();
        if (end > start) {
            const std::string part = Encoded.substr(start, end - start);
            // Split before decoding, at the first "=": "a%3Db=c=d" gives the name "a=b" and the
            // value "c=d".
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

std::vector<std::string> DecodeFormEntries(const std::string& Encoded) {
    std::vector<std::string> entries;
    for (auto& [name, value] : DecodeFormPairs(Encoded)) entries.push_back(std::move(name) + "=" + value);
    return entries;
}

// Must skip empty parts just as DecodeFormPairs does: "a=1&&b" counts 2.
std::size_t CountFormEntries(std::string_view Encoded) {
    std::size_t count = 0;
    bool inPart = false;
    for (const char c : Encoded) {
        if (c == '&') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            ++count;
        }
    }
    return count;
}

void AppendEntryLine(std::string& Lines, std::string_view Entry) {
    // Replaced one for one, so a CR LF inside an entry becomes two blanks.
    for (char c : Entry) Lines += (c == '\r' || c == '\n') ? ' ' : c;
    Lines += "\r\n";
}

std::string EntriesToLines(const std::vector<std::string>& Entries) {
    std::string text;
    for (const std::string& entry : Entries) AppendEntryLine(text, entry);
    return text;
}

}  // namespace vx
