// Text files as the grid reads them. The line reader works here in blocks of 4 KiB instead of its
// usual 256 KiB, so that inputs cross block boundaries (where a CR LF may be cut in two) at the cost
// of a short filler, not a quarter of a megabyte. The first byte places the rest of the input: as the
// whole file, or after a filler of short lines so that it starts just before a boundary. Checks: the block-wise line reader finds the lines a string
// list finds in the whole text, asked for in any order; the grid loads the file as TAB and as
// semicolon text or raises a named error; a loaded TAB file saved and loaded again holds the same
// cells.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/sources/TextFileLines.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

namespace {

constexpr std::size_t kBlock = 4096;

std::vector<std::vector<std::string>> Cells(TVXHTMLGrid& G) {
    std::vector<std::vector<std::string>> cells;
    for (int r = 0; r < G.RowCount(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < G.ColCount(); ++c) cells.back().push_back(G.Cells(r, c)->Value());
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    vx::fuzz::Input in(Data, Size);
    const unsigned place = in.Byte();
    std::string text = in.Rest();
    if (place & 1) {
        // Filler lines "a\n" up to a little before the boundary; the input then crosses it.
        std::string filler;
        const std::size_t before = kBlock - (place >> 1) % 16;
        while (filler.size() + 2 <= before) filler += "a\n";
        filler.resize(before, '\r');
        text = filler + text;
    }
    const std::string path = vx::fuzz::ScratchFile("text.txt", text);

    TStringList whole;
    whole.SetText(text);
    {
        TTextFileLines lines(path, true, kBlock);
        Require(lines.Count() == whole.Count(), "as many lines as the string list");
        // Last line first, then in order, then every third from the end. Behind the filler only
        // the lines from a little before the boundary on: the filler's lines are all alike.
        const int n = whole.Count();
        const int from = place & 1 ? std::max(0, n - 40) : 0;
        if (n > 0) Require(lines.Line(n - 1) == whole[n - 1], "the last line");
        for (int i = from; i < n; ++i) Require(lines.Line(i) == whole[i], "line i in order");
        for (int i = n - 1; i >= from; i -= 3) Require(lines.Line(i) == whole[i], "line i backwards");
        if (n > 2) Require(lines.Line(n / 2) == whole[n / 2] && lines.Line(0) == whole[0], "a line far back");
    }

    // The grid reads only the first lines of a long file for its page; the filler is left out.
    if (place & 1) return 0;
    for (const bool tabs : {true, false}) {
        TVXHTMLGrid grid;
        bool loaded = false;
        try {
            loaded = tabs ? grid.LoadFromFile(path) : grid.LoadFromCSV(path);
        } catch (const Exception&) {
            continue;  // a named error (an encoding the file is not in, say)
        }
        // An empty file loads nothing: the grid is as it was made.
        if (!loaded || !tabs) continue;
        const auto before = Cells(grid);
        const std::string copy = vx::fuzz::ScratchPath("copy.txt");
        grid.SaveToFile(copy);
        TVXHTMLGrid again;
        // A file read as windows-1252 is written back so; its bytes may then happen to be valid
        // UTF-8 (the page's rows need not hold the bytes that were not), which detection would
        // take for UTF-8. Naming the encoding is what settles that for a user too.
        if (grid.FileEncoding() == "windows-1252") again.SetTextEncoding(grid.FileEncoding());
        Require(again.LoadFromFile(copy), "the saved file loads");
        vx::fuzz::RequireSame(vx::fuzz::TableText(before), vx::fuzz::TableText(Cells(again)), "saved cells load back");
    }
    return 0;
}
