// A compound file (version 3) holding one stream: the container of an Excel 8.0 workbook.
//
// Layout: 512-byte sectors; sector n starts at file offset (n + 1) * 512, after the header.
//   header, 512 bytes (little-endian)
//     0x00 signature D0 CF 11 E0 A1 B1 1A E1     0x18 minor version 0x003E, 0x1A major 3
//     0x1C byte order FFFE, 0x1E sector shift 9, 0x20 mini sector shift 6
//     0x2C number of FAT sectors                  0x30 first directory sector
//     0x38 mini stream cutoff 4096                0x3C first mini FAT sector (none: FFFFFFFE)
//     0x44 first DIFAT sector (or FFFFFFFE)       0x48 number of DIFAT sectors
//     0x4C the first 109 FAT sector numbers (unused: FFFFFFFF)
//   sectors here, in this order:
//     the stream's sectors, one chain
//     one directory sector: Root Entry (type 5) whose child is entry 1, the stream (type 2); the
//       other two entries unused
//     the FAT: one u32 per sector, the next sector of its chain, FFFFFFFE at a chain's end,
//       FFFFFFFD for a FAT sector, FFFFFFFC for a DIFAT sector, FFFFFFFF free
//     DIFAT sectors when there are more than 109 FAT sectors: 127 more FAT sector numbers each,
//       then the number of the next DIFAT sector (FFFFFFFE after the last)
// A stream shorter than 4096 bytes would belong in the mini stream; it is padded to 4096 bytes
// instead, which readers accept, so there is no mini stream at all.
#include "vxgrid/formats/CompoundFile.h"

#include <cstring>
#include <vector>

#include "vxgrid/formats/ExportTable.h"
#include "vxgrid/formats/LittleEndian.h"

namespace vx::fmt {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kPerSector = kSector / 4;  // FAT entries in one sector
constexpr std::uint32_t kHeaderFat = 109;          // FAT sector numbers in the header

}  // namespace

void WriteCompoundFile(std::ostream& Out, const std::string& StreamName, const std::string& Data) {
    WriteCompoundFile(Out, StreamName, Data.size(),
                      [&Data](std::ostream& To) { To.write(Data.data(), static_cast<std::streamsize>(Data.size())); });
}

void WriteCompoundFile(std::ostream& Out, const std::string& StreamName, std::size_t DataSize,
                       const std::function<void(std::ostream&)>& WriteData) {
    const std::size_t size = std::max<std::size_t>(DataSize, 4096);
    if (size > 0x7FFFFFFFull) throw EExportError("The file would be larger than 2 GB");
    const auto dataSectors = static_cast<std::uint32_t>((size + kSector - 1) / kSector);
    const std::uint32_t dirSector = dataSectors;

    // FAT and DIFAT sectors map themselves too: grow them until everything fits.
    std::uint32_t fat = 0, difat = 0;
    for (;;) {
        const std::uint32_t total = dataSectors + 1 + fat + difat;
        const std::uint32_t needFat = (total + kPerSector - 1) / kPerSector;
        const std::uint32_t needDifat =
            needFat > kHeaderFat ? (needFat - kHeaderFat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const std::uint32_t firstFat = dirSector + 1;
    const std::uint32_t firstDifat = firstFat + fat;

    char header[kSector];
    std::memset(header, 0, sizeof header);
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header, kSignature, 8);
    PutU16(header + 0x18, 0x003E);
    PutU16(header + 0x1A, 3);
    PutU16(header + 0x1C, 0xFFFE);
    PutU16(header + 0x1E, 9);
    PutU16(header + 0x20, 6);
    PutU32(header + 0x2C, fat);
    PutU32(header + 0x30, dirSector);
    PutU32(header + 0x38, 4096);
    PutU32(header + 0x3C, kEnd);
    PutU32(header + 0x44, difat ? firstDifat : kEnd);
    PutU32(header + 0x48, difat);
    for (std::uint32_t i = 0; i < kHeaderFat; ++i) PutU32(header + 0x4C + 4 * i, i < fat ? firstFat + i : kFree);
    Out.write(header, kSector);

    // The stream, padded to whole sectors.
    const std::streamoff start = Out.tellp();
    WriteData(Out);
    if (start >= 0 && Out.tellp() - start != static_cast<std::streamoff>(DataSize))
        throw EExportError("The workbook's stream is not the size it was made with");
    const std::string pad(static_cast<std::size_t>(dataSectors) * kSector - DataSize, '\0');
    Out.write(pad.data(), static_cast<std::streamsize>(pad.size()));

    // The directory.
    char dir[kSector];
    std::memset(dir, 0, sizeof dir);
    const auto entry = [&](int Index, const std::u16string& Name, int Type, std::uint32_t Child, std::uint32_t Start,
                           std::uint32_t Size) {
        char* e = dir + 128 * Index;
        for (std::size_t i = 0; i < Name.size(); ++i) PutU16(e + 2 * i, Name[i]);
        PutU16(e + 0x40, static_cast<std::uint32_t>((Name.size() + 1) * 2));
        e[0x42] = static_cast<char>(Type);
        e[0x43] = 1;  // black
        PutU32(e + 0x44, kFree);
        PutU32(e + 0x48, kFree);
        PutU32(e + 0x4C, Child);
        PutU32(e + 0x74, Start);
        PutU32(e + 0x78, Size);
    };
    std::u16string name(StreamName.begin(), StreamName.end());  // ASCII names only
    entry(0, u"Root Entry", 5, 1, kEnd, 0);
    entry(1, name, 2, kFree, 0, static_cast<std::uint32_t>(size));
    for (int i = 2; i < 4; ++i) {
        PutU32(dir + 128 * i + 0x44, kFree);
        PutU32(dir + 128 * i + 0x48, kFree);
        PutU32(dir + 128 * i + 0x4C, kFree);
    }
    Out.write(dir, kSector);

    // The FAT.
    std::vector<char> table(static_cast<std::size_t>(fat) * kSector);
    const std::uint32_t entries = fat * kPerSector;
    for (std::uint32_t s = 0; s < entries; ++s) {
        std::uint32_t v = kFree;
        if (s < dataSectors)
            v = s + 1 == dataSectors ? kEnd : s + 1;
        else if (s == dirSector)
            v = kEnd;
        else if (s < firstDifat)
            v = kFatSect;
        else if (s < firstDifat + difat)
            v = kDifSect;
        PutU32(table.data() + 4 * s, v);
    }
    Out.write(table.data(), static_cast<std::streamsize>(table.size()));

    // The DIFAT sectors, for the FAT sectors beyond the header's 109.
    for (std::uint32_t d = 0; d < difat; ++d) {
        char sector[kSector];
        for (std::uint32_t i = 0; i < kPerSector - 1; ++i) {
            const std::uint32_t n = kHeaderFat + d * (kPerSector - 1) + i;
            PutU32(sector + 4 * i, n < fat ? firstFat + n : kFree);
        }
        PutU32(sector + 4 * (kPerSector - 1), d + 1 < difat ? firstDifat + d + 1 : kEnd);
        Out.write(sector, kSector);
    }
}

}  // namespace vx::fmt
