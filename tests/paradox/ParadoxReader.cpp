// The test-only Paradox reader (see ParadoxReader.h): header, block chain, records and blob file.
#include "ParadoxReader.h"

#include <cstring>
#include <set>
#include <stdexcept>

namespace pxtest {

namespace {

// Each check in the reader that doesn't hold ends here, so parsing stops at the first mismatch and
// the exception text names what failed.
[[noreturn]] void Fail(const std::string& What) {
    throw std::runtime_error("bad Paradox file: " + What);
}

void Expect(bool Ok, const char* What) {
    if (!Ok) Fail(What);
}

// Read-only view of a file image with bounds-checked number and slice reads. It keeps a reference,
// so the string passed in must outlive it; ReadParadox's parameters do so for both the table and
// the blob file.
class Bytes {
public:
    explicit Bytes(const std::string& S) : FS(S) {}
    void Within(std::size_t At, std::size_t N) const {
        if (At + N > FS.size()) Fail("read past the end at " + std::to_string(At));
    }
    std::size_t Size() const { return FS.size(); }
    // Little-endian, as headers, block links and blob references are stored: bytes 34 12 give
    // 0x1234. The cast to uint8_t matters where char is signed, since a byte of 0x80 or more would
    // otherwise sign-extend and overwrite the higher bits.
    std::uint64_t Le(std::size_t At, int N) const {
        Within(At, N);
        std::uint64_t V = 0;
        for (int I = N - 1; I >= 0; --I) V = V << 8 | static_cast<std::uint8_t>(FS[At + I]);
        return V;
    }
    // Big-endian counterpart, used for the numeric fields inside records.
    std::uint64_t Be(std::size_t At, int N) const {
        Within(At, N);
        std::uint64_t V = 0;
        for (int I = 0; I < N; ++I) V = V << 8 | static_cast<std::uint8_t>(FS[At + I]);
        return V;
    }
    std::uint8_t At(std::size_t I) const { return static_cast<std::uint8_t>(Le(I, 1)); }
    std::string Sub(std::size_t At, std::size_t N) const {
        Within(At, N);
        return FS.substr(At, N);
    }
    // At is moved past the terminating NUL, so repeated calls read consecutive names.
    std::string CString(std::size_t& At) const {
        std::size_t End = FS.find('\0', At);
        Expect(End != std::string::npos, "unterminated name");
        std::string S = FS.substr(At, End - At);
        At = End + 1;
        return S;
    }

private:
    const std::string& FS;
};

bool AllZero(const Bytes& B, std::size_t At, int N) {
    for (int I = 0; I < N; ++I)
        if (B.At(At + I)) return false;
    return true;
}

// Undoes the inverted sign bit, then sign-extends to 64 bits. With two bytes, 0x8005 becomes 5,
// and 0x7FFF becomes 0xFFFF and so -1. The width test also avoids a shift by 64, which is
// undefined.
std::int64_t SignedOf(std::uint64_t Flipped, int Bytes) {
    std::uint64_t U = Flipped ^ (std::uint64_t{1} << (Bytes * 8 - 1));
    if (Bytes < 8 && (U >> (Bytes * 8 - 1))) U |= ~std::uint64_t{0} << (Bytes * 8);
    return static_cast<std::int64_t>(U);
}

// Values with the top bit set are non-negative and only lose that bit; the others are negative and
// have all bits inverted. So 0xBFF0000000000000 is 1.0 and 0x400FFFFFFFFFFFFF is -1.0.
double DoubleOf(std::uint64_t Stored) {
    std::uint64_t U = (Stored >> 63) ? Stored & ~(std::uint64_t{1} << 63) : ~Stored;
    double D;
    std::memcpy(&D, &U, sizeof D);
    return D;
}

// Byte 0 carries the sign in bit 7 (set for non-negative) and the decimals in its low six bits;
// the next 16 bytes hold 32 digits, high nibble first, inverted when negative. With 2 decimals,
// 0xC2 followed by zeros and ending in 12 34 gives "12.34"; 0x42 followed by FF bytes and ending
// in ED CB gives "-12.34".
std::string BcdOf(const Bytes& B, std::size_t At, int Decimals) {
    std::uint8_t First = B.At(At);
    Expect((First & 0x3F) == Decimals, "BCD decimals");
    bool Negative = !(First & 0x80);
    Expect((First & 0x40) != 0, "BCD byte 0");
    std::string Digits;
    for (int N = 2; N < 34; ++N) {
        int Nib = (B.At(At + N / 2) >> (N % 2 ? 0 : 4)) & 0xF;
        if (Negative) Nib ^= 0xF;
        Expect(Nib <= 9, "BCD digit");
        Digits += static_cast<char>('0' + Nib);
    }
    std::string Int = Digits.substr(0, 32 - Decimals), Frac = Digits.substr(32 - Decimals);
    // Strips leading zeros but keeps the last integer digit, so a half with two decimals reads
    // "0.50".
    Int.erase(0, std::min(Int.find_first_not_of('0'), Int.size() - 1));
    std::string S = (Negative ? "-" : "") + Int;
    if (Decimals) S += "." + Frac;
    return S;
}

// The blob file, checked as a whole on opening: block types and sizes, slot entries that stay
// inside their block and do not overlap.
class BlobReader {
public:
    // An empty image is accepted and leaves no known blocks, so a table without blob references
    // needs no blob file, while any Read on it fails.
    explicit BlobReader(const std::string& Mb) : FB(Mb) {
        if (Mb.empty()) return;
        Expect(Mb.size() % 0x1000 == 0, ".mb size not a multiple of 4 KiB");
        Expect(FB.At(0) == 0 && FB.Le(1, 2) == 1, ".mb header block");
        Expect(FB.Le(0x0B, 2) == 0x1000 && FB.Le(0x0D, 2) == 0x1000 && FB.At(0x10) == 0x10 && FB.Le(0x11, 2) == 64 &&
                   FB.Le(0x13, 2) == 0x800,
               ".mb header values");
        // Blocks are counted in 4 KiB units. Requiring at least one unit guarantees that the walk
        // advances.
        for (std::size_t At = 0x1000; At < Mb.size();) {
            int Type = FB.At(At);
            std::size_t Units = FB.Le(At + 1, 2);
            Expect(Units >= 1 && At + Units * 0x1000 <= Mb.size(), ".mb block size");
            Expect(Type == 2 || Type == 3, ".mb block type");
            if (Type == 3) {
                Expect(Units == 1, "shared block size");
                std::vector<bool> Used(256, false);
                for (int Slot = 0; Slot < 64; ++Slot) {
                    std::size_t E = At + 12 + 5 * Slot;
                    int Chunk = FB.At(E), Count = FB.At(E + 1), Rest = FB.At(E + 4);
                    if (Rest == 0) continue;
                    // A block is 256 chunks of 16 bytes. The 64 five-byte slot entries from offset
                    // 12 end at 332, so chunk 0x15, at offset 336, is the first one clear of them.
                    Expect(Rest <= 16 && Chunk >= 0x15 && Count >= 1 && Chunk + Count <= 256, "slot entry");
                    for (int C = Chunk; C < Chunk + Count; ++C) {
                        Expect(!Used[C], "overlapping slots");
                        Used[C] = true;
                    }
                }
            }
            FStarts.insert(At);
            At += Units * 0x1000;
        }
    }

