// The grid's line splitting: the rules the text-file driver reads lines with.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/sources/TextLine.h"
#include "vxgrid/grid/TextFields.h"

namespace vx {

std::string TVXHTMLGrid::ParseLine(const std::string& Line, char Separator) {
    return DelimitedCommaText(Line, Separator);
}

std::vector<std::string> SplitTextLine(TVXHTMLGrid& Grid, const std::string& Line, char Separator) {
    return SplitDelimitedLine(Line, Separator);
}

}  // namespace vx
