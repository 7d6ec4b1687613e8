// The grid component: construction with its defaults, rows, columns, counts, paging and the
// setters that pass a grid-wide switch on to every column.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <algorithm>
#include <climits>

#include "vxgrid/model/Paging.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Construction, in this order:
//  1. The component part; then the texts, switches and formats (member initialisers).
//  2. The HTML list, the fonts and the matrix.
//  3. One column, then one row: the row is made after the column so that the grid holds exactly
//     one cell, and with ShowRowNumber already true that cell shows the row number "1". No
//     row-number column is made here; Loaded or SetShowRowNumber(true) makes it.
TVXHTMLGrid::TVXHTMLGrid(TComponent* AOwner)
    : TComponent(AOwner),
      FHTML(std::make_unique<TStringList>()),
      FMatrix(std::make_unique<TVXMatrix>(this)),
      FToolbarFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()) {
    AddCol();
    InternalAddRow();
}

// Members go in reverse order: fonts, matrix with every cell, rows, columns with their glyphs,
// the HTML list. Referenced components are left alone; the component part unlinks them.
TVXHTMLGrid::~TVXHTMLGrid() = default;

// ---- cells, rows and columns ----

TVXField* TVXHTMLGrid::GetCells(int ARow, int ACol) const {
    return FMatrix->GetMatrix(ARow, ACol);
}

std::unique_ptr<TVXField> TVXHTMLGrid::SetCells(int ARow, int ACol, std::unique_ptr<TVXField> Field) {
    return FMatrix->SetMatrix(ARow, ACol, std::move(Field));
}

TVXColumn* TVXHTMLGrid::GetColumns(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FColumns.size())) throw EListError::OutOfBounds(Index);
    return FColumns[Index].get();
}

std::unique_ptr<TVXColumn> TVXHTMLGrid::SetColumns(int Index, std::unique_ptr<TVXColumn> Column) {
    if (Index < 0 || Index >= static_cast<int>(FColumns.size())) throw EListError::OutOfBounds(Index);
    if (!Column) throw Exception("Invalid column: nil");
    std::swap(FColumns[Index], Column);
    return Column;
}

TVXRow* TVXHTMLGrid::GetRows(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FRows.size())) throw EListError::OutOfBounds(Index);
    return FRows[Index].get();
}

std::unique_ptr<TVXRow> TVXHTMLGrid::SetRows(int Index, std::unique_ptr<TVXRow> Row) {
    if (Index < 0 || Index >= static_cast<int>(FRows.size())) throw EListError::OutOfBounds(Index);
    if (!Row) throw Exception("Invalid row: nil");
    std::swap(FRows[Index], Row);
    return Row;
}

TVXField* TVXHTMLGrid::GetFields(int Index) const {
    return GetCells(FRow, Index);
}

std::unique_ptr<TVXField> TVXHTMLGrid::SetFields(int Index, std::unique_ptr<TVXField> Field) {
    return SetCells(FRow, Index, std::move(Field));
}

std::unique_ptr<TVXMatrix> TVXHTMLGrid::SetMatrix(std::unique_ptr<TVXMatrix> Matrix) {
    if (!Matrix) throw Exception("Invalid matrix: nil");
    std::swap(FMatrix, Matrix);
    return Matrix;
}

// Row lists that belong to rows of the row list (the matrix may hold more after BuildMatrix).
static int RowListsInUse(const TVXMatrix& Matrix, std::size_t Rows) {
    return std::min(Matrix.Count(), static_cast<int>(Rows));
}

TVXColumn* TVXHTMLGrid::AddCol() {
    FColumns.push_back(std::make_unique<TVXColumn>(this));
    TVXColumn* col = FColumns.back().get();
    col->StoreColNo(static_cast<int>(FColumns.size()) - 1);
    col->SetShowSelector(FShowSelectors);
    col->SetShowGlyph(FShowGlyphs);
    for (int r = 0; r < RowListsInUse(*FMatrix, FRows.size()); ++r)
        FMatrix->RowList(r).push_back(std::make_unique<TVXField>(this));
    FColCount = static_cast<int>(FColumns.size());
    return col;
}

