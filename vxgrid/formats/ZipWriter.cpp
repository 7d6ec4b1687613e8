// The .zip writer (ZipWriter.h). Layout (PKWARE APPNOTE 4.3; all integers little-endian):
//   per entry: local header 0x04034B50 (version 20, flags 0x0808 = sizes in the data descriptor
//     and a UTF-8 name, method 8 = deflate, DOS time and date, crc, sizes 0, name length, extra
//     length 0, the name), the raw deflated bytes, data descriptor 0x08074B50 (crc, compressed
//     size, size)
//   central directory: per entry 0x02014B50 with the same fields and the local header's offset,
//     then the end record 0x06054B50 (entries, directory size and offset).
#include "vxgrid/formats/ZipWriter.h"

#include <zlib.h>

#include <ctime>

#include "vxgrid/formats/ExportTable.h"

namespace vx::fmt {

namespace {

constexpr std::uint64_t kLimit = 0xFFFFFFFFu;

void U16(std::string& B, unsigned V) {
    B += static_cast<char>(V & 0xFF);
    B += static_cast<char>((V >> 8) & 0xFF);
}
void U32(std::string& B, std::uint64_t V) {
    U16(B, static_cast<unsigned>(V & 0xFFFF));
    U16(B, static_cast<unsigned>((V >> 16) & 0xFFFF));
}

}  // namespace

struct ZipWriter::Stream {
    z_stream Z{};
};

ZipWriter::ZipWriter(std::ostream& Out) : FOut(Out) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    if (t.tm_year >= 80) {
        FTime = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
        FDate = static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    } else {
        FDate = (1 << 5) | 1;  // 1980-01-01, the earliest a .zip can say
    }
}

ZipWriter::~ZipWriter() {
    if (FStream) {
        deflateEnd(&FStream->Z);
        delete FStream;
    }
}

void ZipWriter::Put(const std::string& Bytes) {
    FOut.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    FWritten += Bytes.size();
    if (!FOut) throw EExportError("The archive could not be written");
}

void ZipWriter::Begin(const std::string& Name) {
    if (FOpen) EndEntry();
    Entry e;
    e.Name = Name;
    e.Offset = FWritten;
    std::string h;
    U32(h, 0x04034B50);
    U16(h, 20);
    U16(h, 0x0808);
    U16(h, 8);
    U16(h, FTime);
    U16(h, FDate);
    U32(h, 0);
    U32(h, 0);
    U32(h, 0);
    U16(h, static_cast<unsigned>(Name.size()));
    U16(h, 0);
    h += Name;
    Put(h);
    FEntries.push_back(std::move(e));
    if (!FStream) {
        FStream = new Stream;
        // zlib's fastest level: an .xlsx of 1,000,000 rows x 10 columns takes 5.5 s instead of
        // 10.2 s at level 6 and is 101 MB instead of 80 MB (scripts/bench-export.sh --all-rows).
        if (deflateInit2(&FStream->Z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            delete FStream;
            FStream = nullptr;
            throw EExportError("The archive could not be started");
        }
    } else {
        deflateReset(&FStream->Z);
    }
    FOpen = true;
}

void ZipWriter::Deflate(std::string_view Data, bool Last) {
    Entry& e = FEntries.back();
    z_stream& z = FStream->Z;
    // zlib reads at most 4 GB at a time; the pieces handed here are far smaller.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    z.avail_in = static_cast<uInt>(Data.size());
    char buf[16384];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = deflate(&z, Last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) throw EExportError("The archive could not be compressed");
        const std::size_t n = sizeof buf - z.avail_out;
        if (n) {
            Put(std::string(buf, n));
            e.Compressed += n;
        }
    } while (Last ? rc != Z_STREAM_END : z.avail_out == 0);
}

void ZipWriter::Write(std::string_view Data) {
    Entry& e = FEntries.back();
    e.Crc = static_cast<std::uint32_t>(
        crc32(e.Crc, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size())));
    e.Size += Data.size();
    Deflate(Data, false);
}

void ZipWriter::EndEntry() {
    Deflate({}, true);
    FOpen = false;
    const Entry& e = FEntries.back();
    if (e.Size > kLimit || FWritten > kLimit) throw EExportError("The archive would pass 4 GB");
    std::string d;
    U32(d, 0x08074B50);
    U32(d, e.Crc);
    U32(d, e.Compressed);
    U32(d, e.Size);
    Put(d);
}

void ZipWriter::Finish() {
    if (FOpen) EndEntry();
    const std::uint64_t start = FWritten;
    std::string c;
    for (const Entry& e : FEntries) {
        U32(c, 0x02014B50);
        U16(c, 20);
        U16(c, 20);
        U16(c, 0x0808);
        U16(c, 8);
        U16(c, FTime);
        U16(c, FDate);
        U32(c, e.Crc);
        U32(c, e.Compressed);
        U32(c, e.Size);
        U16(c, static_cast<unsigned>(e.Name.size()));
        U16(c, 0);
        U16(c, 0);
        U16(c, 0);
        U16(c, 0);
        U32(c, 0);
        U32(c, e.Offset);
        c += e.Name;
    }
    Put(c);
    std::string end;
    U32(end, 0x06054B50);
    U16(end, 0);
    U16(end, 0);
    U16(end, static_cast<unsigned>(FEntries.size()));
    U16(end, static_cast<unsigned>(FEntries.size()));
    U32(end, c.size());
    U32(end, start);
    U16(end, 0);
    if (start > kLimit) throw EExportError("The archive would pass 4 GB");
    Put(end);
    FOut.flush();
}

}  // namespace vx::fmt
