// What the datasets of every database kind share: the link to a database component
// (TDatabaseDataSet), and over the database kind's dataset (TBase) a table's properties
// (TTableDataSet) and a query's (TQueryDataSet).
//
// A table dataset has the table's name, its order (IndexFieldNames), ReadOnly, and the
// master/detail link: the driver's table interface (TSourceTable).
//
// Master/detail: with MasterSource and MasterFields set, the table shows only the records whose
// link fields equal the master's current record's MasterFields, and re-reads (from its first
// record) whenever the master moves to a record with other values. The link fields are
// DetailFields, or when that is empty the leading fields of IndexFieldNames. A closed or empty
// master, or one adding a record, leaves the detail empty. A record appended to the detail gets
// the master's values in its link fields.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/sources/SQLValue.h"
#include "vxgrid/sources/Source.h"
#include "vxgrid/sources/TableFilter.h"
#include "vxgrid/sources/TableOrder.h"

namespace vx {

// The master's current values of MasterFields in the forms of Detail's LinkFields (a master date
// as the detail column stores dates, say); false when the master has no current record.
bool MasterLinkValues(const TDataSet* Master, const std::string& MasterFields, const TDataSet& Detail,
                      const std::vector<int>& LinkFields, std::vector<TSQLValue>& Values);

// A dataset that reads through a database component: a TDatabaseT (not owned, and forgotten when
// it is destroyed), or else the database DatabaseName names. Either can change only while closed.
template <typename TDatabaseT>
class TDatabaseDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;

    TDatabaseT* Database() const { return FDatabase; }
    void SetDatabase(TDatabaseT* Value) {
        CheckInactive();
        if (Value == FDatabase) return;
        if (FDatabase) RemoveFreeNotification(FDatabase);
        FDatabase = Value;
        if (FDatabase) FreeNotification(FDatabase);
    }
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value) {
        CheckInactive();
        FDatabaseName = Value;
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TDataSet::Notification(AComponent, Operation);
        // An open dataset keeps its own reference to the connection.
        if (Operation == opRemove && AComponent == FDatabase) FDatabase = nullptr;
    }
    // The connection to open: Database's, else Acquire(DatabaseName); EDatabaseError without
    // either.
    template <typename TAcquire>
    auto DatabaseConnection(TAcquire Acquire) const {
        if (FDatabase) return FDatabase->Connection();
        if (FDatabaseName.empty())
            throw EDatabaseError("No database given for " + ClassName() + (Name().empty() ? "" : " " + Name()));
        return Acquire(FDatabaseName);
    }

private:
    TDatabaseT* FDatabase = nullptr;
    std::string FDatabaseName;
};

template <typename TBase>
class TTableDataSet : public TBase, public TSourceTable {
public:
    using TBase::TBase;
    ~TTableDataSet() override {
        // Closed here for every database kind: its InternalClose still runs. What a concrete
        // table's CloseCursor clears goes with the table anyway.
        try {
            this->Close();
        } catch (...) {
        }
        if (FMasterSource) FMasterSource->RemoveFollower(this);
    }

