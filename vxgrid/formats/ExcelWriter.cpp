// Excel 8.0 workbook (.xls): a BIFF8 stream named "Workbook" inside a compound file
// (CompoundFile.cpp).
//
// The stream is a sequence of records: u16 type, u16 length, at most 8224 bytes of data; longer
// data goes on in CONTINUE records (0x003C). All integers are little-endian.
//   workbook globals
//     BOF 0x0809 (version 0x0600, kind 0x0005 = globals), CODEPAGE 0x0042 (1200 = UTF-16),
//     WINDOW1 0x003D, DATEMODE 0x0022 (0 = 1900 date system), five FONT 0x0031 (Arial 10 pt),
//     FORMAT 0x041E for the number formats from 164 on, 15 style XF 0x00E0 then the cell XFs,
//     STYLE 0x0293 (Normal), one BOUNDSHEET 0x0085 per sheet (u32 stream offset of the sheet's
//     BOF, visible worksheet, name), SST 0x00FC (u32 references, u32 strings, then each string:
//     u16 characters, u8 flags 0 = 8-bit / 1 = UTF-16LE, the characters; a string split into a
//     CONTINUE goes on behind a new flags byte), EOF 0x000A
//   one substream per sheet
//     BOF (kind 0x0010 = worksheet), DIMENSIONS 0x0200 (u32 first row, u32 last row + 1, u16
//     first column, u16 last column + 1, u16 0), the cells row by row: LABELSST 0x00FD (row,
//     column, XF, u32 string index), NUMBER 0x0203 (row, column, XF, IEEE double), BOOLERR
//     0x0205 (row, column, XF, u8 value, u8 0); WINDOW2 0x023E, EOF
//
// Row 0 of a sheet holds the column names, the rows below the values; a NULL has no cell record.
// Text is stored as UTF-16 (8-bit when every character is below U+0100), so every character is
// kept; a text longer than a cell holds (32,767 UTF-16 units) is cut there and ends with "…".
// Numbers are doubles: an integer beyond 2^53, which a double cannot hold exactly, is
// stored as text so that it is never rounded. Dates and times are day numbers counted from
// 1899-12-30 with a date, time or date-time format; a date before 1900-03-01, where Excel's day
// numbers do not match the calendar, is stored as the grid's text for it. Bytes are stored as
// hexadecimal text. A sheet holds at most 65,536 rows: the rows beyond go on in further sheets
// named after the table with "_2", "_3", ..., each with the column names in its first row.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstring>
#include <sstream>

#include "vxgrid/formats/CompoundFile.h"
#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/ValueText.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt {

namespace {

constexpr std::size_t kMaxRecord = 8224;
constexpr std::uint32_t kRowsPerSheet = 65535;  // below the row of column names
constexpr std::size_t kMaxColumns = 256;
constexpr std::size_t kMaxChars = 32767;

// Cell formats (XF indexes) and their number formats.
enum Xf : std::uint16_t { XfGeneral = 15, XfDate, XfTime, XfDateTime, XfCurrency };
struct NumberFormat {
    std::uint16_t Id;
    const char* Text;
};
constexpr NumberFormat kFormats[] = {
    {164, "yyyy-mm-dd"}, {165, "hh:mm:ss"}, {166, "yyyy-mm-dd hh:mm:ss"}, {167, "#,##0.00##"}};
constexpr std::uint16_t kCellFormat[] = {0, 164, 165, 166, 167};  // by Xf - XfGeneral

class Buffer {
public:
    std::string Bytes;
    void U8(unsigned V) { Bytes += static_cast<char>(V & 0xFF); }
    void U16(unsigned V) {
        U8(V);
        U8(V >> 8);
    }
    void U32(std::uint32_t V) {
        U16(V & 0xFFFF);
        U16(V >> 16);
    }
    void F64(double V) {
        char b[8];
        std::memcpy(b, &V, 8);  // the platforms built on are little-endian
        Bytes.append(b, 8);
    }
    // Starts a record; End fills in its length.
    std::size_t Begin(unsigned Type) {
        U16(Type);
        U16(0);
        return Bytes.size();
    }
    void End(std::size_t Start) {
        const std::size_t n = Bytes.size() - Start;
        Bytes[Start - 2] = static_cast<char>(n & 0xFF);
        Bytes[Start - 1] = static_cast<char>(n >> 8);
    }
};

// How a value is stored.
enum class CellKind { None, Text, Number, Boolean };

// The kind of cell V becomes; Text receives the text of a text cell (kept in Scratch when it is
// made here), Number and Format the number and cell format of a number cell.
CellKind Classify(const Value& V, const Column& C, std::string_view& Text, std::string& Scratch, double& Number,
                  std::uint16_t& Format) {
    Format = XfGeneral;
    if (std::holds_alternative<std::monostate>(V)) return CellKind::None;
    if (const auto* s = std::get_if<std::string>(&V)) {
        Text = *s;
        return CellKind::Text;
    }
    if (const auto* i = std::get_if<std::int64_t>(&V)) {
        // A double holds every integer up to 2^53 exactly; a larger one is kept as text.
        constexpr std::int64_t kExact = std::int64_t{1} << 53;
        if (*i > kExact || *i < -kExact) {
            Scratch = std::to_string(*i);
            Text = Scratch;
            return CellKind::Text;
        }
        Number = static_cast<double>(*i);
        return CellKind::Number;
    }
    if (const auto* d = std::get_if<double>(&V)) {
        if (!std::isfinite(*d)) return CellKind::None;
        Number = *d;
        if (C.Type == ColumnType::Currency) Format = XfCurrency;
        return CellKind::Number;
    }
    if (const auto* b = std::get_if<bool>(&V)) {
        Number = *b ? 1 : 0;
        return CellKind::Boolean;
    }
    if (const auto* d = std::get_if<DateValue>(&V)) {
        const bool timeOnly = C.Dates == DateKind::Time;
        if (!std::isfinite(d->Days) || (!timeOnly && d->Days < 61) || (timeOnly && d->Days < 0)) {
            Text = d->Text;
            return CellKind::Text;
        }
        Number = timeOnly ? d->Days - std::floor(d->Days) : d->Days;
        Format = C.Dates == DateKind::Date ? XfDate : timeOnly ? XfTime : XfDateTime;
        return CellKind::Number;
    }
    if (const auto* b = std::get_if<Bytes>(&V)) {
        Scratch = HexText(b->Data);
        Text = Scratch;
        return CellKind::Text;
    }
    return CellKind::None;
}

// The shared string table, written into SST and CONTINUE records as strings are added; each
// record goes into Out when it is full.
class StringTable {
public:
    StringTable(std::uint32_t Count, std::ostream& Out) : FCount(Count), FStream(Out) {}

