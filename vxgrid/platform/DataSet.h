// The dataset abstraction: an open cursor over records with fields, navigation, editing and
// published properties reachable by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/Component.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// The cursor, as a state machine run by this class (a concrete dataset supplies the Internal* steps):
//  1. Open (InternalOpen builds the fields) puts the cursor on record 0 with Bof true; an empty
//     dataset has Bof and Eof true and no current record.
//  2. MoveBy(N) moves up to N records and stops at either end; trying to move past the last record
//     sets Eof, past the first sets Bof, and the cursor stays on that end record. First sets Bof.
//  3. Edit / Append enter dsEdit / dsInsert; field setters change the record buffer only.
//  4. Post writes the buffer (InternalPost) and leaves the cursor on the written record at its
//     place in the dataset's order; Cancel restores the record shown before Edit or Append.
//     A failed Post raises and stays in the edit state, so the caller can Cancel.
//  5. Moving or closing while editing posts a modified record and cancels an unmodified one
//     (closing always cancels).
//  6. After every move, post, cancel, delete, open or close, followers (detail datasets) hear
//     MasterChanged and re-read their records.
//  7. A record can also be changed by its key alone, apart from the cursor and from every other
//     writer of the data source (datasets with keys; the others refuse it):
//     a. LockRecord(Key) begins a transaction of the data source (InternalLockRecord) that keeps
//        other writers of the record out until it ends, and reads the record afresh into the
//        record buffer. The dataset then stands on that record alone, without a position (RecNo
//        -1); moving, Append and Refresh raise EDatabaseError until UnlockRecord.
//     b. Edit, the field setters and Post write the changed fields in one statement (Cancel puts
//        the values read back), or Delete removes the record.
//     c. UnlockRecord(Commit) commits or rolls back (InternalUnlockRecord) and leaves the cursor
//        before the first record, reading nothing: no current record (RecNo -1, Bof and Eof
//        true) until First, Last or a move, which counts from the first record. So records
//        written one after the other by key cost no reading of records around them; a failed
//        commit rolls back and raises.
//     Reading the record and writing it inside one transaction is what makes "write only if it
//     still holds what the page showed" one step that no other writer can come between.
class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;

    std::string ClassName() const override { return "TDataSet"; }

    bool Active() const { return FState != dsInactive; }
    // While the component is loading, opening waits until Loaded.
    void SetActive(bool Value);
    void Open();
    void Close();
    TDataSetState State() const { return FState; }

    // The fields, in the dataset's fixed order; none while closed.
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    // EListError "List index out of bounds (N)" outside 0..FieldCount-1.
    TField* Fields(int Index) const;
    // By name, ignoring letter case: EDatabaseError "Field 'X' not found" / nullptr.
    TField* FieldByName(const std::string& Name) const;
    TField* FindField(const std::string& Name) const;

    // Operations on a closed dataset raise EDatabaseError
    // "Cannot perform this operation on a closed dataset".
    int RecordCount();
    bool IsEmpty();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // 0-based position of the current record; -1 without one (empty, closed or inserting).
    int RecNo() const;
    void First();
    void Last();
    void Next();
    void Prior();
    // Returns the number of records actually moved (negative backwards).
    int MoveBy(int Distance);
    // Drops cached records and counts and re-reads the current position.
    void Refresh();
    // How many records the caller reads one after the other from its next jump on (0: not
    // known). A dataset that fetches records in blocks fetches just that many, so that a page
    // of 40 records costs 40 records and not a whole block.
    int ReadAhead() const { return FReadAhead; }
    void SetReadAhead(int Records) { FReadAhead = Records > 0 ? Records : 0; }
    // Counts at a flat cost (off by default): with EstimatedCounts on, CountOrEstimate answers
    // for a large table whose count is not known with the driver's estimate (PostgreSQL's
    // reltuples, SQLite's largest rowid) instead of a walk over every record; Exact says which.
    // RecordCount, and every move, stay exact.
    bool EstimatedCounts() const { return FEstimatedCounts; }
    void SetEstimatedCounts(bool On) { FEstimatedCounts = On; }
    long long CountOrEstimate(bool& Exact);

    // A dataset that cannot be modified raises EDatabaseError "Cannot modify a read-only dataset".
    bool CanModify() const { return Active() && InternalCanModify(); }
    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // True once a field of the record being edited has been set.
    bool Modified() const { return FModified; }

    // What identifies the current record whatever the order or other writers do to positions
    // (a table's rowid); "" when the dataset has no such key or no current record.
    virtual std::string RecordKey() const { return ""; }
    // The position of the record with that key in the dataset's order; -1 when it is gone or
    // the dataset has no keys.
    virtual long long KeyPosition(const std::string& Key) { return -1; }

    // Step 7 above. LockRecord returns false when no record has that key (any more); the
    // transaction is still to be ended with UnlockRecord. EDatabaseError when the dataset cannot
    // be modified, has no keys, a record is locked already, or the data source stays busy.
    bool LockRecord(const std::string& Key);
    void UnlockRecord(bool Commit);
    bool RecordLocked() const { return FLocked; }

    // Keyset paging: the current record's place as text the same dataset reads back later (its
    // position and its key in the order it was read in, tied to that order); "" without one, or
    // when the dataset has no unique order.
    virtual std::string PositionKey() const { return ""; }
    // Offers a PositionKey from an earlier read (a page's first or last record): a jump to the
    // records right after that record, or to those right before it, then seeks from its key
    // instead of skipping the records before it. A key the dataset cannot use (another order or
    // link, malformed, or its record since gone or changed) is ignored: the jump skips as usual.
    virtual void OfferPositionKey(const std::string& Key) {}

    // Published properties by name (ignoring letter case). An unknown name raises EDatabaseError
    // "Property 'X' not found in class TName".
    virtual void SetStrProp(const std::string& Name, const std::string& Value);
    virtual std::string GetStrProp(const std::string& Name) const;
    virtual TPersistent* GetObjectProp(const std::string& Name) const;

    // Datasets that follow this one's current record (details); the follower removes itself.
    void AddFollower(TDataSet* Follower);
    void RemoveFollower(TDataSet* Follower);
    // While held (holds nest), the cursor's moves tell the followers nothing; the last release
    // tells them once when the cursor moved meanwhile. A caller that walks many records only to
    // read them (a page) holds them, so that a detail reads its records for the record the walk
    // ends on, not for every record it passes.
    void HoldFollowers() { ++FFollowersHeld; }
    void ReleaseFollowers();

    // Used by TField: the value of field Index in the current record (valid until the record or
    // the dataset changes), and its change.
    const TVariant& FieldValue(int Index) const;
    void SetFieldValue(int Index, const TVariant& Value);
    // Whether field Index was set since Edit or Append (right after Append: a detail's link
    // fields, which the master gave).
    bool FieldModified(int Index) const {
        return Index >= 0 && Index < static_cast<int>(FModifiedFields.size()) && FModifiedFields[Index];
    }

