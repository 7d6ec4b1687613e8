// The reading rules of one line of a delimited text file: what the text-file driver and the
// grid's text members split lines with.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Line as comma text whose items are its fields (the grid's ParseLine).
std::string DelimitedCommaText(const std::string& Line, char Separator);
// The fields of Line; an empty line gives one empty field.
std::vector<std::string> SplitDelimitedLine(const std::string& Line, char Separator);

}  // namespace vx
