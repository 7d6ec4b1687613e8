// dBase 5.0 table (.dbf), with a dBase IV memo file (.dbt) when a column needs one.
//
// Layout of the .dbf (all integers little-endian):
//   header, 32 bytes
//     0   version: 0x03 (no memo) or 0x8B (memo file .dbt beside the table)
//     1   date of the last update: year - 1900, month, day
//     4   u32 number of records
//     8   u16 header length = 32 + 32 * fields + 1
//     10  u16 record length = 1 + sum of the field lengths
//     29  language driver: 0x57, ANSI / Windows-1252
//     (every other byte 0)
//   one 32-byte descriptor per field
//     0   name, at most 10 ASCII characters, NUL-padded
//     11  type letter: C text, N number, F float, D date, L logical, M memo
//     16  length, 17 decimal places (every other byte 0)
//   0x0D, the end of the descriptors
//   records, back to back: a delete flag (0x20 = live) and the fields at fixed widths; text
//     left-aligned and padded with blanks, numbers right-aligned, dates "YYYYMMDD", logicals
//     T / F, a memo its block number right-aligned
//   0x1A, the end of the file
//
// Layout of the .dbt: 512-byte blocks. Block 0 is the header: u32 next free block at 0, u32 block
// size at 4 and u16 block size at 20 (both 512; readers take either), the table's name at 8.
// Each memo starts a block: FF FF 08 00, u32 length counting these 8 bytes, the data, zeros up
// to the next block.
//
// dBase has no NULL: a NULL is a field of blanks, which readers show as empty; a NULL logical is
// '?', the format's "unknown". Text is stored in Windows-1252, as the language driver byte says;
// a character that code page cannot hold is written as '?'. The format has no time of day, so a
// time or date-time column becomes a text column holding the grid's text for the value; only a
// date column is a date field. Bytes are written as hexadecimal text. A text column that holds
// more than 254 characters (the limit of a text field) becomes a memo.
//
// Numbers keep their digits: an integer field is as wide as its values need (up to 20
// characters, any 64-bit value), a double or currency field is a fixed-point field (N) with the
// width and places the shortest exact texts of its values need, or, when that passes 20
// characters, a float field (F) holding each value's shortest text, in exponent form where
// plain digits do not fit (1.797e+308, -1e-300). Every double comes back as it was, except one
// whose exponent form passes 20 characters (-1.4000384137757558e-68), which keeps the 13 to 15
// significant digits that 20 characters leave.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt {

namespace {

constexpr int kMaxFields = 255;
constexpr int kMaxText = 254;
constexpr int kMemoBlock = 512;
constexpr char kLanguageDriver1252 = 0x57;

enum class FieldKind { Text, Number, Date, Logical, Memo, Float };

struct Field {
    std::string Name;  // at most 10 characters
    FieldKind Kind = FieldKind::Text;
    int Length = 1;
    int Decimals = 0;
};

constexpr int kNumberWidth = 20;  // the widest N or F field

// The shortest text that reads back as D: plain digits when they fit a number field, else the
// exponent form, with fewer digits only when even that is too wide (at least 13 significant
// digits remain).
std::string ShortestNumber(double D) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, D, std::chars_format::fixed);
    if (r.ptr - buf <= kNumberWidth) return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, D, std::chars_format::scientific);
    for (int digits = 16; r.ptr - buf > kNumberWidth && digits > 0; --digits)
        r = std::to_chars(buf, buf + sizeof buf, D, std::chars_format::scientific, digits);
    return std::string(buf, r.ptr);
}

// The text a number field holds for V, before alignment; "" for NULL and for a value that is no
// number (a label in a number column). A double gets Decimals places in a fixed-point (N) field;
// in a float (F) field, Decimals < 0, its shortest text.
std::string NumberText(const Value& V, int Decimals) {
    if (const auto* i = std::get_if<std::int64_t>(&V)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&V)) return *b ? "1" : "0";
    const auto* d = std::get_if<double>(&V);
    if (!d || !std::isfinite(*d)) return "";
    if (Decimals < 0) return ShortestNumber(*d);
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::fixed, Decimals);
    if (r.ec == std::errc() && r.ptr - buf <= kNumberWidth) return std::string(buf, r.ptr);
    return ShortestNumber(*d);
}

// The Windows-1252 text a text or memo field holds for V.
std::string TextOf(const Value& V, const Column& C) {
    if (const auto* s = std::get_if<std::string>(&V)) return Utf8ToCp1252(*s, '?');
    if (const auto* d = std::get_if<DateValue>(&V)) return Utf8ToCp1252(d->Text, '?');
    if (const auto* b = std::get_if<Bytes>(&V)) return HexText(b->Data);
    if (const auto* b = std::get_if<bool>(&V)) return *b ? "True" : "False";
    if (std::holds_alternative<std::monostate>(V)) return "";
    return NumberText(V, C.Type == ColumnType::Currency ? 4 : 15);
}

