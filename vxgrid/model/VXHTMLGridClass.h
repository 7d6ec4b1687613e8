// TVXHTMLGrid: the grid component with its properties, events, rows, columns and cell matrix.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXColumn.h"
#include "vxgrid/model/GridState.h"
#include "vxgrid/model/VXField.h"
#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/model/VXMatrix.h"
#include "vxgrid/model/VXRow.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Component.h"
#include "vxgrid/platform/Font.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/TextCodec.h"

namespace vx {

class TCaptionMemo;
struct TGridProperty;
struct TStateField;
class TDataSet;
class TPostedFields;
class TSource;
class TTextFileTable;
struct TTextFileContent;
class TVXHTMLGrid;

// Event types. Sender comes first; for the cell, row and caption events it is the cell, row or
// column itself, for the others the grid.
using OnGetCellHTMLEvent =
    std::function<void(TPersistent* Sender, TVXHTMLGrid* Grid, int ARow, int ACol, int ARecNo, std::string& HTML)>;
using OnProcessCellDataEvent =
    std::function<void(TPersistent* Sender, int ARow, int ACol, int ARecNo, std::string Value)>;
using OnGetRowHTMLEvent =
    std::function<void(TPersistent* Sender, TVXHTMLGrid* Grid, int ARow, int ARecNo, std::string& HTML)>;
using OnGetCaptionCellHTMLEvent =
    std::function<void(TPersistent* Sender, TVXHTMLGrid* Grid, int ACol, std::string& HTML)>;
using OnAddPluginEvent = std::function<void(TPersistent* Sender, TStringList* HTML)>;
using OnAddHiddenVariablesEvent = std::function<void(TPersistent* Sender, TStringList* HTML)>;
using OnAddToolbarHiddenVariablesEvent = std::function<void(TPersistent* Sender, std::string HTML)>;
using OnComposeHTMLEvent = std::function<void(TPersistent* Sender, TStringList* HTML)>;
using OnDoDefaultActionEvent = std::function<void(TPersistent* Sender, TGridAction Action)>;
using OnReadDataEvent = std::function<void(TPersistent* Sender)>;

// The grid. It keeps three structures in step: the column list, the row list and the matrix
// (one row list of ColCount cells per row). Invariants:
//  1. ColCount is the size of the column list, RowCount that of the row list.
//  2. Columns[i].ColNo == i and Rows[r].RowNo == r.
//  3. Every column, row, cell and glyph refers back to this grid.
// The grid owns its columns, rows, cells, matrix, fonts and HTML list; Dataset, CSS, MasterGrid
// and DetailGrid are only referred to and are dropped when the platform reports their removal.
class TVXHTMLGrid : public TComponent {
public:
    explicit TVXHTMLGrid(TComponent* AOwner = nullptr);
    ~TVXHTMLGrid() override;

    std::string ClassName() const override { return "TVXHTMLGrid"; }
    // Copies the properties, brings this grid to the source's shape, then copies the columns and
    // cells pairwise. Any other class raises EAssignError.
    void Assign(const TPersistent* Source) override;

    // ---- cells, rows and columns ----
    // Cell of matrix row ARow, column ACol; EListError outside the matrix.
    TVXField* GetCells(int ARow, int ACol) const;
    TVXField* Cells(int ARow, int ACol) const { return GetCells(ARow, ACol); }
    // Puts Field (not nil) in place of that cell and hands the replaced cell back; nothing is renumbered.
    std::unique_ptr<TVXField> SetCells(int ARow, int ACol, std::unique_ptr<TVXField> Field);
    // Column Index; EListError outside the list.
    TVXColumn* GetColumns(int Index) const;
    TVXColumn* Columns(int Index) const { return GetColumns(Index); }
    // Puts Column (not nil) in place of column Index and hands the replaced one back.
    std::unique_ptr<TVXColumn> SetColumns(int Index, std::unique_ptr<TVXColumn> Column);
    // Row Index; EListError outside the list.
    TVXRow* GetRows(int Index) const;
    TVXRow* Rows(int Index) const { return GetRows(Index); }
    // Puts Row (not nil) in place of row Index and hands the replaced one back.
    std::unique_ptr<TVXRow> SetRows(int Index, std::unique_ptr<TVXRow> Row);
    // Cells[Row, Index].
    TVXField* GetFields(int Index) const;
    TVXField* Fields(int Index) const { return GetFields(Index); }
    std::unique_ptr<TVXField> SetFields(int Index, std::unique_ptr<TVXField> Field);
    // The cell matrix; owned.
    TVXMatrix* Matrix() const { return FMatrix.get(); }
    // Puts Matrix (not nil) in place of the matrix and hands the replaced one back; counts, rows and
    // columns are not touched.
    std::unique_ptr<TVXMatrix> SetMatrix(std::unique_ptr<TVXMatrix> Matrix);

    TVXColumn* AddCol();
    // Index may equal ColCount (append); EListError otherwise outside.
    TVXColumn* InsertCol(int Index);
    void DeleteCol(int Index);
    TVXRow* InternalAddRow();
    TVXRow* InternalInsertRow(int Index);
    // As the internal forms, with each new cell formatted like its column.
    TVXRow* AddRow();
    TVXRow* InsertRow(int Index);
    void DeleteRow(int Index);

    // Default 1. Adds or deletes rows at the end.
    int GetRowCount() const;
    int RowCount() const { return GetRowCount(); }
    void SetRowCount(int Value);
    // Default 1, at most MaxCols. Adds or deletes columns at the end.
    int GetColCount() const;
    int ColCount() const { return GetColCount(); }
    void SetColCount(int Value);

    // Number of pages of TotalRowCount records; assigning it does nothing.
    int GetPageCount() const;
    int PageCount() const { return GetPageCount(); }
    void SetPageCount(int Value) {}
    // Index of the first sorted column, else -1; with MultiColumnSort the primary sort key.
    int GetSortColumn() const;
    int SortColumn() const { return GetSortColumn(); }
    // True when any column is in edit mode; setting it switches every data column.
    bool GetEditMode() const;
    bool EditMode() const { return GetEditMode(); }
    void SetEditMode(bool Value);

    // ---- data source and position ----
    // Referred to, not owned; default nil.
    TDataSet* Dataset() const { return FDataset; }
    // Default "".
    const std::string& FileName() const { return FFileName; }
    TVXHTMLGrid* MasterGrid() const { return FMasterGrid; }
    TVXHTMLGrid* DetailGrid() const { return FDetailGrid; }
    // Default false.
    bool GlobalSorting() const { return FGlobalSorting; }
    void SetGlobalSorting(bool Value) { FGlobalSorting = Value; }
    // Number of the current record; default 0.
    int RecNo() const { return FRecNo; }
    // Extra query text appended to the form actions; default "".
    const std::string& QueryString() const { return FQueryString; }
    void SetQueryString(const std::string& Value) { FQueryString = Value; }
    // Records of the whole source, set by the readers; starts at 0.
    void SetTotalRowCount(int Value) { FTotalRowCount = Value; }
    // The stored value, without the fallback that GetTotalRowCount applies.
    int StoredTotalRowCount() const { return FTotalRowCount; }

