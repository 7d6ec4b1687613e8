// Office Open XML workbook (.xlsx, ECMA-376 SpreadsheetML): a .zip (ZipWriter) of XML parts.
//   [Content_Types].xml, _rels/.rels             the package: which part is what
//   xl/workbook.xml, xl/_rels/workbook.xml.rels  the sheets, by name, and where they are
//   xl/styles.xml                                the cell formats: 0 General, 1 date, 2 time,
//                                                3 date-time, 4 currency (number formats 164-167)
//   xl/worksheets/sheetN.xml                     the cells, row by row
// Row 1 of a sheet holds the column names, the rows below the values. Cells name their place
// (r="B7"); a NULL has no cell. Text is an inline string (t="inlineStr"), so that rows can be
// written as they come without a table of shared strings; numbers are <v> in their shortest
// exact form, Booleans t="b". As in the Excel 8.0 writer: an integer beyond 2^53 is text (a
// double would round it), dates are day numbers from 1899-12-30 with a date format except
// before 1900-03-01, where Excel's day numbers do not match the calendar and the grid's text is
// stored; bytes are hexadecimal text. A text longer than a cell holds (32,767 UTF-16 units) is
// cut there and ends with "…". A character XML cannot carry (a control other than tab, line
// feed and carriage return) is written as _xHHHH_, the form the format gives it; a carriage
// return as a character reference, which an XML reader keeps. A sheet holds 1,048,576 rows:
// further rows go on in sheets named with "_2", "_3", ..., each led by the column names. Only the
// first sheet is selected.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/ValueText.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/formats/ZipWriter.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt {

