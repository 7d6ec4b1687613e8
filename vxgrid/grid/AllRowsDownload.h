// A download of all rows: the whole result read again through a table of its own, in windows,
// and written as it is sent (TVXHTMLGrid::SendAllRowsDownload).
#pragma once

#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vxgrid/formats/ExportTable.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldType.h"

namespace vx {

class TDataSet;
class TSource;
class TField;
class TVXColumn;
class TVXField;
class TVXHTMLGrid;

// A download that failed after its first bytes went out by the host's own output (a CGI
// program's standard output): the host answers nothing more, as the response has begun.
class EDownloadCut : public Exception {
public:
    using Exception::Exception;
};

// The records a download of all rows asks its table for at a time.
inline constexpr int kDownloadWindow = 1000;

// The dataset a download of all rows reads, prepared from the grid's table GridTable (a table
// of Source): a new table dataset of Source over the same table, in the order Order ("" keeps
// the order GridTable is read in), following GridTable's master where the grid shows a detail,
// with GridTable's filter and order of text, told to read Window records at a time; open.
std::unique_ptr<TDataSet> OpenDownloadRows(TSource& Source, TDataSet& GridTable, const std::string& Order, int Window);

// One download of all rows, made piece by piece:
//  1. The constructor opens the rows (OpenDownloadRows) and counts them: more than the grid's
//     MaxDownloadRows raise fmt::EExportError before a byte is made.
//  2. Text, CSV and .xlsx are written as the rows come: each Next converts rows (the cells as a
//     page shows them, then as the page's download stores them) until a block of bytes is ready.
//  3. The other kinds need sizes, offsets and counts before their first byte, and a memo file
//     makes the download a .zip: the constructor has their writer read the rows (twice where
//     field widths come from the values) and write the file into a private temporary file
//     (unlinked at once) as it goes, and Next sends it in blocks.
// Next raises when a row cannot be read or written; the bytes sent before are then no whole
// file, and the host must not end the response as if it were. A text or CSV file first gets a
// last line that says it broke off ("*** The download broke off here and is incomplete: ..."),
// then the next call raises.
class TAllRowsDownload {
public:
    TAllRowsDownload(TVXHTMLGrid& Grid, TExportType Kind, std::unique_ptr<TDataSet> Rows);
    ~TAllRowsDownload();
    TAllRowsDownload(const TAllRowsDownload&) = delete;
    TAllRowsDownload& operator=(const TAllRowsDownload&) = delete;

    // The file is a .zip of the table and its memo file.
    bool Archive() const { return FArchive; }
    long long RowCount() const { return FCount; }
    // The next bytes into Chunk (replacing what it held); false, with Chunk empty, at the end.
    bool Next(std::string& Chunk);

private:
    class TPass;
    // The current record's values in the exported columns, then the cursor on the next one.
    void ReadRow(std::vector<fmt::Value>& Values, std::vector<std::string>& Texts);
    bool DirectValue(const TVXColumn& Column, const TField& Field, TFieldType Type,
                     std::vector<fmt::Value>& Values) const;
    void Spool();
    bool Produce(std::string& Chunk);

    TVXHTMLGrid& FGrid;
    TExportType FKind;
    std::unique_ptr<TDataSet> FRows;
    std::vector<int> FColumns;  // the grid's index of each exported column
    std::vector<TFieldType> FTypes;
    std::vector<std::unique_ptr<TVXField>> FCells;  // one scratch cell per exported column
    std::vector<fmt::Column> FOut;
    long long FCount = 0;
    long long FDone = 0;        // rows read
    int FRowNumberColumn = -1;  // the exported column that shows the row numbers
    bool FArchive = false;
    bool FFinished = false;
    bool FDateTexts = true;       // the writer takes a date's text beside its day number
    std::exception_ptr FFailure;  // raised by the next Next, after the text kinds' last line
    std::string FBuffer;
    std::unique_ptr<std::ostream> FStream;  // appends to FBuffer
    std::unique_ptr<std::streambuf> FSink;
    std::unique_ptr<fmt::RowWriter> FWriter;  // CSV and .xlsx
    std::fstream FSpool;                      // the other kinds' finished file
};

}  // namespace vx
