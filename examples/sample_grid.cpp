// Prints the HTML page of a small grid whose three rows and three columns are filled in code, the
// way a host without a database fills its cells: the style sheet in the head, the grid in the body.
#include <iostream>

#include "vxgrid/VXHTMLGrid.h"

int main() {
    vx::TVXCSS css;
    vx::TVXHTMLGrid grid;
    grid.SetName("Sample");
    grid.SetHeader("Fruit");
    grid.SetCSS(&css);

    // Three data columns; the grid's first cell holds a row number, which this grid leaves out.
    grid.SetShowRowNumber(false);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    const char* captions[] = {"Name", "Colour", "Price"};
    const char* values[3][3] = {{"Apple", "red", "0.40"}, {"Banana", "yellow", "0.25"}, {"Plum", "blue", "0.10"}};
    for (int c = 0; c < 3; ++c) grid.Columns(c)->SetCaption(captions[c]);
    grid.Columns(2)->SetHAlign(vx::alRight);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid.Cells(r, c)->SetValue(values[r][c]);

    // The style sheet is complete only after the grid has been built, which reading CSS does.
    vx::TVXCSS* sheet = grid.GetCSS();
    std::cout << "<HTML>\r\n<HEAD>\r\n<TITLE>Fruit</TITLE>\r\n"
              << "<STYLE>\r\n"
              << sheet->GetCSS()->Text() << "</STYLE>\r\n"
              << "</HEAD>\r\n<BODY>\r\n"
              << grid.HTMLList()->Text() << "</BODY>\r\n</HTML>\r\n";
    return 0;
}