    // The low byte of Location is a slot index and the rest is the block's file offset, which
    // works because blocks start on 4 KiB boundaries. 0x1002 means slot 2 of the block at 0x1000;
    // an index of 0xFF means the block holds a single blob, with its data from offset 9.
    std::string Read(std::uint32_t Location, std::uint32_t Length) const {
        std::size_t Offset = Location & 0xFFFFFF00u;
        int Index = Location & 0xFF;
        Expect(FStarts.count(Offset) == 1, "blob location is not a block");
        if (Index == 0xFF) {
            Expect(FB.At(Offset) == 2, "single blob block type");
            Expect(FB.Le(Offset + 3, 4) == Length, "single blob length");
            Expect(Offset + 9 + Length <= Offset + FB.Le(Offset + 1, 2) * 0x1000, "blob past its block");
            return FB.Sub(Offset + 9, Length);
        }
        Expect(FB.At(Offset) == 3 && Index < 64, "shared blob slot");
        std::size_t E = Offset + 12 + 5 * Index;
        // Every chunk but the last is full: a count of 3 with 5 bytes in the last chunk is 2 * 16
        // + 5 = 37 bytes.
        std::uint32_t Stored = (FB.At(E + 1) - 1) * 16 + FB.At(E + 4);
        Expect(FB.At(E + 4) != 0 && Stored == Length, "shared blob length");
        return FB.Sub(Offset + FB.At(E) * 16, Length);
    }

private:
    Bytes FB;
    std::set<std::size_t> FStarts;
};

}  // namespace

// Checks the header first, because the block walk relies on its sizes and field list, then follows
// the block chain and decodes each record field by field into T.Rows. Blob fields are resolved
// through Blobs, whose constructor has validated Mb before the first record is read.
ParadoxTable ReadParadox(const std::string& Db, const std::string& Mb) {
    Bytes B(Db);
    ParadoxTable T;
    const std::size_t RecordSize = B.Le(0x00, 2);
    T.HeaderSize = static_cast<int>(B.Le(0x02, 2));
    Expect(B.At(0x04) == 2, "file type (unkeyed .db)");
    T.BlockSize = B.At(0x05) * 0x400;
    Expect(B.At(0x39) == 0x0C && B.Le(0x58, 2) == 0x010C && B.Le(0x5A, 2) == 0x010C, "version 7");
    Expect(B.Le(0x25, 4) == 0xFF00FF00u && B.Le(0x5C, 4) == 0, "not encrypted");
    Expect(T.HeaderSize % 0x800 == 0 && T.HeaderSize >= 0x800, "header size");
    const std::size_t Records = B.Le(0x06, 4);
    const std::size_t FileBlocks = B.Le(0x0C, 2);
    Expect(B.Le(0x0A, 2) == FileBlocks && B.Le(0x10, 2) == FileBlocks && B.Le(0x3A, 2) == FileBlocks, "block counts");
    Expect(B.Le(0x0E, 2) == (FileBlocks ? 1u : 0u), "first block");
    // No slack is allowed: a 2048-byte header and three 4096-byte blocks must make exactly 14336
    // bytes.
    Expect(Db.size() == T.HeaderSize + FileBlocks * T.BlockSize, "file size");
    const int N = static_cast<int>(B.Le(0x21, 2));
    Expect(N >= 1 && B.Le(0x64, 2) == static_cast<unsigned>(N + 1), "field count");
    T.CodePage = static_cast<int>(B.Le(0x6A, 2));

    std::size_t At = 0x78;
    std::size_t Sum = 0;
    for (int I = 0; I < N; ++I, At += 2) {
        FieldInfo F;
        F.Type = B.At(At);
        // For type 0x17 the second descriptor byte gives the decimals, and the width is fixed at
        // 17 bytes.
        F.Size = F.Type == 0x17 ? 17 : B.At(At + 1);
        F.Decimals = F.Type == 0x17 ? B.At(At + 1) : 0;
        Expect(F.Size >= 1, "field size");
        Sum += F.Size;
        T.Fields.push_back(F);
    }
    Expect(Sum == RecordSize, "record size");
    At += 4 + 4 * N;  // pointers
    T.TableName = B.CString(At);
    // The table name occupies a fixed 261-byte area. CString has already consumed the name and its
    // NUL, so only the remainder is skipped.
    At += 261 - T.TableName.size() - 1;
    for (FieldInfo& F : T.Fields) {
        F.Name = B.CString(At);
        Expect(!F.Name.empty() && F.Name.size() <= 25, "field name length");
    }
    for (int I = 0; I < N; ++I, At += 2) Expect(B.Le(At, 2) == static_cast<unsigned>(I + 1), "field numbers");
    Expect(B.CString(At) == "ANSIINTL", "sort order name");
    // At has now passed every variable-length part, so matching the stored offset also confirms
    // the skips above.
    Expect(At <= static_cast<std::size_t>(T.HeaderSize) && B.Le(0x51, 2) == At, "header in use");

    BlobReader Blobs(Mb);
    std::size_t Seen = 0;
    // Block numbers start at 1 and 0 ends the chain, so a table without blocks skips the loop.
    for (std::size_t Block = FileBlocks ? 1 : 0, Prev = 0; Block;) {
        Expect(Block <= FileBlocks, "block number");
        std::size_t Start = T.HeaderSize + (Block - 1) * T.BlockSize;
        Expect(B.Le(Start + 2, 2) == Prev, "previous block link");
        std::int64_t Add = static_cast<std::int16_t>(B.Le(Start + 4, 2));
        Expect(Add >= 0 && Add % static_cast<std::int64_t>(RecordSize) == 0, "records in block");
        // Add is the offset of the last record from the first, not a byte count: with 30-byte
        // records, 60 means three records. A negative value is rejected above.
        std::size_t Count = Add / RecordSize + 1;
        Expect(6 + Count * RecordSize <= static_cast<std::size_t>(T.BlockSize), "block overfull");
        for (std::size_t R = 0; R < Count; ++R) {
            std::size_t Rec = Start + 6 + R * RecordSize;
            std::vector<Cell> Row;
            for (const FieldInfo& F : T.Fields) {
                // All zero bytes mean null and must be tested before decoding, since a stored
                // integer 0 has its top bit set and zero bytes would decode as the smallest
                // integer. An empty text field also comes out as null.
                if (AllZero(B, Rec, F.Size)) {
                    Row.emplace_back();
                } else {
                    switch (F.Type) {
                        case 0x01: {
                            std::string S = B.Sub(Rec, F.Size);
                            // Text ends at the first NUL; a value filling the whole width has none
                            // and is kept entire.
                            Row.emplace_back(S.substr(0, S.find('\0')));
                            break;
                        }
                        case 0x18:
                            // Unlike text, these bytes keep their full width, zeros included.
                            Row.emplace_back(B.Sub(Rec, F.Size));
                            break;
                        case 0x03:
                        case 0x04:
                        case 0x02:
                        case 0x14:
                            Expect(F.Size == (F.Type == 0x03 ? 2 : 4), "integer size");
                            Row.emplace_back(SignedOf(B.Be(Rec, F.Size), F.Size));
                            break;
                        case 0x05:
                        case 0x06:
                        case 0x15:
                            Expect(F.Size == 8, "double size");
                            Row.emplace_back(DoubleOf(B.Be(Rec, 8)));
                            break;
                        case 0x09:
                            Expect(B.At(Rec) == 0x80 || B.At(Rec) == 0x81, "logical byte");
                            Row.emplace_back(B.At(Rec) == 0x81);
                            break;
                        case 0x17:
                            Row.emplace_back(BcdOf(B, Rec, F.Decimals));
                            break;
                        case 0x0C:
                        case 0x0D: {
                            // The last ten bytes hold the blob reference, of which location and
                            // length are read here; what precedes them is the leader. A 20-byte
                            // field has a 10-byte leader, so an 8-byte value stays in the record
                            // with location 0, while a 25-byte one lives in the blob file and its
                            // first 10 bytes are repeated here.
                            int Leader = F.Size - 10;
                            std::uint32_t Loc = static_cast<std::uint32_t>(B.Le(Rec + Leader, 4));
                            std::uint32_t Len = static_cast<std::uint32_t>(B.Le(Rec + Leader + 4, 4));
                            Expect(Len > 0, "blob length");
                            std::string V;
                            if (Loc == 0) {
                                Expect(Len <= static_cast<std::uint32_t>(Leader), "value longer than its leader");
                                V = B.Sub(Rec, Len);
                            } else {
                                Expect(Len > static_cast<std::uint32_t>(Leader), "short value in the blob file");
                                V = Blobs.Read(Loc, Len);
                                Expect(B.Sub(Rec, Leader) == V.substr(0, Leader), "leader differs from the value");
                            }
                            Row.emplace_back(V);
                            break;
                        }
                        default:
                            Fail("field type " + std::to_string(F.Type));
                    }
                }
                Rec += F.Size;
            }
            T.Rows.push_back(std::move(Row));
        }
        Seen += Count;
        Prev = Block;
        Block = B.Le(Start, 2);
        // Requiring consecutive numbers also rules out cycles, so the loop must end.
        Expect(Block == 0 || Block == Prev + 1, "blocks linked in file order");
        Expect(Block != 0 || Prev == FileBlocks, "chain ends before the last block");
    }
    Expect(Seen == Records, "record count");
    return T;
}

}  // namespace pxtest
