// The Paradox blob file (.mb): where each long value goes, and the file itself (layout in
// ParadoxInt.h, section H).
#include "vxgrid/formats/ParadoxInt.h"

#include <algorithm>
#include <cstring>

namespace vx::fmt::paradox {

namespace {

// Stores long values in two passes. Place reserves room for a value and returns its location,
// without needing the bytes; Write later fetches the bytes and puts out the blocks. Small values
// share 4 KB blocks cut into 16-byte chunks, and larger ones get a block of their own. Write has
// to keep the blocks in the order and at the sizes Place gave them, since the locations are
// already handed out.
constexpr std::uint32_t Unit = 0x1000;
constexpr std::size_t SharedLimit = 0x800;  // smaller values share a block
constexpr int Slots = 64;
// The 64 slots of 5 bytes start at byte 12 and end at 332, so chunk 21, at byte 336, is the first
// one free for data.
constexpr int FirstChunk = 0x150 / 16;  // behind the block header and the 64 slots
constexpr int Chunks = Unit / 16;
constexpr std::uint8_t BlockHeader = 0, BlockSingle = 2, BlockShared = 3;
constexpr std::uint16_t Modification = 1;

void PutLittle(std::uint8_t* Out, std::uint64_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I, V >>= 8) Out[I] = static_cast<std::uint8_t>(V);
}

void WriteBytes(std::ostream& Out, const std::vector<std::uint8_t>& B) {
    Out.write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
}

}  // namespace

std::uint32_t BlobFile::Place(std::size_t Row, int Col, std::size_t Length) {
    // Locations are 32-bit offsets; a file that would pass them cannot be written.
    auto Check = [&](std::uint64_t End) {
        if (End > 0xFFFFF000u)
            throw EExportError("The values of this table are too large for a Paradox blob file (4 GB)");
    };
    if (Length < SharedLimit) {
        // 100 bytes need 7 chunks. The most a shared value can need is 128, which fits the 235
        // chunks of a new block.
        int Need = static_cast<int>((Length + 15) / 16);
        if (FOpenShared >= 0) {
            const Block& B = FBlocks[FOpenShared];
            // A block that lacks a slot or the chunks for this value is closed for good, even if a
            // smaller value would still fit.
            if (static_cast<int>(B.Items.size()) == Slots || B.NextChunk + Need > Chunks) FOpenShared = -1;
        }
        if (FOpenShared < 0) {
            Check(FEnd + Unit);
            FBlocks.push_back(Block{FEnd, 1, true, {}, FirstChunk});
            FEnd += Unit;
            FOpenShared = static_cast<int>(FBlocks.size()) - 1;
        }
        Block& B = FBlocks[FOpenShared];
        int Slot = Slots - 1 - static_cast<int>(B.Items.size());  // slots are taken from the last
        B.Items.push_back(Item{Row, Col, static_cast<std::uint32_t>(Length), Slot, B.NextChunk});
        FLastData = B.Offset + static_cast<std::uint64_t>(B.NextChunk) * 16;
        B.NextChunk += Need;
        // Blocks start at multiples of 0x1000, so the low byte is free for the slot: slot 63 of a
        // block at 0x2000 gives 0x203F.
        return static_cast<std::uint32_t>(B.Offset) | static_cast<std::uint32_t>(Slot);
    }
    // The 9-byte block header counts too: 5000 bytes make 5009, which take 2 units. The count must
    // fit the 16-bit field that Write fills.
    std::uint64_t Units = (9 + static_cast<std::uint64_t>(Length) + Unit - 1) / Unit;
    if (Units > 0xFFFF)
        throw EExportError("A value of " + std::to_string(Length) +
                           " bytes is too long for a Paradox blob file (256 MB)");
    Check(FEnd + Units * Unit);
    FBlocks.push_back(Block{
        FEnd, static_cast<std::uint32_t>(Units), false, {Item{Row, Col, static_cast<std::uint32_t>(Length), 0, 0}}, 0});
    // A low byte of 0xFF tells a single block from a shared one, whose slots end at 63.
    std::uint32_t Location = static_cast<std::uint32_t>(FEnd) | 0xFF;
    FLastData = FEnd + 9;  // behind the block's header
    FEnd += Units * Unit;
    return Location;
}

// Values are fetched block by block, which need not be row order: a shared block stays open while
// single blocks are added after it.
void BlobFile::Write(std::ostream& Out, const BytesOf& Fetch) const {
    std::vector<std::uint8_t> Buf(Unit, 0);
    Buf[0] = BlockHeader;
    PutLittle(&Buf[0x01], 1, 2);
    PutLittle(&Buf[0x03], Modification, 2);
    PutLittle(&Buf[0x0B], Unit, 2);
    PutLittle(&Buf[0x0D], Unit, 2);
    Buf[0x10] = 16;
    PutLittle(&Buf[0x11], Slots, 2);
    PutLittle(&Buf[0x13], SharedLimit, 2);
    WriteBytes(Out, Buf);

    for (const Block& B : FBlocks) {
        // Clearing the buffer for the new block keeps unused slots and padding zero.
        Buf.assign(static_cast<std::size_t>(B.Units) * Unit, 0);
        Buf[0] = B.Shared ? BlockShared : BlockSingle;
        PutLittle(&Buf[1], B.Units, 2);
        for (const Item& I : B.Items) {
            std::string Data = Fetch(I.Row, I.Col);
            // The value was measured when it was placed; it cannot have changed since.
            std::size_t N = std::min<std::size_t>(Data.size(), I.Length);
            if (B.Shared) {
                std::uint8_t* Entry = &Buf[12 + 5 * I.Slot];
                Entry[0] = static_cast<std::uint8_t>(I.Chunk);
                Entry[1] = static_cast<std::uint8_t>((I.Length + 15) / 16);
                PutLittle(Entry + 2, Modification, 2);
                // Bytes used in the last chunk, 1 to 16: a length of 100 gives 4, and 32 gives 16.
                Entry[4] = static_cast<std::uint8_t>(I.Length % 16 ? I.Length % 16 : 16);
                std::memcpy(&Buf[I.Chunk * 16], Data.data(), N);
            } else {
                PutLittle(&Buf[3], I.Length, 4);
                PutLittle(&Buf[7], Modification, 2);
                std::memcpy(&Buf[9], Data.data(), N);
            }
        }
        WriteBytes(Out, Buf);
    }
}

}  // namespace vx::fmt::paradox
