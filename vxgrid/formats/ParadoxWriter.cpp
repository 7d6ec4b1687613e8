// The Paradox 7 table writer: the header and the data blocks of the .db file, and the order in
// which the parts are written. The file layout is described in ParadoxInt.h.
//
// Write steps (WriteTable):
//   1. ChooseFields picks each column's field type and size from the table's types and values,
//      in one pass over the rows; each later step that needs the rows reads them again.
//   2. ChooseBlockSize picks the data block size: 4 KiB, or 16 or 32 KiB when a record or the
//      number of blocks needs it.
//   3. PlaceBlobs measures every memo and blob value and gives the ones longer than their leader
//      a place in the blob file, so that the records can name it.
//   4. WriteHeader writes the header; WriteDataBlocks the records, one block at a time.
//   5. The blob file is written last, fetching each long value again.
#include "vxgrid/formats/ParadoxWriter.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "vxgrid/formats/ParadoxInt.h"

namespace vx::fmt {

namespace {

using namespace paradox;

constexpr int TableNameSize = 261;
constexpr int MaxBlocks = 0xFFFF;
constexpr int BlockHeaderSize = 6;
constexpr char SortOrderName[] = "ANSIINTL";

void PutLittle(std::uint8_t* Out, std::uint64_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I, V >>= 8) Out[I] = static_cast<std::uint8_t>(V);
}

struct Layout {
    int RecordSize = 0;
    int BlockSize = 0;
    int PerBlock = 0;  // records in a full block
    int Blocks = 0;
};

Layout ChooseBlockSize(const std::vector<Field>& Fields, std::size_t Rows) {
    Layout L;
    for (const Field& F : Fields) L.RecordSize += F.Size;
    for (int Size : {0x1000, 0x4000, 0x8000}) {
        L.BlockSize = Size;
        L.PerBlock = (Size - BlockHeaderSize) / L.RecordSize;
        if (L.PerBlock == 0) continue;
        std::size_t Blocks = (Rows + L.PerBlock - 1) / L.PerBlock;
        if (Blocks <= MaxBlocks) {
            L.Blocks = static_cast<int>(Blocks);
            return L;
        }
    }
    if (L.PerBlock == 0)
        throw EExportError("A record of " + std::to_string(L.RecordSize) +
                           " bytes is too long for a Paradox table (at most 32,762)");
    throw EExportError("A Paradox table with records of " + std::to_string(L.RecordSize) + " bytes holds at most " +
                       std::to_string(std::size_t{MaxBlocks} * L.PerBlock) + " rows; this one has " +
                       std::to_string(Rows));
}

void WriteHeader(const std::string& TableName, const std::vector<Field>& Fields, const Layout& L, std::size_t Rows,
                 std::ostream& Out) {
    const int N = static_cast<int>(Fields.size());
    std::size_t NameBytes = 0;
    for (const Field& F : Fields) NameBytes += F.Name.size() + 1;
    // Variable part: field types, table name pointer, field name pointers, table name, field
    // names, field numbers, sort order name.
    const std::size_t TypesAt = 0x78;
    const std::size_t TableNameAt = TypesAt + 2 * N + 4 + 4 * N;
    const std::size_t NamesAt = TableNameAt + TableNameSize;
    const std::size_t NumbersAt = NamesAt + NameBytes;
    const std::size_t SortAt = NumbersAt + 2 * N;
    const std::size_t Used = SortAt + sizeof SortOrderName;
    const std::size_t HeaderSize = (Used + 0x7FF) / 0x800 * 0x800;

    std::vector<std::uint8_t> H(HeaderSize, 0);
    PutLittle(&H[0x00], L.RecordSize, 2);
    PutLittle(&H[0x02], HeaderSize, 2);
    H[0x04] = 2;  // unkeyed table
    H[0x05] = static_cast<std::uint8_t>(L.BlockSize / 0x400);
    PutLittle(&H[0x06], Rows, 4);
    PutLittle(&H[0x0A], L.Blocks, 2);
    PutLittle(&H[0x0C], L.Blocks, 2);
    PutLittle(&H[0x0E], L.Blocks ? 1 : 0, 2);
    PutLittle(&H[0x10], L.Blocks, 2);
    PutLittle(&H[0x21], N, 2);
    PutLittle(&H[0x25], 0xFF00FF00u, 4);
    H[0x29] = 0x62;
    H[0x2D] = 2;
    H[0x2E] = 1;
    PutLittle(&H[0x30], TypesAt + 2 * N, 4);
    PutLittle(&H[0x34], TypesAt, 4);
    H[0x39] = 0x0C;
    PutLittle(&H[0x3A], L.Blocks, 2);
    H[0x3E] = 0x1F;
    H[0x3F] = 0x0F;
    PutLittle(&H[0x51], Used, 2);
    H[0x56] = 0x20;
    PutLittle(&H[0x58], 0x010C, 2);
    PutLittle(&H[0x5A], 0x010C, 2);
    PutLittle(&H[0x64], N + 1, 2);
    PutLittle(&H[0x66], 0x20 + 6 * N + 4 + TableNameSize + NameBytes, 2);
    PutLittle(&H[0x6A], CodePage, 2);
    H[0x6C] = 1;
    H[0x6D] = 1;
    PutLittle(&H[0x6E], 0x18 + 8 * N + 4 + TableNameSize + NameBytes + 8, 2);

    std::size_t At = TypesAt;
    for (const Field& F : Fields) {
        H[At++] = F.Type;
        H[At++] = F.HeaderSize();
    }
    PutLittle(&H[At], TableNameAt, 4);
    At += 4;
    std::size_t NameAt = NamesAt;
    for (const Field& F : Fields) {
        PutLittle(&H[At], NameAt, 4);
        At += 4;
        NameAt += F.Name.size() + 1;
    }
    std::string Name = StoredBytes(Field{}, Value{TableName});
    std::memcpy(&H[TableNameAt], Name.data(), std::min<std::size_t>(Name.size(), TableNameSize - 1));
    At = NamesAt;
    for (const Field& F : Fields) {
        std::memcpy(&H[At], F.Name.data(), F.Name.size());
        At += F.Name.size() + 1;
    }
    for (int I = 0; I < N; ++I) PutLittle(&H[NumbersAt + 2 * I], I + 1, 2);
    std::memcpy(&H[SortAt], SortOrderName, sizeof SortOrderName);
    Out.write(reinterpret_cast<const char*>(H.data()), static_cast<std::streamsize>(H.size()));
}

// One location per row and blob field, in field order; 0 for values kept in the record. Offsets,
// when given, receives beside each the place of the value's bytes in the blob file (0 for none)
// and their length.
std::vector<std::uint32_t> PlaceBlobs(RowSource& Rows, const std::vector<Field>& Fields, BlobFile& Blobs,
                                      std::vector<std::uint64_t>* Offsets) {
    std::vector<int> Cols;
    for (int C = 0; C < static_cast<int>(Fields.size()); ++C)
        if (Fields[C].IsBlob()) Cols.push_back(C);
    std::vector<std::uint32_t> Locations;
    if (Cols.empty()) return Locations;
    Rows.Rewind();
    for (std::size_t R = 0; const std::vector<Value>* Row = Rows.Next(); ++R)
        for (int C : Cols) {
            std::size_t Length = C < static_cast<int>(Row->size()) ? StoredBytes(Fields[C], (*Row)[C]).size() : 0;
            const bool Placed = Length > static_cast<std::size_t>(Fields[C].Leader());
            Locations.push_back(Placed ? Blobs.Place(R, C, Length) : 0);
            if (Offsets) Offsets->push_back(Placed ? Blobs.LastDataOffset() : 0);
            if (Offsets) Offsets->push_back(Length);
        }
    return Locations;
}

// The records; with BlobData, the bytes of each value placed in the blob file go there too, at
// their Offsets (PlaceBlobs).
void WriteDataBlocks(RowSource& Rows, std::size_t RowCount, const std::vector<Field>& Fields, const Layout& L,
                     const std::vector<std::uint32_t>& Locations, std::ostream& Out, std::ostream* BlobData,
                     const std::vector<std::uint64_t>& Offsets) {
    std::vector<std::uint8_t> Block(L.BlockSize);
    std::size_t Row = 0, Next = 0;
    Rows.Rewind();
    for (int B = 1; B <= L.Blocks; ++B) {
        std::fill(Block.begin(), Block.end(), 0);
        int Count = static_cast<int>(std::min<std::size_t>(L.PerBlock, RowCount - Row));
        PutLittle(&Block[0], B < L.Blocks ? B + 1 : 0, 2);
        PutLittle(&Block[2], B - 1, 2);
        PutLittle(&Block[4], static_cast<std::uint16_t>((Count - 1) * L.RecordSize), 2);
        std::uint8_t* Record = &Block[BlockHeaderSize];
        for (int I = 0; I < Count; ++I, ++Row, Record += L.RecordSize) {
            const std::vector<Value>* Values = Rows.Next();
            if (!Values) throw EExportError(kRowsChanged);
            std::uint8_t* At = Record;
            for (std::size_t C = 0; C < Fields.size(); At += Fields[C].Size, ++C) {
                if (C >= Values->size()) continue;
                if (Fields[C].IsBlob()) {
                    const std::string Bytes = StoredBytes(Fields[C], (*Values)[C]);
                    if (BlobData) {
                        // A value of another length than when it was placed would run into the next.
                        if (Bytes.size() != Offsets[2 * Next + 1]) throw EExportError(kRowsChanged);
                        if (Offsets[2 * Next]) {
                            BlobData->seekp(static_cast<std::streamoff>(Offsets[2 * Next]));
                            BlobData->write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
                        }
                    }
                    EncodeBlob(Fields[C], Bytes, Locations[Next++], At);
                } else {
                    EncodeValue(Fields[C], (*Values)[C], At);
                }
            }
        }
        Out.write(reinterpret_cast<const char*>(Block.data()), static_cast<std::streamsize>(Block.size()));
    }
    if (Rows.Next()) throw EExportError(kRowsChanged);
}

bool HasBlobs(const std::vector<Field>& Fields) {
    for (const Field& F : Fields)
        if (F.IsBlob()) return true;
    return false;
}

constexpr char kNeedsBlobFile[] =
    "This table has memos or values longer than 255 characters, which a Paradox table "
    "keeps in a second file (.mb) beside it";

class ParadoxWriter final : public TableWriter {
public:
    void Write(const Table& T, std::ostream& Out) override {
        TableRows Rows(T.Rows);
        std::size_t Count = 0;
        std::vector<Field> Fields = ChooseFields(T.Columns, Rows, Count);
        if (HasBlobs(Fields)) throw EExportError(kNeedsBlobFile);
        WriteTable(T.Name, Fields, Rows, Count, Out, nullptr, {});
    }
    bool NeedsCompanion(const Table& T) const override {
        TableRows Rows(T.Rows);
        std::size_t Count = 0;
        return HasBlobs(ChooseFields(T.Columns, Rows, Count));
    }
    std::string CompanionExtension() const override { return ".mb"; }
    void WriteWithCompanion(const Table& T, std::ostream& Out, std::ostream& Companion) override {
        TableRows Rows(T.Rows);
        std::size_t Count = 0;
        std::vector<Field> Fields = ChooseFields(T.Columns, Rows, Count);
        WriteTable(T.Name, Fields, Rows, Count, Out, &Companion,
                   [&](std::size_t Row, int Col) { return StoredBytes(Fields[Col], T.Rows[Row][Col]); });
    }
    // A pass measures the fields, a second places the long values in the blob file, the last
    // writes the records. The blob file's values lie in the order of its blocks, not of the
    // rows: its blocks are written first with room for the values (into a scratch stream), the
    // records' pass puts each value in its place, and the blob file is then copied out.
    bool WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Rows, std::ostream& Out,
                   std::ostream* Companion, const ScratchStreams& Scratch = {}) override {
        std::size_t Count = 0;
        std::vector<Field> Fields = ChooseFields(Columns, Rows, Count);
        if (!HasBlobs(Fields)) {
            WriteTable(Name, Fields, Rows, Count, Out, nullptr, {});
            return false;
        }
        if (!Companion) throw EExportError(kNeedsBlobFile);
        Layout L = ChooseBlockSize(Fields, Count);
        BlobFile Blobs;
        std::vector<std::uint64_t> Offsets;
        std::vector<std::uint32_t> Locations = PlaceBlobs(Rows, Fields, Blobs, &Offsets);
        const std::unique_ptr<std::iostream> BlobData = Scratch ? Scratch() : std::make_unique<std::stringstream>();
        Blobs.Write(*BlobData, [](std::size_t, int) { return std::string(); });
        WriteHeader(Name, Fields, L, Count, Out);
        WriteDataBlocks(Rows, Count, Fields, L, Locations, Out, BlobData.get(), Offsets);
        if (!Out) throw EInOutError("Could not write the Paradox table");
        BlobData->flush();
        BlobData->seekg(0);
        std::string Block(64 * 1024, '\0');
        while (BlobData->read(Block.data(), static_cast<std::streamsize>(Block.size())) || BlobData->gcount() > 0)
            Companion->write(Block.data(), BlobData->gcount());
        if (!*Companion || BlobData->bad()) throw EInOutError("Could not write the Paradox blob file");
        return true;
    }

private:
    static void WriteTable(const std::string& Name, const std::vector<Field>& Fields, RowSource& Rows,
                           std::size_t Count, std::ostream& Out, std::ostream* Companion,
                           const BlobFile::BytesOf& Fetch) {
        if (Fields.empty()) throw EExportError("A Paradox table needs at least one column");
        Layout L = ChooseBlockSize(Fields, Count);
        BlobFile Blobs;
        std::vector<std::uint32_t> Locations = PlaceBlobs(Rows, Fields, Blobs, nullptr);
        WriteHeader(Name, Fields, L, Count, Out);
        WriteDataBlocks(Rows, Count, Fields, L, Locations, Out, nullptr, {});
        if (!Out) throw EInOutError("Could not write the Paradox table");
        if (Companion && HasBlobs(Fields)) {
            Blobs.Write(*Companion, Fetch);
            if (!*Companion) throw EInOutError("Could not write the Paradox blob file");
        }
    }
};

}  // namespace

std::unique_ptr<TableWriter> MakeParadoxWriter() {
    return std::make_unique<ParadoxWriter>();
}

}  // namespace vx::fmt
