// The file writers fed random tables: a few columns of every type, a few rows of values (NULLs,
// labels in number columns, NaN and infinities, dates far off, texts of any bytes and length).
// Each writer stores the table or raises EExportError. Checks, by our own readers:
//   dBase: the header, the field descriptors and every record, memos followed into the .dbt,
//     read back to the values the table held (text as Windows-1252, blanks at the end dropped,
//     as the format keeps them);
//   Paradox: the table and its blob file pass the test suite's reader, with every row and column;
//   Excel, Access: the file is whole compound-file sectors or Jet pages;
//   CSV: one record per row, every record as many fields as columns (RFC 4180's quoting);
//   .xlsx: a whole .zip archive.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/paradox/ParadoxReader.h"
#include "vxgrid/formats/ParadoxWriter.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Encoding.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using namespace vx::fmt;
using vx::fuzz::Require;

namespace {

// One byte b of the input fills two fields of a column: b % 12 indexes this array and b / 16 % 3
// gives the date kind, so 37 makes an Integer column with kind 2. Reordering or adding entries
// changes the table that an existing seed file stands for.
const ColumnType kTypes[] = {ColumnType::SmallInt, ColumnType::Integer,  ColumnType::BigInt,    ColumnType::Double,
                             ColumnType::Currency, ColumnType::Date,     ColumnType::Boolean,   ColumnType::VarText,
                             ColumnType::LongText, ColumnType::VarBytes, ColumnType::LongBytes, ColumnType::FixedText};

// Takes eight bytes, high byte first, whatever the type, and then keeps the low 16 or 32 bits, so
// the value fits its column. Bytes 00 00 00 00 00 00 FF FF give -1 for SmallInt and 65535 for the
// other two types.
std::int64_t Integer(vx::fuzz::Input& In, ColumnType T) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | In.Byte();
    const auto s = static_cast<std::int64_t>(v);
    if (T == ColumnType::SmallInt) return static_cast<std::int16_t>(s);
    if (T == ColumnType::Integer) return static_cast<std::int32_t>(s);
    return s;
}

// The eight bytes become the bit pattern itself, not a number to convert, which is how NaN,
// infinities and subnormal values come up. 3F F0 and six zero bytes make 1.0.
double Double(vx::fuzz::Input& In) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | In.Byte();
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// The low three bits of the first byte choose between NULL (0), a label (1) and a value of the
// column's own type (2 to 7). Bit 16 is independent of that choice and serves as the Boolean's
// value or the sign for a long text. Used-up input reads as 0, so the cells left over are NULL.
Value MakeValue(vx::fuzz::Input& In, const Column& C) {
    const unsigned kind = In.Byte();
    if (kind % 8 == 0) return {};
    if (kind % 8 == 1) return In.Text();  // a label ("Sum:") where the column has another type
    switch (C.Type) {
        case ColumnType::SmallInt:
        case ColumnType::Integer:
        case ColumnType::BigInt:
            return Integer(In, C.Type);
        case ColumnType::Double:
        case ColumnType::Currency:
            return Double(In);
        case ColumnType::Date: {
            // A 32-bit integer over 256 covers about 8.4 million days either side of day zero in
            // steps of 1/256 day, which goes well outside the years 1 to 9999. The text that
            // follows is independent of the day number.
            const double days = static_cast<double>(static_cast<std::int32_t>(Integer(In, ColumnType::Integer))) / 256;
            return DateValue{days, In.Text()};
        }
        case ColumnType::Boolean:
            return (kind & 16) != 0;
        case ColumnType::VarBytes:
        case ColumnType::LongBytes:
            return Bytes{In.Text()};
        default: {
            // With bit 16 set, the prefix is 252 to 257 or 260 to 265 characters long, as kind % 8
            // is at least 2 here: kind 18 gives 250 + 2.
            std::string s = In.Text();
            // Now and then a text longer than a text field holds.
            if (kind & 16) s = std::string(250 + kind % 16, 'x') + s;
            return s;
        }
    }
}

