// A whole CGI program: one table of an SQLite file as a grid that pages, sorts and selects
// columns. Put it in a web server's cgi-bin and set VXGRID_DB and VXGRID_TABLE in the server's
// environment for it; the images the grid names are expected under /img/.
//
// Every request builds its components afresh and drives them in the same order: the dataset
// bound and read (ReadValues), ProcessParameters, DoDefaultAction, CSS, HTML, Done.
#include <cstdlib>
#include <iostream>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

int main() {
    const char* db = std::getenv("VXGRID_DB");
    const char* table = std::getenv("VXGRID_TABLE");
    if (!db || !table) {
        std::cerr << "table_cgi: set VXGRID_DB and VXGRID_TABLE\n";
        return 1;
    }
    try {
        vx::TDatabase database;
        database.SetDatabaseName(db);
        vx::TTable data;
        data.SetDatabase(&database);
        data.SetTableName(table);  // quoted by the dataset, never pasted into SQL text
        data.Open();

        vx::TVXCSS css;  // a CGI program is the Console kind of host: the request comes from
                         // the environment and standard input, downloads go to standard output
        vx::TVXHTMLGrid grid;
        grid.SetName("Grid1");
        grid.SetCSS(&css);
        grid.SetImagesURL("/img/");
        grid.SetRowsPerPage(25);
        grid.SetDataset(&data);
        // The table is read before the request, so that the grid has its columns when the
        // request names them (column selection, sorting by a column).
        grid.ReadValues();

        // false: the grid has sent a file itself (a download), so there is no page to write.
        if (!grid.DoDefaultAction(grid.ProcessParameters())) return 0;

        vx::TVXCSS* sheet = grid.GetCSS();  // builds the grid's HTML and its style sheet
        std::cout << "Content-Type: text/html; charset=utf-8\r\n\r\n"
                  << "<HTML><HEAD><STYLE>\r\n"
                  << sheet->GetCSS()->Text() << "</STYLE></HEAD>\r\n<BODY>\r\n"
                  << grid.HTMLList()->Text() << "</BODY></HTML>\r\n";
        grid.Done();
    } catch (const vx::Exception& e) {
        std::cerr << "table_cgi: " << e.Message() << "\n";  // the server's error log
        std::cout << "Status: 500\r\nContent-Type: text/plain\r\n\r\nThe grid could not be shown.\r\n";
    }
    return 0;
}
