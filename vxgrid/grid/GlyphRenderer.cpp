// Sort buttons: the ascending and descending image buttons of a column caption.
#include "vxgrid/model/VXGlyph.h"

#include "vxgrid/model/VXColumn.h"
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

const char* AlignText(VAlignment A) {
    switch (A) {
        case alTop:
            return "TOP";
        case alMiddle:
            return "MIDDLE";
        case alBottom:
            return "BOTTOM";
        case alBaseline:
            return "";
    }
    return "";
}

// The button of one direction: Field and the column number name it, the grid's ImagesURL and File
// make its image.
void Button(MarkupWriter& W, const char* Field, int Col, const std::string& Images, const std::string& File, int Border,
            int Width, int Height, VAlignment Align, const std::string& Alt) {
    W << "<INPUT TYPE=\"IMAGE\" NAME=\"" << AsMarkup(Field) << Col << "\" SRC=\"" << AsUrl(Images) << AsUrl(File)
      << "\" BORDER=\"" << Border << "\" ";
    if (Width != -1) W << "WIDTH=\"" << Width << "\" ";
    if (Height != -1) W << "HEIGHT=\"" << Height << "\" ";
    W << "ALIGN=\"" << AsMarkup(AlignText(Align)) << "\" ALT=\"" << Alt << "\">";
}

// Sorting by several columns (MultiColumnSort): after the two sort buttons, the column's priority
// among two keys or more, and a second row with the "then by" buttons (the next key, or a key's
// new direction; not on the primary key) and the button that drops the column from two keys or
// more. Nothing for a grid that sorts by one column.
void MultiSortControls(MarkupWriter& W, const TVXHTMLGrid& Grid, int Col) {
    const std::vector<int> keys = Grid.SortKeyColumns();
    int priority = -1;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == Col) priority = static_cast<int>(i);
    const bool several = keys.size() >= 2;
    if (several && priority >= 0) W << "<TD ALIGN=\"CENTER\"><B>" << priority + 1 << "</B></TD>";
    const bool thenBy = !keys.empty() && priority != 0;
    const bool drop = several && priority >= 0;
    if (!thenBy && !drop) return;
    const std::string& img = Grid.ImagesURL();
    W << "</TR><TR>";
    if (thenBy) {
        W << "<TD>";
        Button(W, fields::GSortThenASC_, Col, img, "GThenAsc.gif", 0, 16, 12, alMiddle, "Then by, ascending");
        W << "</TD><TD>";
        Button(W, fields::GSortThenDESC_, Col, img, "GThenDesc.gif", 0, 16, 12, alMiddle, "Then by, descending");
        W << "</TD>";
    }
    if (drop) {
        W << "<TD>";
        Button(W, fields::GSortDROP_, Col, img, "GSortDrop.gif", 0, 16, 12, alMiddle, "Remove from the sort order");
        W << "</TD>";
    }
}

}  // namespace

std::string TVXGlyph::GetHTML() {
    return FHTML.empty() ? Build() : FHTML;
}

std::string TVXGlyph::Build() {
    const int col = FColumn->ColNo();
    const std::string& img = FGrid->ImagesURL();
    std::string s;
    MarkupWriter w(s);
    w << "<TABLE BORDER=\"0\" WIDTH=\"100%\" HEIGHT=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"0\""
      << AsMarkup(access::GlyphTable(*FGrid)) << "><TR><TD>";
    Button(w, fields::GSortASC_, col, img, FURLASC, FBorderASC, FWidthASC, FHeightASC, FAlignASC,
           access::SortButtonText(*FGrid, *FColumn, FGrid->AltSortAscending()));
    w << "</TD><TD>";
    Button(w, fields::GSortDESC_, col, img, FURLDSC, FBorderDSC, FWidthDSC, FHeightDSC, FAlignDSC,
           access::SortButtonText(*FGrid, *FColumn, FGrid->AltSortDescending()));
    w << "</TD>";
    if (FGrid->MultiColumnSort()) MultiSortControls(w, *FGrid, col);
    w << "</TR></TABLE>";
    return s;
}

}  // namespace vx