// Builds one to six columns and up to seven rows, each row with exactly one cell per column, which
// the checks rely on when they index cells by column. Names are taken as they come, so they may be
// empty, repeated or hold any bytes.
Table MakeTable(vx::fuzz::Input& In) {
    Table t;
    const unsigned cols = 1 + In.Byte() % 6;
    for (unsigned c = 0; c < cols; ++c) {
        Column col;
        const unsigned b = In.Byte();
        col.Type = kTypes[b % std::size(kTypes)];
        col.Dates = static_cast<DateKind>(b / 16 % 3);
        // The size byte, 0 to 255, is read for these two types only, so a column's type decides
        // where its name starts in the input.
        if (col.Type == ColumnType::VarText || col.Type == ColumnType::FixedText)
            col.Size = static_cast<int>(In.Byte());
        col.Name = In.Text();
        t.Columns.push_back(col);
    }
    const unsigned rows = In.Byte() % 8;
    for (unsigned r = 0; r < rows; ++r) {
        t.Rows.emplace_back();
        for (const Column& col : t.Columns) t.Rows.back().push_back(MakeValue(In, col));
    }
    return t;
}

// Little-endian, low byte first. The top byte is widened before its shift, because a byte of 0x80
// or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::string& S, std::size_t At) {
    Require(At + 4 <= S.size(), "a 32-bit number inside the file");
    return static_cast<std::uint32_t>(static_cast<unsigned char>(S[At]) | static_cast<unsigned char>(S[At + 1]) << 8 |
                                      static_cast<unsigned char>(S[At + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(S[At + 3])) << 24);
}
unsigned U16(const std::string& S, std::size_t At) {
    Require(At + 2 <= S.size(), "a 16-bit number inside the file");
    return static_cast<unsigned char>(S[At]) | static_cast<unsigned char>(S[At + 1]) << 8;
}

std::string TrimBlanks(std::string S) {
    while (!S.empty() && S.back() == ' ') S.pop_back();
    while (!S.empty() && S.front() == ' ') S.erase(0, 1);
    return S;
}

// The loop variable has to be unsigned: a signed byte of 0x80 or more would give a negative index
// after the shift. Byte 0xA7 becomes "A7".
std::string HexOf(const std::string& Data) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : Data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// The text a text or memo field must hold for V: its Windows-1252 form.
std::string ExpectedText(const Value& V, const Column& C) {
    if (const auto* s = std::get_if<std::string>(&V)) return Utf8ToCp1252(*s, '?');
    if (const auto* d = std::get_if<DateValue>(&V)) return Utf8ToCp1252(d->Text, '?');
    if (const auto* b = std::get_if<Bytes>(&V)) return HexOf(b->Data);
    if (const auto* b = std::get_if<bool>(&V)) return *b ? "True" : "False";
    if (const auto* i = std::get_if<std::int64_t>(&V)) return std::to_string(*i);
    // NULL ends up here too, so a text field is expected to be blank for it.
    return "";  // doubles in text fields do not occur: Double columns are number fields
}

