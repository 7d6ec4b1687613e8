/*
 * Turns a record's place in an order into one line of text and reads it back strictly. Writing
 * joins the position, a hash of the signature and the encoded values with dots; reading splits at
 * the dots and decodes each part with the counterpart of its encoder. The two directions must
 * change together, since a form the decoder doesn't expect makes the whole key invalid. The text
 * comes back in a request, so every length, digit and range is checked before a value is used.
 */
#include "vxgrid/sources/PositionKey.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

std::string Hex(const std::string& Bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(Bytes.size() * 2);
    for (unsigned char c : Bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Takes lower-case digits only, as Hex writes them. Bytes may hold a partial result when this
// returns false.
bool FromHex(const std::string& Text, std::string& Bytes) {
    if (Text.size() % 2 != 0) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    Bytes.clear();
    for (std::size_t i = 0; i < Text.size(); i += 2) {
        const int hi = digit(Text[i]), lo = digit(Text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        Bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// A whole decimal number (an optional "-", at most 19 digits); false for anything else.
bool Decimal(const std::string& Text, long long& Value) {
    const std::size_t lead = !Text.empty() && Text[0] == '-';
    // Nineteen digits are at most 9999999999999999999, which still fits in 64 unsigned bits, so
    // the loop below can't overflow and the range is checked once at the end.
    if (Text.size() <= lead || Text.size() > lead + 19) return false;
    unsigned long long v = 0;
    for (std::size_t i = lead; i < Text.size(); ++i) {
        if (Text[i] < '0' || Text[i] > '9') return false;
        v = v * 10 + static_cast<unsigned>(Text[i] - '0');
    }
    // The negative side reaches one further than the positive one, so the smallest long long is
    // read back too.
    if (v > (lead ? 9223372036854775808ULL : 9223372036854775807ULL)) return false;
    // The negation is done unsigned because 9223372036854775808 has no positive long long to
    // negate.
    Value = lead ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

}  // namespace

std::string SignatureHash(const std::string& Signature) {
    std::uint64_t h = 1469598103934665603ULL;
    // The multiplication wraps modulo 2^64 by design. Changing either constant makes the hashes in
    // keys already sent out differ from newly computed ones.
    for (unsigned char c : Signature) h = (h ^ c) * 1099511628211ULL;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

namespace {

// One stored value of a key: "n", "i" + decimal, "r" + the double's 16 hex digits, "t" or "b"
// + the bytes in hex. Nothing in it needs escaping in a form or an address.
std::string EncodeValue(const TSQLValue& V) {
    switch (V.Kind) {
        case TSQLValue::Integer:
            return "i" + std::to_string(V.I);
        case TSQLValue::Float: {
            std::uint64_t bits = 0;
            // Copying the bits instead of printing a decimal number brings back exactly the same
            // double, with no rounding that could shift the position.
            std::memcpy(&bits, &V.F, sizeof bits);
            char text[17];
            std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
            return std::string("r") + text;
        }
        case TSQLValue::Text:
            return "t" + Hex(V.S);
        case TSQLValue::Blob:
            return "b" + Hex(V.S);
        case TSQLValue::Null:
            break;
    }
    return "n";
}

// V may be partly set when this returns false, so it counts only after true.
bool DecodeValue(const std::string& Text, TSQLValue& V) {
    if (Text.empty()) return false;
    const std::string rest = Text.substr(1);
    switch (Text[0]) {
        case 'n':
            V = TSQLValue();
            return rest.empty();
        case 'i':
            V.Kind = TSQLValue::Integer;
            return Decimal(rest, V.I);
        case 'r': {
            std::string bytes;
            if (rest.size() != 16 || !FromHex(rest, bytes)) return false;
            std::uint64_t bits = 0;
            // The first byte is the highest, as "%016llx" printed it, so the result doesn't depend
            // on the machine's byte order.
            for (unsigned char c : bytes) bits = bits << 8 | c;
            double f = 0;
            std::memcpy(&f, &bits, sizeof f);
            if (f != f) return false;  // no NaN is ever stored
            V = TSQLValue::OfFloat(f);
            return true;
        }
        case 't':
        case 'b': {
            std::string bytes;
            if (!FromHex(rest, bytes)) return false;
            V = Text[0] == 't' ? TSQLValue::OfText(std::move(bytes)) : TSQLValue::OfBlob(std::move(bytes));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::string PositionKeyText(long long Pos, const std::string& Signature, const std::vector<TSQLValue>& Key) {
    // Position 41 with the values 7 and the text "ab" gives "K41.", the 16 hash digits, then
    // ".i7.t6162". No encoded value contains a dot, so the dots can separate the parts.
    std::string text = "K" + std::to_string(Pos) + "." + SignatureHash(Signature);
    for (const TSQLValue& v : Key) text += "." + EncodeValue(v);
    return text;
}

bool ParsePositionKey(const std::string& Text, TPositionKey& Key) {
    if (Text.size() < 2 || Text.size() > MaxPositionKey || Text[0] != 'K') return false;
    std::vector<std::string> parts;
    for (std::size_t start = 1;;) {
        const std::size_t dot = Text.find('.', start);
        parts.push_back(Text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // At least one value must follow the hash. Only the hash's length is checked here; it is
    // handed back in Key.SignatureHash for comparison.
    if (parts.size() < 3 || !Decimal(parts[0], Key.Pos) || Key.Pos < 0 || parts[1].size() != 16) return false;
    Key.SignatureHash = parts[1];
    Key.Key.clear();
    for (std::size_t i = 2; i < parts.size(); ++i) {
        TSQLValue v;
        // One bad value refuses the whole key, but Key is already partly overwritten by then, so
        // it must not be used after false.
        if (!DecodeValue(parts[i], v)) return false;
        Key.Key.push_back(std::move(v));
    }
    return true;
}

}  // namespace vx
