// The grids of the classic walk (classic_walk.sh) set up with the library alone, as a CGI program
// of a user's would: no host code, only the grid's own defaults and the basic settings the
// hosts give every grid (name, header, rows per page, images, memos, sorting of the whole table,
// the detail link, edit mode and pick lists). Prints the style sheet and the fragment of one
// request, read from the CGI environment and standard input.
//   plain_grid DATABASE ROWS DETAIL_ROWS EDIT(0|1)
// The master is table customers, the detail orders by CustomerId = Id, and in edit mode the
// orders' Status is picked from statuses (Description shown, Code stored).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

using namespace vx;

static void SetUp(TVXHTMLGrid& Grid, const char* Name, const char* Header, TVXCSS& Css, int Rows) {
    Grid.BeginLoading();
    Grid.SetName(Name);
    Grid.SetCSS(&Css);
    Grid.SetImagesURL("/img/");
    Grid.SetHeader(Header);
    Grid.SetRowsPerPage(Rows);
    Grid.SetShowMemos(true);
    Grid.SetGlobalSorting(true);
    Grid.EndLoading();
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: plain_grid DATABASE ROWS DETAIL_ROWS EDIT(0|1)\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    const int detailRows = std::atoi(argv[3]);
    const bool edit = std::string(argv[4]) == "1";
    try {
        TDatabase db;
        db.SetDatabaseName(argv[1]);
        TTable customers;
        customers.SetDatabase(&db);
        customers.SetTableName("customers");
        customers.Open();
        TTable orders;
        orders.SetDatabase(&db);
        orders.SetTableName("orders");
        orders.SetMasterSource(&customers);
        orders.SetMasterFields("Id");
        orders.SetDetailFields("CustomerId");
        orders.Open();
        TTable statuses;
        statuses.SetDatabase(&db);
        statuses.SetTableName("statuses");

        TVXCSS css;  // Console: the request from the environment and standard input
        TVXHTMLGrid master;
        TVXHTMLGrid detail;
        SetUp(master, "Grid1", "customers", css, rows);
        SetUp(detail, "Grid2", "orders", css, detailRows);
        master.SetDataset(&customers);
        detail.SetDataset(&orders);
        master.SetDetailGrid(&detail);
        detail.SetMasterGrid(&master);
        detail.SetRowsPerPage(detailRows);
        detail.SetSmallToolbar(false);
        // Read before the request, so that the grids have their columns when it names them.
        master.ReadValues();
        detail.ReadValues();
        if (edit) {
            master.SetEditMode(true);
            detail.SetEditMode(true);
        }

        const TGridAction masterAction = master.ProcessParameters();
        const TGridAction detailAction = detail.ProcessParameters();
        if (!master.DoDefaultAction(masterAction) || !detail.DoDefaultAction(detailAction)) return 0;
        if (edit) {
            statuses.Open();
            for (int col = 0; col < detail.ColCount(); ++col)
                if (detail.Columns(col)->FieldName() == "Status")
                    detail.PopulatePickListEX(&statuses, "Description", "Code", col);
        }

        const std::string style = master.GetCSS()->GetCSS()->Text();
        const std::string fragment = master.HTMLList()->Text();
        std::fwrite(style.data(), 1, style.size(), stdout);
        std::fwrite(fragment.data(), 1, fragment.size(), stdout);
        master.Done();
        detail.Done();
    } catch (const Exception& e) {
        std::fprintf(stderr, "plain_grid: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
