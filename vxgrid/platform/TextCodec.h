// The encoding of a text file: recognising it, and converting the file's bytes to and from the
// UTF-8 that strings hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// One encoding of text files, by name:
//  1. "UTF-8": bytes taken as they are, a byte that is not valid UTF-8 shown as U+FFFD.
//  2. "UTF-8-BOM": the same, and a file written in it starts with the byte-order mark.
//  3. "windows-1252": the conversions of Encoding.h, in which every byte stands for a character.
//  4. Any other encoding ICU has a converter for that writes ASCII as ASCII bytes, one byte or
//     more per character ("ISO-8859-2", "windows-1251", "Shift_JIS", "GB18030", ...). Encodings
//     of two or more bytes per unit (UTF-16, UTF-32) and EBCDIC are refused: line breaks,
//     separators and quotes are found by their ASCII bytes before anything is converted.
// Names ignore letter case, "-" and "_": "utf8", "cp1252" and "Windows_1252" are accepted.
class TTextCodec {
public:
    // UTF-8.
    TTextCodec() = default;
    // EEncodingError "Unknown text encoding: NAME" for a name it cannot use.
    explicit TTextCodec(const std::string& Name);

    // The name as written above ("UTF-8", "windows-1252") or ICU's name of the converter.
    const std::string& Name() const { return FName; }
    bool WritesBOM() const { return FKind == Kind::Utf8Bom; }

    // Bytes of the encoding as UTF-8; nothing fails (unmapped bytes become U+FFFD).
    std::string Decode(std::string_view Bytes) const;
    // UTF-8 as bytes of the encoding. EEncodingError naming the first character the encoding
    // cannot hold (a byte that is not valid UTF-8 counts as such, except for UTF-8 itself,
    // which keeps the text's bytes as they are).
    std::string Encode(std::string_view Text) const;
    bool CanEncode(std::string_view Text) const;

private:
    enum class Kind { Utf8, Utf8Bom, Cp1252, Icu };
    bool TryEncode(std::string_view Text, std::string* Out) const;

    Kind FKind = Kind::Utf8;
    std::string FName = "UTF-8";
};

// The byte-order mark of UTF-8.
inline constexpr std::string_view Utf8BOM = "\xEF\xBB\xBF";

// Checks text that arrives in blocks (a file read piece by piece) for valid UTF-8; a character
// may be split between two blocks.
class TUtf8Scanner {
public:
    void Feed(std::string_view Block);
    // Whether everything fed so far, taken as a whole, is valid UTF-8.
    bool Valid() const { return FValid && FPending.empty(); }

private:
    bool FValid = true;
    std::string FPending;  // the start of a character the next block completes
};

// What a text file that names no encoding is read as: "UTF-8-BOM" when it starts with the
// byte-order mark, "UTF-8" when it is valid UTF-8, else "windows-1252".
TTextCodec DetectTextCodec(bool StartsWithBOM, bool ValidUtf8);

}  // namespace vx
