// The grid's references to its dataset and to its master and detail grids.
#include <functional>
#include <unordered_set>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

// True when following Next from Start leads to Target. A chain that already loops is walked once.
bool ChainReaches(const TVXHTMLGrid* Start, const TVXHTMLGrid* Target,
                  const std::function<const TVXHTMLGrid*(const TVXHTMLGrid*)>& Next) {
    std::unordered_set<const TVXHTMLGrid*> seen;
    for (const TVXHTMLGrid* g = Start; g != nullptr && seen.insert(g).second; g = Next(g))
        if (g == Target) return true;
    return false;
}

}  // namespace

// The dataset and the text file exclude each other: binding a dataset forgets the file name.
void TVXHTMLGrid::SetDataset(TDataSet* Value) {
    FDataset = Value;
    if (!Value) return;
    FreeNotification(Value);
    FFileName.clear();
}

// A master may not be the grid itself nor its detail. A ring of masters (A's master B whose
// master is A) is refused too: the page and its hidden fields walk these links, and a ring would
// never end. A master gives this grid its row limit as page size.
void TVXHTMLGrid::SetMasterGrid(TVXHTMLGrid* Value) {
    if (Value == this) throw Exception("Circular references are not allowed!");
    if (Value && Value == FDetailGrid) throw Exception("Master and Detail grid must be different!");
    if (ChainReaches(Value, this, [](const TVXHTMLGrid* g) { return g->MasterGrid(); }))
        throw Exception("Circular references are not allowed!");
    FMasterGrid = Value;
    if (!Value) return;
    FreeNotification(Value);
    FRowsPerPage = Value->MaxRows();
}

// The same checks for the detail link (a ring of details likewise); nothing else changes.
void TVXHTMLGrid::SetDetailGrid(TVXHTMLGrid* Value) {
    if (Value == this) throw Exception("Circular references are not allowed!");
    if (Value && Value == FMasterGrid) throw Exception("Master and Detail grid must be different!");
    if (ChainReaches(Value, this, [](const TVXHTMLGrid* g) { return g->DetailGrid(); }))
        throw Exception("Circular references are not allowed!");
    FDetailGrid = Value;
    if (Value) FreeNotification(Value);
}

}  // namespace vx
