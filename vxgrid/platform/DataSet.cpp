// The dataset abstraction: cursor and edit state machine shared by every concrete dataset.
#include "vxgrid/platform/DataSet.h"

#include <algorithm>
#include <climits>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
    // A derived dataset closes itself in its own destructor, while its Internal* steps still
    // exist; here only the fields go.
    FFields.clear();
}

// EndLoading clears the loading mark before it calls this, so Open runs as on any other dataset.
// The remembered request is cleared first, so an Open that raises is not repeated by a later
// Loaded.
void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        Open();
    }
}

// While loading, only the last value is kept: true followed by false opens nothing when Loaded
// runs.
void TDataSet::SetActive(bool Value) {
    if (Loading()) {
        FStreamedActive = Value;
        return;
    }
    if (Value)
        Open();
    else
        Close();
}

void TDataSet::Open() {
    if (Active()) return;
    FFields.clear();
    try {
        InternalOpen();
    } catch (...) {
        // InternalOpen may have stopped halfway, so InternalClose has to cope with a partly opened
        // source and no fields. Its own error is swallowed so that the caller gets the one that
        // made the open fail; FState is still dsInactive.
        FFields.clear();
        try {
            InternalClose();
        } catch (...) {
        }
        throw;
    }
    FState = dsBrowse;
    // Sizes the buffer from the fields InternalOpen has just built, so it must come after that and
    // before the first record is loaded.
    ClearBuffer();
    GoToFirst();
    NotifyFollowers();
}

void TDataSet::Close() {
    DoClose(true);
}

void TDataSet::DoClose(bool Notify) {
    if (!Active()) return;
    FState = dsBrowse;  // edits are dropped, not posted
    if (FLocked) {
        // The lock's transaction is rolled back before the source closes, and a failing rollback
        // does not stop the close.
        FLocked = false;
        try {
            InternalUnlockRecord(false);
        } catch (...) {
        }
    }
    InternalClose();
    FState = dsInactive;
    FFields.clear();
    FBuffer.clear();
    FModifiedFields.clear();
    FModified = false;
    FRecNo = -1;
    FBof = FEof = true;
    FUnplaced = false;
    // Followers are told last, when this dataset already reads as inactive and without fields.
    if (Notify) NotifyFollowers();
}

TField* TDataSet::Fields(int Index) const {
    if (Index < 0 || Index >= FieldCount()) throw EListError::OutOfBounds(Index);
    return FFields[Index].get();
}

TField* TDataSet::FindField(const std::string& Name) const {
    for (const auto& f : FFields)
        if (SameText(f->FieldName(), Name)) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& Name) const {
    TField* f = FindField(Name);
    if (!f) throw EDatabaseError("Field '" + Name + "' not found");
    return f;
}

// The index passed to the field is the count before it is added, so it equals the field's place in
// FFields and in the record buffer. The returned pointer survives later additions, since only the
// owning pointers move, and ends when the fields are cleared.
TField* TDataSet::AddField(const std::string& Name, TFieldType DataType, int Size, bool ReadOnly) {
    FFields.push_back(std::make_unique<TField>(this, FieldCount(), Name, DataType, Size, ReadOnly));
    return FFields.back().get();
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
    if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckUnlocked() const {
    if (FLocked) throw EDatabaseError("Cannot move while a record is locked");
}

// An error from Post passes through with the edit state kept, so a move that called this first
// does not take place.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        if (FModified)
            Post();
        else
            Cancel();
    }
}

int TDataSet::RecordCount() {
    CheckActive();
    InternalCheckChanges();
    return static_cast<int>(std::min<long long>(InternalRecordCount(), INT_MAX));
}

long long TDataSet::CountOrEstimate(bool& Exact) {
    CheckActive();
    InternalCheckChanges();
    Exact = true;
    if (FEstimatedCounts) {
        if (const long long estimate = InternalCountEstimate(); estimate >= 0) {
            Exact = false;
            return estimate;
        }
    }
    return InternalRecordCount();
}

bool TDataSet::IsEmpty() {
    CheckActive();
    // After UnlockRecord the cursor has no position although records may exist, so only the count
    // can answer.
    if (FUnplaced) return InternalRecordCount() == 0;
    return FRecNo < 0 && FState != dsInsert;
}

