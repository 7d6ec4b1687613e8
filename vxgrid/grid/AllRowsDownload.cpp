// A download of all rows: the dataset it reads, the file made piece by piece, and the sending in
// each host kind. The page's download (Download.cpp) stays as it is; this one is chosen by the
// Save As action when the request asked for all rows (SaveAllRows) and the host gave the grid the
// source its table comes from (DownloadSource).
#include "vxgrid/grid/AllRowsDownload.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <streambuf>
#include <vector>

#include "vxgrid/grid/SaveAsAction.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/model/CellText.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/Attachment.h"
#include "vxgrid/grid/ExportFile.h"
#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/platform/TempFile.h"
#include "vxgrid/sources/Source.h"
#include "vxgrid/sources/TextLine.h"

namespace vx {

namespace {

// The bytes one Next gathers before it hands them on.
constexpr std::size_t kChunk = 64 * 1024;

// An output stream's buffer that appends to a string.
class TAppendBuf : public std::streambuf {
public:
    explicit TAppendBuf(std::string& Out) : FOut(Out) {}

protected:
    int_type overflow(int_type C) override {
        if (!traits_type::eq_int_type(C, traits_type::eof())) FOut.push_back(traits_type::to_char_type(C));
        return traits_type::not_eof(C);
    }
    std::streamsize xsputn(const char* S, std::streamsize N) override {
        FOut.append(S, static_cast<std::size_t>(N));
        return N;
    }

private:
    std::string& FOut;
};

// "1,000,000".
std::string Grouped(long long N) {
    std::string digits = std::to_string(N), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::unique_ptr<TDataSet> OpenDownloadRows(TSource& Source, TDataSet& GridTable, const std::string& Order, int Window) {
    TSourceTable& from = SourceTable(GridTable);
    std::unique_ptr<TDataSet> rows = Source.NewTable(from.TableName());
    TSourceTable& to = SourceTable(*rows);
    to.SetIndexFieldNames(Order.empty() ? from.IndexFieldNames() : Order);
    if (from.MasterSource()) {
        to.SetMasterSource(from.MasterSource());
        to.SetMasterFields(from.MasterFields());
        to.SetDetailFields(from.DetailFields());
    }
    // The whole result is the records the grid's table shows: its filter and its order of text.
    to.SetFilter(from.Filter());
    to.SetTextOrder(from.TextOrder());
    to.SetReadOnly(true);
    rows->SetReadAhead(Window);
    rows->Open();
    return rows;
}

TAllRowsDownload::TAllRowsDownload(TVXHTMLGrid& Grid, TExportType Kind, std::unique_ptr<TDataSet> Rows)
    : FGrid(Grid), FKind(Kind), FRows(std::move(Rows)) {
    FCount = FRows->RecordCount();
    if (FCount > Grid.MaxDownloadRows())
        throw fmt::EExportError("The result holds " + Grouped(FCount) + " rows; a download holds at most " +
                                Grouped(Grid.MaxDownloadRows()) + ". Download the page, or narrow the result down.");
    // The columns as the page's download has them: the text form takes every visible column, the
    // other kinds those their format takes. The row-number column is one of them when it is shown.
    if (Kind == TabbedText) {
        for (int c = 0; c < Grid.ColCount(); ++c)
            if (Grid.Columns(c)->Visible()) FColumns.push_back(c);
    } else {
        FOut = ExportColumns(Grid, Kind, FColumns);
    }
    for (std::size_t j = 0; j < FColumns.size(); ++j) {
        FTypes.push_back(Grid.Columns(FColumns[j])->DataType());
        FCells.push_back(std::make_unique<TVXField>(&Grid));
        if (FColumns[j] == 0 && Grid.ShowRowNumber()) FRowNumberColumn = static_cast<int>(j);
    }
    FSink = std::make_unique<TAppendBuf>(FBuffer);
    FStream = std::make_unique<std::ostream>(FSink.get());
    if (Kind == TabbedText) {
        std::string line;
        for (std::size_t j = 0; j < FColumns.size(); ++j) {
            if (j) line += '\t';
            AppendDelimitedField(line, Grid.Columns(FColumns[j])->Caption());
        }
        FBuffer = line + "\r\n";
    } else if (Kind == Csv || Kind == Xlsx) {
        FWriter = Kind == Csv ? fmt::MakeCsvRows(Grid.CsvByteOrderMark()) : fmt::MakeXlsxRows();
        FDateTexts = FWriter->TakesDateTexts();
        FWriter->Begin("ExportTable", FOut, *FStream);
    } else {
        Spool();
    }
}

TAllRowsDownload::~TAllRowsDownload() = default;

void TAllRowsDownload::ReadRow(std::vector<fmt::Value>& Values, std::vector<std::string>& Texts) {
    ++FDone;
    // Rows added since the count: the file would hold more than a download may.
    if (FDone > FGrid.MaxDownloadRows())
        throw fmt::EExportError("The result grew past the " + Grouped(FGrid.MaxDownloadRows()) +
                                " rows a download may hold while it was sent");
    Values.clear();
    Texts.clear();
    for (std::size_t j = 0; j < FColumns.size(); ++j) {
        TVXField& cell = *FCells[j];
        const TVXColumn& column = *FGrid.Columns(FColumns[j]);
        // As PopulateRow fills a page's cell, and WriteRowNumber its number; what the file takes
        // from a cell is its text and typed values, not its variant, which is left out.
        cell.SetValue(std::string());
        cell.SetNumericValue(0);
        cell.SetDateValue(0);
        cell.SetBoolValue(false);
        const int index = column.FieldIndex();
        if (static_cast<int>(j) == FRowNumberColumn) {
            cell.SetValue(IntToStr(FDone));
            cell.SetNumericValue(static_cast<double>(FDone));
        } else if (index >= 0 && index < FRows->FieldCount()) {
            const TField& field = *FRows->Fields(index);
            const TVariant& value = field.ValueRef();
            if (FKind != TabbedText && !value.IsClear() && DirectValue(column, field, FTypes[j], Values)) continue;
            if (!value.IsClear()) {
                try {
                    celltext::FillCell(FGrid, column, field, cell);
                } catch (const EConvertError&) {
                    cell.SetValue(field.AsString());
                } catch (const EVariantError&) {
                    cell.SetValue(field.AsString());
                }
            }
        }
        if (FKind == TabbedText)
            Texts.push_back(cell.Value());
        else
            Values.push_back(ExportCellValue(FGrid, cell, FTypes[j]));
    }
    FRows->Next();
}

// The file's value of a number or date read as one, taken from the field itself: what filling
// the cell and reading it back gives (ExportCellValue), without the texts in between, which the
// file does not take (a double's text made twice to see that it is the double's, a date's text
// for a writer that writes dates from their day numbers). False for every other value, which
// goes the cell's way.
bool TAllRowsDownload::DirectValue(const TVXColumn& Column, const TField& Field, TFieldType Type,
                                   std::vector<fmt::Value>& Values) const {
    const TVariant& value = Field.ValueRef();
    const TFieldType shown = Column.DataType();
    switch (ADOTypeOf(Type)) {
        case 2:
        case 3:
        case 20:
            // The cell's text is the integer's, which reads back as it.
            if (value.VarType() != varInteger || !celltext::IsNumericType(shown)) return false;
            Values.emplace_back(static_cast<std::int64_t>(value.AsInteger()));
            return true;
        case 5:
        case 6:
            // The cell's text is FloatToStr of the double, so the file takes the double.
            if (value.VarType() != varDouble || !celltext::IsNumericType(shown) || IsDateFieldType(Field.DataType()) ||
                !std::isfinite(value.AsFloat()))
                return false;
            Values.emplace_back(value.AsFloat());
            return true;
        case 7: {
            if ((value.VarType() != varDate && value.VarType() != varDouble) || !celltext::IsDateType(shown) ||
                Column.EditMode())
                return false;
            const TDateTime days = Field.AsDateTime();
            if (!std::isfinite(days)) return false;
            std::string text;
            if (FDateTexts) {
                const std::string& format = Type == ftDate   ? FGrid.DateFormat()
                                            : Type == ftTime ? FGrid.TimeFormat()
                                                             : FGrid.DateTimeFormat();
                text = FormatDateTime(format, days);
            }
            Values.emplace_back(fmt::DateValue{days, std::move(text)});
            return true;
        }
        default:
            return false;
    }
}

// The download's rows as the writers read them: each pass reads the result again from its first
// record, converting one row at a time.
class TAllRowsDownload::TPass final : public fmt::RowSource {
public:
    explicit TPass(TAllRowsDownload& Download) : FDownload(Download) {}
    void Rewind() override {
        FDownload.FRows->First();
        FDownload.FDone = 0;
    }
    const std::vector<fmt::Value>* Next() override {
        if (FDownload.FRows->Eof()) return nullptr;
        FDownload.ReadRow(FValues, FTexts);
        return &FValues;
    }

private:
    TAllRowsDownload& FDownload;
    std::vector<fmt::Value> FValues;
    std::vector<std::string> FTexts;
};

namespace {

// A temporary file of this process alone, open for reading and writing.
void OpenScratch(TVXHTMLGrid& Grid, std::fstream& File) {
    const std::string path = Grid.GetOwnTempFileName();
    File.open(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    // Unlinked at once: the open stream keeps it, and it goes with the stream whatever happens.
    if (File) ::unlink(path.c_str());
    if (!File) throw EFileError("Cannot create a temporary file in " + TempDirectory());
}

}  // namespace

// The kinds whose file needs sizes, counts or a memo file up front: their writer reads the rows
// (twice where the field widths or counts come from the values) and writes the file into a
// temporary file as it goes, its parts into further ones where it needs them (an .xls file's
// strings and sheets); a table with a memo file gets that file in a second one, and both are
// then put into a .zip in a third. Next sends the finished file in blocks.
void TAllRowsDownload::Spool() {
    const std::unique_ptr<fmt::TableWriter> writer = WriterFor(FKind, FGrid.CsvByteOrderMark());
    TPass rows(*this);
    std::fstream table, memo;
    OpenScratch(FGrid, table);
    OpenScratch(FGrid, memo);
    const fmt::ScratchStreams scratch = [this]() -> std::unique_ptr<std::iostream> {
        auto file = std::make_unique<std::fstream>();
        OpenScratch(FGrid, *file);
        return file;
    };
    FArchive = writer->WriteRows("ExportTable", FOut, rows, table, &memo, scratch);
    table.flush();
    memo.flush();
    if (!table || !memo) throw EInOutError("Cannot write the file to send");
    if (!FArchive) {
        memo.close();
        FSpool.swap(table);
    } else {
        OpenScratch(FGrid, FSpool);
        WriteDownloadArchive(FGrid, FKind, writer->CompanionExtension(), table, memo, FSpool);
    }
    FSpool.flush();
    if (!FSpool) throw EInOutError("Cannot write the file to send");
    FSpool.seekg(0);
}

bool TAllRowsDownload::Next(std::string& Chunk) {
    Chunk.clear();
    if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
    if (FFinished) return false;
    try {
        return Produce(Chunk);
    } catch (const std::exception& e) {
        if (FKind != TabbedText && FKind != Csv) throw;
        // A reader of text or CSV would take the rows so far for the whole file: its last line
        // says otherwise, and the error follows with the next call.
        FFailure = std::current_exception();
        FFinished = true;
        Chunk = FBuffer + "\r\n*** The download broke off here and is incomplete: " + e.what() + "\r\n";
        FBuffer.clear();
        return true;
    }
}

bool TAllRowsDownload::Produce(std::string& Chunk) {
    if (FSpool.is_open()) {
        Chunk.resize(kChunk);
        FSpool.read(Chunk.data(), static_cast<std::streamsize>(Chunk.size()));
        Chunk.resize(static_cast<std::size_t>(FSpool.gcount()));
        if (FSpool.bad()) throw EInOutError("Cannot read the file to send");
        if (Chunk.empty()) FFinished = true;
        return !Chunk.empty();
    }
    std::vector<fmt::Value> values;
    std::vector<std::string> texts;
    std::string line;
    while (FBuffer.size() < kChunk && !FRows->Eof()) {
        ReadRow(values, texts);
        if (FKind == TabbedText) {
            line.clear();
            for (std::size_t j = 0; j < texts.size(); ++j) {
                if (j) line += '\t';
                AppendDelimitedField(line, texts[j]);
            }
            FBuffer += line;
            FBuffer += "\r\n";
        } else {
            FWriter->Add(values);
        }
    }
    if (FRows->Eof() && FWriter) {
        FWriter->End();
        FWriter.reset();
    }
    if (!*FStream) throw EInOutError("Cannot write the file to send");
    Chunk.swap(FBuffer);
    FBuffer.clear();
    if (Chunk.empty()) FFinished = true;
    return !Chunk.empty();
}

// The sending, by host kind:
//  1. The rows are opened and counted first, and a file made whole before it is sent (the kinds
//     that need it), so that a result over the limit, or a kind that cannot hold it, is refused
//     with nothing sent and the host's message page.
//  2. A CGI program writes the headers and then each block to standard output as it is made.
//     When a block fails after that (the text kinds have ended with a line that says the file is
//     cut short, see Next), the error passes on as EDownloadCut, so that the host writes nothing
//     more.
//  3. A web-module host with OnDownloadStream takes the blocks itself as it sends them; without
//     it, and in a script host, the file is gathered whole and sent as the page's download is.
void TVXHTMLGrid::SendAllRowsDownload() {
    TVXCSS* css = FCSS;
    if (!css) return;
    // The grid's sort keys, in priority order (one, unless the grid sorts by several columns).
    const std::vector<int> keys = SortKeyColumns();
    const std::string order = keys.empty() ? "" : DatasetSortKeys(keys);
    auto download = std::make_shared<TAllRowsDownload>(
        *this, FSaveAsType, OpenDownloadRows(*FDownloadSource, *FDataset, order, kDownloadWindow));
    const TDownloadKind kind = DownloadKind(FSaveAsType);
    std::string name = DownloadFileName(*this);
    std::string type = kind.ContentType;
    if (download->Archive()) {
        name = name.substr(0, name.size() - std::strlen(kind.Extension)) + ".zip";
        type = "application/zip";
    }
    if (css->ModuleType() == Console) {
        const std::string head =
            "Content-type: " + type + "\r\n" + "Content-disposition: " + AttachmentDisposition(name) + "\r\n\r\n";
        std::fflush(stdout);
        if (std::fwrite(head.data(), 1, head.size(), stdout) != head.size())
            throw EInOutError("Cannot write to standard output");
        std::string chunk;
        try {
            while (download->Next(chunk)) {
                if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size() || std::fflush(stdout) != 0)
                    throw EInOutError("Cannot write to standard output");
            }
        } catch (const std::exception& e) {
            std::fflush(stdout);
            throw EDownloadCut(std::string("The download broke off: ") + e.what());
        }
        if (std::fflush(stdout) != 0) throw EInOutError("Cannot write to standard output");
        return;
    }
    if (css->ModuleType() == WebModule && css->OnDownloadStream) {
        css->OnDownloadStream(css, type, name, [download](std::string& Chunk) { return download->Next(Chunk); });
        return;
    }
    std::string data, chunk;
    while (download->Next(chunk)) data += chunk;
    if (css->ModuleType() == WebModule) {
        if (css->OnDownload) css->OnDownload(css, type, name, data);
        return;
    }
    const TVariant& response = css->ASPResponse();
    if (VarIsUnassigned(response)) return;
    DispatchInvoke(response, "Clear");
    DispatchInvoke(response, "ContentType", {TVariant(type)});
    DispatchInvoke(response, "AddHeader",
                   {TVariant(std::string("content-disposition")), TVariant(AttachmentDisposition(name))});
    DispatchInvoke(response, "BinaryWrite", {TVariant(data)});
    DispatchInvoke(response, "End");
}

}  // namespace vx
