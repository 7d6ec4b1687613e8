// The export framework: which columns of a grid take part in a file of each kind, their names,
// types and sizes, the values of the visible rows, and the writer of each kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/formats/ExportTable.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/FieldType.h"

namespace vx {

class TVXHTMLGrid;
class TVXField;

// The ADO data type number of a field type (0 empty, 2 small integer, 3 integer, 5 double,
// 6 currency, 7 date, 10 error, 11 Boolean, 20 big integer, 128/204/205 bytes, 129 fixed text,
// 202 text, 203 long text).
int ADOTypeOf(TFieldType T);

// The extension of a file of kind T: ".xls", ".mdb", ".dbf", ".db", ".csv", ".xlsx"; "" for
// TabbedText.
std::string ExportExtension(TExportType T);

// The writer of kind T (not TabbedText, which is the grid's own text form); CsvByteOrderMark
// leads a CSV file with a UTF-8 byte-order mark.
std::unique_ptr<fmt::TableWriter> WriterFor(TExportType T, bool CsvByteOrderMark = false);

// The table "ExportTable" of the grid for kind T: every visible column whose type the kind
// takes, named by its field name or "COLUMN n" (n counting the exported columns from 0), and the
// values of every visible row in order; an empty cell is NULL.
fmt::Table BuildExportTable(const TVXHTMLGrid& Grid, TExportType T);
// The columns of that table; GridColumns receives the grid's index of each.
std::vector<fmt::Column> ExportColumns(const TVXHTMLGrid& Grid, TExportType T, std::vector<int>& GridColumns);
// The value of a cell of a column of type Type in that table: NULL for an empty cell.
fmt::Value ExportCellValue(const TVXHTMLGrid& Grid, const TVXField& Cell, TFieldType Type);

// The file a download of kind T (not TabbedText) sends for Table, written into Out: the kind's
// file, or a .zip of it and its memo file when the table needs one (then true).
bool WriteDownloadTable(const TVXHTMLGrid& Grid, TExportType T, const fmt::Table& Table, std::ostream& Out);
// The .zip of such a download from the table's file Table and its memo file Companion (their
// extensions the kind's and CompanionExtension), both read from their start, written into Out.
void WriteDownloadArchive(const TVXHTMLGrid& Grid, TExportType T, const std::string& CompanionExtension,
                          std::istream& Table, std::istream& Companion, std::ostream& Out);

// Writes the grid's export of kind T into a file. On entry FileName is the name to use; on
// return it carries the extension of the kind (TabbedText: the grid's text form, name unchanged).
// Files receives every file the export made, FileName first and then the memo file that a dBase
// or Paradox table with memos keeps beside it (the same name with ".dbt" or ".mb"): the files
// the caller deletes after use. WorkFileName, the working database of an engine-driven export,
// is always "" here, as no working file is made; a caller that deletes it as well deletes
// nothing, and never the memo file. Each file is replaced as a whole, never written in place.
// Returns true; a failure raises (EExportError for a table the kind cannot hold at all,
// EFileError for a write that failed), and then a file of that name is as it was before and no
// new file stays behind.
bool ExportToFile(std::string& FileName, std::string& WorkFileName, TVXHTMLGrid& Grid, TExportType T,
                  std::vector<std::string>& Files);
// The same without the list of files: the memo file, when there is one, is FileName with the
// memo extension of its kind.
bool ExportToFile(std::string& FileName, std::string& WorkFileName, TVXHTMLGrid& Grid, TExportType T);

}  // namespace vx
