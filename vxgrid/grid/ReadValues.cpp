// ReadValues: one page of the bound dataset read into the grid's columns, rows and cells.
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/model/Paging.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

// Puts the dataset's read-ahead back as it was.
class ReadAheadScope {
public:
    explicit ReadAheadScope(TDataSet& DataSet) : FDataSet(DataSet), FSaved(DataSet.ReadAhead()) {}
    ~ReadAheadScope() { FDataSet.SetReadAhead(FSaved); }
    ReadAheadScope(const ReadAheadScope&) = delete;
    ReadAheadScope& operator=(const ReadAheadScope&) = delete;

private:
    TDataSet& FDataSet;
    int FSaved;
};

// Sets a string for the scope's lifetime and puts the old one back.
class KeyScope {
public:
    KeyScope(std::string& Ref, std::string Value) : FRef(Ref), FSaved(std::move(Ref)) { FRef = std::move(Value); }
    ~KeyScope() { FRef = std::move(FSaved); }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    std::string& FRef;
    std::string FSaved;
};

}  // namespace

// Reading a page:
//  1. Nothing happens, not even an event, unless a dataset is bound and open.
//  2. The row-number column is taken out, so column j is the j-th shown field while binding.
//  3. The shown fields are the first MaxCols fields without the hidden memo and blob fields.
//     Column j is bound to shown field j: FieldIndex keeps the field's own position, so cells
//     still come from the right field, and a column keeps its place (with the sort order,
//     visibility and look the request gave it) from one read to the next.
//  4. TotalRowCount is the record count; RowsPerPage 0 means every record, at most MaxRows.
//  5. A page below 1 is page 1 (the previous page of page 1); a page past the data is lowered to
//     the last page, and an empty source shows page 1. Page is never raised otherwise.
//  6. The cursor jumps to the page's first record with one MoveBy (the dataset skips records
//     itself) and only the page's records are converted (PopulateRow). The dataset is told to
//     fetch the page and the record after it, no more; and it is put on the page before the
//     count is asked for, so that a page that comes back short tells the count without counting.
//     An error while binding, moving or converting ends the read with the rows read so far.
//  7. The row-number column comes back, ApplySettings re-applies switches, sort and extra rows.
//  8. RecNo is kept inside the page and the dataset is put on that record (SetRecNo).
//  9. With GlobalSorting and a sort column, the dataset is given that order before step 6, so
//     that the page is read once, in its order (the sort in step 7 then finds it done).
// 10. The dataset's followers (details) hear of the cursor's moves once, when step 8 has put it
//     on RecNo: a detail reads for the current record, not for every record of the page.
// 11. With KeysetPaging, the posted page's keys are offered to the dataset before step 6, and the
//     page's first and last record's keys are kept for its forms (GKEYS).
// 12. With FilterRow, the filter texts become the bound table's filter before step 6
//     (FilterDataset), so the count, the pages and the page are those of the filtered records.
// An empty dataset with RowsPerPage 0 keeps RowsPerPage 0 ("all records"): the page has no rows,
// Page is 1, and RecNo is 0, since there is no page to keep it inside.
void TVXHTMLGrid::ReadValues() {
    if (!FDataset || !FDataset->Active()) return;
    if (OnBeforeReadData) OnBeforeReadData(this);

    const bool hadRowNumber = FShowRowNumber;
    const TSortOrder numberOrder = ColCount() > 0 ? Columns(0)->SortOrder() : soNone;
    const int numberPriority = ColCount() > 0 ? Columns(0)->SortPriority() : 0;
    if (hadRowNumber) SetShowRowNumber(false);

    std::vector<int> shown;
    const int candidates = std::max(0, std::min(FDataset->FieldCount(), FMaxCols));
    for (int f = 0; f < candidates; ++f) {
        const TFieldType type = FDataset->Fields(f)->DataType();
        if ((type == ftBlob && !FShowBlobs) || (type == ftMemo && !FShowMemos)) continue;
        shown.push_back(f);
    }
    SetRowCount(0);
    SetColCount(static_cast<int>(shown.size()));

    const ReadAheadScope readAhead(*FDataset);
    // The detail datasets follow the record this read leaves the cursor on, not each one it reads.
    TFollowersHold followers(*FDataset);
    const bool paged = FRowsPerPage > 0 && FRowsPerPage <= FMaxRows;
    if (paged) FDataset->SetReadAhead(FRowsPerPage < INT_MAX ? FRowsPerPage + 1 : FRowsPerPage);
    FilterDataset(shown, hadRowNumber);
    const KeyScope presorted(FPresortedKey, PresortDataset());
    if (FEstimatedCounts) FDataset->SetEstimatedCounts(true);
    // Keyset paging: the posted page's edges, for a jump next to them; used once.
    if (FKeysetPaging && !FPostedKeys.empty()) {
        for (std::size_t start = 0; start <= FPostedKeys.size();) {
            std::size_t comma = FPostedKeys.find(',', start);
            if (comma == std::string::npos) comma = FPostedKeys.size();
            if (comma > start) FDataset->OfferPositionKey(FPostedKeys.substr(start, comma - start));
            start = comma + 1;
        }
        FPostedKeys.clear();
    }
    FPageKeys.clear();
    std::string firstKey, lastKey;
    long long placed = -1;  // where the cursor was put before counting
    if (paged) {
        const long long wanted = (std::max(FPage, 1) - 1LL) * FRowsPerPage;
        try {
            FDataset->First();
            if (wanted > 0) FDataset->MoveBy(ClampToInt(wanted));
            placed = FDataset->RecNo();
        } catch (const EDatabaseUnavailable&) {
            throw;  // not a short page: the database did not answer
        } catch (const Exception&) {
            // Read again below, where an error ends the read.
        }
    }
    FCountEstimated = false;
    if (FEstimatedCounts && paged && FRowsPerPage > 0) {
        // The estimate serves while the page asked for lies inside it and holds its first record.
        bool exact = true;
        const long long n = FDataset->CountOrEstimate(exact);
        const long long wanted = (std::max(FPage, 1) - 1LL) * FRowsPerPage;
        FCountEstimated = !exact && wanted < n && placed == wanted;
        FTotalRowCount = FCountEstimated ? ClampToInt(n) : FDataset->RecordCount();
    } else {
        FTotalRowCount = FDataset->RecordCount();
    }
    if (FRowsPerPage == 0) FRowsPerPage = FTotalRowCount;
    if (FMaxRows < FRowsPerPage) FRowsPerPage = FMaxRows;
    const long long rpp = FRowsPerPage;
    FPage = PageInRange(FPage, FTotalRowCount, rpp);
    const long long first = (FPage - 1LL) * std::max(rpp, 0LL);

    try {
        for (int j = 0; j < ColCount(); ++j) {
            const TField* field = FDataset->Fields(shown[j]);
            TVXColumn* column = Columns(j);
            column->StoreFieldName(field->FieldName());
            column->SetFieldIndex(shown[j]);
            column->SetReadOnly(field->ReadOnly());
            column->SetCaption(field->DisplayName());
            column->SetDataType(field->DataType());
            column->SetDataSize(field->DataSize());
        }
        if (placed != first || FDataset->Eof()) {
            FDataset->First();
            if (first > 0) FDataset->MoveBy(ClampToInt(first));
        }
        // The page's keys are its first and its last record's; the count tells which record is
        // the last (a page that ends elsewhere, the data having changed, carries no keys).
        const long long lastOfPage = std::min(rpp, FTotalRowCount - first) - 1;
        long long read = 0, keyedLast = -1;
        for (long long i = 0; !FDataset->Eof() && i < rpp; ++i) {
            TVXRow* row = InternalAddRow();
            row->SetRecNo(ClampToInt(first + i));
            PopulateRow(row->RowNo());
            if (FKeysetPaging && (i == 0 || i == lastOfPage)) {
                lastKey = FDataset->PositionKey();
                keyedLast = i;
                if (i == 0) firstKey = lastKey;
            }
            read = i + 1;
            FDataset->Next();
        }
        if (keyedLast != read - 1) firstKey.clear();
    } catch (const EDatabaseUnavailable&) {
        // A database that broke off or ran out of time would leave a page that looks complete
        // and is not; the host answers that the data is not available now instead.
        throw;
    } catch (const Exception&) {
        // The page shows what was read before the error.
    }

    if (!firstKey.empty() && !lastKey.empty()) FPageKeys = firstKey + "," + lastKey;

    if (hadRowNumber) {
        SetShowRowNumber(true);
        if (numberOrder != soNone) Columns(0)->StoreSortOrder(numberOrder);
        Columns(0)->SetSortPriority(numberPriority);
    }

    ApplySettings();

    if (rpp > 0) {
        if (first > FRecNo) FRecNo = ClampToInt(first);
        if (FPage * rpp < FRecNo + 1LL) FRecNo = ClampToInt(FPage * rpp - 1);
    } else if (FTotalRowCount == 0) {
        FRecNo = 0;
    }
    if (FRecNo != -1) SetRecNo(FRecNo);
    followers.Release();

    if (OnAfterReadData) OnAfterReadData(this);
}

}  // namespace vx
