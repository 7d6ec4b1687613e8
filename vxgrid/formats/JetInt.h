// The Jet 4 database writer's private parts: the file layout it writes, the columns it chooses for
// a table, and the pieces that build pages.
//
// A. THE FILE is a sequence of 4096-byte pages; all integers are little-endian. A "row pointer"
//    names a row on a data page as page << 8 | row. The writer lays the pages out so:
//
//      page 0   database definition (B)
//      page 1   data page owned by no table: the usage maps (F), the global one as row 0
//      page 2   MSysObjects' table definition (the readers and Jet itself look for it here)
//      page 3   MSysObjects' rows (G)
//      page 4   ExportTable's table definition (D); continuation pages, if any, at the end
//      5 ...    ExportTable's data pages (C) and, column by column, its long-value pages (E),
//               then further map pages and the bitmap pages of large usage maps (F)
//
// B. DATABASE DEFINITION (WriteHeader). 0x00 u8 0, 0x01 01 00 00, 0x04 "Standard Jet DB\0",
//    0x14 u32 1 (Jet 4). 0x18..0x97 (128 bytes) are masked with the RC4 keystream of the key
//    C7 DA 39 6B; in clear they hold 0x3C u16 code page, 0x3E u32 database key (0: the other pages
//    are not encrypted), 0x42 40-byte password (zero, XORed with a mask made from the creation
//    date), 0x6E u16 sort order (0x0409, General), 0x72 f64 creation date.
//
// C. DATA PAGE (PageFiller). 0x00 u8 1, 0x01 u8 1, 0x02 u16 free bytes, 0x04 u32 page of the owning
//    table's definition ("LVAL" on long-value pages), 0x08 u32 0, 0x0C u16 rows, 0x0E u16 per row
//    its offset. Rows are packed from the page end downwards (row 0 ends at 4096, row i where
//    row i-1 starts); at most 255 rows, since a row pointer has one byte for the row.
//    A ROW (BuildRow): u16 column count | fixed area | variable data | u16 end of the variable
//    data | u16 offset of each variable column, last column first | u16 variable column count |
//    null mask, one bit per column, LSB first, 1 = not null. Offsets count from the row start; a
//    null variable column has the offset of the next one. A Boolean takes no row bytes: its bit
//    in the null mask is its value, so it is never null. Without variable columns the row ends
//    after the fixed area with the null mask alone. A row holds at most 4060 bytes (MaxRowBytes).
//
// D. TABLE DEFINITION (TableDefinition). 0x00 u8 2, 0x01 u8 1, 0x02 u16 free bytes - 8, 0x04 u32
//    next definition page (0: none), 0x08 u32 length of the definition, 0x0C u32 1625, 0x10 u32
//    rows, 0x14 u32 next autonumber (0), 0x18 u8 1, 0x1C u32 0, 0x28 u8 table type (0x4E user,
//    0x53 system), 0x29 u16 max columns, 0x2B u16 variable columns, 0x2D u16 columns, 0x2F u32
//    logical indexes (0), 0x33 u32 index entries (0), 0x37 u32 row pointer of the used-pages map,
//    0x3B u32 row pointer of the free-space map; from 0x3F one 25-byte block per column (type,
//    u32 1625, u16 number, u16 index among the variable columns, u16 number, u16 sort order
//    0x0409 for text or precision and scale bytes for NUMERIC, u16 0, u8 flags (0x01 fixed
//    length, 0x02 updatable), u8 0x01 for compressed Unicode text, u32 0, u16 offset in the
//    fixed area, u16 length in bytes), then the names (u16 byte length, UTF-16LE), then per
//    long-value column u16 number and the row pointers of its used-pages and free-space maps,
//    ending with u16 0xFFFF. A definition longer than a page goes on in further pages, each with
//    the same 8-byte header.
//
// E. LONG VALUES (memo and OLE columns; PlaceLongValue). The row holds a 12-byte header: u32
//    length | 0x80000000 with the bytes following inline (values of at most 64 bytes, while the
//    row has room), | 0x40000000 for one row on a long-value page (at most 4076 bytes), or plain
//    for a chain of rows, each of at most 4076 bytes starting with the u32 row pointer of the next
//    (0 in the last); then the u32 row
//    pointer (0 inline) and u32 0. Long-value pages are data pages marked "LVAL"; each column
//    has its own, listed in its own usage maps.
//
// F. USAGE MAPS (UsageMap). A 69-byte row: type 0, u32 first page and a 64-byte bitmap of the
//    512 pages from there (bit i = page first + i, LSB first); or, when the pages do not fit
//    that window, type 1 and 17 u32 page numbers of bitmap pages (type 0x05: 05 01 00 00 then
//    4092 bytes of bitmap), the k-th covering pages from k * 32736. A table has a map of the
//    data pages it owns and one of those with free space (the last one it wrote). The global
//    map on page 1 marks pages that are free for reuse: none.
//
// G. CATALOG (WriteCatalog). MSysObjects with the columns Access gives it, holding the
//    containers Tables, Databases and Relationships, a row for itself (Id 2, system flags) and
//    one for ExportTable (Id = its definition page, Type 1, in the Tables container).
//
// Text (TEXT and MEMO) is UTF-16LE; a value of 3 to 1024 characters all in U+0001..U+00FF is
// stored in the compressed form instead: FF FE and one byte per character (JetText).
#pragma once

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "vxgrid/formats/ExportTable.h"