    // ---- shape and paging ----
    // Default 1.
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value) { FFixedRows = Value; }
    // Default 1.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value) { FFixedCols = Value; }
    // Default 256.
    int MaxCols() const { return FMaxCols; }
    void SetMaxCols(int Value) { FMaxCols = Value; }
    // Default 500.
    int MaxRows() const { return FMaxRows; }
    void SetMaxRows(int Value) { FMaxRows = Value; }
    // Current matrix row; default 0.
    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; }
    // Current column; default 0.
    int Col() const { return FCol; }
    void SetCol(int Value) { FCol = Value; }
    // Default 40; 0 asks the readers for all rows.
    int RowsPerPage() const { return FRowsPerPage; }
    void SetRowsPerPage(int Value) { FRowsPerPage = Value; }
    // Default 1; values below 1 are stored as 1.
    int Page() const { return FPage; }
    void SetPage(int Value);

    // ---- navigation (beyond the classic form protocol; each default keeps the classic markup) ----
    // Default false. True: the full toolbar carries the sort state too, so paging, the go button
    // and the calculation buttons keep the order and the current record the user chose.
    bool KeepSort() const { return FKeepSort; }
    void SetKeepSort(bool Value) { FKeepSort = Value; }
    // Default false. True: a click on a sort arrow or on clear sorting shows page 1 of the new
    // order, its first record current, instead of the page of the same number.
    bool SortFromFirstPage() const { return FSortFromFirstPage; }
    void SetSortFromFirstPage(bool Value) { FSortFromFirstPage = Value; }
    // Default false. True: the grid's forms are sent with GET, so that the address of every page
    // reached by navigation reproduces it (bookmarks, Back, reload); the page identifier is then
    // left out of the forms. A master/detail chain with an edit control anywhere keeps POST
    // (UsesAddressForms).
    bool AddressableViews() const { return FAddressableViews; }
    void SetAddressableViews(bool Value) { FAddressableViews = Value; }
    // Default 0: the page box lists every page. Above 0, and with more pages than that, the box
    // lists at most this many (PageChoices) and a text field beside it takes any page number.
    int MaxPageOptions() const { return FMaxPageOptions; }
    void SetMaxPageOptions(int Value) { FMaxPageOptions = Value; }
    // Default false. True: the forms of a grid without master also carry the page's first and
    // last record as position keys of its dataset (GKEYS, DataSet::PositionKey), and the next
    // request offers them back, so that Next and Previous seek from the page's edge instead of
    // skipping every record before the page. A key the dataset cannot use changes nothing: the
    // page is found by its number as without it.
    bool KeysetPaging() const { return FKeysetPaging; }
    void SetKeysetPaging(bool Value) { FKeysetPaging = Value; }
    // Counts at a flat cost: a large table whose count is not known is not counted for a page;
    // the dataset's estimate stands in for it (DataSet::EstimatedCounts) and the toolbar's page
    // count and the table's caption say "about" (TextAbout). A page past the estimate, the last
    // page, or one the estimate promised but the data does not hold, takes the exact count.
    bool EstimatedCounts() const { return FEstimatedCounts; }
    void SetEstimatedCounts(bool Value) { FEstimatedCounts = Value; }
    const std::string& TextAbout() const { return FTextAbout; }
    void SetTextAbout(const std::string& Value) { FTextAbout = Value; }
    // Whether this request's record total is an estimate.
    bool CountEstimated() const { return FCountEstimated; }

    // ---- readable values (beyond the classic markup; each default keeps it) ----
    // Default false. True: the grid shows its values and its paging as people read them
    // (ReadableValues.cpp): numbers right-aligned, currency with two decimals and dates in
    // DisplayLocale's form in the cells that show text; the page count read-only and as wide as
    // its digits; a toolbar that says TextNoRecords for an empty grid instead of page 0 of 0; no
    // sort buttons on the row-number column; and a posted rows per page that is not a number from
    // 1 to MaxRows corrected, the correction told in RowsPerPageNote.
    bool ReadableValues() const { return FReadableValues; }
    void SetReadableValues(bool Value) { FReadableValues = Value; }
    // Default "": ISO 8601 dates (2024-12-31) and a decimal point. Otherwise a locale of
    // DisplayLocales() ("de-DE", "en-US", ...), whose date form and decimal mark ReadableValues
    // shows; a name that is none of them is taken as "".
    const std::string& DisplayLocale() const { return FDisplayLocale; }
    void SetDisplayLocale(const std::string& Value) { FDisplayLocale = Value; }
    // Default "No records": the toolbar's text for an empty grid under ReadableValues.
    const std::string& TextNoRecords() const { return FTextNoRecords; }
    void SetTextNoRecords(const std::string& Value) { FTextNoRecords = Value; }
    // What this request's rows per page were corrected from and to, as a sentence for the page;
    // "" when nothing was corrected (only ReadableValues corrects).
    const std::string& RowsPerPageNote() const { return FRowsPerPageNote; }
    // Default false. True: the grid sorts by several columns. SortKeys holds the sort columns in
    // priority order, the first being the primary key; the state block carries one sort field
    // per key in that order, a click on a sort arrow sorts by that column alone, and the captions
    // show each key's priority (with two keys or more) and the "then by" buttons that add a column
    // as the next key or change a key's direction, and the button that drops a key
    // (GSortThenASC_, GSortThenDESC_, GSortDROP_). The whole-table sort orders the dataset by all
    // keys, the page sort compares them in turn.
    bool MultiColumnSort() const { return FMultiColumnSort; }
    void SetMultiColumnSort(bool Value) { FMultiColumnSort = Value; }
    // The sorted columns (SortOrder not soNone) in priority order: with MultiColumnSort by their
    // SortPriority, columns without one after them by index; otherwise the first sorted column
    // alone.
    std::vector<int> SortKeyColumns() const;
    // Gives Columns (indexes, in priority order) their SortPriority 1, 2, ... and every other
    // column none; their SortOrder is left as it is.
    void SetSortKeys(const std::vector<int>& Columns);
    // ---- filters (beyond the classic form protocol; the defaults keep the classic markup) ----
    // Default false. True: a row of text boxes under the captions, one for each shown data column
    // (GFilter_{column}, the column numbered as in the sort fields), then a search box (GSearch)
    // with a button that applies them and one that clears them (GFILTEROFF). The texts travel in
    // the state block of every form; the read hands them to the bound table as its filter
    // (vxgrid/data/GridFilter.cpp; the grammar in vxgrid/sources/TableFilter.h), so the page
    // count and the page list count the records they let through.
    bool FilterRow() const { return FFilterRow; }
    void SetFilterRow(bool Value) { FFilterRow = Value; }
    // The filter text of column ACol ("" for none), as typed.
    const std::string& FilterText(int ACol) const;
    void SetFilterText(int ACol, const std::string& Value);
    // The search text: some shown text column must hold it; default "".
    const std::string& SearchText() const { return FSearchText; }
    void SetSearchText(const std::string& Value) { FSearchText = Value; }
    // Forgets every filter text and the search text.
    void ClearFilters();
    // What the last read could not take of the filter texts, for the page ("" when it took all).
    const std::string& FilterError() const { return FFilterError; }
    // Default false. True: the sum and average rows add up every record the bound table shows
    // (the whole filtered result, by the source), numeric columns only and not the columns of
    // its key, and say so in their label; false: the rows of the page.
    bool TotalsOfResult() const { return FTotalsOfResult; }
    void SetTotalsOfResult(bool Value) { FTotalsOfResult = Value; }
    // The sums (or means) of the whole result for the columns that TotalsOfResult adds up, as
    // (column, value); false when the bound dataset is no open table of a source
    // (vxgrid/data/GridFilter.cpp).
    bool ResultTotals(bool Average, std::vector<std::pair<int, double>>& Values);

    // True when this grid writes its forms with GET: AddressableViews is on and no grid of its
    // master/detail chain is in edit mode.
    bool UsesAddressForms() const;
    // "GET" or "POST", the METHOD of this grid's forms.
    const char* FormMethod() const { return UsesAddressForms() ? "GET" : "POST"; }

    // ---- pages everyone can use (TGridAccess; vxgrid/grid/AccessibleMarkup.cpp) ----
    // Default false: the grid's own markup. True: markup for a page in standards mode, for
    // screen readers and keyboards.
    bool AccessibleMarkup() const { return FAccess.AccessibleMarkup; }
    void SetAccessibleMarkup(bool Value) { FAccess.AccessibleMarkup = Value; }
    // Default false. True: the grid table scrolls sideways with its captions and record buttons
    // in view, the toolbars wrap, and narrow screens get larger buttons and text.
    bool PhoneLayout() const { return FAccess.PhoneLayout; }
    void SetPhoneLayout(bool Value) { FAccess.PhoneLayout = Value; }
    // Default "Yes".
    const std::string& TextYes() const { return FAccess.TextYes; }
    void SetTextYes(const std::string& Value) { FAccess.TextYes = Value; }
    // Default "No".
    const std::string& TextNo() const { return FAccess.TextNo; }
    void SetTextNo(const std::string& Value) { FAccess.TextNo = Value; }
    // Default "Skip to the records".
    const std::string& TextSkipToRecords() const { return FAccess.TextSkipToRecords; }
    void SetTextSkipToRecords(const std::string& Value) { FAccess.TextSkipToRecords = Value; }
    // Default "sorted by".
    const std::string& TextSortedBy() const { return FAccess.TextSortedBy; }
    void SetTextSortedBy(const std::string& Value) { FAccess.TextSortedBy = Value; }
    // Default "ascending".
    const std::string& TextAscending() const { return FAccess.TextAscending; }
    void SetTextAscending(const std::string& Value) { FAccess.TextAscending = Value; }
    // Default "descending".
    const std::string& TextDescending() const { return FAccess.TextDescending; }
    void SetTextDescending(const std::string& Value) { FAccess.TextDescending = Value; }
    // Default "page".
    const std::string& TextCaptionPage() const { return FAccess.TextCaptionPage; }
    void SetTextCaptionPage(const std::string& Value) { FAccess.TextCaptionPage = Value; }
    // Default "of".
    const std::string& TextCaptionOf() const { return FAccess.TextCaptionOf; }
    void SetTextCaptionOf(const std::string& Value) { FAccess.TextCaptionOf = Value; }
    // Default "no records".
    const std::string& TextCaptionNoRecords() const { return FAccess.TextCaptionNoRecords; }
    void SetTextCaptionNoRecords(const std::string& Value) { FAccess.TextCaptionNoRecords = Value; }
    // Default "Number of pages".
    const std::string& TextPageCount() const { return FAccess.TextPageCount; }
    void SetTextPageCount(const std::string& Value) { FAccess.TextPageCount = Value; }
    // Default "Rows per page".
    const std::string& TextRowsPerPage() const { return FAccess.TextRowsPerPage; }
    void SetTextRowsPerPage(const std::string& Value) { FAccess.TextRowsPerPage = Value; }
    // Default "Go to page".
    const std::string& TextGoToPage() const { return FAccess.TextGoToPage; }
    void SetTextGoToPage(const std::string& Value) { FAccess.TextGoToPage = Value; }
    // Default "File type to save".
    const std::string& TextSaveKind() const { return FAccess.TextSaveKind; }
    void SetTextSaveKind(const std::string& Value) { FAccess.TextSaveKind = Value; }
    // Default "Show column".
    const std::string& TextShowColumn() const { return FAccess.TextShowColumn; }
    void SetTextShowColumn(const std::string& Value) { FAccess.TextShowColumn = Value; }
    // Default "Error".
    const std::string& TextErrorBox() const { return FAccess.TextErrorBox; }
    void SetTextErrorBox(const std::string& Value) { FAccess.TextErrorBox = Value; }

    // ---- layout ----
    // Default 0.
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // Default false.
    bool WidthPercent() const { return FWidthPercent; }
    void SetWidthPercent(bool Value) { FWidthPercent = Value; }
    bool HeightPercent() const { return FHeightPercent; }
    void SetHeightPercent(bool Value) { FHeightPercent = Value; }
    // Default 0x00C8D0D4.
    TColor Background() const { return FLooks.Background; }
    void SetBackground(TColor Value) { FLooks.Background = Value; }
    // Default 0 (black).
    TColor BorderColor() const { return FLooks.BorderColor; }
    void SetBorderColor(TColor Value) { FLooks.BorderColor = Value; }
    // Default 1.
    int BorderWidth() const { return FLooks.BorderWidth; }
    void SetBorderWidth(int Value) { FLooks.BorderWidth = Value; }
    // Prefix of every image file name; default "".
    const std::string& ImagesURL() const { return FImagesURL; }
    void SetImagesURL(const std::string& Value) { FImagesURL = Value; }
    // Title text; default "".
    const std::string& Header() const { return FHeader; }
    void SetHeader(const std::string& Value) { FHeader = Value; }

    // ---- title bar ----
    // Owned; Arial, black, 8 pt.
    TFont* HeaderFont() const { return FHeaderFont.get(); }
    // Copies the given font.
    void SetHeaderFont(const TFont* Value);
    // Default 0x00C8D0D4.
    TColor HeaderColor() const { return FLooks.HeaderColor; }
    void SetHeaderColor(TColor Value) { FLooks.HeaderColor = Value; }
    // Default fsSanSerif.
    TFontStyle HeaderFontStyle() const { return FLooks.HeaderFontStyle; }
    void SetHeaderFontStyle(TFontStyle Value) { FLooks.HeaderFontStyle = Value; }
    // Default alLeft.
    HAlignment HeaderHAlign() const { return FLooks.HeaderHAlign; }
    void SetHeaderHAlign(HAlignment Value) { FLooks.HeaderHAlign = Value; }
    // Default alMiddle.
    VAlignment HeaderVAlign() const { return FLooks.HeaderVAlign; }
    void SetHeaderVAlign(VAlignment Value) { FLooks.HeaderVAlign = Value; }

    // ---- toolbars ----
    // Owned; Arial, black, 8 pt.
    TFont* ToolbarFont() const { return FToolbarFont.get(); }
    // Copies the given font.
    void SetToolbarFont(const TFont* Value);
    // Default fsSanSerif.
    TFontStyle ToolbarFontStyle() const { return FLooks.ToolbarFontStyle; }
    void SetToolbarFontStyle(TFontStyle Value) { FLooks.ToolbarFontStyle = Value; }
    // Default alLeft.
    HAlignment ToolbarHAlign() const { return FLooks.ToolbarHAlign; }
    void SetToolbarHAlign(HAlignment Value) { FLooks.ToolbarHAlign = Value; }
    // Default alMiddle.
    VAlignment ToolbarVAlign() const { return FLooks.ToolbarVAlign; }
    void SetToolbarVAlign(VAlignment Value) { FLooks.ToolbarVAlign = Value; }
    // Default 0x00C8D0D4.
    TColor ToolbarColor() const { return FLooks.ToolbarColor; }
    void SetToolbarColor(TColor Value) { FLooks.ToolbarColor = Value; }
    // Default true.
    bool ShowTopToolBar() const { return FShowTopToolBar; }
    void SetShowTopToolBar(bool Value) { FShowTopToolBar = Value; }
    // Default true.
    bool ShowBottomToolBar() const { return FShowBottomToolBar; }
    void SetShowBottomToolBar(bool Value) { FShowBottomToolBar = Value; }
    // Default true.
    bool ShowVerticalToolbar() const { return FShowVerticalToolbar; }
    void SetShowVerticalToolbar(bool Value) { FShowVerticalToolbar = Value; }
    // Default true.
    bool SmallToolbar() const { return FSmallToolbar; }
    void SetSmallToolbar(bool Value) { FSmallToolbar = Value; }
    // Default false.
    bool CacheBitmaps() const { return FCacheBitmaps; }
    void SetCacheBitmaps(bool Value) { FCacheBitmaps = Value; }

    // ---- cells and columns ----
    // Default false; also sets WordWrap of every column.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Default 3.
    int TextIndent() const { return FTextIndent; }
    void SetTextIndent(int Value) { FTextIndent = Value; }
    // Default cuPoints.
    TCSSUnits CSSUnits() const { return FCSSUnits; }
    void SetCSSUnits(TCSSUnits Value) { FCSSUnits = Value; }
    // Default true.
    bool UseControlStyles() const { return FUseControlStyles; }
    void SetUseControlStyles(bool Value) { FUseControlStyles = Value; }
    // The CSS property. Reading it builds the whole fragment first (so that the style sheet holds
    // every class), then returns the component; nil when none is assigned.
    TVXCSS* GetCSS();
    // The assigned TVXCSS without building anything (what the renderers use).
    TVXCSS* CSSComponent() const { return FCSS; }
    // Stores the reference and, when it is not nil, asks it for free notification.
    void SetCSS(TVXCSS* Value);
    // Default true; also sets ShowGlyph of every column.
    bool ShowGlyphs() const { return FShowGlyphs; }
    void SetShowGlyphs(bool Value);
    // Default true; false also turns ShowSelectors off.
    bool Selectable() const { return FSelectable; }
    void SetSelectable(bool Value);
    // Default false; stored false while Selectable is false; passed on to every column.
    bool ShowSelectors() const { return FShowSelectors; }
    void SetShowSelectors(bool Value);
    // Default true (stored only at creation). Switching it on inserts the row-number column.
    bool ShowRowNumber() const { return FShowRowNumber; }
    void SetShowRowNumber(bool Value);
    // Stores the flag without building or removing the row-number column.
    void StoreShowRowNumber(bool Value) { FShowRowNumber = Value; }
    // Default false.
    bool ShowMemos() const { return FShowMemos; }
    void SetShowMemos(bool Value) { FShowMemos = Value; }
    bool ShowBlobs() const { return FShowBlobs; }
    void SetShowBlobs(bool Value) { FShowBlobs = Value; }

    // ---- colours of rows and columns ----
    // Default 0x00C8FFC8.
    TColor CalcRowColor() const { return FLooks.CalcRowColor; }
    void SetCalcRowColor(TColor Value) { FLooks.CalcRowColor = Value; }
    // Default 0x00E0FFFF.
    TColor CurrentRowColor() const { return FLooks.CurrentRowColor; }
    void SetCurrentRowColor(TColor Value) { FLooks.CurrentRowColor = Value; }
    // The following four default to clNone.
    TColor OddRowColor() const { return FLooks.OddRowColor; }
    void SetOddRowColor(TColor Value) { FLooks.OddRowColor = Value; }
    TColor EvenRowColor() const { return FLooks.EvenRowColor; }
    void SetEvenRowColor(TColor Value) { FLooks.EvenRowColor = Value; }
    TColor OddColColor() const { return FLooks.OddColColor; }
    void SetOddColColor(TColor Value) { FLooks.OddColColor = Value; }
    TColor EvenColColor() const { return FLooks.EvenColColor; }
    void SetEvenColColor(TColor Value) { FLooks.EvenColColor = Value; }

    // ---- editing and calculations ----
    // Default CurrentRow.
    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
    // Default false.
    bool UpdatByEnter() const { return FUpdatByEnter; }
    void SetUpdatByEnter(bool Value) { FUpdatByEnter = Value; }
    // Default false.
    bool DoMadeSum() const { return FDoMadeSum; }
    void SetDoMadeSum(bool Value) { FDoMadeSum = Value; }
    bool DoMadeSA() const { return FDoMadeSA; }
    void SetDoMadeSA(bool Value) { FDoMadeSA = Value; }
    // Default "dd.mm.yyyy".
    const std::string& DateFormat() const { return FDateFormat; }
    void SetDateFormat(const std::string& Value) { FDateFormat = Value; }
    // Default "hh:nn:ss".
    const std::string& TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(const std::string& Value) { FTimeFormat = Value; }
    // Default "dd.mm.yyyy hh:nn:ss".
    const std::string& DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const std::string& Value) { FDateTimeFormat = Value; }

    // ---- texts ----
    const std::string& TextPage() const { return FTexts.TextPage; }
    void SetTextPage(const std::string& Value) { FTexts.TextPage = Value; }
    const std::string& TextOf() const { return FTexts.TextOf; }
    void SetTextOf(const std::string& Value) { FTexts.TextOf = Value; }
    const std::string& TextRows() const { return FTexts.TextRows; }
    void SetTextRows(const std::string& Value) { FTexts.TextRows = Value; }
    const std::string& TextSaveAs() const { return FTexts.TextSaveAs; }
    void SetTextSaveAs(const std::string& Value) { FTexts.TextSaveAs = Value; }
    const std::string& TextSum() const { return FTexts.TextSum; }
    void SetTextSum(const std::string& Value) { FTexts.TextSum = Value; }
    const std::string& TextAverage() const { return FTexts.TextAverage; }
    void SetTextAverage(const std::string& Value) { FTexts.TextAverage = Value; }
    const std::string& TextConfirmDelete() const { return FTexts.TextConfirmDelete; }
    void SetTextConfirmDelete(const std::string& Value) { FTexts.TextConfirmDelete = Value; }
    const std::string& TextUpdateError() const { return FTexts.TextUpdateError; }
    void SetTextUpdateError(const std::string& Value) { FTexts.TextUpdateError = Value; }
    const std::string& TextNumber() const { return FTexts.TextNumber; }
    void SetTextNumber(const std::string& Value) { FTexts.TextNumber = Value; }

    // ---- alternative texts of the image buttons ----
    const std::string& AltFirstPage() const { return FTexts.AltFirstPage; }
    void SetAltFirstPage(const std::string& Value) { FTexts.AltFirstPage = Value; }
    const std::string& AltPreviousPage() const { return FTexts.AltPreviousPage; }
    void SetAltPreviousPage(const std::string& Value) { FTexts.AltPreviousPage = Value; }
    const std::string& AltNextPage() const { return FTexts.AltNextPage; }
    void SetAltNextPage(const std::string& Value) { FTexts.AltNextPage = Value; }
    const std::string& AltLastPage() const { return FTexts.AltLastPage; }
    void SetAltLastPage(const std::string& Value) { FTexts.AltLastPage = Value; }
    const std::string& AltOK() const { return FTexts.AltOK; }
    void SetAltOK(const std::string& Value) { FTexts.AltOK = Value; }
    const std::string& AltSave() const { return FTexts.AltSave; }
    void SetAltSave(const std::string& Value) { FTexts.AltSave = Value; }
    const std::string& AltPrint() const { return FTexts.AltPrint; }
    void SetAltPrint(const std::string& Value) { FTexts.AltPrint = Value; }
    const std::string& AltSelectColumns() const { return FTexts.AltSelectColumns; }
    void SetAltSelectColumns(const std::string& Value) { FTexts.AltSelectColumns = Value; }
    const std::string& AltShowAllColumns() const { return FTexts.AltShowAllColumns; }
    void SetAltShowAllColumns(const std::string& Value) { FTexts.AltShowAllColumns = Value; }
    const std::string& AltShowSelectedColumns() const { return FTexts.AltShowSelectedColumns; }
    void SetAltShowSelectedColumns(const std::string& Value) { FTexts.AltShowSelectedColumns = Value; }
    const std::string& AltSortAscending() const { return FTexts.AltSortAscending; }
    void SetAltSortAscending(const std::string& Value) { FTexts.AltSortAscending = Value; }
    const std::string& AltSortDescending() const { return FTexts.AltSortDescending; }
    void SetAltSortDescending(const std::string& Value) { FTexts.AltSortDescending = Value; }
    const std::string& AltCurrentRecord() const { return FTexts.AltCurrentRecord; }
    void SetAltCurrentRecord(const std::string& Value) { FTexts.AltCurrentRecord = Value; }
    const std::string& AltGotoRecord() const { return FTexts.AltGotoRecord; }
    void SetAltGotoRecord(const std::string& Value) { FTexts.AltGotoRecord = Value; }
    const std::string& AltClearSorting() const { return FTexts.AltClearSorting; }
    void SetAltClearSorting(const std::string& Value) { FTexts.AltClearSorting = Value; }
    const std::string& AltSum() const { return FTexts.AltSum; }
    void SetAltSum(const std::string& Value) { FTexts.AltSum = Value; }
    const std::string& AltSA() const { return FTexts.AltSA; }
    void SetAltSA(const std::string& Value) { FTexts.AltSA = Value; }
    const std::string& AltGraph() const { return FTexts.AltGraph; }
    void SetAltGraph(const std::string& Value) { FTexts.AltGraph = Value; }
    const std::string& AltUpdate() const { return FTexts.AltUpdate; }
    void SetAltUpdate(const std::string& Value) { FTexts.AltUpdate = Value; }
    const std::string& AltCancelUpdate() const { return FTexts.AltCancelUpdate; }
    void SetAltCancelUpdate(const std::string& Value) { FTexts.AltCancelUpdate = Value; }
    const std::string& AltAddRecord() const { return FTexts.AltAddRecord; }
    void SetAltAddRecord(const std::string& Value) { FTexts.AltAddRecord = Value; }
    const std::string& AltDeleteRecord() const { return FTexts.AltDeleteRecord; }
    void SetAltDeleteRecord(const std::string& Value) { FTexts.AltDeleteRecord = Value; }
    const std::string& AltHideSortGlyphs() const { return FTexts.AltHideSortGlyphs; }
    void SetAltHideSortGlyphs(const std::string& Value) { FTexts.AltHideSortGlyphs = Value; }
    const std::string& AltShowSortGlyphs() const { return FTexts.AltShowSortGlyphs; }
    void SetAltShowSortGlyphs(const std::string& Value) { FTexts.AltShowSortGlyphs = Value; }

    // ---- events (all start unassigned; an unassigned event is skipped) ----
    OnGetCellHTMLEvent OnGetCellHTML;
    OnProcessCellDataEvent OnProcessCellData;
    OnGetRowHTMLEvent OnGetRowHTML;
    OnGetCaptionCellHTMLEvent OnGetCaptionCellHTML;
    OnAddPluginEvent OnAddPlugin;
    OnAddHiddenVariablesEvent OnAddHiddenVariables;
    OnAddToolbarHiddenVariablesEvent OnAddToolbarHiddenVariables;
    OnComposeHTMLEvent OnBeforeAddHeader;
    OnComposeHTMLEvent OnAfterAddHeader;
    OnComposeHTMLEvent OnBeforeAddToobar;
    OnComposeHTMLEvent OnAfterAddToobar;
    OnComposeHTMLEvent OnBeforeHTMLGeneration;
    OnComposeHTMLEvent OnAfterHTMLGeneration;
    OnDoDefaultActionEvent OnBeforeDoDefaultAction;
    OnDoDefaultActionEvent OnAfterDoDefaultAction;
    OnReadDataEvent OnBeforeReadData;
    OnReadDataEvent OnAfterReadData;
    // The published setter of OnBeforeDoDefaultAction carries this name.
    void SetOnDoDefaultAction(OnDoDefaultActionEvent Value) { OnBeforeDoDefaultAction = std::move(Value); }