// FRecNo keeps the earlier position during an insert or a lock; it is hidden here because the
// buffer then holds a different record.
int TDataSet::RecNo() const {
    if (!Active() || FState == dsInsert || FLocked) return -1;
    return static_cast<int>(FRecNo);
}

void TDataSet::ClearBuffer() {
    FBuffer.assign(FFields.size(), TVariant::Null());
    FModifiedFields.assign(FFields.size(), false);
    FModified = false;
}

// Leaves telling the followers to the caller. Eof stays false even for a single record, as it is
// set by an attempt to move past the end.
void TDataSet::GoToFirst() {
    FUnplaced = false;
    if (InternalGoTo(0)) {
        FRecNo = 0;
        FBof = true;
        FEof = false;
    } else {
        ClearBuffer();
        FRecNo = -1;
        FBof = FEof = true;
    }
}

// Tries Pos itself first, so a jump that succeeds needs no count. With 5 records, Pos 7 fails,
// last is 4 and the cursor lands on 4; Pos -1 becomes 0. With no records last is -1, so the target
// is -1 and the buffer is emptied.
long long TDataSet::GoToClamped(long long Pos) {
    if (Pos >= 0 && InternalGoTo(Pos)) return Pos;
    const long long last = InternalRecordCount() - 1;
    const long long target = std::min(std::max(Pos, 0LL), last);
    if (target >= 0 && InternalGoTo(target)) return target;
    ClearBuffer();
    return -1;
}

void TDataSet::First() {
    // Checked before CheckBrowseMode, so that a refused move does not first post the edit of a
    // locked record.
    CheckUnlocked();
    CheckBrowseMode();
    InternalCheckChanges();
    GoToFirst();
    NotifyFollowers();
}

void TDataSet::Last() {
    CheckUnlocked();
    CheckBrowseMode();
    InternalCheckChanges();
    FUnplaced = false;
    FRecNo = GoToClamped(InternalRecordCount() - 1);
    FBof = FRecNo < 0;
    FEof = true;
    NotifyFollowers();
}

void TDataSet::Next() {
    MoveBy(1);
}

void TDataSet::Prior() {
    MoveBy(-1);
}

// With records 0 to 4 and the cursor on 3, MoveBy(4) aims at 7, is clamped to 4, sets Eof and
// returns 1. MoveBy(1) from 3 also lands on 4 but leaves Eof false; the next MoveBy(1) sets it and
// returns 0.
int TDataSet::MoveBy(int Distance) {
    CheckUnlocked();
    CheckBrowseMode();
    // After UnlockRecord the move counts from record 0, so MoveBy(1) lands on record 1.
    if (FUnplaced) GoToFirst();
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof)) return 0;
    if (FRecNo < 0) {  // empty
        FBof = FEof = true;
        return 0;
    }
    const long long from = FRecNo;
    const long long target = from + Distance;
    FBof = FEof = false;
    if (Distance > 0) {
        if (InternalGoTo(target)) {
            FRecNo = target;
        } else {
            FRecNo = GoToClamped(target);
            FEof = true;
        }
    } else {
        if (target >= 0 && InternalGoTo(target)) {
            FRecNo = target;
        } else {
            FRecNo = GoToClamped(0);
            FBof = true;
        }
    }
    if (FRecNo < 0) FBof = FEof = true;
    NotifyFollowers();
    return static_cast<int>(FRecNo - from);
}

void TDataSet::Refresh() {
    CheckUnlocked();
    CheckBrowseMode();
    InternalRefresh();
    FUnplaced = false;
    // Keeps the position number, not the record: if others inserted or deleted records ahead of
    // it, a different record is now current.
    FRecNo = GoToClamped(FRecNo);
    if (FRecNo < 0) FBof = FEof = true;
    NotifyFollowers();
}

void TDataSet::Edit() {
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) return;
    if (!InternalCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    // Under a lock FRecNo says nothing about the locked record, so FLockedFound decides whether
    // there is one to edit.
    if (FLocked ? !FLockedFound : FRecNo < 0) throw EDatabaseError("Cannot edit: the dataset is empty");
    FModifiedFields.assign(FFields.size(), false);
    FModified = false;
    FState = dsEdit;
}

