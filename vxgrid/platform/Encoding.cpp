// UTF-8 decoding and the conversions to UTF-16 and Windows-1252.
#include "vxgrid/platform/Encoding.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx {

namespace {

// Converts text between UTF-8, UTF-16 and Windows-1252, and measures or cuts UTF-8 by characters.
// The functions that read UTF-8 step through it with Utf8Decode, which consumes at least one byte
// per call and reports a malformed byte as U+FFFD with Valid false. The conversions into UTF-8
// write their characters through AppendUtf8, which replaces code points UTF-8 cannot carry.
// IsValidUtf8 adds block tests that skip runs of ASCII before falling back to the decoder.
bool IsCont(unsigned char B) {
    return (B & 0xC0) == 0x80;
}

// The characters of Windows-1252's bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of Cp, or -1.
int Cp1252Byte(char32_t Cp) {
    // These code points equal their byte. The rest are searched in the table, where the index
    // gives the byte: U+20AC is at index 0 and yields 0x80.
    if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) return static_cast<int>(Cp);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == Cp) return static_cast<int>(0x80 + i);
    return -1;
}

// Needs eight readable bytes at P. memcpy permits any alignment, and the mask tests the top bit of
// all eight at once, whatever the byte order.
bool AllAscii8(const char* P) {
    std::uint64_t word;
    std::memcpy(&word, P, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// Combines the four words first, so 32 bytes cost a single test.
bool AllAscii32(const char* P) {
    std::uint64_t words[4];
    std::memcpy(words, P, sizeof words);
    return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0;
}

bool AllAscii64(const char* P) {
#if defined(__SSE2__)
    // Loads 16 bytes at P + 16 * K without requiring alignment; the caller must have checked that
    // all 64 are readable.
    const auto at = [P](int K) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * K)); };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(at(0), at(1)), _mm_or_si128(at(2), at(3)))) == 0;
#else
    return AllAscii32(P) && AllAscii32(P + 32);
#endif
}

}  // namespace