public:
    // ---- rendering (vxgrid/render) ----
    // The colour as 0x00RRGGBB.
    int ColorToRGB(TColor C);
    TColor AddBrigthness(TColor C, int Delta);
    TColor MixColors(TColor A, TColor B);
    // An inline style.
    std::string ComposeSTYLE(const std::string& Width, const std::string& Height, const std::string& Border,
                             TColor Color, TColor Background);
    // A class in the style sheet; ClassName receives its name.
    std::string ComposeCSS(const TFont* Font, TFontStyle FontStyle, bool WordWrap, HAlignment HAlign, VAlignment VAlign,
                           const std::string& AlignChar, int Indent, std::string& ClassName);
    // The same without the declaration, for the grid's own markup; "" without a style-sheet component.
    // Memo (may be null) is the caller's TVXCSS::ClassMemo for repeated compositions; the class
    // name is returned as well, and where Memo gave it, only returned.
    const std::string& ComposeClass(const TFont* Font, TFontStyle FontStyle, bool WordWrap, HAlignment HAlign,
                                    const std::string& AlignChar, int Indent, std::string& ClassName,
                                    TVXCSS::ClassMemo* Memo = nullptr);
    // S with every CR LF replaced by "<BR>" (WordWrap) or a space.
    std::string ProcessLine(const std::string& S, bool WordWrap);
    // Text from the data (cell values, pick-list texts and values, captions) is HTML-escaped where
    // it is inserted; default true. Hosts that keep markup in their values switch it off.
    bool EscapeValues() const { return FEscapeValues; }
    void SetEscapeValues(bool Value) { FEscapeValues = Value; }
    // The HTML property: builds the fragment and returns the grid's HTML list.
    TStringList* GetHTML();
    TStringList* HTML() { return GetHTML(); }
    // Builds the fragment and returns its text: the HTML list's lines, each followed by CR LF.
    // The list itself is made from the text only when it is read.
    const std::string& GetHTMLText();
    // The HTML list as it is now, without building.
    TStringList* HTMLList() const;
    std::string GetToolbar(bool Top);
    // With FilterRow: the two rows under the captions that hold the filter boxes, the search box
    // and their buttons, in a form of their own (vxgrid/grid/FilterRow.cpp); lines ending in
    // CR LF.
    std::string GetFilterRows();
    std::string GetJavaScript();
    std::string GetErrorBox(const std::string& Text);
    // The link that skips to the first record's button, as the fragment begins with it: "" unless
    // AccessibleMarkup is on and the first row has a record button. A host that writes links of
    // its own above the grid writes this one before them.
    std::string GetSkipLink();
    std::string GetCachedBitmaps();
    std::string GetHTMLZip();
    // An update failed during this request and its message is to be shown; starts false.
    bool ShowErrorBox() const { return FShowErrorBox; }
    void SetShowErrorBox(bool Value) { FShowErrorBox = Value; }
    // Default false: the error box shows its text in capitals in a box two lines high. True: in
    // the letter case it was written in, in a box as high as the text needs.
    bool PlainErrorBox() const { return FPlainErrorBox; }
    void SetPlainErrorBox(bool Value) { FPlainErrorBox = Value; }

