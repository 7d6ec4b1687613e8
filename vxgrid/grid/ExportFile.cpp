// The export framework: a grid's visible columns and rows as a plain table, handed to the writer
// of the chosen kind. There is no database engine here: each kind has a writer of its own
// (vxgrid/formats), and the conversion of a cell's text to its column's type, which an engine
// would make, is made here.
#include "vxgrid/grid/ExportFile.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "vxgrid/formats/Writers.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FileReplace.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

int ADOTypeOf(TFieldType T) {
    switch (T) {
        case ftUnknown:
            return 0;
        case ftString:
            return 202;
        case ftSmallint:
            return 2;
        case ftInteger:
            return 3;
        case ftWord:
            return 2;
        case ftBoolean:
            return 11;
        case ftFloat:
            return 5;
        case ftCurrency:
        case ftBCD:
            return 6;
        case ftDate:
        case ftTime:
        case ftDateTime:
            return 7;
        case ftBytes:
            return 128;
        case ftVarBytes:
            return 204;
        case ftAutoInc:
            return 3;
        case ftBlob:
            return 205;
        case ftMemo:
            return 203;
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
            return 205;
        case ftCursor:
            return 10;
        case ftFixedChar:
            return 129;
        case ftWideString:
            return 202;
        case ftLargeint:
            return 20;
        default:
            return 10;
    }
}

std::string ExportExtension(TExportType T) {
    switch (T) {
        case Excel:
            return ".xls";
        case Access:
            return ".mdb";
        case dBase:
            return ".dbf";
        case Paradox:
            return ".db";
        case Csv:
            return ".csv";
        case Xlsx:
            return ".xlsx";
        case TabbedText:
            break;
    }
    return "";
}

// The one place that maps a kind to its writer.
std::unique_ptr<fmt::TableWriter> WriterFor(TExportType T, bool CsvByteOrderMark) {
    switch (T) {
        case Excel:
            return fmt::MakeExcelWriter();
        case Access:
            return fmt::MakeJetWriter();
        case dBase:
            return fmt::MakeDBaseWriter();
        case Paradox:
            return fmt::MakeParadoxWriter();
        case Csv:
            return fmt::MakeCsvWriter(CsvByteOrderMark);
        case Xlsx:
            return fmt::MakeXlsxWriter();
        case TabbedText:
            break;
    }
    throw Exception("Tab-separated text has no table writer");
}

namespace {

bool Excluded(TFieldType Type, TExportType Kind) {
    switch (Kind) {
        case Excel:
        case Xlsx:
        case Csv:
            return Type == ftBlob;
        case dBase:
        case Paradox:
            return Type == ftBlob || Type == ftMemo;
        default:
            return false;
    }
}

bool ParseInt64(const std::string& S, std::int64_t& V) {
    std::string_view t = S;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), V);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return true;
    // A whole number written as a float ("3.0") still counts.
    double d;
    if (TryStrToFloat(S, d) && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) {
        V = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

std::string Lower(std::string S) {
    for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return S;
}

// The value of one non-empty cell in a column of type Type. A text that does not convert to the
// type stays text (see ExportTable.h).
fmt::Value CellValue(const TVXHTMLGrid& Grid, const TVXField& Cell, TFieldType Type) {
    const std::string& text = Cell.Value();
    switch (ADOTypeOf(Type)) {
        case 2:
        case 3:
        case 20: {
            std::int64_t v;
            if (ParseInt64(text, v)) return v;
            return text;
        }
        case 5:
        case 6: {
            // A cell read from a dataset shows its number with 15 significant digits and keeps
            // the whole double as NumericValue: when the text is that number's text, the double
            // is exported with every digit it has (3.141592653589793, not 3.14159265358979).
            if (std::isfinite(Cell.NumericValue()) && FloatToStr(Cell.NumericValue()) == text)
                return Cell.NumericValue();
            double d;
            if (TryStrToFloat(text, d)) return d;
            return text;
        }
        case 7: {
            const std::string& format = Type == ftDate   ? Grid.DateFormat()
                                        : Type == ftTime ? Grid.TimeFormat()
                                                         : Grid.DateTimeFormat();
            return fmt::DateValue{Cell.DateValue(), FormatDateTime(format, Cell.DateValue())};
        }
        case 11: {
            const std::string word = Lower(text);
            if (word == "true") return true;
            if (word == "false") return false;
            double d;
            if (TryStrToFloat(text, d)) return d != 0;
            return text;
        }
        case 128:
        case 204:
        case 205:
            return fmt::Bytes{text};
        default:
            return text;
    }
}

fmt::DateKind DateKindOf(TFieldType T) {
    return T == ftDate ? fmt::DateKind::Date : T == ftTime ? fmt::DateKind::Time : fmt::DateKind::DateTime;
}

// Name with its extension (from the last dot of the file part on) replaced by Ext.
std::string ChangeFileExt(const std::string& Name, const std::string& Ext) {
    const std::size_t slash = Name.find_last_of('/');
    const std::size_t dot = Name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Name + Ext;
    return Name.substr(0, dot) + Ext;
}

// Path replaced as a whole by Data (ReplaceFileContent): a failed write (a full disk, say)
// leaves a file of that name as it was and nothing else behind. EFileError names the cause.
void WriteWhole(const std::string& Path, const std::string& Data) {
    const int error = ReplaceFileContent(Path, Data);
    if (error != 0) throw EFileError("Cannot write the file " + Path + ": " + std::strerror(error));
}

}  // namespace