// Works from the outside in: the header and the total length are proved first, then the field
// descriptors, then every record. The later reads by offset depend on those earlier checks, so the
// order matters.
void CheckDBase(const Table& T, const std::string& Dbf, const std::string& Dbt) {
    Require(Dbf.size() >= 33, "a dBase header");
    const bool memo = static_cast<unsigned char>(Dbf[0]) == 0x8B;
    Require(memo || Dbf[0] == 0x03, "a dBase version byte");
    Require(U32(Dbf, 4) == T.Rows.size(), "the record count");
    const unsigned headLen = U16(Dbf, 8), recLen = U16(Dbf, 10);
    // Three columns give 32 + 96 + 1 = 129 bytes, with the 0x0D mark at offset 128. The length is
    // compared first, so headLen - 1 cannot wrap around.
    Require(headLen == 32 + 32 * T.Columns.size() + 1 && Dbf[headLen - 1] == 0x0D, "the header length");
    // With a 129-byte header, two records of 20 bytes need 129 + 40 + 1 = 170 bytes, the last
    // being the end mark.
    Require(Dbf.size() == headLen + recLen * T.Rows.size() + 1 && Dbf.back() == 0x1A, "the file length");
    struct F {
        char Type;
        unsigned Length, Decimals;
    };
    std::vector<F> fields;
    // Starts at 1 for the flag byte in front of each record's fields.
    unsigned sum = 1;
    for (std::size_t c = 0; c < T.Columns.size(); ++c) {
        const std::size_t at = 32 + 32 * c;
        Require(std::memchr(&Dbf[at], '\0', 11) != nullptr, "a field name ends within its 11 bytes");
        fields.push_back(
            {Dbf[at + 11], static_cast<unsigned char>(Dbf[at + 16]), static_cast<unsigned char>(Dbf[at + 17])});
        sum += fields.back().Length;
    }
    Require(sum == recLen, "the record length is the sum of the fields");
    for (std::size_t r = 0; r < T.Rows.size(); ++r) {
        std::size_t at = headLen + r * recLen;
        Require(Dbf[at++] == ' ', "a live record");
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const F& f = fields[c];
            const std::string raw = Dbf.substr(at, f.Length);
            at += f.Length;
            // Numbers, text and memo references are compared without their padding; logical fields
            // and dates that are present are compared raw, so that every byte counts.
            const std::string field = TrimBlanks(raw);
            const Value& v = T.Rows[r][c];
            const bool null = std::holds_alternative<std::monostate>(v);
            switch (f.Type) {
                case 'C':
                    // The whole text has to be there, so a writer that silently cut a long one to
                    // the field's length would fail here.
                    Require(field == TrimBlanks(ExpectedText(v, T.Columns[c])), "a text field");
                    break;
                case 'N':
                case 'F':
                    // Integers, Booleans and finite doubles must be stored as numbers. Everything
                    // else in a number field, such as NULL, a label, NaN or an infinity, falls
                    // through to the last branch and must leave it blank.
                    if (const auto* i = std::get_if<std::int64_t>(&v)) {
                        Require(field == std::to_string(*i), "an integer field");
                    } else if (const auto* b = std::get_if<bool>(&v)) {
                        Require(field == (*b ? "1" : "0"), "a Boolean in a number field");
                    } else if (const auto* d = std::get_if<double>(&v); d && std::isfinite(*d)) {
                        Require(!field.empty(), "a number is stored");
                        // Exactly, except a value whose shortest exponent form passes the field's
                        // 20 characters, which keeps at least 13 significant digits.
                        const double back = std::strtod(field.c_str(), nullptr);
                        char shortest[64];
                        const auto end =
                            std::to_chars(shortest, shortest + sizeof shortest, *d, std::chars_format::scientific).ptr;
                        // A negative 17-digit value with exponent e-100 needs 24 characters. Cut
                        // to 20, it keeps the sign, the point, five characters of exponent and 13
                        // digits, hence the 1e-12 tolerance. A field without an exponent must
                        // always match exactly.
                        const bool shortened = field.find('e') != std::string::npos && end - shortest > 20;
                        Require(shortened ? std::fabs(back - *d) <= std::fabs(*d) * 1e-12 : back == *d,
                                "a number field holds the value");
                    } else {
                        Require(field.empty(), "no number: a blank field");
                    }
                    break;
                case 'L': {
                    const auto* b = std::get_if<bool>(&v);
                    // A NULL or a label in a logical field is stored as "?", the mark for an
                    // unknown value.
                    Require(raw == (b ? (*b ? "T" : "F") : "?"), "a logical field");
                    break;
                }
                case 'D': {
                    const auto* d = std::get_if<DateValue>(&v);
                    int y = 0, m = 0, day = 0;
                    if (d) DecodeDate(d->Days, y, m, day);
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
                    // The format has four digits for the year, so 5 March 2024 is "20240305",
                    // while a year outside 1 to 9999, like a value that is no date, must leave the
                    // field blank.
                    Require(d && y >= 1 && y <= 9999 ? raw == buf : field.empty(), "a date field");
                    break;
                }
                case 'M': {
                    Require(memo, "a memo field needs the memo file");
                    if (null) {
                        Require(field.empty(), "a NULL memo is blank");
                        break;
                    }
                    // The field holds a block number in decimal; block 3 starts at byte 1536 of
                    // the memo file. Block 0 is that file's header, so a blank field, which reads
                    // as 0, is refused. An empty text that is not NULL therefore still needs a
                    // block of its own.
                    const std::size_t block = std::strtoul(field.c_str(), nullptr, 10);
                    Require(block >= 1 && block * 512 + 8 <= Dbt.size(), "a memo block inside the memo file");
                    // The length is passed explicitly because the mark contains a zero byte, which
                    // would end a C string early.
                    Require(Dbt.compare(block * 512, 4, "\xFF\xFF\x08\x00", 4) == 0, "a memo block's mark");
                    const std::uint32_t len = U32(Dbt, block * 512 + 4);
                    // The stored length includes the eight bytes of mark and length, so a
                    // five-character memo has 13. The lower bound keeps len - 8 from wrapping
                    // around.
                    Require(len >= 8 && block * 512 + len <= Dbt.size(), "a memo's length");
                    Require(Dbt.substr(block * 512 + 8, len - 8) == ExpectedText(v, T.Columns[c]), "a memo's text");
                    break;
                }
                default:
                    Require(false, "a known field type");
            }
        }
    }
    // A header block and two one-block memos make 1536 bytes, and the next free block is then 3.
    if (memo) Require(Dbt.size() % 512 == 0 && U32(Dbt, 0) * 512 == Dbt.size(), "the memo file's next free block");
}

