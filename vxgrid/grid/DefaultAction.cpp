// DoDefaultAction: the one grid action of a request carried out (paging, reading, editing,
// adding, deleting, downloading).
#include <algorithm>
#include <climits>

#include "vxgrid/grid/SaveAsAction.h"
#include "vxgrid/model/Paging.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"

namespace vx {

// Each branch fires OnBeforeDoDefaultAction at its "before" point and OnAfterDoDefaultAction
// last. "Load" reads the source again: the text file through SetFileName, else the dataset.
//  - No source at all: true at once, no event (a grid filled by the host keeps its cells).
//  - Paging sets Page, loads, and puts the current record on the page's first record. Page
//    never goes below 1 (the previous page of page 1 is page 1); a page past the data is
//    lowered by the read.
//  - The last page is counted from the dataset's own record count: a grid made for this
//    request has read nothing yet, so its TotalRowCount would say 0 records.
//  - Save As loads and sends a download; the result is false, the host writes no page.
//  - Update applies the posted edits unless the page's edit lock is gone (CanUpdate); then it
//    only reloads, and a grid without master shows TextUpdateError in the error box. Add loads (ApplySettings appends the new row). Delete reads again itself.
// Events fired so far stay fired when a step raises; the error passes to the host.
bool TVXHTMLGrid::DoDefaultAction(TGridAction Action) {
    const bool textFile = !FFileName.empty();
    if (!textFile && !FDataset) return true;
    // The page's edit generation is read before its rows are (EditLockName).
    EditGeneration();

    const auto before = [&] {
        if (OnBeforeDoDefaultAction) OnBeforeDoDefaultAction(this, Action);
    };
    const auto load = [&] {
        if (textFile)
            SetFileName(FFileName);
        else
            ReadValues();
    };
    const auto toFirstRecordOfPage = [&] { SetRecNo(ClampToInt((FPage - 1LL) * FRowsPerPage)); };

    bool result = true;
    switch (Action) {
        case gaNoAction:
            before();
            load();
            break;
        case gaFirstPage:
            SetPage(1);
            before();
            load();
            SetRecNo(0);
            break;
        case gaPreviousPage:
            SetPage(FPage - 1);
            before();
            load();
            toFirstRecordOfPage();
            break;
        case gaNextPage:
            SetPage(FPage < INT_MAX ? FPage + 1 : FPage);
            before();
            load();
            toFirstRecordOfPage();
            break;
        case gaLastPage:
            if (!textFile && FDataset->Active()) FTotalRowCount = FDataset->RecordCount();
            SetPage(GetPageCount());
            before();
            load();
            toFirstRecordOfPage();
            break;
        case gaSaveAs:
            before();
            load();
            SendDownload(*this);
            result = false;
            break;
        case gaUpdateData:
            before();
            if (!CanUpdate()) {
                load();
                // The refusal is shown: without it the user's edits would vanish without a word.
                if (!FMasterGrid && FCSS && GetEditMode()) ReportUpdateError(FTexts.TextUpdateError);
            } else if (textFile)
                FNewRecordUpdate ? AddTextRecord() : UpdateTextFile();
            else
                FNewRecordUpdate ? AddDBRecord() : UpdateDatabase();
            break;
        case gaAddNew:
            before();
            load();
            break;
        case gaDeleteCurrent:
            before();
            if (textFile)
                DeleteTextRecord();
            else
                DeleteDBRecord();
            break;
        default:
            return true;
    }
    if (OnAfterDoDefaultAction) OnAfterDoDefaultAction(this, Action);
    return result;
}

}  // namespace vx