TVXColumn* TVXHTMLGrid::InsertCol(int Index) {
    if (Index < 0 || Index > static_cast<int>(FColumns.size())) throw EListError::OutOfBounds(Index);
    FColumns.insert(FColumns.begin() + Index, std::make_unique<TVXColumn>(this));
    TVXColumn* col = FColumns[Index].get();
    col->StoreColNo(Index);
    col->SetFieldIndex(Index);
    for (int r = 0; r < RowListsInUse(*FMatrix, FRows.size()); ++r) {
        TVXCellList& cells = FMatrix->RowList(r);
        int at = std::min(Index, static_cast<int>(cells.size()));
        cells.insert(cells.begin() + at, std::make_unique<TVXField>(this));
    }
    for (int c = Index + 1; c < static_cast<int>(FColumns.size()); ++c) FColumns[c]->StoreColNo(c);
    FColCount = static_cast<int>(FColumns.size());
    return col;
}

void TVXHTMLGrid::DeleteCol(int Index) {
    if (Index < 0 || Index >= static_cast<int>(FColumns.size())) throw EListError::OutOfBounds(Index);
    for (int r = 0; r < RowListsInUse(*FMatrix, FRows.size()); ++r) {
        TVXCellList& cells = FMatrix->RowList(r);
        if (Index < static_cast<int>(cells.size())) cells.erase(cells.begin() + Index);
    }
    FColumns.erase(FColumns.begin() + Index);
    for (int c = Index; c < static_cast<int>(FColumns.size()); ++c) FColumns[c]->StoreColNo(c);
    FColCount = static_cast<int>(FColumns.size());
}

// Row numbers count through the pages: row r of page p shows (p - 1) * RowsPerPage + r + 1.
void TVXHTMLGrid::WriteRowNumber(int ARow, bool WithVariant) {
    if (ARow < 0 || ARow >= FMatrix->Count()) return;
    TVXCellList& cells = FMatrix->RowList(ARow);
    if (cells.empty()) return;  // no column yet to hold the number
    // 64-bit: full-file reads set RowsPerPage to the largest int.
    long long n = static_cast<long long>(FPage - 1) * FRowsPerPage + ARow + 1;
    TVXField* cell = cells[0].get();
    cell->SetValue(IntToStr(n));
    cell->SetNumericValue(static_cast<double>(n));
    if (WithVariant) cell->SetVariantValue(TVariant(n));
}

void TVXHTMLGrid::FormatRowCells(int ARow) {
    TVXCellList& cells = FMatrix->RowList(ARow);
    int n = std::min(static_cast<int>(cells.size()), static_cast<int>(FColumns.size()));
    for (int c = 0; c < n; ++c) {
        const TVXColumn* col = FColumns[c].get();
        TVXField* cell = cells[c].get();
        cell->SetHeight(col->Height());
        cell->SetWidth(col->Width());
        cell->SetColor(col->Color());
        cell->SetHAlign(col->HAlign());
        cell->SetVAlign(col->VAlign());
        cell->SetFontStyle(col->FontStyle());
        cell->SetFont(col->Font());
    }
}

TVXRow* TVXHTMLGrid::InternalAddRow() {
    auto row = std::make_unique<TVXRow>(this);
    FMatrix->AddRowList(FMatrix->NewRowList(static_cast<int>(FColumns.size())));
    row->StoreRowNo(FMatrix->Count() - 1);
    FRows.push_back(std::move(row));
    TVXRow* result = FRows.back().get();
    if (FShowRowNumber) WriteRowNumber(result->RowNo(), true);
    FRowCount = static_cast<int>(FRows.size());
    return result;
}

