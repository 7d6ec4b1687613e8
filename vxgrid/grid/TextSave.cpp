// Writing the grid's visible columns and rows as delimited lines, to a string list or a file.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/sources/TextFileWrite.h"
#include "vxgrid/sources/TextLine.h"

#include <vector>

namespace vx {

// Lines: the captions of the visible columns, then one line per visible row with the values of
// its cells in those columns. Without KeepRowNumbers the row-number column is passed over; it is
// not taken out of the grid, so its settings and the numbers the rows show stay as they are.
void TVXHTMLGrid::SaveToStringList(TStringList* List, char Separator, bool KeepRowNumbers) {
    List->BeginUpdate();
    List->Clear();
    const int firstCol = (!KeepRowNumbers && FShowRowNumber && ColCount() > 0) ? 1 : 0;
    std::vector<int> cols;
    for (int c = firstCol; c < ColCount(); ++c)
        if (Columns(c)->Visible()) cols.push_back(c);

    std::string line;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i) line += Separator;
        AppendDelimitedField(line, Columns(cols[i])->Caption());
    }
    List->Add(line);
    for (int r = 0; r < RowCount(); ++r) {
        if (!Rows(r)->Visible()) continue;
        line.clear();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (i) line += Separator;
            AppendDelimitedField(line, Cells(r, cols[i])->Value());
        }
        List->Add(line);
    }
    List->EndUpdate();
}

// The lines are written in the encoding of the file read last (WriteTextFile).
void TVXHTMLGrid::SaveToTextFile(const std::string& FileName, char Separator) {
    TStringList lines;
    SaveToStringList(&lines, Separator, false);
    WriteTextFile(FileName, lines, FFileCodec);
}

void TVXHTMLGrid::SaveToFile(const std::string& FileName) {
    SaveToTextFile(FileName, '\t');
}

void TVXHTMLGrid::SaveToCSV(const std::string& FileName) {
    SaveToTextFile(FileName, ';');
}

}  // namespace vx