    void Add(std::string_view Utf8) {
        // A text longer than a cell holds is cut there, the cut marked (CutToUtf16Units).
        std::string cut;
        if (Utf8.size() > kMaxChars) {
            cut = CutToUtf16Units(Utf8, kMaxChars);
            Utf8 = cut;
        }
        // Plain ASCII, the common case, goes in as it is.
        if (std::all_of(Utf8.begin(), Utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            Put(Utf8, Utf8.size(), false);
            return;
        }
        const std::u16string s = Utf8ToUtf16(Utf8);
        bool wide = false;
        for (char16_t c : s) wide |= c > 0xFF;
        Put(s, s.size(), wide);
    }

    // Ends the last record; the bytes written in all.
    std::uint64_t Finish() {
        if (!FStarted) Start();
        FOut.End(FRecord);
        Flush();
        return FWritten;
    }

private:
    // Writes a string of Count characters (8-bit unless Wide), splitting it between characters
    // where a record is full.
    template <class Chars>
    void Put(const Chars& S, std::size_t Count, bool Wide) {
        const bool wide = Wide;
        const auto& s = S;
        const std::size_t unit = wide ? 2 : 1;
        if (Room() < 3 + unit) NewRecord();
        FOut.U16(static_cast<unsigned>(Count));
        FOut.U8(wide ? 1 : 0);
        std::size_t i = 0;
        while (i < Count) {
            if (Room() < unit) {
                NewRecord();
                FOut.U8(wide ? 1 : 0);  // a continued string repeats its flags
            }
            const std::size_t n = std::min(Count - i, Room() / unit);
            for (std::size_t k = 0; k < n; ++k)
                wide ? FOut.U16(s[i + k]) : FOut.U8(static_cast<unsigned char>(s[i + k]));
            i += n;
        }
    }

    void Start() {
        FRecord = FOut.Begin(0x00FC);
        FOut.U32(FCount);
        FOut.U32(FCount);
        FStarted = true;
    }
    std::size_t Room() {
        if (!FStarted) Start();
        return kMaxRecord - (FOut.Bytes.size() - FRecord);
    }
    void NewRecord() {
        FOut.End(FRecord);
        Flush();
        FRecord = FOut.Begin(0x003C);
    }
    void Flush() {
        FStream.write(FOut.Bytes.data(), static_cast<std::streamsize>(FOut.Bytes.size()));
        FWritten += FOut.Bytes.size();
        FOut.Bytes.clear();
    }

    Buffer FOut;
    std::uint32_t FCount;
    std::ostream& FStream;
    std::uint64_t FWritten = 0;
    std::size_t FRecord = 0;
    bool FStarted = false;
};

std::string SheetName(const std::string& Table, std::size_t Index) {
    std::string base;
    for (char c : Table)
        if (std::string_view(":\\/?*[]").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 0x20 &&
            static_cast<unsigned char>(c) < 0x80)
            base += c;
    if (base.empty()) base = "Sheet";
    const std::string suffix = Index == 0 ? "" : "_" + std::to_string(Index + 1);
    return base.substr(0, 31 - suffix.size()) + suffix;
}

void Bof(Buffer& B, unsigned Kind) {
    const std::size_t r = B.Begin(0x0809);
    B.U16(0x0600);
    B.U16(Kind);
    B.U16(0x0DBB);  // build
    B.U16(0x07CC);  // year
    B.U32(0);
    B.U32(6);
    B.End(r);
}

void Eof(Buffer& B) {
    B.End(B.Begin(0x000A));
}

// An XF record: font 0, number format Format; a style XF or a cell XF whose parent is XF 0.
void XfRecord(Buffer& B, std::uint16_t Format, bool Style) {
    const std::size_t r = B.Begin(0x00E0);
    B.U16(0);
    B.U16(Format);
    B.U16(Style ? 0xFFF5 : 0x0001);
    B.U8(0x20);  // bottom aligned
    B.U8(0);
    B.U8(0);
    B.U8(Style ? 0 : (Format ? 0x04 : 0));  // a cell XF with a format of its own says so
    B.U32(0);
    B.U32(0);
    B.U16(0x20C0);
    B.End(r);
}

class ExcelWriter : public TableWriter {
public:
    void Write(const Table& T, std::ostream& Out) override {
        TableRows rows(T.Rows);
        WriteRows(T.Name, T.Columns, rows, Out, nullptr);
    }

