// The Paradox 7 table writer's private parts: the file layout it writes, the fields it chooses for
// a table's columns, the encoding of one value, and the blob file (.mb).
//
// A. THE TABLE FILE (.db). All header integers are little-endian; all values inside records are
//    big-endian with their sign bit flipped (E below). The writer makes an unkeyed table (file
//    type 2) of file version 0x0C (Paradox 7):
//
//      +------------------------+  offset 0
//      | header                 |  HeaderSize bytes, a multiple of 0x800 (usually 0x800)
//      +------------------------+  HeaderSize
//      | data block 1           |  BlockSize bytes: 6-byte block header, then records back to back
//      | data block 2           |
//      | ...                    |  block n starts at HeaderSize + (n - 1) * BlockSize
//      +------------------------+
//
//    Header, fixed part (WriteHeader):
//      0x00 u16 record size            0x02 u16 header size          0x04 u8  file type (2)
//      0x05 u8  block size in KiB      0x06 u32 number of records    0x0A u16 next block (= blocks)
//      0x0C u16 blocks in the file     0x0E u16 first block (1; 0 when there are no blocks)
//      0x10 u16 last block (= blocks)  0x21 u16 number of fields     0x23 u16 key fields (0)
//      0x25 u32 0xFF00FF00 (the encryption word moved to 0x5C from version 4 on)
//      0x29 u8  sort order (0x62, with the name "ANSIINTL" below)
//      0x2D u8  change count 1 (2)     0x2E u8 change count 2 (1)
//      0x30 u32, 0x34 u32: pointers the engines set up in memory; written as offsets into the
//               header, which is what they point at once the header is loaded
//      0x39 u8  file version (0x0C)    0x3A u16 blocks again        0x3E u16 0x0F1F (constant)
//      0x51 u16 bytes of the header in use                          0x56 u8 0x20 (constant)
//    Version 4+ data header:
//      0x58 u16 0x010C, 0x5A u16 0x010C (version again)   0x5C u32 encryption (0: none)
//      0x60 u32 update time (0)        0x64 u16 fields + 1          0x66 u16, 0x6E u16 sizes of
//               parts of the variable header (see WriteHeader)      0x6A u16 code page (1252)
//      0x6C u8, 0x6D u8: 1, 1
//    Variable part from 0x78, in this order:
//      per field: u8 type, u8 size (BCD: the number of decimals; the field is 17 bytes anyway)
//      u32 pointer to the table name, then one u32 pointer per field name (memory pointers again)
//      the table name, NUL-padded to 261 bytes
//      the field names, each NUL-terminated (Windows-1252, at most 25 bytes)
//      per field: u16 field number, 1..n
//      the sort order name "ANSIINTL", NUL-terminated; zeros up to the header size.
//
// B. DATA BLOCKS (WriteDataBlocks). Block header: u16 next block (0 after the last), u16 previous
//    block (0 before the first), s16 (records in the block - 1) * record size. Blocks are numbered
//    from 1, filled in row order and linked in file order; only the last one may be part full.
//
// C. FIELDS (ChooseFields; type code, bytes in the record):
//      Alpha    0x01  1..255   Windows-1252 text padded with NULs
//      Date     0x02  4        days, 0001-01-01 = day 1
//      Short    0x03  2        16-bit integer        Long     0x04  4    32-bit integer
//      Money    0x05  8        double (a currency)   Number   0x06  8    double
//      Logical  0x09  1        0x80 false, 0x81 true
//      Memo     0x0C  leader + 10; Blob 0x0D leader + 10 (F)
//      Time     0x14  4        milliseconds since midnight
//      Stamp    0x15  8        double: (day number + fraction of the day) * 86,400,000
//      Bcd      0x17  17       packed decimal, 32 digits (G)
//      Bytes    0x18  1..255   raw bytes padded with zeros
//
// D. NULL. A field whose bytes are all zero is blank. Every encoding in E keeps a non-blank value
//    off all-zero bytes, except the two integers that map there: -32768 in a Short field and
//    -2147483648 in a Long one (ChooseFields gives such columns the next wider type). An empty
//    text cannot be told from a blank one.
//
// E. NUMBERS (EncodeValue). Integers: two's complement, big-endian, top bit flipped (1 -> 80 01,
//    -1 -> 7F FF). Doubles: big-endian IEEE 754; a positive one gets its sign bit set, a negative
//    one has all 64 bits inverted, so that the bytes sort like the numbers.
//
// F. BLOB FIELDS. The record holds a leader (the first Leader bytes of the value) and 10 bytes,
//    little-endian: u32 location in the .mb, u32 length, u16 modification number. A value that
//    fits in the leader has location 0 and is not in the .mb. Otherwise the location is the
//    offset of a 4 KiB-aligned .mb block; its low byte is 0xFF for a block of its own (type 2)
//    and the slot number for a value in a shared block (type 3).
//
// G. BCD. 17 bytes = 34 nibbles. Byte 0: 0xC0 + decimals for zero and positive numbers, 0x40 +
//    decimals for negative ones. Nibbles 2..33 hold 32 decimal digits, the last `decimals` of
//    them after the point; a negative number has every digit nibble inverted (d XOR 0xF),
//    unused leading digits included.
//
// H. THE BLOB FILE (.mb), in 4 KiB units (BlobFile). Every block starts with u8 type and u16
//    size in 4 KiB units.
//      Header block (type 0, 4 KiB): 0x03 u16 modification count (1); 0x0B u16 0x1000 (block
//        size); 0x0D u16 0x1000 (shared block size); 0x10 u8 0x10 (chunk size); 0x11 u16 64
//        (slots per shared block); 0x13 u16 0x800 (the size from which a value gets its own block).
//      Type 2, one value: 0x03 u32 length, 0x07 u16 modification number, the bytes from 0x09;
//        as many 4 KiB units as the 9 + length bytes need.
//      Type 3, shared (4 KiB), values under 0x800 bytes: a 12-byte block header, then 64 slots
//        of 5 bytes at 12 + 5 * i (u8 offset / 16, u8 16-byte chunks used, u16 modification
//        number, u8 length modulo 16 with 16 for 0), used from slot 63 downwards; the values sit
//        in 16-byte chunks from offset 0x150.
//    The modification number of every value, and the file's count, is 1 (a freshly built file).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vxgrid/formats/ExportTable.h"