private:
    bool FShowErrorBox = false;
    bool FPlainErrorBox = false;
    // Set while GetHTML builds, so that a read of HTML from an event handler does not rebuild.
    bool FBuildingHTML = false;
    // What the captions of the build under way share (render/CaptionMemo.h); none between builds.
    TCaptionMemo* FCaptionMemo = nullptr;
    // The fragment's text from the last build while its list is not made yet (FHTMLPending): the
    // text, where each list entry ends in it, and up to where the text is one entry per line.
    mutable bool FHTMLPending = false;
    mutable std::string FHTMLText;
    mutable std::vector<std::size_t> FHTMLEntryEnds;
    std::size_t FHTMLSplitTo = 0;
    void BuildHTML();
    void MakeHTMLList() const;
    bool FEscapeValues = true;

public:
    // ---- request (vxgrid/request) ----
    // Pass-throughs to the TVXCSS; empty text (nil list) without one.
    std::string GetEnvironmentVariable(const std::string& Name);
    std::string GetScriptName();
    std::string ScriptName() { return GetScriptName(); }
    std::string GetScriptPath();
    std::string ScriptPath() { return GetScriptPath(); }
    std::string GetServerName();
    std::string ServerName() { return GetServerName(); }
    TStringList* GetPostData();
    std::string WWWDecode(const std::string& Text);
    TGridAction ProcessParameters();
    TGridAction ProcessQueryString();
    TGridAction ProcessParametersData(const std::string& Data);
    // The hidden state block; Exclusions lists field names separated by ";".
    std::string GetSettingsHV(const std::string& Exclusions, TVXHTMLGrid* Caller);
    // Carries out Action; false when the response was used for a download.
    bool DoDefaultAction(TGridAction Action);
    void ApplySettings();
    // Writing HTML: replaces the list's lines by a copy of Value's inside one update bracket.
    void SetHTML(const TStringList* Value);
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Export format chosen in the save box; starts Excel.
    TExportType SaveAsType() const { return FSaveAsType; }
    void SetSaveAsType(TExportType Value) { FSaveAsType = Value; }
    // The save box also offers CSV and Excel's XML workbook (.xlsx), and a posted "CSV" or
    // "XLSX" chooses them; off, both words mean tab-separated text like any other. Default false.
    bool TodaysFormats() const { return FTodaysFormats; }
    void SetTodaysFormats(bool Value) { FTodaysFormats = Value; }
    // A CSV download begins with a UTF-8 byte-order mark, by which Excel knows the encoding.
    // Default false.
    bool CsvByteOrderMark() const { return FCsvByteOrderMark; }
    void SetCsvByteOrderMark(bool Value) { FCsvByteOrderMark = Value; }
    // The save box also asks whether the download holds the page shown or all rows (the field
    // "GSaveRows", "page" or "all"); off, a download holds the page. Default false.
    bool SaveRowsChoice() const { return FSaveRowsChoice; }
    void SetSaveRowsChoice(bool Value) { FSaveRowsChoice = Value; }
    // This request's download holds all rows: the whole result read again from DownloadSource
    // in the grid's order (vxgrid/grid/AllRowsDownload.cpp). Set from a posted "GSaveRows=all"
    // with SaveRowsChoice; starts false.
    bool SaveAllRows() const { return FSaveAllRows; }
    void SetSaveAllRows(bool Value) { FSaveAllRows = Value; }
    // The most rows a download of all rows may hold; a larger result is refused with a message
    // before anything is sent. Default 1,000,000.
    int MaxDownloadRows() const { return FMaxDownloadRows; }
    void SetMaxDownloadRows(int Value) { FMaxDownloadRows = Value; }
    // The source the grid's dataset is a table of, from which a download of all rows opens a
    // table of its own (referenced, not owned); null (the default): a download holds the page.
    TSource* DownloadSource() const { return FDownloadSource; }
    void SetDownloadSource(TSource* Value) { FDownloadSource = Value; }
    // Sends the download of all rows (vxgrid/grid/AllRowsDownload.cpp); the Save As action
    // calls it when SaveAllRows is set and the grid reads a table of DownloadSource.
    void SendAllRowsDownload();
    // The posted update belongs to a record being added; starts false.
    bool NewRecordUpdate() const { return FNewRecordUpdate; }
    void SetNewRecordUpdate(bool Value) { FNewRecordUpdate = Value; }
    // A new record is being added; starts false.
    bool AddingRecord() const { return FAddingRecord; }
    void SetAddingRecord(bool Value) { FAddingRecord = Value; }
    // The vertical bar offers the sort-button toggle; starts true.
    bool SortButtonsAllowed() const { return FSortButtonsAllowed; }
    void SetSortButtonsAllowed(bool Value) { FSortButtonsAllowed = Value; }
    // Edit-lock identifier; starts empty.
    const std::string& GUID() const { return FGUID; }
    void SetGUID(const std::string& Value) { FGUID = Value; }
    // The name of the data this grid edits for the edit lock's generations (a data source and
    // its table). Default "": the grid uses the edit markers. With a name and a GenerationStore
    // in the TVXCSS, the grid keeps no marker: its pages carry the name's generation in the
    // field "GEditGen" and a post whose generation is not the current one is refused
    // (vxgrid/grid/EditLock.cpp).
    const std::string& EditLockName() const { return FEditLockName; }
    void SetEditLockName(const std::string& Value) { FEditLockName = Value; }
    // True when the edit lock works by generations for this grid: in edit mode, with a
    // TVXCSS that has a GenerationStore and an EditLockName.
    bool UsesEditGenerations() const;
    // The generation this request's page carries: read from the store once (before the data is
    // read, so that a page never carries a generation newer than its rows), then replaced by
    // what CanUpdate reads and by the one CleanupEdits raises.
    std::uint64_t EditGeneration();
    // The generation the posted page carried ("" when none of the generation's form came).
    const std::string& PostedEditGeneration() const { return FPostedEditGeneration; }

