// The page writer: entries, line ends and the lone line breaks of the text property's append.
#include "vxgrid/render/PageWriter.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vxgrid/platform/StringList.h"

namespace vx {

namespace {

// The start of the first line at or after From (a line start) that the quick scan cannot vouch
// for: before it every CR is followed by an LF and every LF follows a CR. That holds when at every
// place a byte is an LF exactly when the byte before it is a CR (a CR followed by something else
// is caught at the byte after it); 64 places are looked at together, each against the byte before
// it, and the scan stops at the first block where one does not hold, answering the start of the
// line that block begins in.
std::size_t SkipPairedBreaks(const char* P, std::size_t From, std::size_t N) {
#if defined(__SSE2__)
    // The place From has no byte before it in the text (From is 0) or an LF before it: it is
    // paired unless it is an LF itself.
    if (From >= N || P[From] == '\n') return From;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t i = From + 1;
    for (; i + 64 <= N; i += 64) {
        __m128i odd = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i + 16 * k));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i + 16 * k - 1));
            odd = _mm_or_si128(odd, _mm_xor_si128(_mm_cmpeq_epi8(at, lf), _mm_cmpeq_epi8(before, cr)));
        }
        if (_mm_movemask_epi8(odd) != 0) break;
    }
    // Back to the start of the line the first unchecked byte is in.
    while (i > From && P[i - 1] != '\n') --i;
    return i;
#else
    (void)P;
    (void)N;
    return From;
#endif
}

}  // namespace

// Searched with memchr: the text is mostly long runs between line breaks.
std::size_t FirstLoneBreak(std::string_view S, std::size_t From) {
    const char* p = S.data();
    const std::size_t n = S.size();
    From = SkipPairedBreaks(p, From, n);
    while (From < n) {
        const char* lf = static_cast<const char*>(std::memchr(p + From, '\n', n - From));
        const std::size_t at = lf ? static_cast<std::size_t>(lf - p) : n;
        // Before the LF (or the end) a CR may stand only right in front of the LF.
        const bool paired = lf && at > From && p[at - 1] == '\r';
        const std::size_t crEnd = paired ? at - 1 : at;
        if (const void* cr = std::memchr(p + From, '\r', crEnd - From))
            return static_cast<std::size_t>(static_cast<const char*>(cr) - p);
        if (!lf || !paired) return at;
        From = at + 1;
    }
    return n;
}

void PageWriter::AppendLines(std::string_view Text, std::size_t Clean) {
    const std::size_t before = FText.size();
    FText += Text;
    // A lone CR or LF past the split point becomes CR LF; text without one is left as it is. The
    // known part of the new text is skipped; a CR that ends the text before is found lone there
    // and the change, made from it to the end, keeps it with an LF that follows.
    const std::size_t n = FText.size();
    // The search starts at a line start: the known part ends at its last line end.
    if (Clean > Text.size()) Clean = 0;
    while (Clean > 0 && Text[Clean - 1] != '\n') --Clean;
    std::size_t i = n;
    if (Clean > 0) {
        i = FirstLoneBreak(std::string_view(FText).substr(0, before), FSplitTo);
        if (i == before) i = FirstLoneBreak(FText, before + Clean);
    } else {
        i = FirstLoneBreak(FText, FSplitTo);
    }
    if (i < n) {
        std::string fixed(FText, 0, i);
        fixed.reserve(n + 64);
        for (; i < n; ++i) {
            const char c = FText[i];
            if (c == '\r' || c == '\n') {
                fixed += HtmlLineEnd;
                if (c == '\r' && i + 1 < n && FText[i + 1] == '\n') ++i;
            } else {
                fixed += c;
            }
        }
        FText = std::move(fixed);
    }
    if (!FText.empty() && FText.back() != '\n') FText += HtmlLineEnd;
    FSplitTo = FText.size();
    FEntryEnds.clear();
}

void PageWriter::FillList(TStringList& List, const std::string& Text, std::size_t SplitTo,
                          const std::vector<std::size_t>& EntryEnds) {
    List.BeginUpdate();
    try {
        List.Clear();
        std::size_t from = 0;
        while (from < SplitTo) {
            const std::size_t at = Text.find(HtmlLineEnd, from);
            List.Add(Text.substr(from, at - from));
            from = at + 2;
        }
        for (const std::size_t end : EntryEnds) {
            List.Add(Text.substr(from, end - 2 - from));
            from = end;
        }
    } catch (...) {
        List.EndUpdate();
        throw;
    }
    List.EndUpdate();
}

void PageWriter::FromList(const TStringList& List) {
    FText.clear();
    FEntryEnds.clear();
    FSplitTo = 0;
    for (int i = 0; i < List.Count(); ++i) Add(List.Strings(i));
}

void PageWriter::MoveTo(std::string& Text, std::vector<std::size_t>& EntryEnds, std::size_t& SplitTo) {
    Text = std::move(FText);
    EntryEnds = std::move(FEntryEnds);
    SplitTo = FSplitTo;
    FText.clear();
    FEntryEnds.clear();
    FSplitTo = 0;
}

}  // namespace vx