namespace vx::fmt::paradox {

enum FieldType : std::uint8_t {
    ftAlpha = 0x01,
    ftDate = 0x02,
    ftShort = 0x03,
    ftLong = 0x04,
    ftMoney = 0x05,
    ftNumber = 0x06,
    ftLogical = 0x09,
    ftMemo = 0x0C,
    ftBlob = 0x0D,
    ftTime = 0x14,
    ftStamp = 0x15,
    ftBcd = 0x17,
    ftBytes = 0x18,
};

inline constexpr int MaxFields = 255;
inline constexpr int MaxFieldName = 25;  // bytes
inline constexpr int MaxAlpha = 255;     // bytes of an Alpha or Bytes field
inline constexpr int BlobTail = 10;      // location, length and modification number
inline constexpr int BlobLeader = 10;    // bytes of a memo or blob kept in the record
inline constexpr int BcdSize = 17;
inline constexpr std::uint16_t CodePage = 1252;
// Paradox counts days from 0001-01-01 (day 1); the table's day numbers from 1899-12-30.
inline constexpr std::int64_t DayOffset = 693594;
inline constexpr std::int64_t MsPerDay = 86400000;

// How one column is stored.
struct Field {
    std::string Name;  // Windows-1252, 1..25 bytes, unique ignoring case
    FieldType Type = ftAlpha;
    int Size = 0;  // bytes in the record
    bool IsBlob() const { return Type == ftMemo || Type == ftBlob; }
    int Leader() const { return Size - BlobTail; }
    std::uint8_t HeaderSize() const { return Type == ftBcd ? 0 : static_cast<std::uint8_t>(Size); }
};

// The fields for the columns: the type that holds the column's kind, widened where a value would
// not fit (an Alpha field grows to the longest text and becomes a memo past 255 bytes; integers
// move to a wider type), measured in one pass over Rows, whose number Count receives. Throws
// EExportError for more than 255 columns.
std::vector<Field> ChooseFields(const std::vector<Column>& Columns, RowSource& Rows, std::size_t& Count);

// The bytes a value keeps in a blob field, or in an Alpha or Bytes field before it is cut to the
// field's size: Windows-1252 text for Alpha and Memo, raw bytes for Bytes and Blob.
std::string StoredBytes(const Field& F, const Value& V);

// Writes V into the record at Out (F.Size bytes, zero on entry). Blob fields are written by
// EncodeBlob instead.
void EncodeValue(const Field& F, const Value& V, std::uint8_t* Out);
void EncodeBlob(const Field& F, const std::string& Bytes, std::uint32_t Location, std::uint8_t* Out);

// The blob file: values are placed in record order (Place), then written in one pass (Write),
// which asks for each value's bytes again so that the file's contents are never held twice.
class BlobFile {
public:
    // Bytes of the value in row Row, column Col.
    using BytesOf = std::function<std::string(std::size_t Row, int Col)>;

    // Reserves room for a value of Length bytes (more than its field's leader) found in row Row,
    // column Col, and returns its location for the record. Throws EExportError when the file
    // would pass the 4 GiB its locations can reach.
    std::uint32_t Place(std::size_t Row, int Col, std::size_t Length);
    // Where in the file the bytes of the value placed last go.
    std::uint64_t LastDataOffset() const { return FLastData; }
    void Write(std::ostream& Out, const BytesOf& Fetch) const;

private:
    struct Item {
        std::size_t Row;
        int Col;
        std::uint32_t Length;
        int Slot;   // shared blocks: the slot number
        int Chunk;  // shared blocks: the first 16-byte chunk
    };
    struct Block {
        std::uint64_t Offset;  // in the file
        std::uint32_t Units;   // 4 KiB units
        bool Shared;
        std::vector<Item> Items;
        int NextChunk;  // shared blocks: the first free chunk
    };
    std::vector<Block> FBlocks;
    std::uint64_t FEnd = 0x1000;  // the header block comes first
    int FOpenShared = -1;         // the shared block still taking values, if any
    std::uint64_t FLastData = 0;
};

}  // namespace vx::fmt::paradox
