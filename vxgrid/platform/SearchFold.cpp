// Case- and accent-insensitive search text through ICU (see SearchFold.h).
#include "vxgrid/platform/SearchFold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

namespace vx {

namespace {

bool IsAscii(std::string_view S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

}  // namespace

namespace {

std::string Searchable(std::string_view S, bool Fold) {
    if (IsAscii(S)) {
        std::string r(S);
        for (char& c : r) c = LowerAscii(c);
        return r;
    }
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(err);
    if (U_FAILURE(err)) throw std::runtime_error(std::string("Unicode normalization unavailable: ") + u_errorName(err));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(S.data(), static_cast<int32_t>(S.size())));
    // Folding first and decomposing after it: a folded letter may decompose further (U+1E9E to
    // "ss" needs no mark, U+0130 folds to "i" and a combining dot, which goes with the marks).
    if (Fold)
        text.foldCase(U_FOLD_CASE_DEFAULT);
    else
        text.toLower(icu::Locale::getRoot());
    icu::UnicodeString decomposed = nfd->normalize(text, err);
    if (U_FAILURE(err)) throw std::runtime_error(std::string("Unicode normalization failed: ") + u_errorName(err));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    std::string r;
    kept.toUTF8String(r);
    return r;
}

}  // namespace

std::string FoldForSearch(std::string_view S) {
    return Searchable(S, true);
}

std::string LowerForSearch(std::string_view S) {
    return Searchable(S, false);
}

bool FoldedContains(std::string_view Haystack, std::string_view FoldedNeedle) {
    if (FoldedNeedle.empty()) return true;
    if (!IsAscii(Haystack)) {
        const std::string folded = FoldForSearch(Haystack);
        return folded.find(FoldedNeedle) != std::string::npos;
    }
    // An ASCII text folds to its small letters: searched in place, without a copy.
    if (FoldedNeedle.size() > Haystack.size()) return false;
    const auto found = std::search(Haystack.begin(), Haystack.end(), FoldedNeedle.begin(), FoldedNeedle.end(),
                                   [](char H, char N) { return LowerAscii(H) == N; });
    return found != Haystack.end();
}

}  // namespace vx