private:
    TExportType FSaveAsType = Excel;
    bool FTodaysFormats = false;
    bool FCsvByteOrderMark = false;
    bool FSaveRowsChoice = false;
    bool FSaveAllRows = false;
    int FMaxDownloadRows = 1000000;
    TSource* FDownloadSource = nullptr;
    bool FNewRecordUpdate = false;
    bool FAddingRecord = false;
    bool FSortButtonsAllowed = true;
    std::string FGUID;
    std::string FEditLockName;
    std::uint64_t FEditGeneration = 0;
    bool FEditGenerationRead = false;
    std::string FPostedEditGeneration;

public:
    // ---- data binding (vxgrid/data) ----
    void ReadValues();
    void PopulateRow(int ARow);
    // Stores Value into the cell, converted by the column's DataType.
    void PopulateCell(int ARow, int ACol, const std::string& Value);
    // Stores the record number and positions the dataset.
    void SetRecNo(int Value);
    int GetSlowRecNo();
    // The stored TotalRowCount, or RowCount when it is 0.
    int GetTotalRowCount();
    int TotalRowCount() { return GetTotalRowCount(); }
    void SetDataset(TDataSet* Value);
    void SetMasterGrid(TVXHTMLGrid* Value);
    void SetDetailGrid(TVXHTMLGrid* Value);
    void PopulatePickList(TDataSet* ADataset, const std::string& FieldNumbers, const std::string& ColNumbers,
                          bool Sorted);
    void PopulatePickListEX(TDataSet* ADataset, const std::string& TextField, const std::string& ValueField, int ACol);

