// A .zip archive written front to back into a stream: each entry is deflated as its bytes come
// (sizes and checksum follow it in a data descriptor), the central directory comes last. It
// needs no seeking, so an archive can go straight into a download. Used for the Office Open XML
// workbook and for a table that travels with its memo file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vx::fmt {

class ZipWriter {
public:
    explicit ZipWriter(std::ostream& Out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts an entry named Name (UTF-8, '/' between folders), ending the one before.
    void Begin(const std::string& Name);
    // Adds bytes to the current entry.
    void Write(std::string_view Data);
    // Ends the current entry and writes the central directory. EExportError when the archive
    // would pass the 4 GB a .zip without its 64-bit extension can address.
    void Finish();

private:
    struct Entry {
        std::string Name;
        std::uint32_t Crc = 0;
        std::uint64_t Compressed = 0, Size = 0, Offset = 0;
    };
    void EndEntry();
    void Deflate(std::string_view Data, bool Last);
    void Put(const std::string& Bytes);

    std::ostream& FOut;
    std::vector<Entry> FEntries;
    std::uint64_t FWritten = 0;
    bool FOpen = false;
    std::uint16_t FTime = 0, FDate = 0;
    struct Stream;
    Stream* FStream = nullptr;
};

}  // namespace vx::fmt
