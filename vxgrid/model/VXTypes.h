// The package's enumerations and the small value types shared by the grid, its cells and its columns.
#pragma once

namespace vx {

// Vertical alignment of a cell, caption or image.
enum VAlignment { alTop, alMiddle, alBottom, alBaseline };

// Horizontal alignment; alChar aligns on a column's AlignmentChar.
enum HAlignment { alLeft, alCenter, alRight, alJustify, alChar };

// The generic font family written into CSS after the font's own name.
enum TFontStyle { fsSanSerif, fsSerif };

// Unit of font sizes and inner spacing in composed CSS.
enum TCSSUnits { cuPoints, cuPixels };

// Sort order of a column.
enum TSortOrder { soAscending, soDescending, soNone };

// Formats of the data download. Csv (comma-separated values, RFC 4180) and Xlsx (Office Open XML
// workbook) are offered and taken from the form only when the grid's TodaysFormats is on.
enum TExportType { TabbedText, Excel, Access, dBase, Paradox, Csv, Xlsx };

// Which rows show edit controls.
enum TEditStyle { AllRows, CurrentRow };

// The one action a request asks a grid to carry out.
enum TGridAction {
    gaNoAction,
    gaFirstPage,
    gaPreviousPage,
    gaNextPage,
    gaLastPage,
    gaSaveAs,
    gaUpdateData,
    gaAddNew,
    gaDeleteCurrent
};

// The kind of host that drives the components.
enum TModuleType { Console, WebModule, ASP };

// A position in the cell matrix: X is the row index, Y the column index.
struct TPoint {
    int X = -1;
    int Y = -1;
    bool operator==(const TPoint&) const = default;
};

}  // namespace vx