public:
    // ---- text files (vxgrid/text) ----
    bool LoadFromFile(const std::string& FileName);
    bool LoadFromCSV(const std::string& FileName);
    bool LoadFromStringList(TStringList* List, char Separator);
    void SaveToFile(const std::string& FileName);
    void SaveToCSV(const std::string& FileName);
    void SaveToStringList(TStringList* List, char Separator, bool KeepRowNumbers);
    std::string ParseLine(const std::string& Line, char Separator);
    // Stores the name; a non-empty name forgets the dataset and loads the file, through the
    // text-file driver's table (vxgrid/sources/TextFileTable.h): the one the host bound as
    // Dataset for that file, else one the grid opens with FileSeparator, TextEncoding and
    // DetectTypes.
    void SetFileName(const std::string& Value);
    // The field separator of the FileName source; default TAB. Set it before FileName. Edits
    // write the file back with it.
    char FileSeparator() const { return FFileSeparator; }
    void SetFileSeparator(char Value) { FFileSeparator = Value; }
    bool UpdateTextFile();
    bool AddTextRecord();
    bool DeleteTextRecord();
    // The encoding text files are read in. Default "": recognised from the file (UTF-8 with or
    // without a byte-order mark, else windows-1252). Otherwise a name TTextCodec takes;
    // EEncodingError for one it does not know.
    const std::string& TextEncoding() const { return FTextEncoding; }
    void SetTextEncoding(const std::string& Value);
    // Default false: every column of a text source is text unless the host types it. True: each
    // read gives a column whose values are all numbers, all dates or all Booleans that type
    // (TTextTypes), so that it sorts, sums and exports as one; the text of every value stays as
    // the file holds it. The whole file is read for this, not only the page; a process keeps the
    // types of a file while it stays as it is (TTextTypes::Keep).
    bool DetectTypes() const { return FDetectTypes; }
    void SetDetectTypes(bool Value) { FDetectTypes = Value; }
    // The encoding of the text file read last, in which SaveToFile and SaveToCSV write; "UTF-8"
    // (or TextEncoding) before any file was read.
    const std::string& FileEncoding() const { return FFileCodec.Name(); }

