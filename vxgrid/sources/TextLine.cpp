// The reading rules of one delimited line: quoting, doubled quotes and separators, turned into
// comma text whose items are the line's fields.
#include "vxgrid/sources/TextLine.h"

#include "vxgrid/platform/StringList.h"

namespace vx {

// The comma text starts with a double quote, so every field becomes one double-quoted item:
//  1. a separator outside quotes closes the item and opens the next (",");
//  2. a double or single quote outside quotes opens quoting with that character, appending
//     nothing; quoting may start anywhere in a field;
//  3. inside quotes, the quote character doubled stands for itself: written twice, it reads back
//     as one double quote or, for single quotes, as both; alone it ends quoting;
//  4. everything else, the separator and the other quote character inside quotes included, is
//     copied. A lone double quote copied from inside single quotes ends the comma-text item
//     early; such a line has no defined meaning.
// Quoting still open at the end of the line simply runs to the end.
std::string DelimitedCommaText(const std::string& Line, char Separator) {
    std::string out;
    out.reserve(Line.size() + 8);
    out += '"';
    char quote = 0;  // the closing quote character while quoting, else 0
    const std::size_t n = Line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char ch = Line[i];
        if (quote == 0) {
            if (ch == Separator)
                out += "\",\"";
            else if (ch == '"' || ch == '\'')
                quote = ch;
            else
                out += ch;
        } else if (ch == Separator) {
            out += ch;
        } else if (ch == quote) {
            if (i + 1 < n && Line[i + 1] == quote) {
                out += ch;
                out += ch;
                ++i;
            } else {
                quote = 0;
            }
        } else {
            out += ch;
        }
    }
    if (!Line.empty()) out += '"';
    return out;
}

std::vector<std::string> SplitDelimitedLine(const std::string& Line, char Separator) {
    TStringList items;
    items.SetCommaText(DelimitedCommaText(Line, Separator));
    std::vector<std::string> fields = items.Lines();
    // Comma text of an empty line is a lone double quote, which reads as one empty item; keep
    // that guarantee even if the list ever reads it as none.
    if (fields.empty()) fields.emplace_back();
    return fields;
}

void AppendDelimitedField(std::string& Line, const std::string& Value) {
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

}  // namespace vx