// Owns the writer for one table and hands Verify the finished bytes; the second text is empty when
// the format needs no companion file for this table. Only EExportError counts as a refusal, and
// whatever was written before it is not checked. Any other exception leaves the function and ends
// the run.
template <class Check>
void Run(std::unique_ptr<TableWriter> Writer, const Table& T, Check Verify) {
    std::stringstream out, second;
    try {
        if (Writer->NeedsCompanion(T))
            Writer->WriteWithCompanion(T, out, second);
        else
            Writer->Write(T, out);
    } catch (const EExportError&) {
        return;  // a table the format cannot hold, refused with a message
    }
    Verify(out.str(), second.str());
}

// CSV read back by RFC 4180's rules: a header and one record per row, as many fields as columns,
// every line ended by CR LF outside quotes.
void CheckCsv(const Table& T, const std::string& Csv) {
    // A line without commas is still one field, so the count starts at 1 here and after each line.
    std::size_t records = 0, fields = 1;
    bool quoted = false, atStart = true;
    for (std::size_t i = 0; i < Csv.size(); ++i) {
        const char c = Csv[i];
        if (quoted) {
            // A doubled quote is one quote character inside the field, so both are passed over and
            // the field stays open: "a""b",c counts as two fields.
            if (c == '"' && i + 1 < Csv.size() && Csv[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            Require(atStart, "a quote opens a field only at its start");
            quoted = true;
        } else if (c == ',') {
            ++fields;
        } else if (c == '\r') {
            Require(i + 1 < Csv.size() && Csv[i + 1] == '\n', "CR LF ends a line");
            Require(fields == T.Columns.size(), "as many fields as columns");
            ++records;
            fields = 1;
            ++i;
            atStart = true;
            // Skips the assignment at the end of the loop, which would clear atStart and make a
            // quote at the start of the next line fail.
            continue;
        } else {
            Require(c != '\n', "no bare LF outside quotes");
        }
        atStart = !quoted && c == ',';
    }
    // A last line without CR LF is not counted, so it shows up as a missing record.
    Require(!quoted && records == T.Rows.size() + 1, "a header and one record per row");
}

}  // namespace

// One table goes through all six writers in turn, so a single input exercises every format, and a
// refusal by one does not stop the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    vx::fuzz::Input in(Data, Size);
    const Table t = MakeTable(in);
    Run(MakeDBaseWriter(), t, [&](const std::string& dbf, const std::string& dbt) { CheckDBase(t, dbf, dbt); });
    Run(MakeParadoxWriter(), t, [&](const std::string& db, const std::string& mb) {
        try {
            const pxtest::ParadoxTable p = pxtest::ReadParadox(db, mb);
            Require(p.Rows.size() == t.Rows.size() && p.Fields.size() == t.Columns.size(), "every row and column");
        } catch (const std::runtime_error& e) {
            // The reader's own message is printed first, since Require reports only its fixed text
            // before aborting.
            std::fprintf(stderr, "Paradox reader: %s\n", e.what());
            Require(false, "the Paradox table reads");
        }
    });
    Run(MakeExcelWriter(), t, [](const std::string& xls, const std::string&) {
        Require(xls.size() % 512 == 0 && xls.compare(0, 4, "\xD0\xCF\x11\xE0", 4) == 0, "whole compound-file sectors");
    });
    Run(MakeCsvWriter(false), t, [&](const std::string& csv, const std::string&) { CheckCsv(t, csv); });
    Run(MakeXlsxWriter(), t, [](const std::string& xlsx, const std::string&) {
        // The end record of an archive without a comment is 22 bytes long, so its mark must sit
        // exactly that far from the end. The size test comes first to keep the subtraction from
        // wrapping.
        Require(xlsx.size() > 22 && xlsx.compare(0, 4, "PK\x03\x04", 4) == 0 &&
                    xlsx.compare(xlsx.size() - 22, 4, "PK\x05\x06", 4) == 0,
                "a whole .zip archive");
    });
    Run(MakeJetWriter(), t, [](const std::string& mdb, const std::string&) {
        // The lower bound is needed because an empty file also divides evenly by 4096.
        Require(mdb.size() % 4096 == 0 && mdb.size() >= 4096, "whole Jet pages");
    });
    return 0;
}
