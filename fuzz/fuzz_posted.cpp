// The posted-field protocol over a grid with a few columns, in edit mode: a form-encoded body is
// decoded, read by the grid's parameter parser and by the edit operations' readers, and the page
// is written with the state it left. Checks: the state block the page carries, posted back to a
// fresh grid, gives the same state and the same block.
#include <cstdint>
#include <string>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/request/FormDecode.h"
#include "vxgrid/request/PostedCells.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

namespace {

const char* const kGuid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// Row numbers, a text, an integer and a date column; four records on pages of three.
void Fill(TVXHTMLGrid& Grid, TVXCSS* Css) {
    Grid.SetName("Grid1");
    Grid.SetCSS(Css);
    Grid.SetShowRowNumber(false);
    Grid.SetColCount(3);
    Grid.SetRowCount(0);
    Grid.SetShowRowNumber(true);
    const TFieldType types[] = {ftString, ftInteger, ftDate};
    for (int c = 1; c <= 3; ++c) {
        Grid.Columns(c)->SetCaption("C" + std::to_string(c));
        Grid.Columns(c)->SetFieldIndex(c - 1);
        Grid.Columns(c)->SetDataType(types[c - 1]);
    }
    const char* const values[][3] = {
        {"Smith", "12", "2024-01-31"}, {"Jones & <Sons>", "-4", ""}, {"", "", "1999-12-31"}, {"Brown", "7", ""}};
    for (int r = 0; r < 4; ++r) {
        Grid.InternalAddRow();
        Grid.Rows(r)->SetRecNo(r);
        for (int c = 1; c <= 3; ++c) Grid.Cells(r, c)->SetValue(values[r][c - 1]);
    }
    Grid.SetTotalRowCount(4);
    Grid.SetRowsPerPage(3);
    Grid.SetEditMode(true);
}

struct State {
    int Page, RowsPerPage, RecNo;
    bool Glyphs, Selectors;
    std::vector<int> Orders;
    std::vector<bool> Visible;
    std::string GUID;
    bool operator==(const State&) const = default;
};

State StateOf(const TVXHTMLGrid& G) {
    State s{G.Page(), G.RowsPerPage(), G.RecNo(), G.ShowGlyphs(), G.ShowSelectors(), {}, {}, G.GUID()};
    for (int c = 0; c < G.ColCount(); ++c) {
        s.Orders.push_back(static_cast<int>(G.Columns(c)->SortOrder()));
        s.Visible.push_back(G.Columns(c)->Visible());
    }
    return s;
}

// The hidden INPUTs of a state block as posted lines (NAME="n" VALUE="v" each).
std::string PostedLines(const std::string& Block) {
    std::string lines;
    for (std::size_t at = Block.find("NAME=\""); at != std::string::npos; at = Block.find("NAME=\"", at)) {
        const std::size_t nameEnd = Block.find('"', at + 6);
        const std::size_t value = Block.find("VALUE=\"", nameEnd);
        const std::size_t valueEnd = Block.find('"', value + 7);
        Require(nameEnd != std::string::npos && value != std::string::npos && valueEnd != std::string::npos,
                "the state block is well formed");
        lines += Block.substr(at + 6, nameEnd - at - 6) + "=" + Block.substr(value + 7, valueEnd - value - 7) + "\r\n";
        at = valueEnd;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string body(reinterpret_cast<const char*>(Data), Size);
    TVXCSS css;
    css.SetModuleType(Console);
    css.SetGUID(kGuid);
    TVXHTMLGrid grid;
    Fill(grid, &css);

    const std::vector<std::string> entries = DecodeFormEntries(body);
    TStringList posted;
    for (const std::string& e : entries) posted.Add(e);
    try {
        grid.ProcessParametersData(EntriesToLines(entries));
        const TPostedFields index(&posted);
        // The index against a plain search, for the first cells: a search for every cell would
        // make a long input quadratic in this check alone.
        std::size_t checked = 0;
        for (const TPostedCell& cell : index.Cells()) {
            if (++checked > 64) break;
            std::string value;
            Require(PostedValue(&posted, "GCELL_" + cell.Record + "_" + cell.Field, value) && value == cell.Value,
                    "an edit cell's value is its field's");
        }
        std::string key, print;
        for (int r = -1; r < 5; ++r) index.Identity(r, key, print);
        grid.GetHTMLText();
    } catch (const Exception&) {
        // A named error (a malformed number, say) is an answer.
        return 0;
    }

    const std::string block = grid.GetSettingsHV("", &grid);
    TVXCSS css2;
    css2.SetModuleType(Console);
    css2.SetGUID(kGuid);
    TVXHTMLGrid again;
    Fill(again, &css2);
    again.ProcessParametersData(PostedLines(block));
    Require(StateOf(again) == StateOf(grid), "the state block carries the state");
    Require(again.GetSettingsHV("", &again) == block, "the state block reads back to itself");
    return 0;
}