private:
    // The reader behind LoadFromStringList and the file loaders: Count lines, Line(i) asked for
    // in ascending order (line 0 first, then the lines of the page; with DetectTypes every
    // record once before that).
    // TypesKey, when not empty, names the lines' content (a file's identity and time): the column
    // types DetectTypes finds for it are kept for the next read of the same content.
    bool LoadFromLines(int Count, const std::function<std::string(int)>& Line, char Separator,
                       const std::string& TypesKey = "");
    // OnBeforeReadData, the table's lines into LoadFromLines, OnAfterReadData.
    bool LoadFromTextTable(TTextFileTable& Table);
    // The table of the FileName source: the bound one while it names that file, else the
    // grid's own, opened anew with the grid's settings.
    TTextFileTable& FileNameTable();
    // Binds a text-file table the host gave as Dataset: it becomes the FileName source.
    void BindTextTable(TDataSet& Table, TTextFileTable& Text);
    // SaveToStringList, encoded in FileEncoding, written over FileName.
    void SaveToTextFile(const std::string& FileName, char Separator);
    // The three text-file edits share one frame (vxgrid/grid/TextEdit.cpp): the file rewritten
    // by its table, the change made in its records.
    enum class TTextEdit { Update, Add, Delete };
    bool EditTextFile(TTextEdit Kind);
    void UpdateTextRecords(TTextFileContent& File, const TPostedFields& Posted);
    int AddTextRecordTo(TTextFileContent& File, const TPostedFields& Posted);
    bool DeleteTextRecordFrom(TTextFileContent& File, const TPostedFields& Posted);
    // The text a posted value is stored as in field Field of a record (PopulateCell's, by the
    // column's type); raises for one that does not convert.
    std::string StoredText(int Field, const std::string& Value);

public:
    // ---- sorting and sums (vxgrid/ops) ----
    void SortAscending(int ACol);
    void SortDescending(int ACol);
    bool SortDataset(int ACol, TSortOrder Order);
    void SetStrPropEx(TPersistent* AObject, const std::string& PropName, const std::string& Value);
    TPersistent* GetObjectPropEx(TPersistent* AObject, const std::string& PropName);
    // Negative when row ARow1 sorts before row ARow2 by column ACol, 0 when equal, positive after.
    int CompareValues(int ACol, int ARow1, int ARow2);
    void CalcSum();
    void CalcSA();
    bool IsNumeric(int ACol);
    bool IsDate(int ACol);

private:
    // The dataset's sort key for column ACol in Order ("" for a column without a field), and
    // giving the dataset that order (vxgrid/grid/DatasetSort.cpp).
    std::string DatasetSortKey(int ACol, TSortOrder Order);
    void OrderDataset(const std::string& Key);
    // Before a read: orders the dataset as the grid's sort column asks, so that the page is read
    // once, in its order; returns the key it gave ("" when none, or when the dataset refused it:
    // the sort after the read then raises as before).
    std::string PresortDataset();
    // Before a read: gives the bound table the filter of the filter texts and the search text
    // for the fields Shown (the field of each data column, the row-number column left out);
    // a text it cannot take goes to FilterError (vxgrid/data/GridFilter.cpp).
    void FilterDataset(const std::vector<int>& Shown, bool RowNumber);

    // SortAscending and SortDescending: Order is soAscending or soDescending.
    void SortBy(int ACol, TSortOrder Order);
    // Sorting by several keys (MultiColumnSort): the dataset by all of them, else the matrix.
    void SortByKeys(const std::vector<int>& Columns);
    // The dataset sort key of those columns: each column's key joined by ";" ("Name ASC;Id DESC"),
    // columns without a field left out.
    std::string DatasetSortKeys(const std::vector<int>& Columns);
    // SortDataset's steps 2 to 4 for a built key.
    bool SortDatasetByKey(const std::string& Key);
    // Set while SortDataset reads the data again, so that the re-read does not start the same
    // dataset sort anew.
    bool FSortingDataset = false;
    // The key the running read ordered its dataset by before reading: the sort that ends the
    // read finds the page already in that order and reads nothing again.
    std::string FPresortedKey;

public:
    // ---- editing (vxgrid/edit) ----
    std::string GetOwnTempFileName();
    bool CanUpdate();
    bool Done();
    bool CleanupEdits();
    bool UpdateDatabase();
    bool AddDBRecord();
    bool DeleteDBRecord();
    void AddNew();
    // Text of the last failed update; starts empty.
    const std::string& LastUpdateError() const { return FLastUpdateError; }
    void SetLastUpdateError(const std::string& Value) { FLastUpdateError = Value; }
    // Edit pages carry, for each record they offer for editing, its key and a fingerprint of
    // its values ("GRecKey" + record number), and an update writes a record's values only when
    // the record is found by its key and still holds what the page showed; otherwise the page
    // answers with TextUpdateError. Default false: records are found by position alone.
    bool ProtectRecords() const { return FProtectRecords; }
    void SetProtectRecords(bool Value) { FProtectRecords = Value; }
    // An update or deletion of database records reads the page again after writing, so that the
    // grid shows the data as it is now. Default true. A host that answers the post with a
    // redirect, whose page is read by the request that follows, turns it off: the write then
    // costs no read of the page (and no count of the records) after it. A grid with a detail
    // grid reads anyway, since the detail follows its current record.
    bool ReadAfterEdit() const { return FReadAfterEdit; }
    void SetReadAfterEdit(bool Value) { FReadAfterEdit = Value; }
    // Edit pages begin their data form with an invisible update button, so that Enter pressed
    // in an edit control saves the edits instead of pressing another button of the form.
    // Default false.
    bool EnterSaves() const { return FEnterSaves; }
    void SetEnterSaves(bool Value) { FEnterSaves = Value; }
    // A record added in a detail grid takes its link fields from the master's current record:
    // the new row shows them read-only and an add ignores posted values for them, so the record
    // is saved under that master. Default false: the new row's cells are all posted as typed.
    bool LinkNewRecords() const { return FLinkNewRecords; }
    void SetLinkNewRecords(bool Value) { FLinkNewRecords = Value; }
    // Default "": no token. Otherwise the data form of a page that adds a record carries it
    // (GADDTOKEN), and PostedAddToken is the one the request brought back, so that a host can
    // store the add of one page once however often it arrives.
    const std::string& AddToken() const { return FAddToken; }
    void SetAddToken(const std::string& Value) { FAddToken = Value; }
    const std::string& PostedAddToken() const { return FPostedAddToken; }
    // With LinkNewRecords, the field indexes the new row of this page takes from the master.
    const std::vector<int>& NewRecordLinkFields() const { return FNewRecordLinkFields; }

