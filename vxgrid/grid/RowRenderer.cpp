// Rows: the row colour (odd, even, current) and the table row made of its cells.
#include "vxgrid/model/VXRow.h"

#include <algorithm>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/render/PageCells.h"

namespace vx {

PageCells::PageCells(const TVXHTMLGrid& Grid) : FGrid(Grid), FColumns(static_cast<std::size_t>(Grid.ColCount())) {
    const TVXMatrix* matrix = Grid.Matrix();
    std::vector<const TVXCellList*> lists;
    lists.reserve(static_cast<std::size_t>(matrix->Count()));
    for (int r = 0; r < matrix->Count(); ++r) lists.push_back(&matrix->RowList(r));
    std::sort(lists.begin(), lists.end());
    FAnyShared = std::adjacent_find(lists.begin(), lists.end()) != lists.end();
}

bool PageCells::Applies(const TVXHTMLGrid& Grid) {
    return !Grid.OnGetRowHTML && !Grid.OnGetCellHTML && !Grid.OnProcessCellData;
}

bool PageCells::Placed(int ARow) const {
    return FGrid.Matrix()->RowListAtOwnPlace(ARow, FAnyShared);
}

TVXCSS::ClassMemo* PageCells::ClassOf(int ACol) {
    return ACol >= 0 && ACol < static_cast<int>(FColumns.size()) ? &FColumns[static_cast<std::size_t>(ACol)].Class
                                                                 : nullptr;
}

const std::string& PageCells::Opening(int ACol, const CellOpening& Look, const std::string& Class) {
    const bool known = ACol >= 0 && ACol < static_cast<int>(FColumns.size());
    ColumnWork* column = known ? &FColumns[static_cast<std::size_t>(ACol)] : nullptr;
    if (column)
        for (const KeptOpening& kept : column->Openings)
            if (!kept.Text.empty() && kept.Look == Look && kept.Class == Class) return kept.Text;
    KeptOpening& slot = column ? column->Openings[column->Older] : FSpare;
    if (column) column->Older ^= 1;
    slot.Look = Look;
    slot.Class = Class;
    slot.Text.clear();
    AppendCellOpening(slot.Text, Look, Class);
    return slot.Text;
}

std::string TVXRow::GetHTML() {
    std::string html = FHTML.empty() ? Build() : FHTML;
    if (FGrid->OnGetRowHTML) FGrid->OnGetRowHTML(this, FGrid, FRowNo, FRecNo, html);
    return html;
}

std::string TVXRow::Build() {
    std::string s;
    Write(s, nullptr);
    return s;
}

void TVXRow::AppendHTML(std::string& Out, PageCells& Cells) {
    if (FHTML.empty())
        Write(Out, &Cells);
    else
        Out += FHTML;
}

// The colour is stored in the row, so a row that was once current keeps the current colour in
// later renderings until something sets its colour again.
void TVXRow::Write(std::string& Out, PageCells* Cells) {
    if (!FVisible) return;
    TVXHTMLGrid* grid = FGrid;
    if (grid->ShowRowNumber() && !grid->AddingRecord() && FRecNo == grid->RecNo()) {
        StoreColor(grid->CurrentRowColor());
    } else {
        TColor stripe = FRowNo % 2 != 0 ? grid->OddRowColor() : grid->EvenRowColor();
        if (stripe != clNone) StoreColor(stripe);
    }

    // A cell's first position is its own place here unless this row list also stands earlier in
    // the matrix; only then must the cells search for themselves.
    const bool placed = Cells ? Cells->Placed(FRowNo) : grid->Matrix()->RowListAtOwnPlace(FRowNo);

    const int cols = grid->ColCount();
    if (!Cells) Out.reserve(Out.size() + 256 * static_cast<std::size_t>(cols) + 16);
    Out += "<TR>";
    for (int c = 0; c < cols; ++c) {
        TVXField* cell = GetItems(c);
        if (placed && Cells) {
            cell->AppendHTML(Out, FRowNo, c, *Cells);
            continue;
        }
        Out += placed ? cell->GetHTMLAt(FRowNo, c) : cell->GetHTML();
    }
    Out += "</TR>";
}

}  // namespace vx
