// The export of a grid's data into files, and the text-replacement helper shared by the package.
//
// Where things are:
//  - ExportToFile, ADOTypeOf, BuildExportTable, WriterFor (vxgrid/grid/ExportFile.h): which
//    columns and rows of a grid take part, their names, types and values, and the writer of
//    each kind.
//  - The writers (vxgrid/formats/): ExportTable.h is the plain table they are handed; one file
//    per format with its layout written at its top: ExcelWriter.cpp (with CompoundFile.cpp),
//    DBaseWriter.cpp, the Access and Paradox writers, CsvWriter.cpp and XlsxWriter.cpp (with
//    ZipWriter.cpp, which also packs a table with its memo file for a download).
//  - The download: TVXHTMLGrid::SaveAs and SendFile (vxgrid/grid/Download.cpp), the Save As
//    action with the download's file name and content type (vxgrid/grid/SaveAsAction.h), and
//    TVXCSS::OnDownload, through which a web-module host receives a download.
#pragma once

#include "vxgrid/formats/Writers.h"
#include "vxgrid/grid/ExportFile.h"
#include "vxgrid/platform/StringReplace.h"