    // Two passes: the first counts the rows and the text cells (the shared string table's count
    // and the sheets' dimensions come first), the second writes the shared strings and the
    // sheets into two scratch streams side by side, as their strings and cells come in the same
    // order. The workbook stream is then the globals, the strings and the sheets one after the
    // other, copied into the compound file.
    bool WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Rows, std::ostream& Out,
                   std::ostream*, const ScratchStreams& Scratch = {}) override {
        if (Columns.empty()) throw EExportError("There is no column to export");
        if (Columns.size() > kMaxColumns) throw EExportError("An Excel sheet holds at most 256 columns");
        std::size_t rowCount = 0;
        std::uint32_t count = 0;
        std::string_view text;
        std::string scratch;
        double number;
        std::uint16_t format;
        Rows.Rewind();
        while (const std::vector<Value>* row = Rows.Next()) {
            ++rowCount;
            for (std::size_t c = 0; c < Columns.size(); ++c)
                if (Classify(At(*row, c), Columns[c], text, scratch, number, format) == CellKind::Text) ++count;
        }
        const std::size_t sheets = std::max<std::size_t>(1, (rowCount + kRowsPerSheet - 1) / kRowsPerSheet);
        count += static_cast<std::uint32_t>(sheets * Columns.size());

        const auto open = [&Scratch]() -> std::unique_ptr<std::iostream> {
            if (Scratch) return Scratch();
            return std::make_unique<std::stringstream>();
        };
        const std::unique_ptr<std::iostream> strings = open(), cells = open();
        StringTable sst(count, *strings);
        std::vector<std::uint64_t> sheetStarts;
        std::uint64_t cellBytes = 0;
        std::uint32_t nextString = 0;
        Rows.Rewind();
        for (std::size_t s = 0, r = 0; s < sheets; ++s) {
            const std::size_t last = std::min(rowCount, r + kRowsPerSheet);
            for (const Column& col : Columns) sst.Add(col.Name);
            sheetStarts.push_back(cellBytes);
            cellBytes += Sheet(*cells, Columns, Rows, last - r, sst, nextString, s == 0);
            r = last;
        }
        if (Rows.Next() || nextString != count) throw EExportError(kRowsChanged);
        const std::uint64_t sstBytes = sst.Finish();

        Buffer b;
        Globals(b, Name, sheets);
        const std::uint64_t globals = b.Bytes.size() + sstBytes + 4;  // and EOF
        for (std::size_t s = 0; s < sheets; ++s) {
            // The sheet's BOUNDSHEET learns where the sheet starts.
            const std::uint64_t at = globals + sheetStarts[s];
            if (at > 0xFFFFFFFFu) throw EExportError("The file would be larger than 2 GB");
            const auto at32 = static_cast<std::uint32_t>(at);
            std::memcpy(&b.Bytes[FSheetOffsets[s]], &at32, 4);
        }
        Buffer eof;
        Eof(eof);
        if (!*strings || !*cells) throw EExportError("The Excel file could not be written");
        const std::uint64_t total = globals + cellBytes;
        if (total > 0x7FFFFFFFull) throw EExportError("The file would be larger than 2 GB");
        WriteCompoundFile(Out, "Workbook", static_cast<std::size_t>(total), [&](std::ostream& To) {
            To.write(b.Bytes.data(), static_cast<std::streamsize>(b.Bytes.size()));
            Copy(*strings, To);
            To.write(eof.Bytes.data(), static_cast<std::streamsize>(eof.Bytes.size()));
            Copy(*cells, To);
        });
        if (!Out) throw EExportError("The Excel file could not be written");
        return false;
    }

private:
    static const Value& At(const std::vector<Value>& Row, std::size_t C) {
        static const Value null;
        return C < Row.size() ? Row[C] : null;
    }

    static void Copy(std::iostream& From, std::ostream& To) {
        From.flush();
        From.seekg(0);
        std::string block(64 * 1024, '\0');
        while (From.read(block.data(), static_cast<std::streamsize>(block.size())) || From.gcount() > 0)
            To.write(block.data(), From.gcount());
        if (From.bad()) throw EExportError("The Excel file could not be written");
    }

