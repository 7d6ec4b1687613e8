// Writing the grid's visible columns and rows as delimited lines, to a string list or a file.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <vector>

namespace vx {

namespace {

// One field as the reader reads it back: enclosed in double quotes, inner double quotes doubled.
// A line break cannot live inside a line of this format, so each one (CR LF, CR or LF) is
// written as a blank; otherwise the record would split in two when the file is read again.
void AppendField(std::string& Line, const std::string& Value) {
    Line += '"';
    for (std::size_t i = 0; i < Value.size(); ++i) {
        const char ch = Value[i];
        if (ch == '"') {
            Line += "\"\"";
        } else if (ch == '\r') {
            Line += ' ';
            if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        } else if (ch == '\n') {
            Line += ' ';
        } else {
            Line += ch;
        }
    }
    Line += '"';
}

}  // namespace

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
        AppendField(line, Columns(cols[i])->Caption());
    }
    List->Add(line);
    for (int r = 0; r < RowCount(); ++r) {
        if (!Rows(r)->Visible()) continue;
        line.clear();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (i) line += Separator;
            AppendField(line, Cells(r, cols[i])->Value());
        }
        List->Add(line);
    }
    List->EndUpdate();
}

// The file is replaced as a whole: written beside it and renamed over it (the string list's
// SaveToFile), so a reader never sees half a file.
void TVXHTMLGrid::SaveToFile(const std::string& FileName) {
    TStringList lines;
    SaveToStringList(&lines, '\t', false);
    lines.SaveToFile(FileName);
}

void TVXHTMLGrid::SaveToCSV(const std::string& FileName) {
    TStringList lines;
    SaveToStringList(&lines, ';', false);
    lines.SaveToFile(FileName);
}

}  // namespace vx
