// Unicode letter case, case folding and collation of UTF-8 text, through ICU.
//
// ICU is the reference implementation of the Unicode case mappings and of the collation
// algorithm; keeping tables of our own would mean following every Unicode release by hand.
// Everything here uses the language-neutral (root) rules, never the process locale, so output
// does not depend on the machine. Pure ASCII text takes a short path without ICU.
#include "vxgrid/platform/SysUtils.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vx {

namespace {

bool IsAscii(const std::string& S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

enum class TCaseOp { Upper, Lower, Fold };

// One ICU case operation over UTF-8; ICU copies ill-formed bytes unchanged.
std::string MapCase(const std::string& S, TCaseOp Op) {
    std::string out;
    out.reserve(S.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode err = U_ZERO_ERROR;
    const icu::StringPiece text(S.data(), static_cast<int32_t>(S.size()));
    switch (Op) {
        case TCaseOp::Upper:
            icu::CaseMap::utf8ToUpper("", 0, text, sink, nullptr, err);
            break;
        case TCaseOp::Lower:
            icu::CaseMap::utf8ToLower("", 0, text, sink, nullptr, err);
            break;
        case TCaseOp::Fold:
            icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, text, sink, nullptr, err);
            break;
    }
    if (U_FAILURE(err)) throw std::runtime_error(std::string("Unicode case mapping failed: ") + u_errorName(err));
    return out;
}

struct TCollatorClose {
    void operator()(UCollator* C) const { ucol_close(C); }
};
using TCollator = std::unique_ptr<UCollator, TCollatorClose>;

// The root collator at Strength, lower case first. Collators are only read after this, which
// ICU allows from several threads at once.
TCollator OpenCollator(UColAttributeValue Strength) {
    UErrorCode err = U_ZERO_ERROR;
    TCollator c(ucol_open("", &err));
    ucol_setAttribute(c.get(), UCOL_STRENGTH, Strength, &err);
    ucol_setAttribute(c.get(), UCOL_CASE_FIRST, UCOL_LOWER_FIRST, &err);
    if (U_FAILURE(err)) throw std::runtime_error(std::string("Unicode collation unavailable: ") + u_errorName(err));
    return c;
}

int CompareBytes(const std::string& A, const std::string& B) {
    const int r = A.compare(B);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int Collate(const UCollator* C, const std::string& A, const std::string& B) {
    UErrorCode err = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(C, A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()), &err);
    if (U_FAILURE(err)) throw std::runtime_error(std::string("Unicode collation failed: ") + u_errorName(err));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace

std::string AnsiUpperCase(const std::string& S) {
    return IsAscii(S) ? UpperCase(S) : MapCase(S, TCaseOp::Upper);
}

std::string AnsiLowerCase(const std::string& S) {
    return IsAscii(S) ? LowerCase(S) : MapCase(S, TCaseOp::Lower);
}

std::string FoldCase(const std::string& S) {
    return IsAscii(S) ? LowerCase(S) : MapCase(S, TCaseOp::Fold);
}

// Tertiary strength tells case apart; the byte comparison orders what the collation finds equal
// (canonically equivalent forms, ignorable characters, invalid bytes shown as U+FFFD).
int AnsiCompareStr(const std::string& A, const std::string& B) {
    static const TCollator collator = OpenCollator(UCOL_TERTIARY);
    if (const int r = Collate(collator.get(), A, B)) return r;
    return CompareBytes(A, B);
}

// Secondary strength ignores case. Both texts are compared in their folded forms, so that the
// order depends on nothing but those: texts SameText finds equal compare equal, and the folded
// bytes decide between the others.
int AnsiCompareText(const std::string& A, const std::string& B) {
    static const TCollator collator = OpenCollator(UCOL_SECONDARY);
    const std::string a = FoldCase(A), b = FoldCase(B);
    if (a == b) return 0;
    if (const int r = Collate(collator.get(), a, b)) return r;
    return CompareBytes(a, b);
}

bool SameText(const std::string& A, const std::string& B) {
    if (IsAscii(A) && IsAscii(B)) {
        if (A.size() != B.size()) return false;
        for (std::size_t i = 0; i < A.size(); ++i) {
            char a = A[i], b = B[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
            if (a != b) return false;
        }
        return true;
    }
    return FoldCase(A) == FoldCase(B);
}

}  // namespace vx
