// Number and Boolean text, ASCII letter case and trimming (Unicode letter case: LetterCase.cpp).
#include "vxgrid/platform/SysUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

// ---- Integers ---------------------------------------------------------------------------------

std::string IntToStr(long long Value) {
    return std::to_string(Value);
}

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Reads an integer of Bits (32 or 64) bits: leading blanks, a sign, then decimal digits or "$"
// and hex digits, and nothing after them. Hex text may use the full unsigned range and wraps
// to the signed value ("$FFFFFFFF" is -1 as a 32-bit integer), so every value written as
// eight hex digits reads back.
bool ParseInteger(const std::string& S, int Bits, long long& Value) {
    std::size_t p = 0;
    const std::size_t n = S.size();
    while (p < n && S[p] == ' ') ++p;
    bool negative = false;
    if (p < n && (S[p] == '+' || S[p] == '-')) negative = S[p++] == '-';
    if (p == n) return false;

    unsigned long long magnitude = 0;
    if (S[p] == '$') {
        ++p;
        if (p == n) return false;
        const unsigned long long limit = Bits == 64 ? std::numeric_limits<unsigned long long>::max() : 0xFFFFFFFFull;
        for (; p < n; ++p) {
            const int d = HexDigit(S[p]);
            if (d < 0 || magnitude > (limit >> 4)) return false;
            magnitude = magnitude * 16 + static_cast<unsigned>(d);
        }
        long long v = Bits == 64
                          ? static_cast<long long>(magnitude)
                          : static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
        Value = negative ? static_cast<long long>(0ull - static_cast<unsigned long long>(v)) : v;
        if (Bits == 32) Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
        return true;
    }

    const unsigned long long maxPos = Bits == 64
                                          ? static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                          : static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max());
    const unsigned long long limit = negative ? maxPos + 1 : maxPos;
    for (; p < n; ++p) {
        if (S[p] < '0' || S[p] > '9') return false;
        const unsigned d = static_cast<unsigned>(S[p] - '0');
        if (magnitude > (limit - d) / 10) return false;
        magnitude = magnitude * 10 + d;
    }
    Value = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    return true;
}

[[noreturn]] void InvalidInteger(const std::string& S) {
    throw EConvertError("'" + S + "' is not a valid integer value");
}

}  // namespace

int StrToInt(const std::string& S) {
    long long v;
    if (!ParseInteger(S, 32, v)) InvalidInteger(S);
    return static_cast<int>(v);
}

long long StrToInt64(const std::string& S) {
    long long v;
    if (!ParseInteger(S, 64, v)) InvalidInteger(S);
    return v;
}