namespace vx::fmt::jet {

constexpr int PageSize = 4096;
constexpr int DataHeaderSize = 14;
constexpr int MaxRowBytes = 4060;      // a table row, as Access limits it
constexpr int MaxLongValueRow = 4076;  // a row on a long-value page
constexpr int MaxRowsPerPage = 255;
constexpr int MaxColumns = 255;
constexpr int MaxTextChars = 255;
constexpr int MaxInlineLongValue = 64;
constexpr std::uint32_t MaxPages = 0x80000000u / PageSize;  // 2 GiB

// Jet column types.
enum : std::uint8_t {
    tBool = 0x01,
    tInt = 0x03,
    tLong = 0x04,
    tMoney = 0x05,
    tDouble = 0x07,
    tDateTime = 0x08,
    tBinary = 0x09,
    tText = 0x0A,
    tOle = 0x0B,
    tMemo = 0x0C,
    tNumeric = 0x10,
};

struct JetColumn {
    std::string Name;  // UTF-8
    std::uint8_t Type = tText;
    int Length = 0;  // bytes in the row (text: characters x 2); 0 for Boolean, memo, OLE
    int Number = 0;
    int VarIndex = 0;                       // among the variable columns
    int FixedOffset = 0;                    // in the fixed area
    std::uint8_t Precision = 0, Scale = 0;  // NUMERIC

    bool IsFixed() const { return Type != tText && Type != tBinary && Type != tMemo && Type != tOle; }
    bool IsLong() const { return Type == tMemo || Type == tOle; }
};

struct TableLayout {
    std::vector<JetColumn> Columns;
    int FixedSize = 0;
    int VarCount = 0;
    bool System = false;
};

// Numbers the columns and gives each its place in the row.
void LayOut(TableLayout& L);

// The Jet columns for a table's columns: types as in ExportTable.h, text and integer columns
// widened to hold every value (texts that would make a row too long become memos), names made
// valid and unique.
// The columns' types and sizes, measured in passes over Rows (one, or more where some row would
// pass the most a row holds).
TableLayout ChooseColumns(const std::vector<Column>& Columns, RowSource& Rows);

// A text as Jet stores it (see the end of the comment above).
std::string JetText(const std::string& Utf8);

// One cell as the row stores it. Null cells have no bytes; a Boolean is true or false only.
struct StoredCell {
    bool Null = true;
    bool Bit = false;  // Boolean columns
    std::string Data;  // fixed columns: exactly Length bytes; others: the value's bytes
};
StoredCell StoreValue(const JetColumn& C, const Value& V);

// The pages of the file being built, all in memory.
// The pages of the file, each in memory; or, with a Backing stream, only those in use: a page
// that its filler is done with goes into Backing at its place (Retire) and is read back from
// there when it is wanted again.
class PageSet {
public:
    PageSet() = default;
    explicit PageSet(std::iostream* Backing) : FBacking(Backing) {}
    std::uint32_t Add();  // a zeroed page; returns its number
    char* At(std::uint32_t Page) {
        if (FPages[Page].empty()) Load(Page);
        return FPages[Page].data();
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(FPages.size()); }
    void Retire(std::uint32_t Page);
    // Every page in order into Out; with a Backing stream, the pages still in memory go into it
    // and then it is copied.
    void WriteTo(std::ostream& Out);

private:
    void Store(std::uint32_t Page);
    void Load(std::uint32_t Page);
    std::iostream* FBacking = nullptr;
    std::vector<std::string> FPages;  // a retired page is empty
};

// Fills data pages of one owner with rows, starting a new page when a row does not fit.
class PageFiller {
public:
    PageFiller(PageSet& Pages, std::uint32_t Owner) : FPages(Pages), FOwner(Owner) {}
    // Goes on filling a page that is already in the set (the catalog's and the maps' pages).
    void StartOn(std::uint32_t Page);
    // Adds the row and returns its row pointer.
    std::uint32_t AddRow(const std::string& Row);
    // Puts Row in place of the row at Pointer, which has the same length.
    void ReplaceRow(std::uint32_t Pointer, const std::string& Row);
    const std::vector<std::uint32_t>& Pages() const { return FOwned; }

private:
    void NewPage();
    PageSet& FPages;
    std::uint32_t FOwner;
    std::vector<std::uint32_t> FOwned;
};

// The row bytes of a usage map listing Used (ascending), adding bitmap pages to Pages when the
// pages do not fit one window of the inline form.
std::string UsageMap(PageSet& Pages, const std::vector<std::uint32_t>& Used);

}  // namespace vx::fmt::jet