// Only the new row's number cell is written; the rows behind it keep the numbers they showed.
TVXRow* TVXHTMLGrid::InternalInsertRow(int Index) {
    if (Index < 0 || Index > static_cast<int>(FRows.size())) throw EListError::OutOfBounds(Index);
    if (Index > FMatrix->Count()) throw EListError::OutOfBounds(Index);
    FMatrix->InsertRowList(Index, FMatrix->NewRowList(static_cast<int>(FColumns.size())));
    FRows.insert(FRows.begin() + Index, std::make_unique<TVXRow>(this));
    for (int r = Index; r < static_cast<int>(FRows.size()); ++r) FRows[r]->StoreRowNo(r);
    if (FShowRowNumber) WriteRowNumber(Index, true);
    FRowCount = static_cast<int>(FRows.size());
    return FRows[Index].get();
}

TVXRow* TVXHTMLGrid::AddRow() {
    TVXRow* row = InternalAddRow();
    FormatRowCells(row->RowNo());
    return row;
}

TVXRow* TVXHTMLGrid::InsertRow(int Index) {
    TVXRow* row = InternalInsertRow(Index);
    FormatRowCells(Index);
    return row;
}

void TVXHTMLGrid::DeleteRow(int Index) {
    if (Index < 0 || Index >= static_cast<int>(FRows.size())) throw EListError::OutOfBounds(Index);
    FMatrix->DeleteRowList(Index);  // checks the matrix before anything is removed
    FRows.erase(FRows.begin() + Index);
    for (int r = Index; r < static_cast<int>(FRows.size()); ++r) FRows[r]->StoreRowNo(r);
    FRowCount = static_cast<int>(FRows.size());
}

// ---- counts and paging ----

int TVXHTMLGrid::GetRowCount() const {
    FRowCount = static_cast<int>(FRows.size());
    return FRowCount;
}

int TVXHTMLGrid::GetColCount() const {
    FColCount = static_cast<int>(FColumns.size());
    return FColCount;
}

// A negative count is taken as 0: there is no shorter list to shrink to.
void TVXHTMLGrid::SetRowCount(int Value) {
    Value = std::max(Value, 0);
    FRowCount = Value;
    while (static_cast<int>(FRows.size()) < Value) InternalAddRow();
    while (static_cast<int>(FRows.size()) > Value) DeleteRow(static_cast<int>(FRows.size()) - 1);
}

void TVXHTMLGrid::SetColCount(int Value) {
    Value = std::max(std::min(Value, FMaxCols), 0);
    FColCount = Value;
    while (static_cast<int>(FColumns.size()) < Value) AddCol();
    while (static_cast<int>(FColumns.size()) > Value) DeleteCol(static_cast<int>(FColumns.size()) - 1);
}

int TVXHTMLGrid::GetPageCount() const {
    return PagesOf(FTotalRowCount, FRowsPerPage);
}

void TVXHTMLGrid::SetPage(int Value) {
    FPage = Value < 1 ? 1 : Value;
}

int TVXHTMLGrid::GetSortColumn() const {
    if (FMultiColumnSort) {
        const std::vector<int> keys = SortKeyColumns();
        return keys.empty() ? -1 : keys.front();
    }
    for (int c = 0; c < static_cast<int>(FColumns.size()); ++c)
        if (FColumns[c]->SortOrder() != soNone) return c;
    return -1;
}

// A column with a direction but no priority (a setter or a configuration file sorted it) follows
// the numbered keys, by index.
std::vector<int> TVXHTMLGrid::SortKeyColumns() const {
    const int n = static_cast<int>(FColumns.size());
    std::vector<int> keys;
    for (int c = 0; c < n; ++c)
        if (FColumns[c]->SortOrder() != soNone) {
            if (!FMultiColumnSort) return {c};
            keys.push_back(c);
        }
    const auto rank = [&](int C) {
        const int p = FColumns[C]->SortPriority();
        return p > 0 ? p : INT_MAX;
    };
    std::stable_sort(keys.begin(), keys.end(), [&](int A, int B) { return rank(A) < rank(B); });
    return keys;
}

