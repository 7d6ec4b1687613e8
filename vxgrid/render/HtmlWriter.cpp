// Line ends and escaping by context for every renderer and for the hosts' pages.
#include "vxgrid/render/HtmlWriter.h"

#include <array>
#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vxgrid/platform/PercentEncoding.h"

namespace vx {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The characters of Text and Attribute, with their entities.
const char* Entity(char Ch) {
    switch (Ch) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

// Copies Value, replacing each character for which Replace appends something else; runs of
// plain characters are copied in one piece.
template <typename Replacer>
void Replace(std::string& Out, std::string_view Value, Replacer ReplaceOne) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        std::string_view with;
        char buffer[8];
        if (!ReplaceOne(Value[i], buffer, with)) continue;
        Out.append(Value.data() + plain, i - plain);
        Out += with;
        plain = i + 1;
    }
    Out.append(Value.data() + plain, Value.size() - plain);
}

// Text and Attribute: runs without a byte to replace are found by table and copied in one piece.
void AppendEntities(std::string& Out, std::string_view Value) {
    static constexpr auto replaced = [] {
        std::array<bool, 256> t{};
        for (const unsigned char c : {'&', '<', '>', '"'}) t[c] = true;
        return t;
    }();
    const char* p = Value.data();
    const char* const end = p + Value.size();
    const char* plain = p;
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the first byte to replace.
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), quot = _mm_set1_epi8('"');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, quot)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask == 0) {
            p += 16;
            continue;
        }
        p += __builtin_ctz(mask);
        Out.append(plain, static_cast<std::size_t>(p - plain));
        Out += Entity(*p);
        plain = ++p;
    }
#endif
    for (; p != end; ++p) {
        if (!replaced[static_cast<unsigned char>(*p)]) continue;
        Out.append(plain, static_cast<std::size_t>(p - plain));
        Out += Entity(*p);
        plain = p + 1;
    }
    Out.append(plain, static_cast<std::size_t>(end - plain));
}

bool EntityFor(char Ch, char*, std::string_view& With) {
    const char* e = Entity(Ch);
    if (e == nullptr) return false;
    With = e;
    return true;
}

// A byte no address may hold as it is.
bool NotInUrl(unsigned char C) {
    return C <= 0x20 || C == 0x7F || C == '"' || C == '<' || C == '>' || C == '\\' || C == '^' || C == '`' ||
           C == '{' || C == '|' || C == '}';
}

bool UrlEscape(char Ch, char* Buffer, std::string_view& With) {
    const auto c = static_cast<unsigned char>(Ch);
    if (NotInUrl(c)) {
        WritePercentByte(Buffer, c);
        With = std::string_view(Buffer, 3);
        return true;
    }
    return EntityFor(Ch, Buffer, With);
}

bool ScriptEscape(char Ch, char* Buffer, std::string_view& With) {
    const auto c = static_cast<unsigned char>(Ch);
    switch (Ch) {
        case '\\':
            With = "\\\\";
            return true;
        case '"':
            With = "\\\"";
            return true;
        case '\'':
            With = "\\'";
            return true;
        case '\r':
            With = "\\r";
            return true;
        case '\n':
            With = "\\n";
            return true;
        default:
            break;
    }
    if (c < 0x20 || Ch == '<' || Ch == '>' || Ch == '&') {
        Buffer[0] = '\\';
        Buffer[1] = 'x';
        Buffer[2] = kHex[c >> 4];
        Buffer[3] = kHex[c & 15];
        With = std::string_view(Buffer, 4);
        return true;
    }
    return false;
}

// A CSS hex escape runs to the first character that is not a hex digit and takes one blank
// after it with it: the blank written after every escape ends it, so that a digit or a blank
// that follows in the value stays the value's own.
bool CssEscape(char Ch, char* Buffer, std::string_view& With) {
    const auto c = static_cast<unsigned char>(Ch);
    if (c >= 0x20 && c != 0x7F && Ch != '"' && Ch != '\'' && Ch != '\\' && Ch != '<' && Ch != '>' && Ch != '&' &&
        Ch != '{' && Ch != '}' && Ch != ';')
        return false;
    std::size_t n = 0;
    Buffer[n++] = '\\';
    if (c >= 16) Buffer[n++] = kHex[c >> 4];
    Buffer[n++] = kHex[c & 15];
    Buffer[n++] = ' ';
    With = std::string_view(Buffer, n);
    return true;
}

// U+2028 and U+2029 end a line inside a JavaScript string in older engines.
void AppendScript(std::string& Out, std::string_view Value) {
    for (std::size_t i = 0; i < Value.size(); ++i) {
        if (Value[i] == '\xE2' && i + 2 < Value.size() && Value[i + 1] == '\x80' &&
            (Value[i + 2] == '\xA8' || Value[i + 2] == '\xA9')) {
            Out += Value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        char buffer[8];
        std::string_view with;
        if (ScriptEscape(Value[i], buffer, with))
            Out += with;
        else
            Out += Value[i];
    }
}

}  // namespace

void MarkupWriter::Append(std::string& Out, Esc Context, std::string_view Value) {
    switch (Context) {
        case Esc::Markup:
            Out += Value;
            return;
        case Esc::Text:
        case Esc::Attribute:
            AppendEntities(Out, Value);
            return;
        case Esc::Url:
            // A lambda, unlike a function pointer, lets the check be made inline for each byte.
            Replace(Out, Value,
                    [](char Ch, char* Buffer, std::string_view& With) { return UrlEscape(Ch, Buffer, With); });
            return;
        case Esc::Script:
            AppendScript(Out, Value);
            return;
        case Esc::Css:
            Replace(Out, Value,
                    [](char Ch, char* Buffer, std::string_view& With) { return CssEscape(Ch, Buffer, With); });
            return;
    }
}

MarkupWriter& MarkupWriter::operator<<(int Number) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Number).ptr;
    FOut.append(buffer, end);
    return *this;
}

MarkupWriter& MarkupWriter::Line(std::string_view Markup, int Indent) {
    FOut.append(static_cast<std::size_t>(Indent), ' ');
    FOut += Markup;
    FOut += HtmlLineEnd;
    return *this;
}

std::string EscapeFor(Esc Context, std::string_view Value) {
    std::string out;
    out.reserve(Value.size());
    MarkupWriter::Append(out, Context, Value);
    return out;
}

}  // namespace vx
