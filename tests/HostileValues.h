// Values that break a page when they reach it unescaped, and the escaped form a page must hold:
// & < > " become entities; the apostrophe, line breaks and other letters pass as they are (every
// attribute the grid writes is double-quoted).
#pragma once

#include <string>
#include <vector>

namespace vx::test {

inline const std::vector<std::string>& HostileValues() {
    static const std::vector<std::string> values = {
        "<", ">", "&", "\"", "'", "</script>", "a\r\nb", "caf\xC3\xA9", "O'Neil & <Sons> \"Ltd\" &amp;",
    };
    return values;
}

// Written here rather than taken from the library, so that a fault there cannot hide in both.
inline std::string Escaped(const std::string& Text) {
    std::string out;
    for (char ch : Text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

}  // namespace vx::test
