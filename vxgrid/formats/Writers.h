// The file writers, one factory per format. The export framework (persist/ExportFile) picks one
// by export type; each writer is defined in its own file of this folder.
#pragma once

#include <memory>

#include "vxgrid/formats/ExportTable.h"

namespace vx::fmt {

std::unique_ptr<TableWriter> MakeExcelWriter();    // Excel 8.0 workbook (.xls)
std::unique_ptr<TableWriter> MakeDBaseWriter();    // dBase 5.0 table (.dbf, memos in .dbt)
std::unique_ptr<TableWriter> MakeJetWriter();      // Jet 4.0 database (.mdb)
std::unique_ptr<TableWriter> MakeParadoxWriter();  // Paradox 7 table (.db)

// Comma-separated values (.csv, RFC 4180, UTF-8; led by a byte-order mark when asked).
std::unique_ptr<RowWriter> MakeCsvRows(bool ByteOrderMark);
std::unique_ptr<TableWriter> MakeCsvWriter(bool ByteOrderMark);
// Office Open XML workbook (.xlsx).
std::unique_ptr<RowWriter> MakeXlsxRows();
std::unique_ptr<TableWriter> MakeXlsxWriter();

// A TableWriter that hands a table's rows to Rows one at a time.
std::unique_ptr<TableWriter> MakeTableWriter(std::unique_ptr<RowWriter> Rows);

}  // namespace vx::fmt