// The length of TextOf(V, C) without making it: Windows-1252 has one byte per character.
std::size_t TextLength(const Value& V, const Column& C) {
    if (const auto* s = std::get_if<std::string>(&V)) return Utf8Length(*s);
    if (const auto* d = std::get_if<DateValue>(&V)) return Utf8Length(d->Text);
    if (const auto* b = std::get_if<Bytes>(&V)) return 2 * b->Data.size();
    return TextOf(V, C).size();
}

bool IsIntegerType(ColumnType T) {
    return T == ColumnType::SmallInt || T == ColumnType::Integer || T == ColumnType::BigInt;
}

// Field names: letters, digits and '_', upper case, at most 10 characters, each name once.
std::string FieldName(const std::string& Name, std::set<std::string>& Taken) {
    std::string base;
    for (char c : Name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            if ((u & 0xC0) != 0x80) base += '_';  // one '_' per non-ASCII character
        } else if (std::isalnum(u)) {
            base += static_cast<char>(std::toupper(u));
        } else {
            base += '_';
        }
    }
    if (base.empty()) base = "FIELD";
    base.resize(std::min<std::size_t>(base.size(), 10));
    std::string name = base;
    for (int n = 1; Taken.count(name); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        name = base.substr(0, 10 - suffix.size()) + suffix;
    }
    Taken.insert(name);
    return name;
}

// What a pass over the rows learns of one column: the widths its values need.
struct Measure {
    int Before = 1;           // doubles: digits before the point
    int After = 0;            // and after it
    bool Plain = true;        // no double needs the exponent form
    std::size_t Longest = 0;  // text: the longest value, in characters
};

class DBaseWriter : public TableWriter {
public:
    void Write(const Table& T, std::ostream& Out) override {
        TableRows rows(T.Rows);
        WriteRows(T.Name, T.Columns, rows, Out, nullptr);
    }

    bool NeedsCompanion(const Table& T) const override {
        TableRows rows(T.Rows);
        std::size_t count = 0;
        return HasMemo(Layout(T.Columns, rows, count));
    }

    std::string CompanionExtension() const override { return ".dbt"; }

    void WriteWithCompanion(const Table& T, std::ostream& Out, std::ostream& Memo) override {
        TableRows rows(T.Rows);
        WriteRows(T.Name, T.Columns, rows, Out, &Memo);
    }

    // Two passes: the first measures the fields (Layout), the second writes the records.
    bool WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Rows, std::ostream& Out,
                   std::ostream* Companion, const ScratchStreams& = {}) override {
        std::size_t count = 0;
        const std::vector<Field> fields = Layout(Columns, Rows, count);
        const bool memo = HasMemo(fields);
        if (memo && !Companion)
            throw EExportError(
                "This dBase table needs a memo file beside it (a text longer than 254 characters "
                "or long binary data), which a single download cannot carry; save it as Excel instead");
        std::ostringstream none;
        std::ostream& Memo = Companion ? *Companion : none;
        std::size_t recordLength = 1;
        for (const Field& f : fields) recordLength += f.Length;
        if (recordLength > 0xFFFF) throw EExportError("The columns are too wide for one dBase record");
        if (count > 0xFFFFFFFFu) throw EExportError("Too many rows for a dBase table");

        std::string head(32 + 32 * fields.size() + 1, '\0');
        head[0] = static_cast<char>(memo ? 0x8B : 0x03);
        int y, m, d;
        DecodeDate(Now(), y, m, d);
        head[1] = static_cast<char>(y - 1900);
        head[2] = static_cast<char>(m);
        head[3] = static_cast<char>(d);
        PutU32(&head[4], static_cast<std::uint32_t>(count));
        PutU16(&head[8], static_cast<unsigned>(head.size()));
        PutU16(&head[10], static_cast<unsigned>(recordLength));
        head[29] = kLanguageDriver1252;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            char* p = &head[32 + 32 * i];
            std::memcpy(p, fields[i].Name.data(), fields[i].Name.size());
            p[11] = "CNDLMF"[static_cast<int>(fields[i].Kind)];
            p[16] = static_cast<char>(fields[i].Length);
            p[17] = static_cast<char>(fields[i].Decimals);
        }
        head.back() = 0x0D;
        Out.write(head.data(), static_cast<std::streamsize>(head.size()));

        std::uint32_t nextBlock = 1;
        if (memo) {
            // The header block is written last, when the next free block is known.
            std::string block0(kMemoBlock, '\0');
            Memo.write(block0.data(), kMemoBlock);
        }
        std::string record(recordLength, ' ');
        std::size_t written = 0;
        Rows.Rewind();
        while (const std::vector<Value>* row = Rows.Next()) {
            if (++written > count) throw EExportError(kRowsChanged);
            std::fill(record.begin(), record.end(), ' ');
            std::size_t at = 1;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const Field& f = fields[c];
                const Value& v = c < row->size() ? (*row)[c] : Value{};
                PutField(f, Columns[c], v, &record[at], Memo, nextBlock);
                at += f.Length;
            }
            Out.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
        if (written != count) throw EExportError(kRowsChanged);
        Out.put(0x1A);
        if (memo) {
            std::string block0(24, '\0');
            PutU32(&block0[0], nextBlock);
            PutU32(&block0[4], kMemoBlock);
            const std::string base = Name.substr(0, Utf8CutPoint(Name, 8));  // whole characters only
            std::memcpy(&block0[8], base.data(), base.size());
            PutU16(&block0[20], kMemoBlock);
            Memo.seekp(0);
            Memo.write(block0.data(), static_cast<std::streamsize>(block0.size()));
            Memo.seekp(0, std::ios::end);
        }
        if (!Out || (memo && !Memo)) throw EExportError("The dBase table could not be written");
        return memo;
    }

