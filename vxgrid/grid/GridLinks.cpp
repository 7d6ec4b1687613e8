// The grid's references to its dataset and to its master and detail grids.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/TextFileTable.h"

namespace vx {

// The dataset and the text file exclude each other: binding a dataset forgets the file name.
// A table of the text-file driver is no dataset source: the grid reads and edits it as its
// FileName source, by the rules of a text file.
void TVXHTMLGrid::SetDataset(TDataSet* Value) {
    if (Value) {
        if (TTextFileTable* text = TextFileTable(*Value)) {
            BindTextTable(*Value, *text);
            return;
        }
    }
    FDataset = Value;
    if (!Value) return;
    FreeNotification(Value);
    FFileName.clear();
}

// A master may not be the grid itself nor its detail; nothing is stored then. A master gives this
// grid its row limit as page size. Longer rings (A's master B whose master is A) are not refused
// here: the page and its hidden fields, which walk these links, stop at a ring themselves.
void TVXHTMLGrid::SetMasterGrid(TVXHTMLGrid* Value) {
    if (Value == this) throw Exception("Circular references are not allowed!");
    if (Value && Value == FDetailGrid) throw Exception("Master and Detail grid must be different!");
    FMasterGrid = Value;
    if (!Value) return;
    FreeNotification(Value);
    FRowsPerPage = Value->MaxRows();
}

// The same checks for the detail link; nothing else changes.
void TVXHTMLGrid::SetDetailGrid(TVXHTMLGrid* Value) {
    if (Value == this) throw Exception("Circular references are not allowed!");
    if (Value && Value == FMasterGrid) throw Exception("Master and Detail grid must be different!");
    FDetailGrid = Value;
    if (Value) FreeNotification(Value);
}

}  // namespace vx