    // Every database kind's table dataset goes by this name (the dataset sort knows it by it).
    std::string ClassName() const override { return "TTable"; }

    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& Value) {
        this->CheckInactive();
        FTableName = Value;
    }
    // Semicolon-separated field names, each optionally followed by ASC or DESC ("Name DESC;Id").
    // Setting it on an open table re-reads it from the first record; a field the table does not
    // have raises EDatabaseError "Field 'X' not found" and keeps the old order.
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& Value) {
        if (!this->Active()) {
            FIndexFieldNames = Value;
            return;
        }
        std::vector<TOrderKey> order;
        std::vector<int> link;
        Configure(Value, order, link);  // raises before anything changes
        this->CheckBrowseMode();
        FIndexFieldNames = Value;
        ApplyOrder(std::move(order), std::move(link));
        this->InternalRefresh();
        this->First();
    }
    // Setting it on an open table re-reads it from the first record; a field the table does not
    // have raises EDatabaseError "Field 'X' not found" and keeps the old filter.
    const TTableFilter& Filter() const { return FFilter; }
    void SetFilter(const TTableFilter& Value) {
        if (!this->Active()) {
            FFilter = Value;
            return;
        }
        TFilterMatcher matcher(*this, Value);  // raises before anything changes
        this->CheckBrowseMode();
        FFilter = Value;
        FFilterMatcher = std::move(matcher);
        this->InternalRefresh();
        this->First();
    }
    // A table opened read-only refuses Edit, Append and Delete.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) {
        this->CheckInactive();
        FReadOnly = Value;
    }

    TDataSet* MasterSource() const { return FMasterSource; }
    // EDatabaseError "Circular datalinks are not allowed" when the chain of masters leads back here.
    void SetMasterSource(TDataSet* Value) {
        this->CheckInactive();
        if (Value == FMasterSource) return;
        for (TDataSet* m = Value; m;) {
            if (m == this) throw EDatabaseError("Circular datalinks are not allowed");
            auto* t = dynamic_cast<TTableDataSet*>(m);
            m = t ? t->FMasterSource : nullptr;
        }
        if (FMasterSource) {
            FMasterSource->RemoveFollower(this);
            this->RemoveFreeNotification(FMasterSource);
        }
        FMasterSource = Value;
        if (FMasterSource) {
            FMasterSource->AddFollower(this);
            this->FreeNotification(FMasterSource);
        }
    }
    const std::string& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const std::string& Value) {
        this->CheckInactive();
        FMasterFields = Value;
    }
    const std::string& DetailFields() const { return FDetailFields; }
    void SetDetailFields(const std::string& Value) {
        this->CheckInactive();
        FDetailFields = Value;
    }

    const TTextOrder& TextOrder() const { return FTextOrder; }
    void SetTextOrder(const TTextOrder& Value) {
        this->CheckInactive();
        FTextOrder = Value;
    }

    // Published: "TableName", "IndexFieldNames", "DatabaseName", "MasterFields", "DetailFields".
    void SetStrProp(const std::string& Name, const std::string& Value) override {
        if (SameText(Name, "TableName"))
            SetTableName(Value);
        else if (SameText(Name, "IndexFieldNames"))
            SetIndexFieldNames(Value);
        else if (SameText(Name, "DatabaseName"))
            this->SetDatabaseName(Value);
        else if (SameText(Name, "MasterFields"))
            SetMasterFields(Value);
        else if (SameText(Name, "DetailFields"))
            SetDetailFields(Value);
        else
            TBase::SetStrProp(Name, Value);
    }
    std::string GetStrProp(const std::string& Name) const override {
        if (SameText(Name, "TableName")) return FTableName;
        if (SameText(Name, "IndexFieldNames")) return FIndexFieldNames;
        if (SameText(Name, "DatabaseName")) return this->DatabaseName();
        if (SameText(Name, "MasterFields")) return FMasterFields;
        if (SameText(Name, "DetailFields")) return FDetailFields;
        return TBase::GetStrProp(Name);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TBase::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FMasterSource) {
            // The master is being destroyed: its follower list goes with it. The link ends.
            FMasterSource = nullptr;
            if (this->Active()) this->InternalRefresh();
        }
    }
    bool InternalCanModify() const override { return !FReadOnly; }

    bool Linked() const { return FMasterSource && !SplitFieldNames(FMasterFields).empty(); }
    // Whether the field at Index is ordered in Unicode's order (TextOrder).
    bool UnicodeOrderedField(int Index) const {
        const TField* f = this->Fields(Index);
        return UnicodeOrdered(FTextOrder, f->FieldName(), f->DataType());
    }
    // The order and link fields the properties give; raises for unknown field names.
    void Configure(const std::string& IndexNames, std::vector<TOrderKey>& Order, std::vector<int>& LinkFields) const {
        Order = ParseIndexFieldNames(*this, IndexNames);
        LinkFields.clear();
        if (Linked()) LinkFields = LinkFieldIndexes(*this, FMasterFields, FDetailFields, Order);
    }
    // Takes the order and link (at Open, and when IndexFieldNames changes); a database kind that
    // prepares statements for them does so in OrderChanged.
    void ApplyOrder(std::vector<TOrderKey> Order, std::vector<int> LinkFields) {
        FOrder = std::move(Order);
        FLinkFields = std::move(LinkFields);
        OrderChanged();
        FLinkEmpty = Linked() && !MasterValues(FLinkValues);
    }
    virtual void OrderChanged() {}
    // At Open: the order and link the properties give.
    void ApplyIndexFieldNames() {
        std::vector<TOrderKey> order;
        std::vector<int> link;
        Configure(FIndexFieldNames, order, link);
        FFilterMatcher = TFilterMatcher(*this, FFilter);
        ApplyOrder(std::move(order), std::move(link));
    }
    // Totals for the drivers that hold their records: Record(i) gives the i-th of Count records
    // the table shows.
    template <typename TRecordOf>
    static std::vector<double> TotalsOf(const std::vector<int>& Fields, bool Average, std::size_t Count,
                                        TRecordOf Record) {
        std::vector<double> totals(Fields.size(), 0.0);
        for (std::size_t r = 0; r < Count; ++r) {
            const std::vector<TSQLValue>& values = Record(r);
            for (std::size_t i = 0; i < Fields.size(); ++i)
                if (Fields[i] >= 0 && static_cast<std::size_t>(Fields[i]) < values.size())
                    totals[i] += NumberOf(values[Fields[i]]);
        }
        if (Average && Count > 0)
            for (double& t : totals) t /= static_cast<double>(Count);
        return totals;
    }
    // The records the table shows, for the drivers that hold their records: the indexes of the
    // Count records Record(i) gives that follow the master's current record and pass the filter,
    // in the table's order (text in Unicode's order where TextOrder asks for it, as an SQLite
    // table would sort it; equal records keep their own order).
    template <typename TRecordOf>
    std::vector<std::size_t> ViewOf(std::size_t Count, TRecordOf Record) const {
        std::vector<std::size_t> view;
        if (Linked() && FLinkEmpty) return view;
        for (std::size_t r = 0; r < Count; ++r) {
            const std::vector<TSQLValue>& values = Record(r);
            bool match = true;
            for (std::size_t l = 0; match && l < FLinkFields.size() && l < FLinkValues.size(); ++l)
                match = CompareSQLValues(values[FLinkFields[l]], FLinkValues[l]) == 0;
            if (match && FilterAccepts(values)) view.push_back(r);
        }
        std::vector<bool> unicode;
        for (const TOrderKey& key : FOrder) unicode.push_back(UnicodeOrderedField(key.Field));
        std::stable_sort(view.begin(), view.end(), [&](std::size_t A, std::size_t B) {
            const std::vector<TSQLValue>& a = Record(A);
            const std::vector<TSQLValue>& b = Record(B);
            for (std::size_t k = 0; k < FOrder.size(); ++k) {
                const TOrderKey& key = FOrder[k];
                const int c = CompareSQLValues(a[key.Field], b[key.Field], unicode[k]);
                if (c) return key.Desc ? c > 0 : c < 0;
            }
            return false;
        });
        return view;
    }
    // Whether a record (values in stored form) passes the filter, for the drivers that filter
    // their records themselves.
    bool FilterAccepts(const std::vector<TSQLValue>& Record) const { return FFilterMatcher.Accepts(Record); }
    bool MasterValues(std::vector<TSQLValue>& Values) const {
        return MasterLinkValues(FMasterSource, FMasterFields, *this, FLinkFields, Values);
    }
    void ClearOrder() {
        FOrder.clear();
        FLinkFields.clear();
        FLinkValues.clear();
        FFilterMatcher = TFilterMatcher();
    }

    // The fields Edit or Append set, in field order: their quoted names and their values in
    // stored form. Moves becomes true when one of them is an order or link field (the record may
    // change its place).
    void ModifiedColumns(std::vector<std::string>& Columns, std::vector<TSQLValue>& Values, bool& Moves) {
        const std::vector<bool>& modified = this->ModifiedFields();
        for (int i = 0; i < this->FieldCount(); ++i) {
            if (!modified[i]) continue;
            Columns.push_back(QuoteIdent(this->Fields(i)->FieldName()));
            Values.push_back(ToSQLValue(this->RecordBuffer()[i], this->Fields(i)->DataType()));
            for (const TOrderKey& k : FOrder) Moves = Moves || k.Field == i;
            for (int l : FLinkFields) Moves = Moves || l == i;
        }
    }
    // "INSERT INTO t (a, b) VALUES (m1, m2)" for Columns and their placeholders Marks, or
    // "INSERT INTO t DEFAULT VALUES" without columns.
    std::string InsertSQL(const std::vector<std::string>& Columns, const std::vector<std::string>& Marks) const {
        const std::string table = QuotedTableName();
        if (Columns.empty()) return "INSERT INTO " + table + " DEFAULT VALUES";
        std::string names, values;
        for (size_t i = 0; i < Columns.size(); ++i) {
            names += (i ? ", " : "") + Columns[i];
            values += (i ? ", " : "") + Marks[i];
        }
        return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
    }
    // "UPDATE t SET a = m1, b = m2", the condition left to the caller.
    std::string UpdateSQL(const std::vector<std::string>& Columns, const std::vector<std::string>& Marks) const {
        std::string sets;
        for (size_t i = 0; i < Columns.size(); ++i) sets += (i ? ", " : "") + Columns[i] + " = " + Marks[i];
        return "UPDATE " + QuotedTableName() + " SET " + sets;
    }
    // The table's name as the statements write it.
    virtual std::string QuotedTableName() const { return QuoteIdent(FTableName); }

    void InitNewRecord() override {
        if (!Linked() || FLinkEmpty) return;
        for (size_t i = 0; i < FLinkFields.size() && i < FLinkValues.size(); ++i)
            this->SetBufferValue(FLinkFields[i],
                                 FromSQLValue(FLinkValues[i], this->Fields(FLinkFields[i])->DataType()));
    }
    void MasterChanged(TDataSet* Master) override {
        if (!this->Active() || Master != FMasterSource || !Linked()) return;
        std::vector<TSQLValue> values;
        const bool empty = !MasterValues(values);
        if (empty == FLinkEmpty && values == FLinkValues) return;
        this->CheckBrowseMode();
        FLinkEmpty = empty;
        FLinkValues = std::move(values);
        this->InternalRefresh();
        this->First();
    }

    std::string FTableName;
    std::string FIndexFieldNames;
    bool FReadOnly = false;
    TDataSet* FMasterSource = nullptr;
    std::string FMasterFields;
    std::string FDetailFields;
    TTextOrder FTextOrder;
    TTableFilter FFilter;

    // While open:
    TFilterMatcher FFilterMatcher;
    std::vector<TOrderKey> FOrder;
    std::vector<int> FLinkFields;
    std::vector<TSQLValue> FLinkValues;
    bool FLinkEmpty = false;  // the master has no current record
};