private:
    // The error box shows Message as the answer to this request's update.
    void ReportUpdateError(const std::string& Message);
    // The error box shows TextUpdateError for the records (RecNo) that were not written because
    // they changed since the page was made; when the post named more than one record, the
    // message lists them by their row numbers. Nothing when Refused is empty.
    void ReportRefusedRecords(const std::vector<int>& Refused, std::size_t Records);
    // After an addition: a value of the new record that a column's pick list lacks joins it.
    void KeepPickListsComplete();
    // The page read again after an update or deletion, unless ReadAfterEdit is off.
    void ReadAfterWrite();

    std::string FLastUpdateError;
    bool FProtectRecords = false;
    bool FReadAfterEdit = true;
    bool FEnterSaves = false;
    bool FLinkNewRecords = false;
    std::string FAddToken;
    std::string FPostedAddToken;
    std::vector<int> FNewRecordLinkFields;

public:
    // ---- configuration and export (vxgrid/persist) ----
    void SaveConfig(const std::string& FileName);
    void LoadConfig(const std::string& FileName);
    std::string FontToString(const TFont* Font);
    void StringToFont(const std::string& S, TFont* Font);
    std::string GlyphToString(const TVXGlyph* Glyph);
    void StringToGlyph(const std::string& S, TVXGlyph* Glyph);
    // Writes the export into Stream from its current position.
    void SaveAs(TExportType ExportType, std::iostream& Stream);
    // SaveAs, saying whether the bytes are a .zip archive: a dBase or Paradox table that needs its
    // memo file beside it travels as one archive holding both, named after the download, as a
    // download is one file.
    bool SaveDownload(TExportType ExportType, std::iostream& Stream);
    // Sends the whole of Stream as a download named FileName.
    void SendFile(const std::string& ContentType, std::iostream& Stream, const std::string& FileName);

private:
    // Rows and columns move themselves within the grid's lists (SetRowNo, SetColNo).
    friend class TVXRow;
    friend class TVXColumn;
    // The property table names the fields it copies and the keys that hold them
    // (vxgrid/grid/GridProperties.cpp).
    friend std::span<const TGridProperty> GridProperties();
    // The state block's table reads the fields it carries (vxgrid/grid/SettingsHV.cpp).
    friend std::span<const TStateField> StateFields();

    // Writes the row number of matrix row ARow into its cell in column 0.
    void WriteRowNumber(int ARow, bool WithVariant);
    // Gives each cell of matrix row ARow the look of its column.
    void FormatRowCells(int ARow);

    // References, not owned.
    TDataSet* FDataset = nullptr;
    TVXCSS* FCSS = nullptr;
    TVXHTMLGrid* FMasterGrid = nullptr;
    TVXHTMLGrid* FDetailGrid = nullptr;

    std::unique_ptr<TStringList> FHTML;
    std::vector<std::unique_ptr<TVXColumn>> FColumns;
    std::vector<std::unique_ptr<TVXRow>> FRows;
    std::unique_ptr<TVXMatrix> FMatrix;
    std::unique_ptr<TFont> FToolbarFont;
    std::unique_ptr<TFont> FHeaderFont;

    std::string FFileName;
    // The FileName source's table: one the host bound (FTextBound, not owned), or the grid's own
    // (FOwnTextTable, from FTextSource).
    TDataSet* FTextBound = nullptr;
    std::shared_ptr<TSource> FTextSource;
    std::unique_ptr<TDataSet> FOwnTextTable;
    std::string FTextEncoding;
    bool FDetectTypes = false;
    TTextCodec FFileCodec;
    bool FGlobalSorting = false;
    int FRecNo = 0;
    std::string FQueryString;
    int FTotalRowCount = 0;

    // Kept equal to the list sizes by GetRowCount and GetColCount.
    mutable int FRowCount = 0;
    mutable int FColCount = 0;
    int FFixedRows = 1;
    int FFixedCols = 1;
    int FMaxCols = 256;
    int FMaxRows = 500;
    int FRow = 0;
    int FCol = 0;
    int FRowsPerPage = 40;
    int FPage = 1;
    bool FKeepSort = false;
    bool FSortFromFirstPage = false;
    bool FAddressableViews = false;
    int FMaxPageOptions = 0;
    bool FKeysetPaging = false;
    bool FEstimatedCounts = false;
    bool FCountEstimated = false;
    std::string FTextAbout = "about";
    bool FReadableValues = false;
    std::string FDisplayLocale;
    std::string FTextNoRecords = "No records";
    std::string FRowsPerPageNote;
    bool FMultiColumnSort = false;
    // Keyset paging: the keys the request posted (offered to the dataset by the next read), and
    // the page's first and last record's keys after a read ("FIRST,LAST"; "" without).
    std::string FPostedKeys;
    std::string FPageKeys;
    bool FFilterRow = false;
    std::map<int, std::string> FFilterTexts;  // by column, none empty
    std::string FSearchText;
    std::string FFilterError;
    bool FTotalsOfResult = false;
    // A text file read through FileName with TotalsOfResult and a sum or average asked for: the
    // sums of its (filtered) records by field, and their number (-1: not added up).
    std::vector<double> FTextTotals;
    long long FTextRecords = -1;
    char FFileSeparator = '\t';

    int FWidth = 0;
    int FHeight = 0;
    bool FWidthPercent = false;
    bool FHeightPercent = false;
    std::string FImagesURL;
    std::string FHeader;

    bool FShowTopToolBar = true;
    bool FShowBottomToolBar = true;
    bool FShowVerticalToolbar = true;
    bool FSmallToolbar = true;
    bool FCacheBitmaps = false;

    bool FWordWrap = false;
    int FTextIndent = 3;
    TCSSUnits FCSSUnits = cuPoints;
    bool FUseControlStyles = true;
    bool FShowGlyphs = true;
    bool FSelectable = true;
    bool FShowSelectors = false;
    bool FShowRowNumber = true;
    bool FShowMemos = false;
    bool FShowBlobs = false;

    TEditStyle FEditStyle = CurrentRow;
    bool FUpdatByEnter = false;
    bool FDoMadeSum = false;
    bool FDoMadeSA = false;
    std::string FDateFormat = "dd.mm.yyyy";
    std::string FTimeFormat = "hh:nn:ss";
    std::string FDateTimeFormat = "dd.mm.yyyy hh:nn:ss";

    TGridLooks FLooks;
    TGridTexts FTexts;
    TGridAccess FAccess;
};

// Registers TVXHTMLGrid and TVXCSS on the palette page "VX" and names the package.
void Register();

}  // namespace vx
