// Writing posted edits back into the grid's text file: changed cells, one new record at the
// end, or the deletion of the current record, each by rewriting the whole file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/PostedCells.h"
#include "vxgrid/sources/TextFileWrite.h"

namespace vx {

namespace {

// A text file line cannot hold a line break; the writer would turn it into a blank.
void CheckStorable(const std::string& Value) {
    if (Value.find_first_of("\r\n") != std::string::npos)
        throw EConvertError("A value with a line break cannot be stored in this text file");
}

// The text a Boolean column stores: a ticked box posts "on".
std::string CellText(const TVXColumn& Column, const std::string& Value) {
    if (Column.DataType() == ftBoolean && SameText(Value, "on")) return "True";
    return Value;
}

// A posted value into cell (Row, Col). A text file has no null: with DetectTypes an empty value
// of a number or date column is stored as empty text, as such files hold gaps, instead of being
// refused as no number.
void StoreText(TVXHTMLGrid& Grid, int Row, int Col, const std::string& Text) {
    if (!Text.empty() || !Grid.DetectTypes() || Grid.Columns(Col)->DataType() == ftBoolean) {
        Grid.PopulateCell(Row, Col, Text);
        return;
    }
    TVXField* cell = Grid.Cells(Row, Col);
    cell->SetVariantValue(TVariant(Text));
    cell->SetNumericValue(0);
    cell->SetDateValue(0);
    cell->SetValue(Text);
}

}  // namespace

// The frame of the three edits, with the file's advisory lock held throughout:
//  1. Full-file mode: MaxRows, MaxCols, RowsPerPage, Page and every column's Visible flag are
//     remembered; all columns shown, the limits at their largest, page 1; the sum, average,
//     new-record row and sort column are put aside so that the matrix holds exactly the
//     records in file order; the file is read (FileName assigned its own value).
//  2. The change in the matrix (UpdateTextRows, AddTextRow, DeleteTextRow).
//  3. The file is written: TAB-separated, caption line first, every column, replaced as a
//     whole (written beside it and renamed over it, its permissions kept).
//  4. The remembered settings come back.
//  5. The current record is placed (after an addition or a deletion).
//  6. The page is read again.
// A change that fails in step 2 (a value that does not convert or holds a line break, a record
// or field that does not exist) or a file that cannot be written leaves the file as it was:
// settings restored and page read again, the message in the error box and LastUpdateError,
// and false returned. The user's edit is a browser's request, not the host's: it must not end
// the page.
bool TVXHTMLGrid::EditTextFile(TTextEdit Kind) {
    FLastUpdateError.clear();
    const std::string fileName = FFileName;
    TTextFileLock lock(fileName);

    const int maxRows = FMaxRows, maxCols = FMaxCols, rowsPerPage = FRowsPerPage, page = FPage;
    // The edit works on every record of the file (the whole file is written back): the filter
    // row's texts wait until the page is read again.
    const auto filterTexts = FFilterTexts;
    const std::string searchText = FSearchText;
    const bool sum = FDoMadeSum, average = FDoMadeSA, adding = FAddingRecord;
    std::vector<bool> visible;
    std::vector<TSortOrder> orders;
    for (int c = 0; c < ColCount(); ++c) {
        visible.push_back(Columns(c)->Visible());
        orders.push_back(Columns(c)->SortOrder());
    }
    const auto restore = [&] {
        SetMaxRows(maxRows);
        SetMaxCols(maxCols);
        SetRowsPerPage(rowsPerPage);
        SetPage(page);
        FDoMadeSum = sum;
        FDoMadeSA = average;
        FAddingRecord = adding;
        FFilterTexts = filterTexts;
        FSearchText = searchText;
        for (int c = 0; c < ColCount(); ++c) {
            if (c < static_cast<int>(visible.size())) Columns(c)->SetVisible(visible[c]);
            Columns(c)->StoreSortOrder(c < static_cast<int>(orders.size()) ? orders[c] : soNone);
        }
    };

    for (int c = 0; c < ColCount(); ++c) {
        Columns(c)->SetVisible(true);
        Columns(c)->StoreSortOrder(soNone);
    }
    FDoMadeSum = FDoMadeSA = FAddingRecord = false;
    ClearFilters();
    SetMaxRows(INT_MAX);
    SetMaxCols(INT_MAX);
    SetRowsPerPage(INT_MAX);
    SetPage(1);
    SetFileName(fileName);

    int added = -1;
    bool changed = true;
    try {
        switch (Kind) {
            case TTextEdit::Update:
                UpdateTextRows(visible);
                break;
            case TTextEdit::Add:
                added = AddTextRow();
                break;
            case TTextEdit::Delete:
                changed = DeleteTextRow();
                break;
        }
        // In the separator it was read with: TAB (SaveToFile's) unless the file is read otherwise.
        if (changed) SaveToTextFile(fileName, FFileSeparator);
    } catch (const std::exception& e) {
        restore();
        ReportUpdateError(e.what());
        SetFileName(fileName);
        return false;
    }
    const int records = RowCount();
    restore();
    // With an edit lock by generations (the hosts' shared lock), an addition or a deletion moves
    // records as it does in a database: every edit page of the file made before it is refused
    // once. (Marker files are left alone, as a text file's changes always left them.)
    if (changed && Kind != TTextEdit::Update && UsesEditGenerations()) CleanupEdits();

    const auto pageOf = [this](int Rec) {
        return FRowsPerPage > 0 ? (Rec + 1) / FRowsPerPage + ((Rec + 1) % FRowsPerPage ? 1 : 0) : 1;
    };
    if (Kind == TTextEdit::Add) {
        FRecNo = added < 0 ? 0 : added;
        SetPage(pageOf(FRecNo));
    } else if (Kind == TTextEdit::Delete && records - 1 < FRecNo) {
        FRecNo = records - 1;
        SetPage(FRecNo < 0 ? 1 : pageOf(FRecNo));
    }
    SetFileName(fileName);
    // The reader keeps RecNo inside the page; a file without records has no current one.
    if (records == 0) FRecNo = -1;
    return Kind != TTextEdit::Delete || changed;
}

// Each posted cell into its record's row; the first cell of a record first clears the record's
// check boxes (those of columns shown before full-file mode: a browser posts only the ticked
// ones). With ProtectRecords a record is changed only when it still holds what the page showed,
// in the file as read under the edit's lock; otherwise its cells are passed over and the page
// says TextUpdateError (ReportRefusedRecords).
void TVXHTMLGrid::UpdateTextRows(const std::vector<bool>& WasVisible) {
    // Read once: the loop looks up the identity of every record it meets.
    const TPostedFields posted(FCSS ? FCSS->GetPostData() : nullptr);
    const int offset = FShowRowNumber ? 1 : 0;
    bool started = false, skipping = false;
    int record = 0;
    std::vector<int> refused, records;
    for (const TPostedCell& cell : posted.Cells()) {
        const int r = StrToInt(cell.Record);
        const int m = StrToInt(cell.Field) + offset;
        if (r < 0 || r >= RowCount()) throw EListError("Record " + cell.Record + " is not in the file");
        if (m < offset || m >= ColCount()) throw EListError("Field " + cell.Field + " is not in the file");
        CheckStorable(cell.Value);
        if (!started || r != record) {
            started = true;
            record = r;
            if (std::find(records.begin(), records.end(), r) == records.end()) records.push_back(r);
            skipping = FProtectRecords && !SameTextRecord(r, posted);
            if (skipping) {
                if (std::find(refused.begin(), refused.end(), r) == refused.end()) refused.push_back(r);
                continue;
            }
            for (int c = offset; c < ColCount(); ++c) {
                const TVXColumn* column = Columns(c);
                if (column->DataType() != ftBoolean || c >= static_cast<int>(WasVisible.size()) || !WasVisible[c] ||
                    !column->EditMode() || column->ReadOnly())
                    continue;
                TVXField* box = Cells(r, c);
                box->SetVariantValue(TVariant(false));
                box->SetBoolValue(false);
                box->SetValue(TVariant(false).AsString());
            }
        }
        if (skipping) continue;
        const std::string text = CellText(*Columns(m), cell.Value);
        // A value left as the page showed it keeps its text exactly.
        if (text != Cells(r, m)->Value()) StoreText(*this, r, m, text);
    }
    ReportRefusedRecords(refused, records.size());
}

// The record at the end of the file; its number, or -1 when no cell was posted.
int TVXHTMLGrid::AddTextRow() {
    const int offset = FShowRowNumber ? 1 : 0;
    int row = -1;
    for (const TPostedCell& cell : PostedCells(FCSS ? FCSS->GetPostData() : nullptr)) {
        const int m = StrToInt(cell.Field) + offset;
        if (m < offset || m >= ColCount()) throw EListError("Field " + cell.Field + " is not in the file");
        CheckStorable(cell.Value);
        if (row < 0) row = AddRow()->RowNo();
        StoreText(*this, row, m, CellText(*Columns(m), cell.Value));
    }
    return row;
}

// The current record goes; false (nothing to write) when there is none. With ProtectRecords
// only the record the page showed as current, unchanged since.
bool TVXHTMLGrid::DeleteTextRow() {
    if (FRecNo < 0 || FRecNo >= RowCount()) return false;
    if (FProtectRecords && !SameTextRecord(FRecNo, TPostedFields(FCSS ? FCSS->GetPostData() : nullptr))) {
        ReportUpdateError(FTexts.TextUpdateError);
        return false;
    }
    DeleteRow(FRecNo);
    return true;
}

// Whether record R (a row of the whole file) still holds what the page showed of it.
bool TVXHTMLGrid::SameTextRecord(int R, const TPostedFields& Posted) {
    std::string key, fingerprint;
    if (!Posted.Identity(R, key, fingerprint) || key != IntToStr(R)) return false;
    std::vector<std::string> fields;
    for (int c = FShowRowNumber ? 1 : 0; c < ColCount(); ++c) fields.push_back(Cells(R, c)->Value());
    return RecordFingerprint(fields) == fingerprint;
}

bool TVXHTMLGrid::UpdateTextFile() {
    return EditTextFile(TTextEdit::Update);
}

bool TVXHTMLGrid::AddTextRecord() {
    return EditTextFile(TTextEdit::Add);
}

bool TVXHTMLGrid::DeleteTextRecord() {
    return EditTextFile(TTextEdit::Delete);
}

}  // namespace vx
