// Counting the lines of a large text file in blocks and fetching single lines from it.
#include "vxgrid/sources/TextFileLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/TextCodec.h"

namespace vx {

namespace {

// Line breaks at positions 0 .. N - 2 of D: every LF, and every CR whose next byte is not an LF
// (a CR LF pair counts once, at its LF). The last byte is left to the caller, which knows the
// byte after it.
long long CountBreaksBeforeLast(const char* D, std::size_t N) {
    long long total = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time; per-byte counters are summed before they could overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    while (i + 17 <= N) {
        const std::size_t blocks = std::min<std::size_t>((N - 1 - i) / 16, 255);
        __m128i acc = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i + 1));
            const __m128i isLF = _mm_cmpeq_epi8(v, lf);
            const __m128i loneCR = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
            acc = _mm_sub_epi8(acc, _mm_or_si128(isLF, loneCR));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i + 1 < N; ++i) total += D[i] == '\n' || (D[i] == '\r' && D[i + 1] != '\n');
    return total;
}

}  // namespace

TTextFileLines::TTextFileLines(const std::string& FileName, bool CheckUtf8, std::size_t BlockSize)
    : FFileName(FileName), FBlockSize(std::max<std::size_t>(BlockSize, 1)) {
    FFd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) throw EFileError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    // A file shorter than a block gets a buffer of its size: most files the grid reads are small,
    // and a zeroed quarter megabyte for each would cost more than reading them.
    struct stat info {};
    const bool small =
        ::fstat(FFd, &info) == 0 && info.st_size > 0 && static_cast<unsigned long long>(info.st_size) < FBlockSize;
    FBuf.resize(small ? static_cast<std::size_t>(info.st_size) : FBlockSize);
    try {
        CountLines(CheckUtf8);
    } catch (...) {
        ::close(FFd);
        throw;
    }
}

TTextFileLines::~TTextFileLines() {
    if (FFd >= 0) ::close(FFd);
}

void TTextFileLines::CountLines(bool CheckUtf8) {
    TUtf8Scanner utf8;
    long long offset = 0;
    long long breaks = 0;
    bool pendingCR = false;  // the previous block ended with a CR
    char last = 0;
    for (;;) {
        const ssize_t got = ::read(FFd, FBuf.data(), FBuf.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFileError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
        }
        if (got == 0) break;
        const char* d = FBuf.data();
        const auto n = static_cast<std::size_t>(got);
        if (pendingCR && d[0] != '\n') ++breaks;
        pendingCR = false;
        FMarks.push_back({offset, breaks});
        if (offset == 0) FStartsWithBOM = std::string_view(d, n).substr(0, Utf8BOM.size()) == Utf8BOM;
        if (CheckUtf8) utf8.Feed(std::string_view(d, n));
        breaks += CountBreaksBeforeLast(d, n);
        last = d[n - 1];
        if (last == '\n')
            ++breaks;
        else if (last == '\r')
            pendingCR = true;
        offset += got;
    }
    if (pendingCR) ++breaks;
    FSize = offset;
    FIsUtf8 = CheckUtf8 && utf8.Valid();
    // The text after the last break is a line of its own unless it is empty.
    const long long lines = breaks + (offset > 0 && last != '\n' && last != '\r' ? 1 : 0);
    if (lines > INT_MAX) throw EFileError("File \"" + FFileName + "\" has too many lines");
    FCount = static_cast<int>(lines);
    FBufStart = 0;
    FBuf.clear();  // nothing valid is buffered now
}

void TTextFileLines::Seek(long long Offset) {
    FPos = Offset;
}

int TTextFileLines::Peek() {
    const auto bufLen = static_cast<long long>(FBuf.size());
    if (FPos >= FBufStart && FPos < FBufStart + bufLen)
        return static_cast<unsigned char>(FBuf[static_cast<std::size_t>(FPos - FBufStart)]);
    if (FPos >= FSize) return -1;
    FBuf.resize(static_cast<std::size_t>(std::min<long long>(static_cast<long long>(FBlockSize), FSize)));
    ssize_t got;
    do {
        got = ::pread(FFd, FBuf.data(), FBuf.size(), FPos);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        FBuf.clear();
        throw EFileError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
    }
    FBuf.resize(static_cast<std::size_t>(got));
    FBufStart = FPos;
    if (got == 0) return -1;  // the file became shorter since it was counted
    return static_cast<unsigned char>(FBuf[0]);
}

std::string TTextFileLines::Line(int Index) {
    if (Index < 0 || Index >= FCount) return "";
    if (Index == FNextLine) {
        Seek(FNextOffset);
    } else {
        // Start at the last block with fewer than Index breaks before it, then count the rest.
        auto it =
            std::partition_point(FMarks.begin(), FMarks.end(), [&](const TMark& M) { return M.BreaksBefore < Index; });
        const TMark from = it == FMarks.begin() ? TMark{0, 0} : *(it - 1);
        Seek(from.Offset);
        long long breaks = from.BreaksBefore;
        while (breaks < Index) {
            if (Peek() < 0) return "";  // the file changed underneath
            const char* b = FBuf.data() + (FPos - FBufStart);
            const std::size_t avail = FBuf.size() - static_cast<std::size_t>(FPos - FBufStart);
            std::size_t k = 0;
            bool crAtEnd = false;  // a CR is the buffer's last byte: the next block decides
            for (; k < avail && breaks < Index; ++k) {
                if (b[k] == '\n') {
                    ++breaks;
                } else if (b[k] == '\r') {
                    if (k + 1 == avail) {
                        crAtEnd = true;
                    } else if (b[k + 1] != '\n') {
                        ++breaks;
                    }
                }
            }
            FPos += static_cast<long long>(k);
            if (crAtEnd && Peek() != '\n') ++breaks;
        }
    }
    std::string line;
    for (;;) {
        if (Peek() < 0) break;
        const char* b = FBuf.data() + (FPos - FBufStart);
        const std::size_t avail = FBuf.size() - static_cast<std::size_t>(FPos - FBufStart);
        std::size_t k = 0;
        while (k < avail && b[k] != '\r' && b[k] != '\n') ++k;
        line.append(b, k);
        FPos += static_cast<long long>(k);
        if (k < avail) break;
    }
    const int end = Peek();
    if (end == '\r') {
        ++FPos;
        if (Peek() == '\n') ++FPos;
    } else if (end == '\n') {
        ++FPos;
    }
    FNextLine = Index + 1;
    FNextOffset = FPos;
    return line;
}

}  // namespace vx
