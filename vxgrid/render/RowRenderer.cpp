// Rows: the row colour (odd, even, current) and the table row made of its cells.
#include "vxgrid/model/VXRow.h"

#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

std::string TVXRow::GetHTML() {
    std::string html = FHTML.empty() ? Build() : FHTML;
    if (FGrid->OnGetRowHTML) FGrid->OnGetRowHTML(this, FGrid, FRowNo, FRecNo, html);
    return html;
}

// The colour is stored in the row, so a row that was once current keeps the current colour in
// later renderings until something sets its colour again.
std::string TVXRow::Build() {
    if (!FVisible) return "";
    TVXHTMLGrid* grid = FGrid;
    if (grid->ShowRowNumber() && !grid->AddingRecord() && FRecNo == grid->RecNo()) {
        StoreColor(grid->CurrentRowColor());
    } else {
        TColor stripe = FRowNo % 2 != 0 ? grid->OddRowColor() : grid->EvenRowColor();
        if (stripe != clNone) StoreColor(stripe);
    }

    TVXMatrix* matrix = grid->Matrix();
    // A cell's first position is its own place here unless this row list also stands earlier in
    // the matrix; only then must the cells search for themselves.
    const bool placed = FRowNo >= 0 && FRowNo < matrix->Count() && !matrix->RowListSharedEarlier(FRowNo);

    const int cols = grid->ColCount();
    std::string s;
    s.reserve(256 * static_cast<std::size_t>(cols) + 16);
    s += "<TR>";
    for (int c = 0; c < cols; ++c) {
        TVXField* cell = GetItems(c);
        if (placed) cell->SetPositionHint(FRowNo, c);
        s += cell->GetHTML();
    }
    s += "</TR>";
    return s;
}

}  // namespace vx
