// Jet pages: the set of pages being built, rows packed into data pages, and usage maps (the
// layout is described in JetInt.h, sections C and F).
#include "vxgrid/formats/JetInt.h"

#include <cstring>
#include <ostream>

#include "vxgrid/formats/LittleEndian.h"

namespace vx::fmt::jet {

namespace {

// Builds numbered pages of one fixed size and packs rows into them. A PageFiller draws pages from
// the shared PageSet, lists those it owns and, when it moves on to a new page, hands the last one
// to Retire, which moves it to the backing stream if there is one. UsageMap turns such a list into
// a bitmap row and may add pages itself, so a map of the whole file has to be made after the
// others. WriteTo puts the pages out in number order.
constexpr int MapRowSize = 69;
// A type byte and the 4-byte first page precede the bitmap, which leaves 64 bytes, or 512 pages.
constexpr int InlineMapBytes = MapRowSize - 5;
constexpr std::uint32_t InlineMapPages = InlineMapBytes * 8;
constexpr int MapPageRefs = (MapRowSize - 1) / 4;
constexpr std::uint32_t PagesPerMapPage = (PageSize - 4) * 8;

std::uint32_t GetU16(const char* P) {
    return static_cast<unsigned char>(P[0]) | static_cast<unsigned char>(P[1]) << 8;
}

void SetBit(char* Bitmap, std::uint32_t I) {
    Bitmap[I / 8] = static_cast<char>(Bitmap[I / 8] | 1 << (I % 8));
}

}  // namespace

std::uint32_t PageSet::Add() {
    if (FPages.size() >= MaxPages)
        throw EExportError("The table is too large for an Access database, which holds at most 2 GB");
    FPages.emplace_back(PageSize, '\0');
    return static_cast<std::uint32_t>(FPages.size() - 1);
}

void PageSet::Store(std::uint32_t Page) {
    // Pages before it still in memory get their place as zeros for now (a stream in memory
    // cannot be written past its end).
    const std::streamoff At = static_cast<std::streamoff>(Page) * PageSize;
    FBacking->seekp(0, std::ios::end);
    const std::string Zeros(PageSize, '\0');
    // If page 5 is stored into an empty stream, pages 0 to 4 are written as zeros first; a stream
    // that already reaches the page gets no filler.
    for (std::streamoff End = FBacking->tellp(); End >= 0 && End < At; End += PageSize)
        FBacking->write(Zeros.data(), PageSize);
    FBacking->seekp(At);
    FBacking->write(FPages[Page].data(), PageSize);
    if (!*FBacking) throw EExportError("The Access database could not be written");
}

void PageSet::Load(std::uint32_t Page) {
    FPages[Page].assign(PageSize, '\0');
    FBacking->flush();
    FBacking->seekg(static_cast<std::streamoff>(Page) * PageSize);
    FBacking->read(FPages[Page].data(), PageSize);
    if (!*FBacking) throw EExportError("The Access database could not be read back");
}

void PageSet::Retire(std::uint32_t Page) {
    if (!FBacking || FPages[Page].empty()) return;
    Store(Page);
    // An empty string marks a page that is now in the backing stream. The swap frees its memory,
    // which clear() need not do.
    std::string().swap(FPages[Page]);
}

void PageSet::WriteTo(std::ostream& Out) {
    if (!FBacking) {
        for (const std::string& P : FPages) Out.write(P.data(), PageSize);
        return;
    }
    for (std::uint32_t Page = 0; Page < Count(); ++Page)
        if (!FPages[Page].empty()) Store(Page);
    FBacking->flush();
    FBacking->seekg(0);
    std::string Block(64 * 1024, '\0');
    // A short last block sets the fail bit, so gcount tells whether there are still bytes to copy,
    // and afterwards bad() alone counts as an error.
    while (FBacking->read(Block.data(), static_cast<std::streamsize>(Block.size())) || FBacking->gcount() > 0)
        Out.write(Block.data(), FBacking->gcount());
    if (FBacking->bad()) throw EExportError("The Access database could not be read back");
}

void PageFiller::StartOn(std::uint32_t Page) {
    char* P = FPages.At(Page);
    P[0] = 0x01;
    P[1] = 0x01;
    PutU16(P + 2, PageSize - DataHeaderSize);
    PutU32(P + 4, FOwner);
    PutU32(P + 8, 0);
    PutU16(P + 12, 0);
    FOwned.push_back(Page);
}

// The page filled so far is done: no row goes on it again.
void PageFiller::NewPage() {
    if (!FOwned.empty()) FPages.Retire(FOwned.back());
    StartOn(FPages.Add());
}

// Rows fill the page from its end downwards while their 2-byte offsets grow up from the header:
// rows of 100 and 50 bytes start at PageSize - 100 and PageSize - 150. A row must fit an empty
// page, since the room is not tested again after NewPage.
std::uint32_t PageFiller::AddRow(const std::string& Row) {
    const std::uint32_t Need = static_cast<std::uint32_t>(Row.size()) + 2;
    if (FOwned.empty()) NewPage();
    char* P = FPages.At(FOwned.back());
    if (GetU16(P + 12) >= MaxRowsPerPage || GetU16(P + 2) < Need) {
        NewPage();
        P = FPages.At(FOwned.back());
    }
    const std::uint32_t Rows = GetU16(P + 12);
    const std::uint32_t End = Rows == 0 ? PageSize : GetU16(P + DataHeaderSize + 2 * (Rows - 1));
    const std::uint32_t Start = End - static_cast<std::uint32_t>(Row.size());
    std::memcpy(P + Start, Row.data(), Row.size());
    PutU16(P + DataHeaderSize + 2 * Rows, Start);
    PutU16(P + 12, Rows + 1);
    PutU16(P + 2, GetU16(P + 2) - Need);
    // The row number takes the low byte: row 2 on page 5 gives 0x502.
    return FOwned.back() << 8 | Rows;
}

// The offset and the free count stay as they are, so Row must be as long as the row it replaces.
void PageFiller::ReplaceRow(std::uint32_t Pointer, const std::string& Row) {
    char* P = FPages.At(Pointer >> 8);
    std::memcpy(P + GetU16(P + DataHeaderSize + 2 * (Pointer & 0xFF)), Row.data(), Row.size());
}

// Used must be in ascending order, because its ends are taken as the lowest and highest page.
std::string UsageMap(PageSet& Pages, const std::vector<std::uint32_t>& Used) {
    std::string Row(MapRowSize, '\0');
    std::uint32_t First = 0;
    // Pages 600 to 1000 do not fit a window from 0 but do fit one from 600; pages 5 to 700 span
    // too much and need bitmap pages.
    if (!Used.empty() && Used.back() >= InlineMapPages) First = Used.front();
    if (Used.empty() || Used.back() - First < InlineMapPages) {
        // Type 0: the bitmap inline, from page First.
        PutU32(&Row[1], First);
        for (std::uint32_t Page : Used) SetBit(&Row[5], Page - First);
        return Row;
    }
    // Type 1: bitmap pages, each covering PagesPerMapPage pages.
    Row[0] = 0x01;
    std::size_t I = 0;
    for (int K = 0; K < MapPageRefs && I < Used.size(); ++K) {
        const std::uint32_t From = K * PagesPerMapPage;
        // A range without used pages gets no bitmap page, and its reference stays 0.
        if (Used[I] >= From + PagesPerMapPage) continue;
        const std::uint32_t MapPage = Pages.Add();
        char* P = Pages.At(MapPage);
        P[0] = 0x05;
        P[1] = 0x01;
        for (; I < Used.size() && Used[I] < From + PagesPerMapPage; ++I) SetBit(P + 4, Used[I] - From);
        PutU32(&Row[1 + 4 * K], MapPage);
    }
    return Row;
}

}  // namespace vx::fmt::jet
