// Values that break a page when they reach it unescaped, and the escaped forms a page must hold,
// one for each place a value can go: element text and attributes, addresses, script strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::test {

inline const std::vector<std::string>& HostileValues() {
    static const std::vector<std::string> values = {
        "<",
        ">",
        "&",
        "\"",
        "'",
        "</script>",
        "a\r\nb",
        "caf\xC3\xA9",
        "O'Neil & <Sons> \"Ltd\" &amp;",
        "\"><svg onload=alert(13)>",
        "a\\\"+alert(13)+\"",
        "%22 ?x=1&y=2#z",
    };
    return values;
}

// Written here rather than taken from the library, so that a fault there cannot hide in both.
// Text and attributes: & < > " become entities; the apostrophe, line breaks and other letters
// pass as they are (every attribute the grid writes is double-quoted).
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

// An address in an attribute: bytes no address may hold become %XX (upper-case hex), the
// address's own characters stay, and the result is escaped as an attribute.
inline std::string UrlEscaped(const std::string& Address) {
    std::string out;
    for (unsigned char c : Address) {
        if (c <= ' ' || c == 0x7F ||
            std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos) {
            out += '%';
            out += "0123456789ABCDEF"[c / 16];
            out += "0123456789ABCDEF"[c % 16];
        } else {
            out += static_cast<char>(c);
        }
    }
    return Escaped(out);
}

// The inside of a double-quoted script string: nothing in it can end the string, the script
// element or an attribute around it.
inline std::string ScriptEscaped(const std::string& Text) {
    std::string out;
    for (unsigned char c : Text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (c < ' ' || c == '<' || c == '>' || c == '&') {
                    out += "\\x";
                    out += "0123456789ABCDEF"[c / 16];
                    out += "0123456789ABCDEF"[c % 16];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace vx::test