private:
    static bool HasMemo(const std::vector<Field>& Fields) {
        return std::any_of(Fields.begin(), Fields.end(), [](const Field& f) { return f.Kind == FieldKind::Memo; });
    }

    // The field of each column, from its type and the values it holds, measured in one pass over
    // the rows, which Count receives the number of.
    static std::vector<Field> Layout(const std::vector<Column>& Columns, RowSource& Rows, std::size_t& Count) {
        if (Columns.empty()) throw EExportError("There is no column to export");
        if (Columns.size() > kMaxFields) throw EExportError("A dBase table holds at most 255 columns");
        std::vector<Field> fields;
        std::vector<Measure> measures(Columns.size());
        std::set<std::string> taken;
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            const Column& col = Columns[c];
            Field f;
            f.Name = FieldName(col.Name, taken);
            if (IsIntegerType(col.Type)) {
                // The type's usual width, wider when a value needs it (an integer column can
                // hold any 64-bit value, which takes at most 20 characters).
                f.Kind = FieldKind::Number;
                f.Length = col.Type == ColumnType::SmallInt ? 6 : col.Type == ColumnType::Integer ? 11 : 20;
            } else if (col.Type == ColumnType::Double || col.Type == ColumnType::Currency) {
                f.Kind = FieldKind::Float;  // sized by NumberLayout after the pass
            } else if (col.Type == ColumnType::Boolean) {
                f.Kind = FieldKind::Logical;
                f.Length = 1;
            } else if (col.Type == ColumnType::Date && col.Dates == DateKind::Date) {
                f.Kind = FieldKind::Date;
                f.Length = 8;
            } else if (col.Type == ColumnType::LongText || col.Type == ColumnType::LongBytes) {
                f.Kind = FieldKind::Memo;
                f.Length = 10;
            } else {
                // Text of any other kind, time and date-time text, bytes as hexadecimal text.
                std::size_t longest =
                    (col.Type == ColumnType::VarText || col.Type == ColumnType::FixedText) && col.Size > 0
                        ? static_cast<std::size_t>(col.Size)
                        : 1;
                f.Kind = FieldKind::Text;
                measures[c].Longest = std::min<std::size_t>(longest, kMaxText);
            }
            fields.push_back(f);
        }
        Count = 0;
        Rows.Rewind();
        while (const std::vector<Value>* row = Rows.Next()) {
            ++Count;
            for (std::size_t c = 0; c < Columns.size(); ++c) {
                const Value& v = c < row->size() ? (*row)[c] : Value{};
                Measure& m = measures[c];
                if (IsIntegerType(Columns[c].Type)) {
                    fields[c].Length = std::max(fields[c].Length, static_cast<int>(NumberText(v, 0).size()));
                } else if (fields[c].Kind == FieldKind::Float) {
                    MeasureNumber(v, m);
                } else if (fields[c].Kind == FieldKind::Text) {
                    m.Longest = std::max(m.Longest, TextLength(v, Columns[c]));
                }
            }
        }
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            Field& f = fields[c];
            if (f.Kind == FieldKind::Float) {
                NumberLayout(Columns[c], measures[c], f);
            } else if (f.Kind == FieldKind::Text) {
                if (measures[c].Longest > kMaxText) {
                    f.Kind = FieldKind::Memo;
                    f.Length = 10;
                } else {
                    f.Length = static_cast<int>(measures[c].Longest);
                }
            }
        }
        return fields;
    }

    // The digits before and after the point that the shortest exact text of V needs.
    static void MeasureNumber(const Value& V, Measure& M) {
        const auto* d = std::get_if<double>(&V);
        std::string text;
        if (d && std::isfinite(*d))
            text = ShortestNumber(*d);
        else
            text = NumberText(V, 0);  // integers and Booleans
        if (text.find('e') != std::string::npos) {
            M.Plain = false;
            return;
        }
        const std::size_t point = text.find('.');
        M.Before = std::max(M.Before, static_cast<int>(point == std::string::npos ? text.size() : point));
        if (point != std::string::npos) M.After = std::max(M.After, static_cast<int>(text.size() - point - 1));
    }

    // A double or currency column: a fixed-point field (N) as wide and with as many places as the
    // shortest texts of its values need, so that every value reads back as it was; when that
    // would pass 20 characters (a very large or very small value, or large and finely divided
    // values together) a float field (F), in which each value has its own shortest text.
    static void NumberLayout(const Column& C, const Measure& M, Field& F) {
        const int before = M.Before, after = M.After;
        const bool plain = M.Plain;
        const int width = before + (after ? after + 1 : 0);
        if (C.Type == ColumnType::Currency && plain && after <= 4 && before <= 15) {
            F.Kind = FieldKind::Number;  // money in its usual form, when the values fit it
            F.Length = 20;
            F.Decimals = 4;
        } else if (plain && width <= kNumberWidth) {
            F.Kind = FieldKind::Number;
            F.Length = width;
            F.Decimals = after;
        } else {
            F.Kind = FieldKind::Float;
            F.Length = kNumberWidth;
            F.Decimals = std::min(after, kNumberWidth - 2);
        }
    }

    static void PutField(const Field& F, const Column& C, const Value& V, char* P, std::ostream& Memo,
                         std::uint32_t& NextBlock) {
        if (std::holds_alternative<std::monostate>(V)) {
            if (F.Kind == FieldKind::Logical) *P = '?';
            return;
        }
        switch (F.Kind) {
            case FieldKind::Text: {
                const std::string text = TextOf(V, C);
                std::memcpy(P, text.data(), std::min<std::size_t>(text.size(), F.Length));
                break;
            }
            case FieldKind::Number:
            case FieldKind::Float: {
                const std::string text = NumberText(V, F.Kind == FieldKind::Float ? -1 : F.Decimals);
                if (text.empty()) return;  // no number: blank
                if (text.size() > static_cast<std::size_t>(F.Length))
                    throw EExportError("The number " + text + " is too long for a dBase number field");
                std::memcpy(P + F.Length - text.size(), text.data(), text.size());
                break;
            }
            case FieldKind::Date: {
                const auto* d = std::get_if<DateValue>(&V);
                if (!d) return;
                int y, m, day;
                DecodeDate(d->Days, y, m, day);
                if (y < 1 || y > 9999) return;
                char buf[9];
                std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
                std::memcpy(P, buf, 8);
                break;
            }
            case FieldKind::Logical: {
                const auto* b = std::get_if<bool>(&V);
                *P = b ? (*b ? 'T' : 'F') : '?';
                break;
            }
            case FieldKind::Memo: {
                const std::string data = TextOf(V, C);
                if (data.size() > 0xFFFFFFFFu - 8) throw EExportError("A memo is too long for a dBase memo file");
                char head[8] = {'\xFF', '\xFF', 0x08, 0x00};
                PutU32(head + 4, static_cast<std::uint32_t>(data.size() + 8));
                Memo.write(head, 8);
                Memo.write(data.data(), static_cast<std::streamsize>(data.size()));
                const std::size_t used = data.size() + 8;
                const std::size_t blocks = (used + kMemoBlock - 1) / kMemoBlock;
                const std::string pad(blocks * kMemoBlock - used, '\0');
                Memo.write(pad.data(), static_cast<std::streamsize>(pad.size()));
                const std::string number = std::to_string(NextBlock);
                std::memcpy(P + F.Length - number.size(), number.data(), number.size());
                NextBlock += static_cast<std::uint32_t>(blocks);
                break;
            }
        }
    }
};

}  // namespace

std::unique_ptr<TableWriter> MakeDBaseWriter() {
    return std::make_unique<DBaseWriter>();
}

}  // namespace vx::fmt