void TDataSet::Append() {
    CheckUnlocked();
    CheckBrowseMode();
    if (!InternalCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    // FRecNo itself is left alone during the insert; this copy is where Cancel returns to, and
    // Post too when the new record does not belong to the dataset.
    FSavedRecNo = FRecNo;
    ClearBuffer();
    FState = dsInsert;
    FBof = FEof = false;
    // Runs after ClearBuffer, which would wipe the values it sets, and before the followers look
    // at the new record.
    InitNewRecord();
    NotifyFollowers();
}

void TDataSet::Post() {
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
    const bool inserting = FState == dsInsert;
    if (FLocked) {
        if (FModified) InternalPost(false);  // raises: the edit state stays
        FState = dsBrowse;
        FModified = false;
        FModifiedFields.assign(FFields.size(), false);
        // The posted values become what a later Cancel restores. The cursor has no place under a
        // lock, so the position from InternalPost is not used and no follower is told.
        FLockedValues = FBuffer;
        return;
    }
    long long pos = FRecNo;
    // An unmodified edit writes nothing, while an insert is written even if no field was set.
    if (inserting || FModified) pos = InternalPost(inserting);  // raises: the edit state stays
    FState = dsBrowse;
    FModified = false;
    FModifiedFields.assign(FFields.size(), false);
    // A position of -1 means the written record left the dataset. An edit then stays at its old
    // number: if record 4 of 0 to 4 drops out, the clamp lands on 3.
    FRecNo = GoToClamped(pos >= 0 ? pos : (inserting ? FSavedRecNo : FRecNo));
    FBof = FEof = FRecNo < 0;
    NotifyFollowers();
}

void TDataSet::Cancel() {
    if (FState != dsEdit && FState != dsInsert) return;
    if (FLocked) {
        FState = dsBrowse;
        FModified = false;
        FModifiedFields.assign(FFields.size(), false);
        // Restored from memory, without reading the record again.
        FBuffer = FLockedValues;
        return;
    }
    if (FState == dsInsert) FRecNo = FSavedRecNo;
    FState = dsBrowse;
    FModified = false;
    FModifiedFields.assign(FFields.size(), false);
    // Reload the record as the database holds it, dropping the changed buffer.
    FRecNo = GoToClamped(FRecNo);
    FBof = FEof = FRecNo < 0;
    NotifyFollowers();
}

void TDataSet::Delete() {
    CheckActive();
    if (FState == dsInsert) {
        // The new record was not written yet, so there is nothing to delete in the source.
        Cancel();
        return;
    }
    if (!InternalCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    if (FLocked ? !FLockedFound : FRecNo < 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
    InternalDelete();
    if (FLocked) {
        FState = dsBrowse;
        FModified = false;
        // The lock itself lasts until UnlockRecord, but Edit and a second Delete now raise because
        // the record is gone.
        FLockedFound = false;
        ClearBuffer();
        FLockedValues = FBuffer;
        return;
    }
    FState = dsBrowse;
    FModified = false;
    // The record after the deleted one takes its place; at the end, the new last record.
    FRecNo = GoToClamped(FRecNo);
    FBof = FEof = FRecNo < 0;
    NotifyFollowers();
}

// Closed, out of range or without a record all give Null instead of an error. The shared static
// lets that case return a reference too.
const TVariant& TDataSet::FieldValue(int Index) const {
    static const TVariant null = TVariant::Null();
    if (!Active() || Index < 0 || Index >= static_cast<int>(FBuffer.size())) return null;
    if (FRecNo < 0 && FState != dsInsert && !FLocked) return null;
    return FBuffer[Index];
}

void TDataSet::SetFieldValue(int Index, const TVariant& Value) {
    CheckActive();
    if (FState != dsEdit && FState != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
    // Fields does the range check, so a bad index raises EListError before the buffer is touched.
    TField* f = Fields(Index);
    if (f->ReadOnly()) throw EDatabaseError("Field '" + f->FieldName() + "' cannot be modified");
    SetBufferValue(Index, Value);
}

// Also marks the record as modified, which makes Post write it and CheckBrowseMode post rather
// than cancel.
void TDataSet::SetBufferValue(int Index, const TVariant& Value) {
    FBuffer.at(Index) = Value;
    FModifiedFields.at(Index) = true;
    FModified = true;
}

bool TDataSet::InternalLockRecord(const std::string&) {
    throw EDatabaseError("Cannot lock a record of " + ClassName() + ": it has no keys");
}

bool TDataSet::LockRecord(const std::string& Key) {
    CheckUnlocked();
    CheckBrowseMode();
    if (!InternalCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    const bool found = InternalLockRecord(Key);  // raises with no transaction left open
    // Set only once InternalLockRecord has returned, so a failure leaves the dataset unlocked. A
    // record that was not found still counts as locked, and the caller must end the transaction
    // with UnlockRecord.
    FLocked = true;
    FLockedFound = found;
    if (!found) ClearBuffer();
    FModifiedFields.assign(FFields.size(), false);
    FModified = false;
    FLockedValues = FBuffer;
    return found;
}

// Commits only what Post or Delete has already written; an edit still open is dropped with the
// buffer. Without a lock it does nothing.
void TDataSet::UnlockRecord(bool Commit) {
    if (!FLocked) return;
    FState = dsBrowse;
    FLocked = false;
    FLockedFound = false;
    FLockedValues.clear();
    // Others may have written while the cursor stood aside: nothing cached is trusted.
    ClearBuffer();
    FRecNo = -1;
    FBof = FEof = true;
    // Tells this state apart from an empty dataset, which also has position -1 with Bof and Eof
    // true.
    FUnplaced = true;
    InternalRefresh();
    try {
        // The cursor state is fully reset by now, so a failed commit leaves the dataset usable,
        // and the followers are told before the error goes on.
        InternalUnlockRecord(Commit);
    } catch (...) {
        NotifyFollowers();
        throw;
    }
    NotifyFollowers();
}

void TDataSet::AddFollower(TDataSet* Follower) {
    if (std::find(FFollowers.begin(), FFollowers.end(), Follower) == FFollowers.end()) FFollowers.push_back(Follower);
}

void TDataSet::RemoveFollower(TDataSet* Follower) {
    FFollowers.erase(std::remove(FFollowers.begin(), FFollowers.end(), Follower), FFollowers.end());
}

// Two holds need two releases: the first only lowers the count to 1, the second reaches 0 and
// notifies once if anything was pending. A release without a hold is ignored.
void TDataSet::ReleaseFollowers() {
    if (FFollowersHeld > 0 && --FFollowersHeld == 0 && FFollowersPending) {
        FFollowersPending = false;
        NotifyFollowers();
    }
}

void TDataSet::NotifyFollowers() {
    if (FFollowersHeld > 0) {
        if (!FFollowers.empty()) FFollowersPending = true;
        return;
    }
    // A follower may unlink itself while it is told, so walk a copy.
    const std::vector<TDataSet*> followers = FFollowers;
    // Telling one follower may unlink or destroy a later one in the copy; looking it up in the
    // live list first keeps a stale pointer from being called.
    for (TDataSet* f : followers)
        if (std::find(FFollowers.begin(), FFollowers.end(), f) != FFollowers.end()) f->MasterChanged(this);
}

void TDataSet::UnknownProperty(const std::string& Name) const {
    throw EDatabaseError("Property '" + Name + "' not found in class " + ClassName());
}

void TDataSet::SetStrProp(const std::string& Name, const std::string& Value) {
    UnknownProperty(Name);
}

std::string TDataSet::GetStrProp(const std::string& Name) const {
    // Needs no return statement, because UnknownProperty is declared noreturn and raises.
    UnknownProperty(Name);
}

TPersistent* TDataSet::GetObjectProp(const std::string& Name) const {
    UnknownProperty(Name);
}

namespace {

// Only datasets publish properties by name here, so another kind of object gets the same message
// as an unknown name, with its own class in it.
TDataSet* PublishedOwner(TPersistent* AObject, const std::string& PropName) {
    if (!AObject) throw EDatabaseError("Property '" + PropName + "' of a nil object");
    auto* ds = dynamic_cast<TDataSet*>(AObject);
    if (!ds) throw EDatabaseError("Property '" + PropName + "' not found in class " + AObject->ClassName());
    return ds;
}

}  // namespace

void SetStrPropEx(TPersistent* AObject, const std::string& PropName, const std::string& Value) {
    PublishedOwner(AObject, PropName)->SetStrProp(PropName, Value);
}

std::string GetStrPropEx(TPersistent* AObject, const std::string& PropName) {
    return PublishedOwner(AObject, PropName)->GetStrProp(PropName);
}

TPersistent* GetObjectPropEx(TPersistent* AObject, const std::string& PropName) {
    return PublishedOwner(AObject, PropName)->GetObjectProp(PropName);
}

}  // namespace vx