std::vector<fmt::Column> ExportColumns(const TVXHTMLGrid& Grid, TExportType T, std::vector<int>& GridColumns) {
    std::vector<fmt::Column> columns;
    GridColumns.clear();
    for (int c = 0; c < Grid.ColCount(); ++c) {
        const TVXColumn* col = Grid.Columns(c);
        if (!col->Visible() || Excluded(col->DataType(), T)) continue;
        fmt::Column out;
        // A closing bracket cannot stand inside a bracketed column name.
        out.Name = col->FieldName().empty() || col->FieldName().find(']') != std::string::npos
                       ? "COLUMN " + std::to_string(columns.size())
                       : col->FieldName();
        out.Type = static_cast<fmt::ColumnType>(ADOTypeOf(col->DataType()));
        out.Size = col->DataType() == ftString ? col->DataSize() : 0;
        out.Dates = DateKindOf(col->DataType());
        columns.push_back(std::move(out));
        GridColumns.push_back(c);
    }
    return columns;
}

fmt::Value ExportCellValue(const TVXHTMLGrid& Grid, const TVXField& Cell, TFieldType Type) {
    if (Cell.Value().empty()) return {};
    return CellValue(Grid, Cell, Type);
}

fmt::Table BuildExportTable(const TVXHTMLGrid& Grid, TExportType T) {
    fmt::Table table;
    std::vector<int> cols;
    table.Columns = ExportColumns(Grid, T, cols);
    for (int r = 0; r < Grid.RowCount(); ++r) {
        if (!Grid.Rows(r)->Visible()) continue;
        std::vector<fmt::Value> row;
        row.reserve(cols.size());
        for (int c : cols) row.push_back(ExportCellValue(Grid, *Grid.Cells(r, c), Grid.Columns(c)->DataType()));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

bool ExportToFile(std::string& FileName, std::string& WorkFileName, TVXHTMLGrid& Grid, TExportType T) {
    std::vector<std::string> files;
    return ExportToFile(FileName, WorkFileName, Grid, T, files);
}

bool ExportToFile(std::string& FileName, std::string& WorkFileName, TVXHTMLGrid& Grid, TExportType T,
                  std::vector<std::string>& Files) {
    WorkFileName.clear();
    Files.clear();
    if (T == TabbedText) {
        TStringList lines;
        Grid.SaveToStringList(&lines, '\t', true);
        WriteWhole(FileName, lines.Text());
        Files.push_back(FileName);
        return true;
    }
    FileName = ChangeFileExt(FileName, ExportExtension(T));
    const fmt::Table table = BuildExportTable(Grid, T);
    const std::unique_ptr<fmt::TableWriter> writer = WriterFor(T, Grid.CsvByteOrderMark());
    // Made in memory first: a table the kind cannot hold raises before any file is touched.
    std::ostringstream out;
    if (!writer->NeedsCompanion(table)) {
        writer->Write(table, out);
        WriteWhole(FileName, out.str());
        Files.push_back(FileName);
        return true;
    }
    const std::string companion = ChangeFileExt(FileName, writer->CompanionExtension());
    std::ostringstream second;
    writer->WriteWithCompanion(table, out, second);
    // The memo file goes first, so that a new table never points into an old memo file. When the
    // table then fails, a memo file that did not exist before is removed again; one that did is
    // already replaced (two files cannot change in one step).
    const bool hadCompanion = ::access(companion.c_str(), F_OK) == 0;
    WriteWhole(companion, second.str());
    try {
        WriteWhole(FileName, out.str());
    } catch (...) {
        if (!hadCompanion) ::unlink(companion.c_str());
        throw;
    }
    Files = {FileName, companion};
    return true;
}

}  // namespace vx
