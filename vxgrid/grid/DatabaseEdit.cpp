// Writing posted edits into the grid's dataset: updates of existing records, one new record,
// the deletion of the current record, and the empty row in which a new record is typed.
#include <algorithm>
#include <climits>
#include <utility>

#include "vxgrid/model/CellText.h"
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/PostedCells.h"

namespace vx {

namespace {

bool IsTicked(const std::string& Value) {
    return SameText(Value, "on");
}

// The column that shows field Index; nullptr when none does.
const TVXColumn* ColumnOfField(TVXHTMLGrid& Grid, int Index) {
    for (int c = 0; c < Grid.ColCount(); ++c)
        if (Grid.Columns(c)->FieldIndex() == Index) return Grid.Columns(c);
    return nullptr;
}

// The text the page showed for F: what a posted value is compared with.
std::string ShownText(TVXHTMLGrid& Grid, const TField& F) {
    const TVXColumn* column = ColumnOfField(Grid, F.Index());
    return column ? celltext::ShownText(Grid, *column, F) : F.AsString();
}

void CancelEdits(TDataSet& D) {
    if (D.State() == dsEdit || D.State() == dsInsert) D.Cancel();
}

// Sets field Field of the current record to the posted Value, entering the edit state first;
// false, and nothing set, when the value equals what the record holds. A value the user left
// alone so keeps the form it is stored in (a date posted back in the grid's DateFormat stays the
// ISO text SQLite holds, "" stays "" and null null).
bool SetPostedValue(TVXHTMLGrid& Grid, TDataSet& D, int Field, const std::string& Value) {
    TField* f = D.Fields(Field);
    if (f->DataType() == ftBoolean) {
        const bool ticked = IsTicked(Value);
        if (!f->IsNull() && f->AsBoolean() == ticked) return false;
        D.Edit();
        f->SetAsBoolean(ticked);
    } else if (Value.empty()) {
        if (f->IsNull() || f->AsString().empty()) return false;
        D.Edit();
        f->Clear();
    } else {
        if (!f->IsNull() && Value == ShownText(Grid, *f)) return false;
        D.Edit();
        f->SetAsString(Value);
    }
    return true;
}

// One value written and posted on its own.
void WriteValue(TVXHTMLGrid& Grid, TDataSet& D, int Field, const std::string& Value) {
    if (SetPostedValue(Grid, D, Field, Value)) D.Post();
}

// The check boxes of the current record that the page offered: a browser posts only ticked
// boxes, so each is set from its posted "on" or cleared. Write applies one box (WriteValue, or
// SetPostedValue inside a locked record); a box the dataset refuses keeps its value.
template <typename WriteFn>
void SetCheckBoxes(TVXHTMLGrid& Grid, TDataSet& D, const TPostedFields& Posted, const std::string& Record,
                   WriteFn Write) {
    for (int k = 0; k < Grid.ColCount(); ++k) {
        const TVXColumn* column = Grid.Columns(k);
        if (column->DataType() != ftBoolean || !column->Visible() || !column->EditMode() || column->ReadOnly())
            continue;
        std::string value;
        Posted.Value(fields::GCELL_ + Record + "_" + IntToStr(column->FieldIndex()), value);
        try {
            Write(column->FieldIndex(), value);
        } catch (const std::exception&) {
            if (!D.RecordLocked()) CancelEdits(D);
        }
    }
}

// What the error box says about a write the database refused. A broken foreign key comes from
// SQLite as a bare "FOREIGN KEY constraint failed"; it is said in words a user can act on, with
// the database's own text kept in brackets. Any other message is shown as it is.
std::string RefusalText(const std::exception& E, bool Deleting) {
    const std::string message = E.what();
    if (message.find("FOREIGN KEY constraint failed") == std::string::npos) return message;
    return Deleting ? "The record is still referred to by other records (" + message + ")."
                    : "The record refers to a record that does not exist, or other records refer to the value "
                      "changed (" +
                          message + ").";
}

// Ends the transaction of a locked record: rolled back unless Commit is called.
class TRecordLock {
public:
    explicit TRecordLock(TDataSet& D) : FD(D) {}
    ~TRecordLock() {
        try {
            FD.UnlockRecord(false);
        } catch (...) {
        }
    }
    TRecordLock(const TRecordLock&) = delete;
    TRecordLock& operator=(const TRecordLock&) = delete;
    // Locks the record with Key; true when it exists and still holds what the page showed.
    bool Lock(const std::string& Key, const std::string& Fingerprint) {
        return FD.LockRecord(Key) && RecordFingerprint(FD) == Fingerprint;
    }
    void Commit() { FD.UnlockRecord(true); }

private:
    TDataSet& FD;
};

// The posted cells of one record, in posted order.
struct TRecordCells {
    std::string Record;  // as posted
    int RecNo = 0;
    std::vector<std::pair<int, const std::string*>> Values;  // field index, value
};

// The cells grouped by record, records in the order of their first cell. A record or field
// part that is not a number raises EConvertError before anything is written.
std::vector<TRecordCells> CellsByRecord(const std::vector<TPostedCell>& Cells) {
    std::vector<TRecordCells> records;
    for (const TPostedCell& cell : Cells) {
        const int r = StrToInt(cell.Record);
        const int c = StrToInt(cell.Field);
        auto it = std::find_if(records.begin(), records.end(), [r](const TRecordCells& R) { return R.RecNo == r; });
        if (it == records.end()) {
            records.push_back({cell.Record, r, {}});
            it = records.end() - 1;
        }
        it->Values.emplace_back(c, &cell.Value);
    }
    return records;
}

// Puts D on the record that the page showed as record R. Without Protect that is the record at
// position R. With it, the record the page's key names, wherever it is now, and only when it
// still holds the values the page showed; false when it is gone, changed, or the page carried
// no key for it.
bool GoToPostedRecord(TDataSet& D, int R, const TPostedFields& Posted, bool Protect) {
    long long position = R;
    std::string key, fingerprint;
    if (Protect) {
        if (!Posted.Identity(R, key, fingerprint)) return false;
        if (!key.empty()) position = D.KeyPosition(key);
        if (position < 0 || position > INT_MAX) return false;
    }
    D.First();
    if (position > 0) D.MoveBy(static_cast<int>(position));
    if (D.RecNo() != position) return false;
    return !Protect || RecordFingerprint(D) == fingerprint;
}

// With ProtectRecords, each record the post names is written as one step of the data source
// (step 7 of the dataset's state machine), so that no other writer, in this process or another,
// can come between the check and the write:
//  1. The record is locked by the key the page carried (LockRecord: BEGIN IMMEDIATE on SQLite,
//     SELECT ... FOR UPDATE on PostgreSQL) and read afresh; unless it exists and its fingerprint
//     is the page's, nothing is written and the record counts as refused.
//  2. Its check boxes are set, then each posted value (SetPostedValue); a value the dataset
//     rejects is reported and the record's other values go on.
//  3. One Post writes every changed field in one UPDATE, and the transaction commits. A Post or
//     commit that fails writes nothing of the record and is reported.
// A dataset without keys (RecordKey "") finds the record by its position and checks it there,
// value by value as without ProtectRecords; its check is not one step with the write.
// The refused records are reported once at the end (ReportRefusedRecords).
// Returns the refused records; Records receives how many the post named.
template <typename ReportFn>
std::vector<int> UpdateRecordsByKey(TVXHTMLGrid& Grid, TDataSet& D, const std::vector<TPostedCell>& Cells,
                                    const TPostedFields& Posted, std::size_t& Records, ReportFn ReportUpdateError) {
    const std::vector<TRecordCells> records = CellsByRecord(Cells);
    Records = records.size();
    std::vector<int> refused;
    for (const TRecordCells& record : records) {
        if (record.RecNo < 0) continue;
        std::string key, fingerprint;
        if (!Posted.Identity(record.RecNo, key, fingerprint)) {
            refused.push_back(record.RecNo);
            continue;
        }
        if (key.empty()) {
            if (record.RecNo >= D.RecordCount()) continue;
            if (!GoToPostedRecord(D, record.RecNo, Posted, true)) {
                refused.push_back(record.RecNo);
                continue;
            }
            SetCheckBoxes(Grid, D, Posted, record.Record,
                          [&](int Field, const std::string& Value) { WriteValue(Grid, D, Field, Value); });
            for (const auto& [field, value] : record.Values) {
                try {
                    WriteValue(Grid, D, field, *value);
                } catch (const std::exception& e) {
                    CancelEdits(D);
                    ReportUpdateError(RefusalText(e, false));
                }
            }
            continue;
        }
        try {
            TRecordLock lock(D);
            if (!lock.Lock(key, fingerprint)) {
                refused.push_back(record.RecNo);
                continue;
            }
            SetCheckBoxes(Grid, D, Posted, record.Record,
                          [&](int Field, const std::string& Value) { SetPostedValue(Grid, D, Field, Value); });
            for (const auto& [field, value] : record.Values) {
                try {
                    SetPostedValue(Grid, D, field, *value);
                } catch (const std::exception& e) {
                    ReportUpdateError(e.what());
                }
            }
            if (D.State() == dsEdit) D.Post();
            lock.Commit();
        } catch (const std::exception& e) {
            // The record's transaction was rolled back: none of its values was written.
            ReportUpdateError(RefusalText(e, false));
        }
    }
    return refused;
}

// The fields a record appended to D gets without being told: a detail dataset's link fields,
// set from its master's current record. D must be appending.
std::vector<int> PresetFields(const TDataSet& D) {
    std::vector<int> preset;
    for (int i = 0; i < D.FieldCount(); ++i)
        if (D.FieldModified(i)) preset.push_back(i);
    return preset;
}

}  // namespace

void TVXHTMLGrid::ReportRefusedRecords(const std::vector<int>& Refused, std::size_t Records) {
    if (Refused.empty()) return;
    std::string message = FTexts.TextUpdateError;
    if (Records > 1) {
        message += "\\n Not saved: record";
        message += Refused.size() > 1 ? "s " : " ";
        for (std::size_t i = 0; i < Refused.size(); ++i) message += (i ? ", " : "") + IntToStr(Refused[i] + 1);
        message += ".";
    }
    ReportUpdateError(message);
}

void TVXHTMLGrid::ReportUpdateError(const std::string& Message) {
    FLastUpdateError = Message;
    if (FCSS) {
        FCSS->SetErrorText(Message);
        FShowErrorBox = true;
    }
}

// Updating existing records, in posted order (with ProtectRecords: UpdateRecordsByKey):
//  1. An entry whose record lies outside the dataset is skipped.
//  2. The first entry of a record puts the dataset on the record at that position; when there is
//     none, every entry of that record is skipped and the page says TextUpdateError.
//  3. Then the record's check boxes are set: a browser posts only ticked boxes, so every box
//     the page offered is cleared unless its "on" was posted.
//  4. Each value is written and posted on its own (WriteValue); a value the dataset rejects is
//     reported in the error box and the next one goes on.
// A record or field part that is not a number ends the operation with EConvertError.
bool TVXHTMLGrid::UpdateDatabase() {
    FLastUpdateError.clear();
    ReadValues();
    TStringList* list = FCSS ? FCSS->GetPostData() : nullptr;
    if (!FDataset || !FDataset->Active() || !list || list->Count() == 0) {
        ReadValues();
        return true;
    }
    // Read once: the loops look values up for every record they meet.
    const TPostedFields posted(list);
    const std::vector<TPostedCell>& cells = posted.Cells();
    if (FProtectRecords) {
        std::size_t records = 0;
        const std::vector<int> refused =
            UpdateRecordsByKey(*this, *FDataset, cells, posted, records,
                               [this](const std::string& Message) { ReportUpdateError(Message); });
        ReportRefusedRecords(refused, records);
        ReadAfterWrite();
        return true;
    }
    FDataset->First();
    bool started = false;
    int record = 0;
    bool skipping = false;
    for (const TPostedCell& cell : cells) {
        const int r = StrToInt(cell.Record);
        const int c = StrToInt(cell.Field);
        if (r < 0 || r >= FDataset->RecordCount()) continue;
        if (!started || r != record) {
            started = true;
            record = r;
            skipping = !GoToPostedRecord(*FDataset, r, posted, false);
            if (skipping) {
                ReportUpdateError(FTexts.TextUpdateError);
                continue;
            }
            SetCheckBoxes(*this, *FDataset, posted, cell.Record,
                          [&](int Field, const std::string& Value) { WriteValue(*this, *FDataset, Field, Value); });
        }
        if (skipping) continue;
        try {
            WriteValue(*this, *FDataset, c, cell.Value);
        } catch (const std::exception& e) {
            CancelEdits(*FDataset);
            ReportUpdateError(RefusalText(e, false));
        }
    }
    ReadAfterWrite();
    return true;
}

// One new record from every posted cell (the record numbers are ignored), then the page moves
// to it and every edit page's marker goes (CleanupEdits). A value the dataset rejects cancels
// the whole record; the error box says "Error:" and the message.
bool TVXHTMLGrid::AddDBRecord() {
    bool result = false;
    FLastUpdateError.clear();
    ReadValues();
    TStringList* posted = FCSS ? FCSS->GetPostData() : nullptr;
    if (FDataset && FDataset->Active() && posted && posted->Count() > 0) {
        try {
            bool appended = false;
            std::vector<int> linked;
            for (const TPostedCell& cell : PostedCells(posted)) {
                const int c = StrToInt(cell.Field);
                if (!appended) {
                    FDataset->Append();
                    appended = true;
                    if (FLinkNewRecords && FMasterGrid) linked = PresetFields(*FDataset);
                }
                // A link field keeps the master's value the append gave it.
                if (std::find(linked.begin(), linked.end(), c) != linked.end()) continue;
                TField* f = FDataset->Fields(c);
                if (f->DataType() == ftBoolean)
                    f->SetAsBoolean(IsTicked(cell.Value));
                else
                    f->SetAsString(cell.Value);
            }
            if (appended) {
                FDataset->Post();
                KeepPickListsComplete();
                if (FMasterGrid) {
                    FRowsPerPage = FMaxRows;
                    if (FMasterGrid->Dataset()) FMasterGrid->SetRecNo(FMasterGrid->RecNo());
                    FRecNo = 0;
                } else {
                    // The dataset knows the new record's position; no need to count back to it.
                    FRecNo = FDataset->RecNo();
                    SetPage(FRowsPerPage > 0 ? (FRecNo + 1) / FRowsPerPage + ((FRecNo + 1) % FRowsPerPage ? 1 : 0) : 1);
                }
            }
            CleanupEdits();
            result = true;
        } catch (const std::exception& e) {
            CancelEdits(*FDataset);
            FLastUpdateError = RefusalText(e, false);
            if (FCSS) {
                FCSS->SetErrorText("Error:\\n" + FLastUpdateError);
                FShowErrorBox = true;
            }
        }
    }
    ReadValues();
    return result;
}

// A value of the new record that a column's pick list lacks joins the list, so that the record
// shows its value.
void TVXHTMLGrid::KeepPickListsComplete() {
    for (int k = 0; k < ColCount(); ++k) {
        TVXColumn* column = Columns(k);
        const int index = column->FieldIndex();
        if (index < 0 || index >= FDataset->FieldCount() || column->PickList()->Count() == 0) continue;
        const std::string text = FDataset->Fields(index)->AsString();
        if (column->ValueList()->IndexOf(text) >= 0) continue;
        column->PickList()->Add(text);
        column->ValueList()->Add(text);
    }
}

// Deletes the current record. With ProtectRecords only the record the page showed as current,
// found by its key and unchanged since, checked and deleted in one step of the data source as
// an update is (UpdateRecordsByKey); otherwise nothing is deleted and the page says
// TextUpdateError. A deletion the dataset refuses is shown in the error box. Every edit page's
// marker goes, whether or not the deletion went through.
bool TVXHTMLGrid::DeleteDBRecord() {
    bool result = true;
    ReadValues();
    if (FDataset && FDataset->Active()) {
        const TPostedFields posted(FCSS ? FCSS->GetPostData() : nullptr);
        std::string key, fingerprint;
        if (FProtectRecords && posted.Identity(FRecNo, key, fingerprint) && !key.empty()) {
            try {
                TRecordLock lock(*FDataset);
                if (lock.Lock(key, fingerprint)) {
                    FDataset->Delete();
                    lock.Commit();
                } else {
                    result = false;
                    ReportUpdateError(FTexts.TextUpdateError);
                }
            } catch (const std::exception& e) {
                result = false;
                ReportUpdateError(RefusalText(e, true));
            }
        } else if (FProtectRecords && !GoToPostedRecord(*FDataset, FRecNo, posted, true)) {
            result = false;
            ReportUpdateError(FTexts.TextUpdateError);
        } else {
            try {
                FDataset->Delete();
            } catch (const std::exception& e) {
                result = false;
                ReportUpdateError(RefusalText(e, true));
            }
        }
    }
    ReadAfterWrite();
    CleanupEdits();
    return result;
}

void TVXHTMLGrid::ReadAfterWrite() {
    if (FReadAfterEdit || FDetailGrid) ReadValues();
}

void TVXHTMLGrid::AddNew() {
    TVXRow* row = AddRow();
    row->SetRecNo(-1);
    row->SetColor(FLooks.CurrentRowColor);
    // The values a new record of a detail grid takes from its master, shown in its row: a
    // trial append, cancelled at once, says which fields they are.
    FNewRecordLinkFields.clear();
    if (!FLinkNewRecords || !FMasterGrid || !FDataset || !FDataset->Active() || FDataset->State() != dsBrowse) return;
    try {
        FDataset->Append();
        FNewRecordLinkFields = PresetFields(*FDataset);
        for (int c = 0; c < ColCount(); ++c) {
            const int index = Columns(c)->FieldIndex();
            if (std::find(FNewRecordLinkFields.begin(), FNewRecordLinkFields.end(), index) ==
                FNewRecordLinkFields.end())
                continue;
            TField* f = FDataset->Fields(index);
            Cells(RowCount() - 1, c)->SetValue(f->AsString());
            if (f->DataType() == ftBoolean) Cells(RowCount() - 1, c)->SetBoolValue(f->AsBoolean());
        }
    } catch (const std::exception&) {
        FNewRecordLinkFields.clear();
    }
    CancelEdits(*FDataset);
}

}  // namespace vx
