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
// SaveToFile), so a reader never sees half a file. The lines are written in the encoding of the
// file read last; a character that encoding cannot hold stops the save before anything is
// written (EEncodingError), rather than turning into "?" in the file.
void TVXHTMLGrid::SaveToTextFile(const std::string& FileName, char Separator) {
    TStringList lines;
    SaveToStringList(&lines, Separator, false);
    if (FFileCodec.Name() != "UTF-8") {
        TStringList encoded;
        for (int i = 0; i < lines.Count(); ++i) encoded.Add(FFileCodec.Encode(lines.Strings(i)));
        if (FFileCodec.WritesBOM() && encoded.Count() > 0)
            encoded.SetStrings(0, std::string(Utf8BOM) + encoded.Strings(0));
        encoded.SaveToFile(FileName);
        return;
    }
    lines.SaveToFile(FileName);
}

void TVXHTMLGrid::SaveToFile(const std::string& FileName) {
    SaveToTextFile(FileName, '\t');
}

void TVXHTMLGrid::SaveToCSV(const std::string& FileName) {
    SaveToTextFile(FileName, ';');
}

}  // namespace vx
