// A column: construction, the setters that keep its cells in step, moving it and sorting by it.
#include "vxgrid/model/VXColumn.h"

#include <algorithm>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

TVXColumn::TVXColumn(TVXHTMLGrid* Grid)
    : FGrid(Grid),
      FCaptionFont(std::make_unique<TFont>()),
      FFont(std::make_unique<TFont>()),
      FGlyph(std::make_unique<TVXGlyph>(Grid, this)),
      FPickList(std::make_unique<TStringList>()),
      FValueList(std::make_unique<TStringList>()) {
    FFont->OnChange = [this](TFont* Sender) { OnFontChange(Sender); };
    if (FGrid) {
        FShowGlyph = FGrid->ShowGlyphs();
        FSelectable = FGrid->Selectable();
        FShowSelector = FGrid->ShowSelectors();
        FWordWrap = FGrid->WordWrap();
    }
}

TVXColumn::~TVXColumn() {
    // No notification may reach a half-destroyed column.
    FFont->OnChange = nullptr;
}

// The column's cells are Cells[r, ColNo] for r in 0 .. RowCount - 1. A column that is not placed
// in the grid (ColNo -1), or rows whose cell list is shorter, are skipped rather than faulted.
template <class Fn>
void TVXColumn::ForEachCell(Fn fn) {
    if (!FGrid || FColNo < 0) return;
    TVXMatrix* matrix = FGrid->Matrix();
    int rows = std::min(FGrid->GetRowCount(), matrix->Count());
    for (int r = 0; r < rows; ++r) {
        TVXCellList& cells = matrix->RowList(r);
        if (FColNo < static_cast<int>(cells.size())) fn(cells[FColNo].get());
    }
}

void TVXColumn::SetCaptionFont(const TFont* Value) {
    FCaptionFont->Assign(Value);
}

void TVXColumn::SetVAlign(VAlignment Value) {
    FVAlign = Value;
    ForEachCell([&](TVXField* cell) { cell->SetVAlign(Value); });
}

void TVXColumn::SetHAlign(HAlignment Value) {
    FHAlign = Value;
    ForEachCell([&](TVXField* cell) { cell->SetHAlign(Value); });
}

void TVXColumn::SetWidth(int Value) {
    FWidth = Value;
    ForEachCell([&](TVXField* cell) { cell->SetWidth(Value); });
}

void TVXColumn::SetHeight(int Value) {
    FHeight = Value;
    ForEachCell([&](TVXField* cell) { cell->SetHeight(Value); });
}

void TVXColumn::SetColor(TColor Value) {
    FColor = Value;
    ForEachCell([&](TVXField* cell) { cell->SetColor(Value); });
}

void TVXColumn::SetFontStyle(TFontStyle Value) {
    FFontStyle = Value;
    ForEachCell([&](TVXField* cell) { cell->SetFontStyle(Value); });
}

void TVXColumn::SetFont(const TFont* Value) {
    if (Value != FFont.get()) {
        // Copying into Font notifies OnFontChange, which would copy Font into the cells a second time.
        struct Guard {
            bool& flag;
            ~Guard() { flag = false; }
        } guard{FUpdatingFont};
        FUpdatingFont = true;
        FFont->Assign(Value);
    }
    ForEachCell([&](TVXField* cell) { cell->SetFont(FFont.get()); });
}

void TVXColumn::OnFontChange(TFont* Sender) {
    if (!FUpdatingFont) SetFont(FFont.get());
}

std::unique_ptr<TVXGlyph> TVXColumn::SetGlyph(std::unique_ptr<TVXGlyph> Value) {
    // The column draws its glyph on every render; it must always have one.
    if (!Value) throw Exception("Invalid glyph: nil");
    std::swap(FGlyph, Value);
    return Value;
}

void TVXColumn::SetFieldName(const std::string& Value) {
    if (FGrid && FGrid->Dataset() && FGrid->Dataset()->Active()) return;
    FFieldName = Value;
}

