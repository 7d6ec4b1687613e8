// Drop-down lists of edit cells filled from a lookup dataset: distinct values of fields
// (PopulatePickList), or a text field with a value field (PopulatePickListEX).
#include <vector>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Puts the grid's own dataset back on the current record when the scope ends, also after an
// error: the dataset's cursor was moved through every record.
class TRestoreCurrentRecord {
public:
    TRestoreCurrentRecord(TVXHTMLGrid& Grid, TDataSet* Used) : FGrid(Grid), FOwn(Used && Used == Grid.Dataset()) {}
    ~TRestoreCurrentRecord() {
        if (!FOwn) return;
        try {
            FGrid.SetRecNo(FGrid.RecNo());
        } catch (const Exception&) {
            // A failure here must not replace the error that is already on its way.
        }
    }
    TRestoreCurrentRecord(const TRestoreCurrentRecord&) = delete;
    TRestoreCurrentRecord& operator=(const TRestoreCurrentRecord&) = delete;

private:
    TVXHTMLGrid& FGrid;
    bool FOwn;
};

// The pick-list text of field F for a column of type T: dates and times in the grid's formats,
// everything else the field's own text. A null field gives an empty text, also for dates (which
// would otherwise show as 30.12.1899).
std::string PickText(const TVXHTMLGrid& Grid, TFieldType T, const TField& F) {
    if (F.IsNull()) return "";
    switch (T) {
        case ftDate:
            return FormatDateTime(Grid.DateFormat(), F.AsDateTime());
        case ftTime:
            return FormatDateTime(Grid.TimeFormat(), F.AsDateTime());
        case ftDateTime:
            return FormatDateTime(Grid.DateTimeFormat(), F.AsDateTime());
        default:
            return F.AsString();
    }
}

}  // namespace

// 1. Column and field numbers are comma texts; entry i of each forms a pair.
// 2. Every named column's lists are cleared (read-only ones too) and made sorted or not.
// 3. For every record, each pair adds the field's text to both lists unless the pick list holds
//    it already (ignoring letter case); read-only columns get nothing.
// A pair that fails (not a number, no such column or field, a value that cannot be formatted)
// is skipped for that record; dataset errors pass to the caller.
void TVXHTMLGrid::PopulatePickList(TDataSet* ADataset, const std::string& FieldNumbers, const std::string& ColNumbers,
                                   bool Sorted) {
    if (!ADataset || !ADataset->Active()) return;
    TRestoreCurrentRecord restore(*this, ADataset);
    TStringList cols, fields;
    cols.SetCommaText(ColNumbers);
    fields.SetCommaText(FieldNumbers);

    for (int i = 0; i < cols.Count(); ++i) {
        try {
            TVXColumn* column = Columns(StrToInt(cols[i]));
            column->PickList()->Clear();
            column->ValueList()->Clear();
            column->PickList()->SetSorted(Sorted);
            column->ValueList()->SetSorted(Sorted);
        } catch (const Exception&) {
        }
    }

    ADataset->First();
    while (!ADataset->Eof()) {
        for (int i = 0; i < cols.Count(); ++i) {
            try {
                TVXColumn* column = Columns(StrToInt(cols[i]));
                const int f = StrToInt(fields[i]);
                if (f < 0 || column->ReadOnly()) continue;
                const std::string text = PickText(*this, column->DataType(), *ADataset->Fields(f));
                if (column->PickList()->IndexOf(text) >= 0) continue;
                column->PickList()->Add(text);
                column->ValueList()->Add(text);
            } catch (const Exception&) {
            }
        }
        ADataset->Next();
    }
}

// One entry per record, duplicates included, in dataset order. Both lists are made unsorted:
// sorted, texts and values would each be ordered on their own and no longer belong together.
// A field name the dataset lacks, or any other error, passes to the caller.
void TVXHTMLGrid::PopulatePickListEX(TDataSet* ADataset, const std::string& TextField, const std::string& ValueField,
                                     int ACol) {
    TVXColumn* column = Columns(ACol);
    if (column->ReadOnly()) return;
    if (!ADataset) throw EDatabaseError("No dataset to fill the pick list from");
    if (!ADataset->Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    TRestoreCurrentRecord restore(*this, ADataset);
    TStringList* texts = column->PickList();
    TStringList* values = column->ValueList();
    texts->Clear();
    values->Clear();
    texts->SetSorted(false);
    values->SetSorted(false);

    // Both fields are found before anything is added, so the lists never differ in length.
    const TField* text = ADataset->FieldByName(TextField);
    const TField* value = ADataset->FieldByName(ValueField);
    ADataset->First();
    while (!ADataset->Eof()) {
        texts->Add(text->AsString());
        values->Add(value->AsString());
        ADataset->Next();
    }
}

}  // namespace vx