namespace {

constexpr std::size_t kMaxColumns = 16384;
constexpr std::uint64_t kRowsPerSheet = 1048575;  // below the row of column names
constexpr std::size_t kMaxUnits = 32767;
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

enum Style { StyleGeneral, StyleDate, StyleTime, StyleDateTime, StyleCurrency };

bool IsHex(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// Text (valid UTF-8) as XML character data.
void AppendXml(std::string& Out, std::string_view Text) {
    char buf[12];
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        switch (c) {
            case '&':
                Out += "&amp;";
                break;
            case '<':
                Out += "&lt;";
                break;
            case '>':
                Out += "&gt;";
                break;
            case '"':
                Out += "&quot;";
                break;
            case '\r':
                Out += "&#13;";
                break;
            case '_':
                // A text that looks like an escape keeps its underscore as one.
                if (i + 6 < Text.size() && Text[i + 1] == 'x' && IsHex(Text[i + 2]) && IsHex(Text[i + 3]) &&
                    IsHex(Text[i + 4]) && IsHex(Text[i + 5]) && Text[i + 6] == '_')
                    Out += "_x005F_";
                else
                    Out += '_';
                break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n') {
                    std::snprintf(buf, sizeof buf, "_x%04X_", c);
                    Out += buf;
                } else if (c == 0xEF && i + 2 < Text.size() && static_cast<unsigned char>(Text[i + 1]) == 0xBF &&
                           (static_cast<unsigned char>(Text[i + 2]) == 0xBE ||
                            static_cast<unsigned char>(Text[i + 2]) == 0xBF)) {
                    // U+FFFE and U+FFFF are no XML characters.
                    Out += static_cast<unsigned char>(Text[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
                    i += 2;
                } else {
                    Out += static_cast<char>(c);
                }
        }
    }
}

std::string Xml(std::string_view Text) {
    std::string out;
    AppendXml(out, Text);
    return out;
}

std::string ColumnLetters(std::size_t Col) {
    std::string s;
    for (std::size_t n = Col + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

std::string SheetName(const std::string& Table, std::size_t Index) {
    std::string base;
    for (char c : Table)
        if (std::string_view(":\\/?*[]'").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 0x20 &&
            static_cast<unsigned char>(c) < 0x80)
            base += c;
    if (base.empty()) base = "Sheet";
    const std::string suffix = Index == 0 ? "" : "_" + std::to_string(Index + 1);
    return base.substr(0, 31 - suffix.size()) + suffix;
}

class XlsxRows : public RowWriter {
public:
    void Begin(const std::string& TableName, const std::vector<Column>& Columns, std::ostream& Out) override {
        if (Columns.empty()) throw EExportError("There is no column to export");
        if (Columns.size() > kMaxColumns) throw EExportError("An Excel sheet holds at most 16,384 columns");
        FName = TableName;
        FColumns = Columns;
        for (std::size_t c = 0; c < Columns.size(); ++c) FLetters.push_back(ColumnLetters(c));
        FZip = std::make_unique<ZipWriter>(Out);
        StartSheet();
    }

    void Add(const std::vector<Value>& Row) override {
        if (FRowsInSheet == kRowsPerSheet) {
            EndSheet();
            StartSheet();
        }
        ++FRowsInSheet;
        const std::string r = std::to_string(FRowsInSheet + 1);
        FPart = "<row r=\"" + r + "\">";
        for (std::size_t c = 0; c < FColumns.size(); ++c) Cell(c < Row.size() ? Row[c] : Value{}, c, r);
        FPart += "</row>\r\n";
        FZip->Write(FPart);
    }

    void End() override {
        EndSheet();
        const std::size_t sheets = FSheets;
        std::string types = std::string(kXmlHead) +
                            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/"
                            "vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
        std::string book = std::string(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                           "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
        std::string rels = std::string(kXmlHead) +
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (std::size_t s = 1; s <= sheets; ++s) {
            const std::string n = std::to_string(s);
            types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                     ".xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            book +=
                "<sheet name=\"" + Xml(SheetName(FName, s - 1)) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet" + n +
                    ".xml\"/>";
        }
        rels += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" + kRel +
                "/styles\" Target=\"styles.xml\"/></Relationships>";
        Part("xl/workbook.xml", book + "</sheets></workbook>");
        Part("xl/_rels/workbook.xml.rels", rels);
        Part("xl/styles.xml", Styles());
        Part("_rels/.rels", std::string(kXmlHead) +
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"" +
                                kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        Part("[Content_Types].xml", types + "</Types>");
        FZip->Finish();
    }

private:
    void Part(const std::string& Name, const std::string& Content) {
        FZip->Begin(Name);
        FZip->Write(Content);
    }

    static std::string Styles() {
        std::string s = std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMain +
                        "\"><numFmts count=\"4\">"
                        "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                        "<numFmt numFmtId=\"165\" formatCode=\"hh:mm:ss\"/>"
                        "<numFmt numFmtId=\"166\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/>"
                        "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00##\"/></numFmts>"
                        "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
                        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                        "</cellStyleXfs><cellXfs count=\"5\">"
                        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
        for (int id : {164, 165, 166, 167})
            s += "<xf numFmtId=\"" + std::to_string(id) +
                 "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        return s +
               "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
               "</cellStyles></styleSheet>";
    }

    void StartSheet() {
        ++FSheets;
        FRowsInSheet = 0;
        FZip->Begin("xl/worksheets/sheet" + std::to_string(FSheets) + ".xml");
        FPart = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\"><sheetViews><sheetView" +
                (FSheets == 1 ? " tabSelected=\"1\"" : "") + " workbookViewId=\"0\"/></sheetViews><sheetData>\r\n";
        FPart += "<row r=\"1\">";
        for (std::size_t c = 0; c < FColumns.size(); ++c) Text(FColumns[c].Name, c, "1");
        FPart += "</row>\r\n";
        FZip->Write(FPart);
    }

    void EndSheet() { FZip->Write("</sheetData></worksheet>"); }

    void Text(std::string_view Utf8, std::size_t Col, const std::string& Row) {
        FPart += "<c r=\"" + FLetters[Col] + Row + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        const std::string clean = IsValidUtf8(Utf8) ? std::string(Utf8) : Utf8Sanitize(Utf8);
        AppendXml(FPart, CutToUtf16Units(clean, kMaxUnits));
        FPart += "</t></is></c>";
    }

    void Number(const std::string& Digits, Style S, std::size_t Col, const std::string& Row) {
        FPart += "<c r=\"" + FLetters[Col] + Row + "\"";
        if (S != StyleGeneral) FPart += " s=\"" + std::to_string(static_cast<int>(S)) + "\"";
        FPart += "><v>" + Digits + "</v></c>";
    }

    void Cell(const Value& V, std::size_t Col, const std::string& Row) {
        const Column& C = FColumns[Col];
        if (const auto* s = std::get_if<std::string>(&V)) return Text(*s, Col, Row);
        if (const auto* i = std::get_if<std::int64_t>(&V)) {
            constexpr std::int64_t kExact = std::int64_t{1} << 53;
            if (*i > kExact || *i < -kExact) return Text(std::to_string(*i), Col, Row);
            return Number(std::to_string(*i), StyleGeneral, Col, Row);
        }
        if (const auto* d = std::get_if<double>(&V)) {
            if (!std::isfinite(*d)) return;
            return Number(TextOf(V), C.Type == ColumnType::Currency ? StyleCurrency : StyleGeneral, Col, Row);
        }
        if (const auto* b = std::get_if<bool>(&V)) {
            FPart += "<c r=\"" + FLetters[Col] + Row + "\" t=\"b\"><v>" + (*b ? "1" : "0") + "</v></c>";
            return;
        }
        if (const auto* d = std::get_if<DateValue>(&V)) {
            const bool timeOnly = C.Dates == DateKind::Time;
            if (!std::isfinite(d->Days) || (!timeOnly && d->Days < 61) || (timeOnly && d->Days < 0))
                return Text(d->Text, Col, Row);
            const double n = timeOnly ? d->Days - std::floor(d->Days) : d->Days;
            return Number(TextOf(Value(n)),
                          C.Dates == DateKind::Date ? StyleDate
                          : timeOnly                ? StyleTime
                                                    : StyleDateTime,
                          Col, Row);
        }
        if (const auto* b = std::get_if<Bytes>(&V)) return Text(HexText(b->Data), Col, Row);
    }

    std::string FName;
    std::vector<Column> FColumns;
    std::vector<std::string> FLetters;
    std::unique_ptr<ZipWriter> FZip;
    std::string FPart;
    std::size_t FSheets = 0;
    std::uint64_t FRowsInSheet = 0;
};

}  // namespace

std::unique_ptr<RowWriter> MakeXlsxRows() {
    return std::make_unique<XlsxRows>();
}

std::unique_ptr<TableWriter> MakeXlsxWriter() {
    return MakeTableWriter(MakeXlsxRows());
}

}  // namespace vx::fmt
