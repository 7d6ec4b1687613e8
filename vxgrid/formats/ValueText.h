// A cell's value read the way a column of another type needs it: as text, as a whole number, as
// a number. The writers share these so that every format turns, say, a Boolean in a text
// column into the same text.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "vxgrid/formats/ExportTable.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt {

// A value as text, for text columns that are handed another kind of value.
inline std::string TextOf(const Value& V) {
    if (const auto* S = std::get_if<std::string>(&V)) return *S;
    if (const auto* I = std::get_if<std::int64_t>(&V)) return std::to_string(*I);
    if (const auto* D = std::get_if<double>(&V)) {
        char Buf[32];
        auto R = std::to_chars(Buf, Buf + sizeof Buf, *D);
        return std::string(Buf, R.ptr);
    }
    if (const auto* B = std::get_if<bool>(&V)) return *B ? "True" : "False";
    if (const auto* Dt = std::get_if<DateValue>(&V)) return Dt->Text;
    if (const auto* By = std::get_if<Bytes>(&V)) return By->Data;
    return {};
}

// The whole number a value stands for, if it is one.
inline bool IntegerOf(const Value& V, std::int64_t& Out) {
    if (const auto* I = std::get_if<std::int64_t>(&V)) {
        Out = *I;
        return true;
    }
    if (const auto* B = std::get_if<bool>(&V)) {
        Out = *B ? 1 : 0;
        return true;
    }
    if (const auto* D = std::get_if<double>(&V)) {
        if (!std::isfinite(*D) || *D != std::trunc(*D) || std::fabs(*D) >= 9.2e18) return false;
        Out = static_cast<std::int64_t>(*D);
        return true;
    }
    return false;
}

// The finite number a value stands for, if it is one.
inline bool NumberOf(const Value& V, double& Out) {
    if (const auto* D = std::get_if<double>(&V))
        Out = *D;
    else if (const auto* I = std::get_if<std::int64_t>(&V))
        Out = static_cast<double>(*I);
    else if (const auto* B = std::get_if<bool>(&V))
        Out = *B ? 1 : 0;
    else
        return false;
    return std::isfinite(Out);
}

// The mark that ends a text cut at a format's limit: "…" (U+2026), one character in UTF-16 and
// in Windows-1252 alike.
inline constexpr std::string_view CutMark = "\xE2\x80\xA6";

// Utf8 as it is when it has at most MaxUnits UTF-16 code units (the way spreadsheet formats
// count characters), else its first whole characters followed by CutMark, MaxUnits in all.
inline std::string CutToUtf16Units(std::string_view Utf8, std::size_t MaxUnits) {
    std::size_t units = 0, keep = 0;  // keep: bytes of the prefix that leaves room for the mark
    for (std::size_t i = 0; i < Utf8.size();) {
        char32_t cp = 0;
        bool valid = false;
        const std::size_t length = Utf8Decode(Utf8, i, cp, valid);
        units += cp > 0xFFFF ? 2 : 1;
        i += length;
        if (units <= MaxUnits - 1) keep = i;
        if (units > MaxUnits) return std::string(Utf8.substr(0, keep)) + std::string(CutMark);
    }
    return std::string(Utf8);
}

}  // namespace vx::fmt
