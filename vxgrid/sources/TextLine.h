// The reading and writing rules of one line of a delimited text file: what the text-file driver
// and the grid's text members split and write lines with.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Line as comma text whose items are its fields (the grid's ParseLine).
std::string DelimitedCommaText(const std::string& Line, char Separator);
// The fields of Line; an empty line gives one empty field.
std::vector<std::string> SplitDelimitedLine(const std::string& Line, char Separator);
// Appends Value to Line as the reader reads it back: enclosed in double quotes, inner double
// quotes doubled. A line break cannot live inside a line of this format, so each one (CR LF, CR
// or LF) is written as a blank; otherwise the record would split in two when read again.
void AppendDelimitedField(std::string& Line, const std::string& Value);

}  // namespace vx