int StrToIntDef(const std::string& S, int Default) {
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt(const std::string& S, int& Value) {
    long long v;
    if (!ParseInteger(S, 32, v)) return false;
    Value = static_cast<int>(v);
    return true;
}

// ---- Floating point ---------------------------------------------------------------------------

namespace {

// A finite non-zero magnitude rounded to 15 significant digits: Digits holds them (the first
// one non-zero), and the value is d.dddd × 10^Exponent.
struct Decimal15 {
    std::string Digits;
    int Exponent = 0;
};

// Digits and exponent of a "d.dddde+XX" text.
Decimal15 SplitScientific(const char* First, const char* Last, std::size_t KeepDigits) {
    const std::string text(First, Last);
    const auto e = text.find('e');
    Decimal15 d;
    d.Digits = text.substr(0, 1) + text.substr(2, std::min(e - 2, KeepDigits - 1));
    d.Exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

// Rounds half away from zero, like the rest of the platform's number text: an exact half at the
// 16th digit (12345678901234.25, 100000000000000.5) goes up, where the library's own rounding
// would go to the even digit.
Decimal15 ToDecimal15(double Magnitude) {
    char buf[64];
    // The shortest text that reads back as the value, when it has at most 15 digits, is already
    // the value rounded to 15 digits: a normal double lies within half a unit in its last place
    // of that text, far less than half a step of the 15th digit, so neither rounding nor a tie
    // can make them differ. (Subnormals have wider steps and take the long way.)
    if (Magnitude >= std::numeric_limits<double>::min()) {
        auto res = std::to_chars(buf, buf + sizeof buf - 1, Magnitude, std::chars_format::scientific);
        *res.ptr = '\0';
        char* e = std::find(buf, res.ptr, 'e');
        const std::size_t digits = e - buf > 1 ? static_cast<std::size_t>(e - buf - 1) : 1;
        if (digits <= 15) {
            Decimal15 d;
            d.Digits.reserve(15);
            d.Digits.push_back(buf[0]);
            if (digits > 1) d.Digits.append(buf + 2, e);
            d.Digits.resize(15, '0');
            d.Exponent = std::atoi(e + 1);
            return d;
        }
    }
    auto res = std::to_chars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific, 14);
    Decimal15 d = SplitScientific(buf, res.ptr, 15);

    // A tie needs a 16th digit of 5; only then is the exact expansion (at most 767 significant
    // digits for a double) worth writing out.
    res = std::to_chars(buf, buf + sizeof buf, Magnitude, std::chars_format::scientific, 15);
    if (buf[16] != '5') return d;
    char exact[800];
    res = std::to_chars(exact, exact + sizeof exact, Magnitude, std::chars_format::scientific, 767);
    const char* e = std::find(exact, res.ptr, 'e');
    if (std::any_of(static_cast<const char*>(exact) + 17, e, [](char C) { return C != '0'; })) return d;

    d = SplitScientific(exact, res.ptr, 15);
    int i = 14;
    for (; i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9'; --i) d.Digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++d.Digits[static_cast<std::size_t>(i)];
    } else {
        d.Digits.insert(0, 1, '1');
        d.Digits.pop_back();
        ++d.Exponent;
    }
    return d;
}

void StripTrailingZeros(std::string& Digits) {
    while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
}

}  // namespace

// General format: 15 significant digits without trailing zeros; fixed-point for magnitudes
// from 0.00001 up to 15 digits before the point, otherwise "1.5E-6" style.
std::string FloatToStr(double Value) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";

    // From 1E-5 up to 1E15 the text is the fixed form of the value's shortest digits whenever
    // they are at most 15 (ToDecimal15 takes them as they are): written directly.
    const double magnitude = std::fabs(Value);
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        char buf[48];
        char* const first = buf + 1;
        const auto res = std::to_chars(first, buf + sizeof buf, magnitude, std::chars_format::fixed);
        if (res.ec == std::errc()) {
            char* lead = first;
            while (lead < res.ptr && (*lead == '0' || *lead == '.')) ++lead;
            const auto digits = std::count_if(lead, res.ptr, [](char c) { return c != '.'; });
            if (digits <= 15) {
                buf[0] = '-';
                return Value < 0 ? std::string(buf, res.ptr) : std::string(first, res.ptr);
            }
        }
    }

    Decimal15 d = ToDecimal15(std::fabs(Value));
    StripTrailingZeros(d.Digits);
    std::string out = Value < 0 ? "-" : "";
    if (d.Exponent >= -5 && d.Exponent <= 14) {
        if (d.Exponent >= 0) {
            const std::size_t intLen = static_cast<std::size_t>(d.Exponent) + 1;
            if (d.Digits.size() <= intLen) {
                out += d.Digits + std::string(intLen - d.Digits.size(), '0');
            } else {
                out += d.Digits.substr(0, intLen) + "." + d.Digits.substr(intLen);
            }
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
        }
    } else {
        out += d.Digits.substr(0, 1);
        if (d.Digits.size() > 1) out += "." + d.Digits.substr(1);
        out += "E" + std::to_string(d.Exponent);
    }
    return out;
}