protected:
    void Loaded() override;

    // Builds the fields with AddField; raising leaves the dataset closed.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Loads record Pos (0-based) into the record buffer; false when there is none.
    virtual bool InternalGoTo(long long Pos) = 0;
    virtual long long InternalRecordCount() = 0;
    // With EstimatedCounts: the estimate CountOrEstimate gives, or -1 to count (the count is
    // known, or cheap: below the driver's bound, a filter or a query).
    virtual long long InternalCountEstimate() { return -1; }
    // Writes the record buffer (ModifiedFields tells which values were set) and returns the
    // record's position afterwards, or -1 when it no longer belongs to the dataset.
    virtual long long InternalPost(bool Inserting) = 0;
    // Deletes the current record.
    virtual void InternalDelete() = 0;
    virtual bool InternalCanModify() const { return false; }
    // Forgets cached records and counts (the data may have changed).
    virtual void InternalRefresh() {}
    // Called before First, Last and RecordCount: forget cached records that others changed since.
    virtual void InternalCheckChanges() {}
    // Fills a new record's buffer (a detail sets its link fields here).
    virtual void InitNewRecord() {}
    // A master this dataset follows has moved, changed or closed.
    virtual void MasterChanged(TDataSet* Master) {}
    // Step 7: begins the transaction and loads the record with Key into the record buffer (false
    // when there is none); a failure ends the transaction before it raises. Ends it.
    virtual bool InternalLockRecord(const std::string& Key);
    virtual void InternalUnlockRecord(bool Commit) {}

    TField* AddField(const std::string& Name, TFieldType DataType, int Size, bool ReadOnly);
    // The record buffer: one value per field, and which ones Edit/Append changed.
    std::vector<TVariant>& RecordBuffer() { return FBuffer; }
    const std::vector<bool>& ModifiedFields() const { return FModifiedFields; }
    // Stores a value as set by the user, bypassing the read-only check (link fields of a detail).
    void SetBufferValue(int Index, const TVariant& Value);
    long long CurrentPos() const { return FRecNo; }

    void CheckActive() const;
    void CheckInactive() const;
    // EDatabaseError while a record is locked (step 7).
    void CheckUnlocked() const;
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    void NotifyFollowers();
    [[noreturn]] void UnknownProperty(const std::string& Name) const;