// A read-only dataset over one SELECT statement with bound parameters (TBase, the database
// kind's dataset). Every field is read-only.
template <typename TBase>
class TQueryDataSet : public TBase {
public:
    using TBase::TBase;
    ~TQueryDataSet() override {
        // Closed here, while the database kind's InternalClose still runs.
        try {
            this->Close();
        } catch (...) {
        }
    }

    std::string ClassName() const override { return "TQuery"; }

    // One query; setting it closes the dataset. Anything else, or a second statement, makes
    // Open raise EDatabaseError.
    const std::string& SQL() const { return FSQL; }
    void SetSQL(const std::string& Value) {
        this->Close();
        FSQL = Value;
    }
    // Parameter values, by name (given without its prefix, ignoring letter case) or by 1-based
    // number. Taken on Open; a parameter without a value raises EDatabaseError "No value for
    // parameter 'X'", a value for a parameter the statement lacks "Parameter 'X' not found".
    void SetParam(const std::string& Name, const TVariant& Value) { FNamedParams[ParamKey(Name)] = {Name, Value}; }
    void SetParam(int Number, const TVariant& Value) { FNumberedParams[Number] = Value; }
    void ClearParams() {
        FNamedParams.clear();
        FNumberedParams.clear();
    }

    // Published: "SQL", "DatabaseName".
    void SetStrProp(const std::string& Name, const std::string& Value) override {
        if (SameText(Name, "SQL"))
            SetSQL(Value);
        else if (SameText(Name, "DatabaseName"))
            this->SetDatabaseName(Value);
        else
            TBase::SetStrProp(Name, Value);
    }
    std::string GetStrProp(const std::string& Name) const override {
        if (SameText(Name, "SQL")) return FSQL;
        if (SameText(Name, "DatabaseName")) return this->DatabaseName();
        return TBase::GetStrProp(Name);
    }