    // The workbook globals up to the shared strings.
    void Globals(Buffer& B, const std::string& TableName, std::size_t Sheets) {
        Bof(B, 0x0005);
        std::size_t r = B.Begin(0x0042);
        B.U16(1200);
        B.End(r);
        r = B.Begin(0x003D);
        for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 600u}) B.U16(v);
        B.End(r);
        r = B.Begin(0x0022);
        B.U16(0);
        B.End(r);
        for (int i = 0; i < 5; ++i) {
            r = B.Begin(0x0031);
            B.U16(200);
            B.U16(0);
            B.U16(0x7FFF);
            B.U16(400);
            B.U16(0);
            B.U8(0);
            B.U8(0);
            B.U8(0);
            B.U8(0);
            B.U8(5);
            B.U8(0);
            B.Bytes += "Arial";
            B.End(r);
        }
        for (const NumberFormat& f : kFormats) {
            r = B.Begin(0x041E);
            B.U16(f.Id);
            B.U16(static_cast<unsigned>(std::strlen(f.Text)));
            B.U8(0);
            B.Bytes += f.Text;
            B.End(r);
        }
        for (int i = 0; i < 15; ++i) XfRecord(B, 0, true);
        for (std::uint16_t f : kCellFormat) XfRecord(B, f, false);
        r = B.Begin(0x0293);
        B.U16(0x8000);
        B.U8(0);
        B.U8(0xFF);
        B.End(r);
        FSheetOffsets.clear();
        for (std::size_t s = 0; s < Sheets; ++s) {
            const std::string name = SheetName(TableName, s);
            r = B.Begin(0x0085);
            FSheetOffsets.push_back(B.Bytes.size());
            B.U32(0);
            B.U8(0);
            B.U8(0);
            B.U8(static_cast<unsigned>(name.size()));
            B.U8(0);
            B.Bytes += name;
            B.End(r);
        }
    }

    // FirstSheet: the workbook's first sheet, the only one selected and shown (WINDOW2's flags 0x0200
    // and 0x0400); a converter that takes the selected sheet then takes that one.
    // Count rows of Rows go into the sheet, their texts into Strings; the sheet's bytes into Out,
    // a row at a time. Returns the sheet's size.
    static std::uint64_t Sheet(std::ostream& Out, const std::vector<Column>& Columns, RowSource& Rows,
                               std::size_t Count, StringTable& Strings, std::uint32_t& NextString, bool FirstSheet) {
        Buffer B;
        std::uint64_t written = 0;
        const auto flush = [&] {
            Out.write(B.Bytes.data(), static_cast<std::streamsize>(B.Bytes.size()));
            written += B.Bytes.size();
            B.Bytes.clear();
        };
        Bof(B, 0x0010);
        std::size_t r = B.Begin(0x0200);
        B.U32(0);
        B.U32(static_cast<std::uint32_t>(Count + 1));
        B.U16(0);
        B.U16(static_cast<unsigned>(Columns.size()));
        B.U16(0);
        B.End(r);
        const auto label = [&](std::uint32_t Row, std::size_t Col) {
            const std::size_t rec = B.Begin(0x00FD);
            B.U16(Row);
            B.U16(static_cast<unsigned>(Col));
            B.U16(XfGeneral);
            B.U32(NextString++);
            B.End(rec);
        };
        for (std::size_t c = 0; c < Columns.size(); ++c) label(0, c);
        std::string_view text;
        std::string scratch;
        double number = 0;
        std::uint16_t format;
        for (std::size_t i = 0; i < Count; ++i) {
            const std::vector<Value>* values = Rows.Next();
            if (!values) throw EExportError(kRowsChanged);
            const auto row = static_cast<std::uint32_t>(i + 1);
            for (std::size_t c = 0; c < Columns.size(); ++c) {
                switch (Classify(At(*values, c), Columns[c], text, scratch, number, format)) {
                    case CellKind::None:
                        break;
                    case CellKind::Text:
                        Strings.Add(text);
                        label(row, c);
                        break;
                    case CellKind::Number: {
                        const std::size_t rec = B.Begin(0x0203);
                        B.U16(row);
                        B.U16(static_cast<unsigned>(c));
                        B.U16(format);
                        B.F64(number);
                        B.End(rec);
                        break;
                    }
                    case CellKind::Boolean: {
                        const std::size_t rec = B.Begin(0x0205);
                        B.U16(row);
                        B.U16(static_cast<unsigned>(c));
                        B.U16(XfGeneral);
                        B.U8(number != 0 ? 1 : 0);
                        B.U8(0);
                        B.End(rec);
                        break;
                    }
                }
            }
            if (B.Bytes.size() >= 64 * 1024) flush();
        }
        r = B.Begin(0x023E);
        B.U16(FirstSheet ? 0x06B6 : 0x00B6);
        B.U16(0);
        B.U16(0);
        B.U32(0x40);
        B.U16(0);
        B.U16(0);
        B.U32(0);
        B.End(r);
        Eof(B);
        flush();
        return written;
    }

    std::vector<std::size_t> FSheetOffsets;
};

}  // namespace

std::unique_ptr<TableWriter> MakeExcelWriter() {
    return std::make_unique<ExcelWriter>();
}

}  // namespace vx::fmt
