// The grid's filter texts applied to a delimited text source read through FileName, whose
// column c is the file's field c while the page is read.
#pragma once

#include <string>
#include <vector>

#include "vxgrid/sources/TableFilter.h"

namespace vx {

class TVXHTMLGrid;

// The matcher of Grid's filter texts and search text over its columns (RowNumber: the posted
// column numbers count the row-number column, which is out while the page is read); false when
// nothing is asked. A text the grammar refuses is left out and its message added to Error.
bool TextSourceFilter(TVXHTMLGrid& Grid, bool RowNumber, TFilterMatcher& Matcher, std::string& Error);

// A line's fields as the matcher compares them: by the columns' types (numbers, dates, Booleans
// that the text holds; empty text is no value in a typed column), text as it is.
std::vector<TSQLValue> TextRecordValues(TVXHTMLGrid& Grid, const std::vector<std::string>& Fields);

}  // namespace vx