// Moving a column:
//  1. N must lie in 0 .. ColCount - 1, else "Invalid column number: N" and nothing changes.
//  2. In every matrix row 0 .. RowCount - 1 the cell moves from ColNo to N; the column object
//     moves likewise in the grid's column list.
//  3. Every column gets its index as ColNo.
void TVXColumn::SetColNo(int Value) {
    if (Value < 0 || Value >= FGrid->GetColCount()) throw Exception("Invalid column number: " + IntToStr(Value));
    if (Value == FColNo) return;
    auto& cols = FGrid->FColumns;
    // A column that is not at its own index (never placed, or replaced through SetColumns) cannot
    // be moved: the lists would be cut at a wrong place.
    if (FColNo < 0 || FColNo >= static_cast<int>(cols.size()) || cols[FColNo].get() != this)
        throw Exception("Invalid column number: " + IntToStr(FColNo));
    // Check every row before moving anything, so that a short row leaves the grid as it was.
    TVXMatrix* matrix = FGrid->Matrix();
    int rows = FGrid->GetRowCount();
    int far = std::max(FColNo, Value);
    for (int r = 0; r < rows; ++r)
        if (far >= static_cast<int>(matrix->RowList(r).size())) throw EListError::OutOfBounds(far);

    for (int r = 0; r < rows; ++r) {
        TVXCellList& cells = matrix->RowList(r);
        auto cell = std::move(cells[FColNo]);
        cells.erase(cells.begin() + FColNo);
        cells.insert(cells.begin() + Value, std::move(cell));
    }
    auto self = std::move(cols[FColNo]);
    cols.erase(cols.begin() + FColNo);
    cols.insert(cols.begin() + Value, std::move(self));
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) cols[c]->FColNo = c;
}

// Sort order:
//  1. Store the order and show the active direction's button with its "A" image.
//  2. Ascending or descending: sort the grid by this column (SortAscending / SortDescending).
//  3. When a direction is stored, every other column goes back to soNone through this setter,
//     so only one column of the grid is sorted at a time.
void TVXColumn::SetSortOrder(TSortOrder Value) {
    FSortOrder = Value;
    switch (Value) {
        case soAscending:
            FGlyph->SetURLASC("GAscA.gif");
            FGlyph->SetURLDSC("GDesc.gif");
            if (FGrid) FGrid->SortAscending(FColNo);
            break;
        case soDescending:
            FGlyph->SetURLASC("GAsc.gif");
            FGlyph->SetURLDSC("GDescA.gif");
            if (FGrid) FGrid->SortDescending(FColNo);
            break;
        case soNone:
            FGlyph->SetURLASC("GAsc.gif");
            FGlyph->SetURLDSC("GDesc.gif");
            break;
    }
    if (FSortOrder == soNone || !FGrid) return;
    for (int c = 0; c < FGrid->GetColCount(); ++c)
        if (c != FColNo) FGrid->GetColumns(c)->SetSortOrder(soNone);
}

void TVXColumn::SetShowSelector(bool Value) {
    FShowSelector = Value && FSelectable;
}

void TVXColumn::SetSelectable(bool Value) {
    FSelectable = Value;
    if (!Value) SetShowSelector(false);
}

void TVXColumn::SetPickList(const TStringList* Value) {
    FPickList->Assign(Value);
}

void TVXColumn::SetValueList(const TStringList* Value) {
    FValueList->Assign(Value);
}

TVXField* TVXColumn::GetItems(int Index) const {
    return FGrid->GetCells(Index, FColNo);
}

std::unique_ptr<TVXField> TVXColumn::SetItems(int Index, std::unique_ptr<TVXField> Field) {
    return FGrid->SetCells(Index, FColNo, std::move(Field));
}

void TVXColumn::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TVXColumn*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FCaption = src->FCaption;
    FCaptionFontStyle = src->FCaptionFontStyle;
    FCaptionHAlign = src->FCaptionHAlign;
    FCaptionVAlign = src->FCaptionVAlign;
    FCaptionWidth = src->FCaptionWidth;
    FCaptionHeight = src->FCaptionHeight;
    FAlignmentChar = src->FAlignmentChar;
    FVAlign = src->FVAlign;
    FHAlign = src->FHAlign;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    FColor = src->FColor;
    FFontStyle = src->FFontStyle;
    FCSS = src->FCSS;
    FHTML = src->FHTML;
    FFieldName = src->FFieldName;
    FFieldIndex = src->FFieldIndex;
    FReadOnly = src->FReadOnly;
    FColNo = src->FColNo;
    FCaptionColor = src->FCaptionColor;
    FShowGlyph = src->FShowGlyph;
    FShowCurrent = src->FShowCurrent;
    FWordWrap = src->FWordWrap;
    FSortOrder = src->FSortOrder;
    FSortPriority = src->FSortPriority;
    FVisible = src->FVisible;
    FEditMode = src->FEditMode;
    FDataType = src->FDataType;
    FDataSize = src->FDataSize;
    FShowSelector = src->FShowSelector;
    FSelectable = src->FSelectable;
    FMarkerHTML = src->FMarkerHTML;
    FLimitToPickList = src->FLimitToPickList;
    FGlyph->Assign(src->FGlyph.get());
    FCaptionFont->Assign(src->FCaptionFont.get());
    // The font's change notification passes the copied font on to the column's cells.
    FFont->Assign(src->FFont.get());
    FPickList->Assign(src->FPickList.get());
    FValueList->Assign(src->FValueList.get());
}

}  // namespace vx