    // A parameter's name as the maps keep it: without ":", "@" or "$", in capitals.
    static std::string ParamKey(const std::string& Name) {
        std::string n = Name;
        if (!n.empty() && (n[0] == ':' || n[0] == '@' || n[0] == '$')) n.erase(0, 1);
        return UpperCase(n);
    }

protected:
    // The statement without blanks and ";" at its end, to be wrapped as a subquery.
    static std::string StatementBody(const std::string& Statement) {
        std::string body = TrimRight(Statement);
        while (!body.empty() && body.back() == ';') body = TrimRight(body.substr(0, body.size() - 1));
        return body;
    }
    // EDatabaseError "Parameter 'X' not found" for a value by name that the statement does not
    // use; Used holds the ParamKeys it does.
    void CheckNamedParamsUsed(const std::vector<std::string>& Used) const {
        for (const auto& [key, param] : FNamedParams)
            if (std::find(Used.begin(), Used.end(), key) == Used.end())
                throw EDatabaseError("Parameter '" + param.first + "' not found");
    }

    long long InternalPost(bool Inserting) override { throw EDatabaseError("Cannot modify a read-only dataset"); }
    void InternalDelete() override { throw EDatabaseError("Cannot modify a read-only dataset"); }

    std::string FSQL;
    std::map<std::string, std::pair<std::string, TVariant>> FNamedParams;  // ParamKey -> (name, value)
    std::map<int, TVariant> FNumberedParams;
};

}  // namespace vx
