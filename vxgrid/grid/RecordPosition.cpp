// The current record: RecNo with the dataset positioned on it, the cursor's position found by
// walking, and the record total.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"

#include <algorithm>
#include <climits>

namespace vx {

// With an open dataset RecNo is clamped to its records (0 when it has none) and the cursor is
// moved there with one jump; otherwise the number is only stored.
void TVXHTMLGrid::SetRecNo(int Value) {
    FRecNo = Value;
    if (!FDataset || !FDataset->Active()) return;
    // Under an estimate the page's records were read: the estimate (or the count, when it is
    // known by now) bounds the number as the count would.
    bool exact = true;
    const int n = FCountEstimated ? static_cast<int>(std::min<long long>(FDataset->CountOrEstimate(exact), INT_MAX))
                                  : FDataset->RecordCount();
    if (FRecNo > n - 1) FRecNo = n - 1;
    if (FRecNo < 0) FRecNo = 0;
    if (n > 0) {
        // One jump: the followers read for the record it lands on only.
        TFollowersHold followers(*FDataset);
        FDataset->First();
        FDataset->MoveBy(FRecNo);
        followers.Release();
    }
}

// Walks back to the start, counting, then returns to where it began: for the (k+1)-th record
// this is k. Just after First (Bof already set) the answer is -1. Without an open dataset there
// is no position: -1.
int TVXHTMLGrid::GetSlowRecNo() {
    if (!FDataset || !FDataset->Active()) return -1;
    int k = -1;
    while (!FDataset->Bof()) {
        FDataset->Prior();
        ++k;
    }
    FDataset->MoveBy(k);
    return k;
}

int TVXHTMLGrid::GetTotalRowCount() {
    return FTotalRowCount != 0 ? FTotalRowCount : RowCount();
}

}  // namespace vx