private:
    void ClearBuffer();
    void GoToFirst();
    // Puts the cursor on Pos, or on the last record when Pos lies beyond it; returns the position.
    long long GoToClamped(long long Pos);
    void DoClose(bool Notify);

    TDataSetState FState = dsInactive;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TVariant> FBuffer;
    std::vector<bool> FModifiedFields;
    bool FModified = false;
    long long FRecNo = -1;       // current position, -1 without a record
    long long FSavedRecNo = -1;  // the position shown before Append
    bool FBof = true;
    bool FEof = true;
    bool FStreamedActive = false;
    int FReadAhead = 0;
    bool FEstimatedCounts = false;
    bool FLocked = false;                 // a record is locked (step 7)
    bool FUnplaced = false;               // before the first record after UnlockRecord (step 7c)
    bool FLockedFound = false;            // ... and it exists
    std::vector<TVariant> FLockedValues;  // its values as read or last posted
    std::vector<TDataSet*> FFollowers;
    int FFollowersHeld = 0;
    bool FFollowersPending = false;  // a move while held
};

// Holds a dataset's followers for the scope's lifetime (HoldFollowers). Release lets them go
// early, so that an error of a follower's read reaches the caller; at the end of the scope (an
// error passing through) such an error is dropped: the follower reads again at its next use.
class TFollowersHold {
public:
    explicit TFollowersHold(TDataSet& DataSet) : FDataSet(&DataSet) { FDataSet->HoldFollowers(); }
    ~TFollowersHold() {
        try {
            Release();
        } catch (...) {
        }
    }
    void Release() {
        TDataSet* held = FDataSet;
        FDataSet = nullptr;
        if (held) held->ReleaseFollowers();
    }
    TFollowersHold(const TFollowersHold&) = delete;
    TFollowersHold& operator=(const TFollowersHold&) = delete;

private:
    TDataSet* FDataSet;
};

// Where the datasets keep record counts for other processes ("", the default: nowhere): a
// directory that is this user's alone, made when missing (KeptCounts.h). A process that answers
// one request and ends (a CGI program) sets it, so that a large table is counted once for all the
// requests that find its data as it was, and not once per request. Set before datasets open.
void SetKeptCountDirectory(const std::string& Dir);
std::string KeptCountDirectory();

// A published string property of AObject set or read by name; an object without such a property
// raises EDatabaseError "Property 'X' not found in class TName".
void SetStrPropEx(TPersistent* AObject, const std::string& PropName, const std::string& Value);
std::string GetStrPropEx(TPersistent* AObject, const std::string& PropName);
// A published object property (a TStringList, say) by name.
TPersistent* GetObjectPropEx(TPersistent* AObject, const std::string& PropName);

}  // namespace vx