namespace {

// The number grammar: [sign] digits [. digits] [(e|E) [sign] digits], at least one mantissa digit.
bool IsFloatText(const std::string& S) {
    std::size_t p = 0;
    const std::size_t n = S.size();
    if (p < n && (S[p] == '+' || S[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < n && S[p] >= '0' && S[p] <= '9') ++p, ++digits;
    if (p < n && S[p] == '.') {
        ++p;
        while (p < n && S[p] >= '0' && S[p] <= '9') ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < n && (S[p] == 'e' || S[p] == 'E')) {
        ++p;
        if (p < n && (S[p] == '+' || S[p] == '-')) ++p;
        std::size_t expDigits = 0;
        while (p < n && S[p] >= '0' && S[p] <= '9') ++p, ++expDigits;
        if (expDigits == 0) return false;
    }
    return p == n;
}

// The "C" locale, so that the process locale never changes the decimal separator.
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

bool TryStrToFloat(const std::string& S, double& Value) {
    const std::string t = Trim(S);
    if (!IsFloatText(t)) return false;
    const double v = strtod_l(t.c_str(), nullptr, CLocale());
    if (std::isinf(v)) {
        // The largest doubles are written with 15 digits as 1.79769313486232E308, a little above
        // the largest double: that text reads back as the largest double. Beyond it: out of range.
        const long double wide = strtold_l(t.c_str(), nullptr, CLocale());
        if (std::fabs(wide) > 1.79769313486232e308L) return false;
        Value = std::copysign(DBL_MAX, v);
        return true;
    }
    Value = v;
    return true;
}

double StrToFloat(const std::string& S) {
    double v;
    if (!TryStrToFloat(S, v)) throw EConvertError("'" + S + "' is not a valid floating point value");
    return v;
}

// Rounds the 15-digit decimal form (not the binary value), half away from zero, so 1.005 with two
// decimals gives "1.01" as a reader of the number expects.
std::string FloatToStrF(double Value, int Digits) {
    if (!std::isfinite(Value)) return FloatToStr(Value);
    if (Digits < 0) Digits = 0;
    if (Digits > 18) Digits = 18;
    std::string digits = "0";
    int pointPos = 1;  // digits before the decimal point
    if (Value != 0) {
        Decimal15 d = ToDecimal15(std::fabs(Value));
        if (d.Exponent > 14) return FloatToStr(Value);
        digits = d.Digits;
        pointPos = d.Exponent + 1;
    }
    // Make the digit string start at the units place or higher and reach the last decimal.
    if (pointPos < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - pointPos), '0');
        pointPos = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(pointPos + Digits);
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = static_cast<int>(keep) - 1;
            for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(0, 1, '1');
                ++pointPos;
            }
        }
    } else {
        digits.append(keep - digits.size(), '0');
    }
    std::string out = digits.substr(0, static_cast<std::size_t>(pointPos));
    if (Digits > 0) out += "." + digits.substr(static_cast<std::size_t>(pointPos));
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (Value < 0 && !allZero) out.insert(0, 1, '-');
    return out;
}

// ---- Booleans ---------------------------------------------------------------------------------

std::string BoolToStr(bool Value) {
    return Value ? "True" : "False";
}

bool TryStrToBool(const std::string& S, bool& Value) {
    if (SameText(S, "True")) {
        Value = true;
        return true;
    }
    if (SameText(S, "False")) {
        Value = false;
        return true;
    }
    long long n;
    if (ParseInteger(S, 64, n)) {
        Value = n != 0;
        return true;
    }
    return false;
}

bool StrToBool(const std::string& S) {
    bool v;
    if (!TryStrToBool(S, v)) throw EConvertError("'" + S + "' is not a valid boolean value");
    return v;
}

// ---- ASCII letters ----------------------------------------------------------------------------

std::string UpperCase(const std::string& S) {
    std::string out(S);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(const std::string& S) {
    std::string out(S);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// ---- Trimming ---------------------------------------------------------------------------------

namespace {

bool IsTrimmed(char C) {
    return static_cast<unsigned char>(C) <= ' ';
}

}  // namespace

std::string Trim(const std::string& S) {
    return TrimRight(TrimLeft(S));
}

std::string TrimLeft(const std::string& S) {
    std::size_t p = 0;
    while (p < S.size() && IsTrimmed(S[p])) ++p;
    return S.substr(p);
}

std::string TrimRight(const std::string& S) {
    std::size_t n = S.size();
    while (n > 0 && IsTrimmed(S[n - 1])) --n;
    return S.substr(0, n);
}

}  // namespace vx
