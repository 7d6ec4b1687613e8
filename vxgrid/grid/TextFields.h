// Splitting one line of a delimited text file into its fields (private to vxgrid/text).
#pragma once

#include <string>
#include <vector>

#include "vxgrid/sources/TextTypes.h"

namespace vx {

class TVXHTMLGrid;

// The fields of Line: the grid's ParseLine turns it into comma text, which a string list reads
// back as items. An empty line gives one empty field.
std::vector<std::string> SplitTextLine(TVXHTMLGrid& Grid, const std::string& Line, char Separator);

}  // namespace vx
