// SaveConfig and LoadConfig: a grid's appearance written to an INI file and read back.
//
// The file (keys and their order in ConfigKeys.cpp):
//  1. [GRID]: the grid's own properties. ColCount counts the row-number column.
//  2. [COLUMN i]: every data column; i counts data columns only, the row-number column being
//     taken out while columns, rows and cells are handled (WithoutRowNumber).
//  3. [ROW r]: every row of the matrix.
//  4. [CELL r,c]: only the cells whose look differs from their column (CellDiffers).
// Saving writes over keys and leaves every other line of an existing file as it was. Loading
// reads each key with the property's current value as default and assigns it through the
// setter; a value that cannot be converted, or one beyond the bounds of ConfigKeys.h, ends the
// load there with EConfigError (a RowCount and ColCount that make too many cells end it before
// anything is applied). A cell without a section of its own gets the mix of its row's and
// column's colours, the colour that saving compared it with.
#include <algorithm>
#include <string>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/ConfigError.h"
#include "vxgrid/grid/ConfigKeys.h"
#include "vxgrid/platform/IniFile.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

std::string ColumnSection(int Col) {
    return "COLUMN " + IntToStr(Col);
}
std::string RowSection(int Row) {
    return "ROW " + IntToStr(Row);
}
std::string CellSection(int Row, int Col) {
    return "CELL " + IntToStr(Row) + "," + IntToStr(Col);
}

bool SameFont(const TFont& A, const TFont& B) {
    return A.Name() == B.Name() && A.Size() == B.Size() && A.Color() == B.Color() && A.Style() == B.Style();
}

// The cell's look against the one it takes from its column (and, for the colour, its row).
bool CellDiffers(TVXHTMLGrid& Grid, int Row, int Col) {
    const TVXField& cell = *Grid.Cells(Row, Col);
    const TVXColumn& column = *Grid.Columns(Col);
    return cell.Width() != column.Width() || cell.Height() != column.Height() ||
           cell.Color() != Grid.MixColors(Grid.Rows(Row)->Color(), column.Color()) ||
           !SameFont(*cell.Font(), *column.Font()) || cell.FontStyle() != column.FontStyle() ||
           cell.HAlign() != column.HAlign() || cell.VAlign() != column.VAlign();
}

// Column 0 is the number column while ShowRowNumber is on. A grid whose columns were all taken
// away has none: there is nothing to take out while columns are handled, and putting one back
// would add a column the grid did not have.
bool HasNumberColumn(const TVXHTMLGrid& Grid) {
    return Grid.ShowRowNumber() && Grid.ColCount() > 0;
}

template <class T>
void SaveKeys(T& Object, TIniFile& Ini, const std::string& Section, const std::vector<TConfigKey<T>>& Keys) {
    for (const TConfigKey<T>& key : Keys) key.Save(Object, Ini, Section);
}

// Reads the keys in Order (all of them, in table order, when Order is empty). A conversion
// error is raised again with the file, section and key it arose at.
template <class T>
void LoadKeys(T& Object, const TIniFile& Ini, const std::string& Section, const std::vector<TConfigKey<T>>& Keys,
              const std::vector<int>& Order = {}) {
    const std::size_t count = Order.empty() ? Keys.size() : Order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TConfigKey<T>& key = Keys[Order.empty() ? i : static_cast<std::size_t>(Order[i])];
        try {
            key.Load(Object, Ini, Section);
        } catch (const EConfigError&) {
            throw;
        } catch (const EConvertError& e) {
            throw EConfigError(e.Message(), Ini.FileName(), Section, key.Name);
        }
    }
}

// The cells the file's RowCount and ColCount make (ColCount limited by MaxCols, as its setter
// does), checked before anything is applied: their product may be far beyond what either
// count's own bound allows.
void CheckCellCount(const TVXHTMLGrid& Grid, const TIniFile& Ini) {
    const bool rowsSet = Ini.ValueExists("GRID", "RowCount");
    const bool colsSet = Ini.ValueExists("GRID", "ColCount");
    if (!rowsSet && !colsSet) return;
    const long long rows = std::max(Ini.ReadInteger("GRID", "RowCount", Grid.RowCount()), 0);
    const int maxCols = Ini.ReadInteger("GRID", "MaxCols", Grid.MaxCols());
    const long long cols = std::max(std::min(Ini.ReadInteger("GRID", "ColCount", Grid.ColCount()), maxCols), 0);
    if (rows * cols > kConfigMaxCells)
        throw EConfigError("RowCount " + IntToStr(static_cast<int>(rows)) + " and ColCount " +
                               IntToStr(static_cast<int>(cols)) + " make more than " +
                               IntToStr(static_cast<int>(kConfigMaxCells)) +
                               " cells, the most a configuration file may set",
                           Ini.FileName(), "GRID", rowsSet ? "RowCount" : "ColCount");
}

}  // namespace

void TVXHTMLGrid::SaveConfig(const std::string& FileName) {
    TIniFile ini(FileName);
    SaveKeys(*this, ini, "GRID", GridKeys());

    const bool hadRowNumber = HasNumberColumn(*this);
    if (hadRowNumber) SetShowRowNumber(false);
    try {
        for (int c = 0; c < ColCount(); ++c) SaveKeys(*Columns(c), ini, ColumnSection(c), ColumnKeys());
        for (int r = 0; r < RowCount(); ++r) SaveKeys(*Rows(r), ini, RowSection(r), RowKeys());
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c)
                if (CellDiffers(*this, r, c)) SaveKeys(*Cells(r, c), ini, CellSection(r, c), CellKeys());
        ini.UpdateFile();
    } catch (...) {
        // A value the file cannot hold or a failed write: the grid keeps its number column.
        if (hadRowNumber) SetShowRowNumber(true);
        throw;
    }
    if (hadRowNumber) SetShowRowNumber(true);
}

void TVXHTMLGrid::LoadConfig(const std::string& FileName) {
    const TIniFile ini(FileName);
    CheckCellCount(*this, ini);
    // ColCount counts the row-number column of the grid that was saved: the number column is
    // shown or hidden as that grid had it before the count is applied, so that a grid saved
    // without it gets all its columns back.
    if (ini.ValueExists("GRID", "ShowRowNumber"))
        SetShowRowNumber(ini.ReadBool("GRID", "ShowRowNumber", FShowRowNumber));
    LoadKeys(*this, ini, "GRID", GridKeys(), GridLoadOrder());

    // An error below leaves the number column out (ShowRowNumber then reads false).
    const bool hadRowNumber = HasNumberColumn(*this);
    if (hadRowNumber) SetShowRowNumber(false);
    for (int c = 0; c < ColCount(); ++c) LoadKeys(*Columns(c), ini, ColumnSection(c), ColumnKeys(), ColumnLoadOrder());
    for (int r = 0; r < RowCount(); ++r) {
        LoadKeys(*Rows(r), ini, RowSection(r), RowKeys());
        // The row's setter gave each cell the row's colour, wiping the column's. A cell saved
        // without a section of its own matched the mix of its row's and column's colours, so
        // that mix is what it gets back; a cell that differed is set by its section below.
        for (int c = 0; c < ColCount(); ++c) Cells(r, c)->SetColor(MixColors(Rows(r)->Color(), Columns(c)->Color()));
    }
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (ini.SectionExists(CellSection(r, c))) LoadKeys(*Cells(r, c), ini, CellSection(r, c), CellKeys());
    if (hadRowNumber) SetShowRowNumber(true);
}

}  // namespace vx
