// TVXRow: one matrix row of the grid, with its position, record number, colour and visibility.
#pragma once

#include <memory>
#include <string>

#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Persistent.h"

namespace vx {

class TVXHTMLGrid;
class TVXField;
class PageCells;

// A row describes matrix row RowNo of its grid; the cells themselves live in the grid's matrix.
class TVXRow : public TPersistent {
public:
    explicit TVXRow(TVXHTMLGrid* Grid);
    ~TVXRow() override = default;
    TVXRow(const TVXRow&) = delete;
    TVXRow& operator=(const TVXRow&) = delete;

    std::string ClassName() const override { return "TVXRow"; }
    // Copies RowNo, RecNo, Color, Visible, CSS and HTML; the row stays bound to its own grid.
    void Assign(const TPersistent* Source) override;

    TVXHTMLGrid* Grid() const { return FGrid; }

    // Index in the grid's row list and in the matrix; -1 until the grid places the row.
    int RowNo() const { return FRowNo; }
    // Moves the row, with its cells, to index Value and renumbers every row.
    void SetRowNo(int Value);
    // Stores RowNo without moving anything (the grid's own bookkeeping).
    void StoreRowNo(int Value) { FRowNo = Value; }
    // Row colour, mixed into each cell's background; clNone = not set.
    TColor Color() const { return FColor; }
    // Stores the colour and writes it into every cell of the row.
    void SetColor(TColor Value);
    // Default true; an invisible row renders as empty text.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // Kept with the row in the configuration file; default "".
    const std::string& CSS() const { return FCSS; }
    const std::string& GetCSS() const { return FCSS; }
    void SetCSS(const std::string& Value) { FCSS = Value; }
    // The row's own markup; when not empty it replaces the generated row. Default "".
    const std::string& HTML() const { return FHTML; }
    void SetHTML(const std::string& Value) { FHTML = Value; }
    // Number of the data-source record shown in the row; -1 = none.
    int RecNo() const { return FRecNo; }
    void SetRecNo(int Value) { FRecNo = Value; }
    // The record's key and fingerprint when it was read (RecordIdentity); "" when not taken.
    // Edit pages carry it, so that an update finds the record it was made on.
    const std::string& Identity() const { return FIdentity; }
    void SetIdentity(const std::string& Value) { FIdentity = Value; }

    // The cell of this row in column Index (the grid's Cells[RowNo, Index]); EListError outside.
    TVXField* GetItems(int Index) const;
    TVXField* Items(int Index) const { return GetItems(Index); }
    // Puts Field in place of that cell and hands the replaced cell back to the caller.
    std::unique_ptr<TVXField> SetItems(int Index, std::unique_ptr<TVXField> Field);

    // ---- rendering (vxgrid/render) ----
    // The row's markup with its HTML and the grid's events applied.
    std::string GetHTML();
    std::string Build();
    // Appends the row's markup (its HTML, else the generated row) to Out, for a page whose grid
    // sets no cell or row event (PageCells::Applies); the same text GetHTML gives.
    void AppendHTML(std::string& Out, PageCells& Cells);
    // Stores the colour without touching the cells (the row renderer's odd/even/current colour).
    void StoreColor(TColor Value) { FColor = Value; }

private:
    // The generated row appended to Out; Cells, when given, is the page's shared cell work.
    void Write(std::string& Out, PageCells* Cells);

    TVXHTMLGrid* FGrid;
    int FRowNo = -1;
    TColor FColor = clNone;
    bool FVisible = true;
    std::string FCSS;
    std::string FHTML;
    int FRecNo = -1;
    std::string FIdentity;
};

}  // namespace vx
