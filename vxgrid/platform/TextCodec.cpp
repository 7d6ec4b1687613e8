// Text-file encodings: UTF-8 and Windows-1252 by Encoding.h, any other through ICU's converters.
#include "vxgrid/platform/TextCodec.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

struct TConverterClose {
    void operator()(UConverter* C) const { ucnv_close(C); }
};
using TConverter = std::unique_ptr<UConverter, TConverterClose>;

// A converter is stateful, so each conversion opens its own (ICU caches the tables).
TConverter OpenConverter(const std::string& Name) {
    UErrorCode err = U_ZERO_ERROR;
    TConverter c(ucnv_open(Name.c_str(), &err));
    if (U_FAILURE(err)) return nullptr;
    return c;
}

// Lower case without "-", "_" and blanks: "UTF_8" and "utf8" are the same name.
std::string NameKey(const std::string& Name) {
    std::string key;
    for (char c : Name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return key;
}

// Whether the converter writes the characters that split lines and fields as the same ASCII
// bytes, one per character.
bool KeepsAscii(UConverter* C) {
    if (ucnv_getMinCharSize(C) != 1) return false;
    static const char kProbe[] = "\t\r\n \"';,=0123456789ABCXYZabcxyz";
    const std::u16string probe(std::begin(kProbe), std::end(kProbe) - 1);
    char out[64];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(C, out, sizeof out, reinterpret_cast<const UChar*>(probe.data()),
                                      static_cast<int32_t>(probe.size()), &err);
    return U_SUCCESS(err) && n == static_cast<int32_t>(probe.size()) && std::memcmp(out, kProbe, probe.size()) == 0;
}

}  // namespace

TTextCodec::TTextCodec(const std::string& Name) {
    const std::string key = NameKey(Name);
    if (key.empty() || key == "utf8") return;
    if (key == "utf8bom") {
        FKind = Kind::Utf8Bom;
        FName = "UTF-8-BOM";
        return;
    }
    if (key == "windows1252" || key == "cp1252") {
        FKind = Kind::Cp1252;
        FName = "windows-1252";
        return;
    }
    const TConverter c = OpenConverter(Name);
    if (!c || !KeepsAscii(c.get())) throw EEncodingError("Unknown text encoding: " + Name);
    // ICU's own name is internal ("ibm-912_P100-1995"); the MIME or IANA name is the one users know.
    UErrorCode err = U_ZERO_ERROR;
    const char* internal = ucnv_getName(c.get(), &err);
    const char* known = ucnv_getStandardName(internal, "MIME", &err);
    if (!known) known = ucnv_getStandardName(internal, "IANA", &err);
    FKind = Kind::Icu;
    FName = known ? known : internal;
}

std::string TTextCodec::Decode(std::string_view Bytes) const {
    switch (FKind) {
        case Kind::Utf8:
        case Kind::Utf8Bom:
            return Utf8Sanitize(Bytes);
        case Kind::Cp1252:
            return Cp1252ToUtf8(Bytes);
        case Kind::Icu:
            break;
    }
    if (Bytes.empty()) return "";
    const TConverter c = OpenConverter(FName);
    std::u16string units(2 * Bytes.size() + 1, u'\0');  // at most two units per byte, and a terminator
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                                    Bytes.data(), static_cast<int32_t>(Bytes.size()), &err);
    if (U_FAILURE(err)) throw EEncodingError("Text could not be read as " + FName);
    units.resize(static_cast<std::size_t>(n));
    return Utf16ToUtf8(units);
}

bool TTextCodec::TryEncode(std::string_view Text, std::string* Out) const {
    switch (FKind) {
        case Kind::Utf8:
        case Kind::Utf8Bom:
            if (Out) *Out = Text;
            return true;
        case Kind::Cp1252:
            if (!IsCp1252Representable(Text)) return false;
            if (Out) *Out = Utf8ToCp1252(Text);
            return true;
        case Kind::Icu:
            break;
    }
    if (!IsValidUtf8(Text)) return false;
    if (Text.empty()) {
        if (Out) Out->clear();
        return true;
    }
    const TConverter c = OpenConverter(FName);
    UErrorCode err = U_ZERO_ERROR;
    // A character without bytes in the encoding is an error, never a silent substitute.
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    const std::u16string units = Utf8ToUtf16(Text);
    std::string bytes(units.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(c.get())) + 1, '\0');
    const int32_t n =
        ucnv_fromUChars(c.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                        reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()), &err);
    if (U_FAILURE(err)) return false;
    bytes.resize(static_cast<std::size_t>(n));
    if (Out) *Out = std::move(bytes);
    return true;
}

bool TTextCodec::CanEncode(std::string_view Text) const {
    return TryEncode(Text, nullptr);
}

std::string TTextCodec::Encode(std::string_view Text) const {
    std::string out;
    if (TryEncode(Text, &out)) return out;
    // Name the first character that stops it.
    char32_t cp;
    bool valid;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t n = Utf8Decode(Text, i, cp, valid);
        if (!valid)
            throw EEncodingError("The text holds a byte that is not valid UTF-8 and cannot be written as " + FName);
        if (!TryEncode(Text.substr(i, n), nullptr))
            throw EEncodingError("The character \"" + std::string(Text.substr(i, n)) + "\" cannot be written as " +
                                 FName);
        i += n;
    }
    throw EEncodingError("The text cannot be written as " + FName);
}

void TUtf8Scanner::Feed(std::string_view Block) {
    if (!FValid) return;
    // A character left open by the previous block is completed first.
    if (!FPending.empty()) {
        const auto lead = static_cast<unsigned char>(FPending[0]);
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::size_t take = std::min(need - FPending.size(), Block.size());
        FPending.append(Block.substr(0, take));
        Block.remove_prefix(take);
        if (FPending.size() < need) return;  // still open: the block was shorter than its rest
        FValid = IsValidUtf8(FPending);
        FPending.clear();
        if (!FValid) return;
    }
    // A lead byte among the last three whose character runs past the block waits for the next.
    std::size_t end = Block.size();
    for (std::size_t k = 1; k <= 3 && k <= Block.size(); ++k) {
        const auto b = static_cast<unsigned char>(Block[Block.size() - k]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t need = b >= 0xF0 && b <= 0xF4   ? 4
                                 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xC2 && b <= 0xDF ? 2
                                                          : 1;
        if (need > k) end = Block.size() - k;
        break;
    }
    // Eight ASCII bytes at a time; the rest character by character.
    std::size_t i = 0;
    while (i < end) {
        if (i + 8 <= end) {
            std::uint64_t w;
            std::memcpy(&w, Block.data() + i, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        char32_t cp;
        bool valid;
        i += Utf8Decode(Block.substr(0, end), i, cp, valid);
        if (!valid) {
            FValid = false;
            return;
        }
    }
    FPending = Block.substr(end);
}

TTextCodec DetectTextCodec(bool StartsWithBOM, bool ValidUtf8) {
    if (StartsWithBOM) return TTextCodec("UTF-8-BOM");
    return TTextCodec(ValidUtf8 ? "UTF-8" : "windows-1252");
}

}  // namespace vx