void TVXHTMLGrid::SetSortKeys(const std::vector<int>& Columns) {
    for (const auto& column : FColumns) column->SetSortPriority(0);
    int priority = 0;
    for (const int c : Columns) GetColumns(c)->SetSortPriority(++priority);
}

// The forms of a master and its details carry each other's state, so the whole chain decides
// together: one edit control anywhere keeps every form of the chain on POST, where edits belong.
// The walk is bounded like the hidden state block's, since links may form a ring.
bool TVXHTMLGrid::UsesAddressForms() const {
    if (!FAddressableViews) return false;
    constexpr int kMaxChain = 64;
    const TVXHTMLGrid* top = this;
    for (int i = 0; i < kMaxChain && top->FMasterGrid; ++i) top = top->FMasterGrid;
    int seen = 0;
    for (const TVXHTMLGrid* g = top; g && seen < kMaxChain; g = g->FDetailGrid, ++seen)
        if (g->GetEditMode()) return false;
    return !GetEditMode();
}

bool TVXHTMLGrid::GetEditMode() const {
    return std::any_of(FColumns.begin(), FColumns.end(), [](const auto& col) { return col->EditMode(); });
}

// Switches the data columns only: the row-number column stays read-only. False clears the same
// columns again.
void TVXHTMLGrid::SetEditMode(bool Value) {
    for (int c = FShowRowNumber ? 1 : 0; c < static_cast<int>(FColumns.size()); ++c) FColumns[c]->SetEditMode(Value);
}

// ---- switches passed on to the columns ----

void TVXHTMLGrid::SetWordWrap(bool Value) {
    FWordWrap = Value;
    for (auto& col : FColumns) col->SetWordWrap(Value);
}

void TVXHTMLGrid::SetShowGlyphs(bool Value) {
    FShowGlyphs = Value;
    for (auto& col : FColumns) col->SetShowGlyph(Value);
}

void TVXHTMLGrid::SetShowSelectors(bool Value) {
    FShowSelectors = Value && FSelectable;
    for (auto& col : FColumns) col->SetShowSelector(FShowSelectors);
}

void TVXHTMLGrid::SetSelectable(bool Value) {
    FSelectable = Value;
    if (!Value) SetShowSelectors(false);
}

// The row-number column:
//  1. While the grid is being loaded only the flag is stored; Loaded builds the column.
//  2. Switching on inserts column 0 (right-aligned caption, ftInteger, no selector). When the
//     flag was already on, column 0 is taken as it is; a grid without any column gets a new one.
//  3. Either way the rows of the current page are numbered again and the caption reset.
//  4. Switching off deletes column 0.
void TVXHTMLGrid::SetShowRowNumber(bool Value) {
    bool old = FShowRowNumber;
    FShowRowNumber = Value;
    if (Loading()) return;
    if (Value) {
        TVXColumn* col;
        if (!old || FColumns.empty()) {
            col = InsertCol(0);
            col->SetCaptionHAlign(alRight);
            col->SetDataType(ftInteger);
            col->SetDataSize(0);
            col->SetShowSelector(false);
        } else {
            col = FColumns[0].get();
        }
        for (int r = 0; r < static_cast<int>(FRows.size()); ++r) WriteRowNumber(r, false);
        col->SetCaption(FTexts.TextNumber);
    } else if (old && !FColumns.empty()) {
        DeleteCol(0);
    }
}

// ---- fonts and the style-sheet component ----

void TVXHTMLGrid::SetHeaderFont(const TFont* Value) {
    FHeaderFont->Assign(Value);
}

void TVXHTMLGrid::SetToolbarFont(const TFont* Value) {
    FToolbarFont->Assign(Value);
}

// The host reads CSS before HTML: building the fragment here puts every class the cells and
// headers need into the style sheet before the host writes it into the page head.
TVXCSS* TVXHTMLGrid::GetCSS() {
    if (!FCSS) return nullptr;
    GetHTML();
    return FCSS;
}

void TVXHTMLGrid::SetCSS(TVXCSS* Value) {
    FCSS = Value;
    if (Value) FreeNotification(Value);
}

}  // namespace vx