// Pos must be less than S.size(), as the first byte is read unchecked. Text may contain a genuine
// U+FFFD, so Valid, not Cp, tells whether the input was malformed.
std::size_t Utf8Decode(std::string_view S, std::size_t Pos, char32_t& Cp, bool& Valid) {
    const auto b0 = static_cast<unsigned char>(S[Pos]);
    Valid = true;
    if (b0 < 0x80) {
        Cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms. They, stray continuation bytes and anything above
    // F4 leave len at 0 and are rejected below.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        // After E0 a second byte below A0 would encode less than U+0800, and after ED one above 9F
        // would give a surrogate.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    }
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    bool ok = len != 0 && Pos + len <= S.size();
    for (std::size_t i = 1; ok && i < len; ++i) {
        const auto b = static_cast<unsigned char>(S[Pos + i]);
        if (i == 1 ? (b < lo || b > hi) : !IsCont(b)) ok = false;
        // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
        Valid = false;
        Cp = ReplacementChar;
        // Skips one byte whatever the lead announced, so a character right after a broken sequence
        // is not lost. E2 82 followed by "A" gives two errors and then the "A".
        return 1;
    }
    Cp = cp;
    return len;
}

void AppendUtf8(std::string& Out, char32_t Cp) {
    // Keeps the output valid UTF-8, since surrogates and values past U+10FFFF have no encoding
    // there.
    if ((Cp >= 0xD800 && Cp <= 0xDFFF) || Cp > 0x10FFFF) Cp = ReplacementChar;
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

bool IsValidUtf8(std::string_view S) {
    char32_t cp;
    bool valid = true;
    for (std::size_t i = 0; i < S.size() && valid;) {
        // Plain ASCII, the bulk of a page, 64, 32 or eight bytes at a time.
        if (i + 64 <= S.size() && AllAscii64(S.data() + i)) {
            i += 64;
            while (i + 64 <= S.size() && AllAscii64(S.data() + i)) i += 64;
            continue;
        }
        if (i + 32 <= S.size() && AllAscii32(S.data() + i)) {
            i += 32;
            continue;
        }
        if (i + 8 <= S.size() && AllAscii8(S.data() + i)) {
            i += 8;
            continue;
        }
        i += Utf8Decode(S, i, cp, valid);
    }
    return valid;
}

std::string Utf8Sanitize(std::string_view S) {
    // Valid text is copied in one piece. Otherwise each malformed byte turns into the three bytes
    // of U+FFFD, so the result can be longer than the input.
    if (IsValidUtf8(S)) return std::string(S);
    std::string out;
    out.reserve(S.size() + 8);
    char32_t cp;
    bool valid;
    for (std::size_t i = 0; i < S.size();) {
        const std::size_t n = Utf8Decode(S, i, cp, valid);
        if (valid)
            out.append(S.substr(i, n));
        else
            AppendUtf8(out, ReplacementChar);
        i += n;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view S) {
    std::u16string out;
    // Enough for any input: a character of up to three bytes makes one unit, and one of four bytes
    // makes two.
    out.reserve(S.size());
    char32_t cp;
    bool valid;
    for (std::size_t i = 0; i < S.size();) {
        i += Utf8Decode(S, i, cp, valid);
        if (cp >= 0x10000) {
            // Splits the remaining 20 bits into two halves: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view S) {
    std::string out;
    out.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        char32_t cp = S[i];
        // A high surrogate is joined only with a low one directly after it, and the extra
        // increment then skips that unit. Otherwise the next unit is handled on its own.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (S[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view S) {
    std::string out;
    out.reserve(S.size());
    for (char c : S) {
        // char may be signed, and a negative value would break both the range test and the table
        // index.
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view S, char Replacement) {
    std::string out;
    out.reserve(S.size());
    char32_t cp;
    bool valid;
    for (std::size_t i = 0; i < S.size();) {
        i += Utf8Decode(S, i, cp, valid);
        const int b = valid ? Cp1252Byte(cp) : -1;
        // One byte per decoding step: a character outside the code page gives one Replacement
        // however many bytes it had, and so does each malformed byte.
        out += b < 0 ? Replacement : static_cast<char>(b);
    }
    return out;
}

// True when Utf8ToCp1252 would need no replacement, which includes empty text. It stops at the
// first obstacle.
bool IsCp1252Representable(std::string_view S) {
    char32_t cp;
    bool valid;
    for (std::size_t i = 0; i < S.size();) {
        i += Utf8Decode(S, i, cp, valid);
        if (!valid || Cp1252Byte(cp) < 0) return false;
    }
    return true;
}

// Finds the longest prefix of at most MaxBytes that does not split a character. For a one-byte
// character followed by a three-byte one and a limit of 3, the result is 1; it is 0 if the first
// does not fit.
std::size_t Utf8CutPoint(std::string_view S, std::size_t MaxBytes) {
    if (MaxBytes >= S.size()) return S.size();
    char32_t cp;
    bool valid;
    std::size_t i = 0;
    while (i < S.size()) {
        const std::size_t n = Utf8Decode(S, i, cp, valid);
        if (i + n > MaxBytes) break;
        i += n;
    }
    return i;
}

// Returns a view into S, so the underlying text must outlive it. Counts code points, with a
// malformed byte as one.
std::string_view Utf8Left(std::string_view S, std::size_t MaxChars) {
    char32_t cp;
    bool valid;
    std::size_t i = 0;
    for (std::size_t k = 0; k < MaxChars && i < S.size(); ++k) i += Utf8Decode(S, i, cp, valid);
    return S.substr(0, i);
}

// Counts by the same steps as Utf8Left, so a limit equal to this length returns the whole text.
std::size_t Utf8Length(std::string_view S) {
    char32_t cp;
    bool valid;
    std::size_t n = 0;
    for (std::size_t i = 0; i < S.size(); ++n) i += Utf8Decode(S, i, cp, valid);
    return n;
}

}  // namespace vx
