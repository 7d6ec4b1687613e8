// Comma-separated values (.csv) as RFC 4180 has them: a first line of column names, one line
// per row, fields separated by commas, every line ended by CR LF; a field holding a comma, a
// double quote, CR or LF is enclosed in double quotes, a double quote inside doubled. Text is
// UTF-8, optionally led by a byte-order mark (Excel reads a file without one in the system's
// code page).
//
// Values: NULL is an empty field; numbers in their shortest exact form with a point ("0.1",
// "1.797e+308"); Booleans True and False; dates, times and date-times as yyyy-mm-dd, hh:mm:ss
// and yyyy-mm-dd hh:mm:ss (milliseconds, when there are any, as .zzz); bytes as hexadecimal
// text. CSV has no limits, so no value is cut. Rows are written as they come.
#include <cmath>

#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/ValueText.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/DateTime.h"

namespace vx::fmt {

namespace {

// V with at least Width digits, zeros in front.
void AppendDigits(std::string& Out, int V, int Width) {
    char buf[12];
    char* p = buf + sizeof buf;
    do {
        *--p = static_cast<char>('0' + V % 10);
        V /= 10;
    } while (V > 0 || buf + sizeof buf - p < Width);
    Out.append(p, buf + sizeof buf);
}

// yyyy-mm-dd, hh:nn:ss[.zzz] or both, put together here rather than through FormatDateTime,
// whose format is read anew for each value: this is the writer's one formatting of a date.
std::string DateText(const DateValue& D, DateKind Kind) {
    if (!std::isfinite(D.Days)) return D.Text;
    // A date column's value with a time of day keeps it.
    const bool date = Kind != DateKind::Time;
    const bool time = Kind != DateKind::Date || D.Days != std::floor(D.Days);
    std::string out;
    if (date) {
        int y, m, d;
        DecodeDate(D.Days, y, m, d);
        AppendDigits(out, y, 4);
        out += '-';
        AppendDigits(out, m, 2);
        out += '-';
        AppendDigits(out, d, 2);
    }
    if (time) {
        int h, n, s, ms;
        DecodeTime(D.Days, h, n, s, ms);
        if (date) out += ' ';
        AppendDigits(out, h, 2);
        out += ':';
        AppendDigits(out, n, 2);
        out += ':';
        AppendDigits(out, s, 2);
        if (ms) {
            out += '.';
            AppendDigits(out, ms, 3);
        }
    }
    return out;
}

class CsvRows : public RowWriter {
public:
    explicit CsvRows(bool ByteOrderMark) : FBom(ByteOrderMark) {}

    void Begin(const std::string&, const std::vector<Column>& Columns, std::ostream& Out) override {
        FOut = &Out;
        FColumns = Columns;
        if (FBom) FLine = "\xEF\xBB\xBF";
        for (std::size_t c = 0; c < Columns.size(); ++c) Field(c, Columns[c].Name);
        Flush();
    }

    void Add(const std::vector<Value>& Row) override {
        for (std::size_t c = 0; c < FColumns.size(); ++c) {
            const Value& v = c < Row.size() ? Row[c] : Value{};
            if (const auto* d = std::get_if<DateValue>(&v))
                Field(c, DateText(*d, FColumns[c].Dates));
            else if (const auto* b = std::get_if<Bytes>(&v))
                Field(c, HexText(b->Data));
            else
                Field(c, TextOf(v));
        }
        Flush();
    }

    bool TakesDateTexts() const override { return false; }

    void End() override {
        FOut->flush();
        if (!*FOut) throw EExportError("The CSV file could not be written");
    }

private:
    void Field(std::size_t Col, std::string_view Text) {
        if (Col) FLine += ',';
        if (Text.find_first_of(",\"\r\n") == std::string_view::npos) {
            FLine += Text;
            return;
        }
        FLine += '"';
        for (char ch : Text) {
            if (ch == '"') FLine += '"';
            FLine += ch;
        }
        FLine += '"';
    }
    void Flush() {
        FLine += "\r\n";
        FOut->write(FLine.data(), static_cast<std::streamsize>(FLine.size()));
        FLine.clear();
    }

    bool FBom;
    std::ostream* FOut = nullptr;
    std::vector<Column> FColumns;
    std::string FLine;
};

}  // namespace

std::unique_ptr<RowWriter> MakeCsvRows(bool ByteOrderMark) {
    return std::make_unique<CsvRows>(ByteOrderMark);
}

std::unique_ptr<TableWriter> MakeCsvWriter(bool ByteOrderMark) {
    return MakeTableWriter(MakeCsvRows(ByteOrderMark));
}

}  // namespace vx::fmt
