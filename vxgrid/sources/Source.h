// What every data-source driver offers the grid and the hosts: the table datasets of one source
// (TSourceTable beside the cursor of TDataSet) and the source itself (TSource). The drivers live
// in the folders beside this header, one each; Drivers.h chooses one for a source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/EditGenerationStore.h"
#include "vxgrid/platform/EditMarkerStore.h"
#include "vxgrid/sources/TableFilter.h"

namespace vx {

// How a source orders text values when it sorts records (IndexFieldNames): by their bytes, as
// the databases do by default ("A, Banana, a, apple, Äpfel"), or in Unicode's order, the
// language-neutral root collation that the grid's page sort uses ("a, A, Äpfel, apple, Banana").
// Numbers, dates and blobs are ordered as before either way. A field named in ByteOrderFields
// (letter case ignored) keeps byte order: an index on a text column serves only the database's
// own order, so a large table sorted by an indexed column stays fast that way.
struct TTextOrder {
    bool Unicode = false;
    std::vector<std::string> ByteOrderFields;

    // Whether the text of the field named Field is ordered in Unicode's order.
    bool UnicodeFor(const std::string& Field) const;
};

// A driver's table dataset, beyond the cursor of TDataSet. What paging, sorting and editing
// take from a table is TDataSet's:
//  - windows: ReadAhead tells how many records the caller reads from its next jump on, and
//    the driver fetches that many (SQLite and PostgreSQL read windows in the table's order);
//  - the count: RecordCount, exact; a driver may keep it between reads until its data changes;
//  - a lookup by key: RecordKey and KeyPosition (a key stays with its record whatever the order);
//  - a record's transaction: LockRecord / UnlockRecord, which read the record afresh and keep
//    other writers of the source out until it ends (a driver reconnects, where it does, outside
//    such a transaction only).
// and this interface's: the table's name, its order and its filter (pushed down to the source,
// which sorts and filters the records itself), whether it may be changed, and the master/detail
// link.
class TSourceTable {
public:
    virtual ~TSourceTable() = default;

    virtual const std::string& TableName() const = 0;
    virtual void SetTableName(const std::string& Value) = 0;
    // "Name DESC;Id": the order the source reads the records in.
    virtual const std::string& IndexFieldNames() const = 0;
    virtual void SetIndexFieldNames(const std::string& Value) = 0;
    // The records the table shows (TableFilter.h); none left out by default. Counts, positions,
    // keys and windows are those of the filtered records.
    virtual const TTableFilter& Filter() const = 0;
    virtual void SetFilter(const TTableFilter& Value) = 0;
    // The sums of the fields Fields (indexes) over every record the table shows, or with Average
    // their means (the sum divided by the number of records, those without a value included);
    // the source adds them up itself. A value that is no number counts as 0; no records give 0.
    virtual std::vector<double> Totals(const std::vector<int>& Fields, bool Average) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool Value) = 0;
    // The master whose current record selects this table's records (MasterFields on the master,
    // DetailFields here).
    virtual TDataSet* MasterSource() const = 0;
    virtual void SetMasterSource(TDataSet* Value) = 0;
    virtual const std::string& MasterFields() const = 0;
    virtual void SetMasterFields(const std::string& Value) = 0;
    virtual const std::string& DetailFields() const = 0;
    virtual void SetDetailFields(const std::string& Value) = 0;
    // A setting of how the table reads its source, set while it is closed: a table takes the
    // ones it has (a text file's "Separator", "TextEncoding", "DetectTypes") and returns false for
    // any other, which a source that stores its types and text itself has no use for.
    virtual bool SetReadOption(const std::string&, const std::string&) { return false; }
    // How the table orders text (the source's TextOrder when it made the table); set while closed.
    virtual const TTextOrder& TextOrder() const = 0;
    virtual void SetTextOrder(const TTextOrder& Value) = 0;
};

// The table interface of a driver's dataset; EDatabaseError when DataSet is not a table.
TSourceTable& SourceTable(TDataSet& DataSet);

// One open data source: its tables, as datasets of its driver. The datasets a source makes
// read through it and live no longer than it does.
class TSource {
public:
    TSource(std::string Driver, std::string Location) : FDriver(std::move(Driver)), FLocation(std::move(Location)) {}
    virtual ~TSource() = default;
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    // The driver's name ("sqlite", "postgres", "text", "memory") and the source as given.
    const std::string& Driver() const { return FDriver; }
    const std::string& Location() const { return FLocation; }

    // The names of the tables, in the source's own order; none for a source that is one table
    // of its own (a text file).
    virtual std::vector<std::string> Tables() = 0;
    // A new, closed dataset over the table Name (a TSourceTable); a source that is one table of
    // its own gives that table whatever the name.
    virtual std::unique_ptr<TDataSet> NewTable(const std::string& Name) = 0;
    // Whether the source answers a trivial question now. Never throws.
    virtual bool Answers() = 0;
    // The names of the fields of table Name, as its datasets name them; by default read from the
    // table opened with one record.
    virtual std::vector<std::string> FieldNames(const std::string& Name) {
        const std::unique_ptr<TDataSet> table = NewTable(Name);
        table->SetReadAhead(1);
        table->Open();
        std::vector<std::string> names;
        for (int i = 0; i < table->FieldCount(); ++i) names.push_back(table->Fields(i)->FieldName());
        return names;
    }

    // Where the edit lock is kept inside the source itself (nullptr: in files of the host):
    // the markers of one page each, and the generations of a table (ready for use; raises when
    // the source cannot hold them).
    // Whether the source refuses a write that leaves records referring to nothing, where that is
    // a setting of the connection (SQLite: on unless switched off; a server database enforces its
    // own). Set before the first table is opened.
    virtual void SetForeignKeys(bool) {}
    // How the tables made from now on order text (TTextOrder; byte order unless set).
    const TTextOrder& TextOrder() const { return FTextOrder; }
    void SetTextOrder(TTextOrder Value) { FTextOrder = std::move(Value); }

    virtual std::shared_ptr<TEditMarkerStore> EditMarkers() { return nullptr; }
    virtual std::shared_ptr<TEditGenerationStore> EditGenerations() { return nullptr; }

private:
    std::string FDriver;
    std::string FLocation;
    TTextOrder FTextOrder;
};

}  // namespace vx
