// Copying one grid into another: properties, shape, columns and cells.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <algorithm>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

// Copying a grid:
//  1. Check the master link first, so that a refused copy changes nothing.
//  2. Copy the properties. Values are stored directly: the setters' side effects (loading the
//     file, moving the dataset, making the row-number column, passing switches to the columns)
//     would work against the columns and cells copied afterwards. References are linked with free
//     notification, so the copy also forgets a component that goes away.
//  3. Bring this grid to the source's shape (rows, then columns), so every pair exists.
//  4. Copy the columns, then the cells, pairwise. The copies stay bound to this grid.
// TextSum, TextAverage, TextConfirmDelete, DetailGrid, the events and the HTML list stay as they are.
void TVXHTMLGrid::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXHTMLGrid*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    if (src == this) return;
    if (src->FMasterGrid == this) throw Exception("Circular references are not allowed!");
    if (src->FMasterGrid && src->FMasterGrid == FDetailGrid)
        throw Exception("Master and Detail grid must be different!");

    FDataset = src->FDataset;
    if (FDataset) FreeNotification(FDataset);
    FDoMadeSA = src->FDoMadeSA;
    FDoMadeSum = src->FDoMadeSum;
    FDateFormat = src->FDateFormat;
    FTimeFormat = src->FTimeFormat;
    FDateTimeFormat = src->FDateTimeFormat;

    // The shape, with the source's column limit so that every column fits.
    FMaxCols = src->FMaxCols;
    SetRowCount(src->GetRowCount());
    SetColCount(src->GetColCount());

    FRow = src->FRow;
    FRowsPerPage = src->FRowsPerPage;
    FPage = src->FPage;
    FCol = src->FCol;
    FHeightPercent = src->FHeightPercent;
    FWidthPercent = src->FWidthPercent;
    FHeight = src->FHeight;
    FWidth = src->FWidth;
    SetCSS(src->FCSS);
    FFixedRows = src->FFixedRows;
    FFixedCols = src->FFixedCols;
    FImagesURL = src->FImagesURL;
    FBackground = src->FBackground;
    FShowTopToolBar = src->FShowTopToolBar;
    FShowBottomToolBar = src->FShowBottomToolBar;
    FShowVerticalToolbar = src->FShowVerticalToolbar;
    FHeader = src->FHeader;
    FCSSUnits = src->FCSSUnits;
    FWordWrap = src->FWordWrap;
    FShowGlyphs = src->FShowGlyphs;
    FShowSelectors = src->FShowSelectors;
    FSelectable = src->FSelectable;
    FBorderColor = src->FBorderColor;
    FBorderWidth = src->FBorderWidth;
    FShowRowNumber = src->FShowRowNumber;
    FEscapeValues = src->FEscapeValues;
    FTextPage = src->FTextPage;
    FTextOf = src->FTextOf;
    FTextRows = src->FTextRows;
    FTextSaveAs = src->FTextSaveAs;
    FTextNumber = src->FTextNumber;
    FTextUpdateError = src->FTextUpdateError;
    FToolbarFont->Assign(src->FToolbarFont.get());
    FToolbarFontStyle = src->FToolbarFontStyle;
    FTotalRowCount = src->FTotalRowCount;
    FToolbarHAlign = src->FToolbarHAlign;
    FToolbarColor = src->FToolbarColor;
    FToolbarVAlign = src->FToolbarVAlign;
    FCalcRowColor = src->FCalcRowColor;
    FCurrentRowColor = src->FCurrentRowColor;
    FOddRowColor = src->FOddRowColor;
    FEvenRowColor = src->FEvenRowColor;
    FOddColColor = src->FOddColColor;
    FEvenColColor = src->FEvenColColor;
    FHeaderHAlign = src->FHeaderHAlign;
    FHeaderColor = src->FHeaderColor;
    FHeaderFont->Assign(src->FHeaderFont.get());
    FHeaderFontStyle = src->FHeaderFontStyle;
    FHeaderVAlign = src->FHeaderVAlign;
    FSaveAsType = src->FSaveAsType;
    FTodaysFormats = src->FTodaysFormats;
    FCsvByteOrderMark = src->FCsvByteOrderMark;
    FQueryString = src->FQueryString;
    FFileName = src->FFileName;
    FGlobalSorting = src->FGlobalSorting;
    FKeepSort = src->FKeepSort;
    FSortFromFirstPage = src->FSortFromFirstPage;
    FAddressableViews = src->FAddressableViews;
    FMaxPageOptions = src->FMaxPageOptions;
    FFileSeparator = src->FFileSeparator;
    // The file is read and written back in the source's encoding, and edits are checked as there.
    FTextEncoding = src->FTextEncoding;
    FFileCodec = src->FFileCodec;
    FDetectTypes = src->FDetectTypes;
    FProtectRecords = src->FProtectRecords;
    FEnterSaves = src->FEnterSaves;
    FLinkNewRecords = src->FLinkNewRecords;
    FPlainErrorBox = src->FPlainErrorBox;
    FMaxRows = src->FMaxRows;
    FShowMemos = src->FShowMemos;
    FShowBlobs = src->FShowBlobs;
    FCacheBitmaps = src->FCacheBitmaps;
    FUseControlStyles = src->FUseControlStyles;
    FUpdatByEnter = src->FUpdatByEnter;
    FRecNo = src->FRecNo;
    FMasterGrid = src->FMasterGrid;
    if (FMasterGrid) FreeNotification(FMasterGrid);
    FSmallToolbar = src->FSmallToolbar;
    FEditStyle = src->FEditStyle;
    FAltFirstPage = src->FAltFirstPage;
    FAltPreviousPage = src->FAltPreviousPage;
    FAltNextPage = src->FAltNextPage;
    FAltLastPage = src->FAltLastPage;
    FAltOK = src->FAltOK;
    FAltSave = src->FAltSave;
    FAltPrint = src->FAltPrint;
    FAltSelectColumns = src->FAltSelectColumns;
    FAltShowAllColumns = src->FAltShowAllColumns;
    FAltShowSelectedColumns = src->FAltShowSelectedColumns;
    FAltSortAscending = src->FAltSortAscending;
    FAltSortDescending = src->FAltSortDescending;
    FAltCurrentRecord = src->FAltCurrentRecord;
    FAltGotoRecord = src->FAltGotoRecord;
    FAltClearSorting = src->FAltClearSorting;
    FAltSum = src->FAltSum;
    FAltSA = src->FAltSA;
    FAltGraph = src->FAltGraph;
    FAltUpdate = src->FAltUpdate;
    FAltCancelUpdate = src->FAltCancelUpdate;
    FAltAddRecord = src->FAltAddRecord;
    FAltDeleteRecord = src->FAltDeleteRecord;
    FAltHideSortGlyphs = src->FAltHideSortGlyphs;
    FAltShowSortGlyphs = src->FAltShowSortGlyphs;

    int cols = std::min(src->GetColCount(), GetColCount());
    for (int c = 0; c < cols; ++c) FColumns[c]->Assign(src->FColumns[c].get());
    // Pairs by the matrices' own row lists, which a replaced matrix may have in another number.
    int rows = std::min(src->FMatrix->Count(), FMatrix->Count());
    for (int r = 0; r < rows; ++r) {
        const TVXCellList& from = src->FMatrix->RowList(r);
        TVXCellList& to = FMatrix->RowList(r);
        int n = static_cast<int>(std::min(from.size(), to.size()));
        for (int c = 0; c < n; ++c) to[c]->Assign(from[c].get());
    }
}

}  // namespace vx
