// Text encodings: strings hold UTF-8; these convert to and from the encodings that files and
// export formats need (UTF-16, Windows-1252) and keep byte-count limits on character boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// U+FFFD, the character shown in place of a byte that is not part of valid UTF-8.
inline constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the character at Pos: returns its length in bytes (at least 1) and stores its code point
// in Cp. A byte that does not start a well-formed sequence (stray continuation byte, overlong form,
// surrogate, beyond U+10FFFF, cut short) is one invalid byte: length 1, Cp = ReplacementChar and
// Valid = false. Pos must be less than S.size().
std::size_t Utf8Decode(std::string_view S, std::size_t Pos, char32_t& Cp, bool& Valid);
// Appends Cp in UTF-8 (a surrogate or a value beyond U+10FFFF as U+FFFD).
void AppendUtf8(std::string& Out, char32_t Cp);

bool IsValidUtf8(std::string_view S);
// Each invalid byte becomes U+FFFD; valid text is returned unchanged.
std::string Utf8Sanitize(std::string_view S);

// Invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view S);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view S);

// Windows-1252 as browsers read it: the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same number, so every byte converts
// and converts back.
std::string Cp1252ToUtf8(std::string_view S);
// A character Windows-1252 cannot hold, and every invalid byte, becomes Replacement.
std::string Utf8ToCp1252(std::string_view S, char Replacement = '?');
// Whether every character of S has a Windows-1252 byte.
bool IsCp1252Representable(std::string_view S);

// The largest cut <= MaxBytes that does not split a character (an invalid byte counts as one
// character): S.substr(0, Utf8CutPoint(S, N)) is the longest prefix of at most N bytes.
std::size_t Utf8CutPoint(std::string_view S, std::size_t MaxBytes);
// The prefix of S with at most MaxChars characters.
std::string_view Utf8Left(std::string_view S, std::size_t MaxChars);
// The number of characters (an invalid byte counts as one).
std::size_t Utf8Length(std::string_view S);

}  // namespace vx
