// Writing posted edits back into the grid's text file: changed cells, one new record at the
// end, or the deletion of the current record, each by rewriting the whole file through the
// text-file driver's table (TTextFileTable::Rewrite).
#include <algorithm>
#include <vector>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/PostedCells.h"
#include "vxgrid/sources/TextFileTable.h"

namespace vx {

namespace {

// A text file line cannot hold a line break; the writer would turn it into a blank.
void CheckStorable(const std::string& Value) {
    if (Value.find_first_of("\r\n") != std::string::npos)
        throw EConvertError("A value with a line break cannot be stored in this text file");
}

// The text a posted value stands for in matrix column Col: a ticked box of a Boolean column
// posts "on".
std::string PostedText(TVXHTMLGrid& Grid, int Col, const std::string& Value) {
    if (Col < Grid.ColCount() && Grid.Columns(Col)->DataType() == ftBoolean && SameText(Value, "on")) return "True";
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

// Whether a record of the file as read under the edit's lock still holds what the page showed of
// it: the key the page gave it is its record number, the fingerprint is of its fields as read.
bool SameTextRecord(int R, const std::vector<std::string>& Fields, const TPostedFields& Posted) {
    std::string key, fingerprint;
    return Posted.Identity(R, key, fingerprint) && key == IntToStr(R) && RecordFingerprint(Fields) == fingerprint;
}

std::size_t FieldCount(const TTextFileContent& File) {
    std::size_t width = File.Captions.size();
    for (const std::vector<std::string>& record : File.Records) width = std::max(width, record.size());
    return width;
}

}  // namespace

// The value is converted in a row of its own at the end of the matrix, so that it meets the
// column's type, format and edit settings as a cell of the page would; the row goes again. A
// field the page has no column for is stored as posted.
std::string TVXHTMLGrid::StoredText(int Field, const std::string& Value) {
    const int col = Field + (FShowRowNumber ? 1 : 0);
    if (col >= ColCount()) return Value;
    const int rows = RowCount();
    const int row = InternalAddRow()->RowNo();
    try {
        StoreText(*this, row, col, Value);
    } catch (...) {
        SetRowCount(rows);
        throw;
    }
    std::string text = Cells(row, col)->Value();
    SetRowCount(rows);
    return text;
}

// The frame of the three edits:
//  1. The file's table reads the whole file under its lock (Rewrite), framed by OnBeforeReadData
//     and OnAfterReadData: record r of the file is record r there, in file order, every field of
//     the file present; the page's matrix, its sort and its calculated rows are not involved.
//  2. The change is made in those records (UpdateTextRecords, AddTextRecordTo,
//     DeleteTextRecordFrom), with the page's columns for the types of the posted values.
//  3. The table writes the file: caption line first, every field, no row-number column, in the
//     separator it was read with (TAB unless the file is read otherwise), replaced as a whole
//     (written beside it and renamed over it, its permissions kept).
//  4. The current record is placed (after an addition or a deletion).
//  5. The page is read again.
// A change that fails in step 2 (a value that does not convert or holds a line break, a record
// or field that does not exist) or a file that cannot be written leaves the file as it was: the
// page is read again, the message goes to the error box and LastUpdateError, and false is
// returned. The user's edit is a browser's request, not the host's: it must not end the page. A
// file that cannot be locked or read raises EFileError to the caller.
bool TVXHTMLGrid::EditTextFile(TTextEdit Kind) {
    FLastUpdateError.clear();
    const std::string fileName = FFileName;
    int added = -1, records = 0;
    bool changed = true, entered = false;
    // The whole file is read for the edit as a read of the source: its events frame it.
    if (OnBeforeReadData) OnBeforeReadData(this);
    try {
        changed = FileNameTable().Rewrite([&](TTextFileContent& File) {
            entered = true;
            if (OnAfterReadData) OnAfterReadData(this);
            // Read once: the update looks up the identity of every record it meets.
            const TPostedFields posted(FCSS ? FCSS->GetPostData() : nullptr);
            bool write = true;
            switch (Kind) {
                case TTextEdit::Update:
                    UpdateTextRecords(File, posted);
                    break;
                case TTextEdit::Add:
                    added = AddTextRecordTo(File, posted);
                    break;
                case TTextEdit::Delete:
                    write = DeleteTextRecordFrom(File, posted);
                    break;
            }
            records = static_cast<int>(File.Records.size());
            return write;
        });
    } catch (const std::exception& e) {
        if (!entered) throw;
        ReportUpdateError(e.what());
        SetFileName(fileName);
        return false;
    }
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

// Each posted cell into its record; the first cell of a record first clears the record's check
// boxes (those of the page's visible, editable Boolean columns: a browser posts only the ticked
// ones). With ProtectRecords a record is changed only when it still holds what the page showed,
// in the file as read under the edit's lock; otherwise its cells are passed over and the page
// says TextUpdateError (ReportRefusedRecords).
void TVXHTMLGrid::UpdateTextRecords(TTextFileContent& File, const TPostedFields& Posted) {
    const int offset = FShowRowNumber ? 1 : 0;
    const std::size_t width = FieldCount(File);
    bool started = false, skipping = false;
    int record = 0;
    std::vector<int> refused, records;
    for (const TPostedCell& cell : Posted.Cells()) {
        const int r = StrToInt(cell.Record);
        const int f = StrToInt(cell.Field);
        if (r < 0 || r >= static_cast<int>(File.Records.size()))
            throw EListError("Record " + cell.Record + " is not in the file");
        if (f < 0 || static_cast<std::size_t>(f) >= width)
            throw EListError("Field " + cell.Field + " is not in the file");
        CheckStorable(cell.Value);
        std::vector<std::string>& fields = File.Records[r];
        if (!started || r != record) {
            started = true;
            record = r;
            if (std::find(records.begin(), records.end(), r) == records.end()) records.push_back(r);
            skipping = FProtectRecords && !SameTextRecord(r, fields, Posted);
            if (skipping) {
                if (std::find(refused.begin(), refused.end(), r) == refused.end()) refused.push_back(r);
                continue;
            }
            for (int c = offset; c < ColCount() && static_cast<std::size_t>(c - offset) < width; ++c) {
                const TVXColumn* column = Columns(c);
                if (column->DataType() != ftBoolean || !column->Visible() || !column->EditMode() || column->ReadOnly())
                    continue;
                if (fields.size() <= static_cast<std::size_t>(c - offset)) fields.resize(c - offset + 1);
                fields[c - offset] = TVariant(false).AsString();
            }
        }
        if (skipping) continue;
        if (fields.size() <= static_cast<std::size_t>(f)) fields.resize(f + 1);
        const std::string text = PostedText(*this, f + offset, cell.Value);
        // A value left as the page showed it keeps its text exactly.
        if (text != fields[f]) fields[f] = StoredText(f, text);
    }
    ReportRefusedRecords(refused, records.size());
}

// The record at the end of the file; its number, or -1 when no cell was posted.
int TVXHTMLGrid::AddTextRecordTo(TTextFileContent& File, const TPostedFields& Posted) {
    const int offset = FShowRowNumber ? 1 : 0;
    const std::size_t width = FieldCount(File);
    int row = -1;
    for (const TPostedCell& cell : Posted.Cells()) {
        const int f = StrToInt(cell.Field);
        if (f < 0 || static_cast<std::size_t>(f) >= width)
            throw EListError("Field " + cell.Field + " is not in the file");
        CheckStorable(cell.Value);
        if (row < 0) {
            File.Records.emplace_back(width);
            row = static_cast<int>(File.Records.size()) - 1;
        }
        File.Records[row][f] = StoredText(f, PostedText(*this, f + offset, cell.Value));
    }
    return row;
}

// The current record goes; false (nothing to write) when there is none. With ProtectRecords
// only the record the page showed as current, unchanged since.
bool TVXHTMLGrid::DeleteTextRecordFrom(TTextFileContent& File, const TPostedFields& Posted) {
    if (FRecNo < 0 || FRecNo >= static_cast<int>(File.Records.size())) return false;
    if (FProtectRecords && !SameTextRecord(FRecNo, File.Records[FRecNo], Posted)) {
        ReportUpdateError(FTexts.TextUpdateError);
        return false;
    }
    File.Records.erase(File.Records.begin() + FRecNo);
    return true;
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
