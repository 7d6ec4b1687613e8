// Filling one matrix row from the dataset's current record.
#include "vxgrid/model/CellText.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

// Each cell takes the value of its column's field (by FieldIndex, so columns removed before it do
// not shift it). A null field leaves the text empty and the typed values at their defaults. A
// value that the column's type cannot read (text stored in a number column, say) shows its own
// text with the typed values left at their defaults: one odd record must not end the page.
// A column bound to no field of the dataset is left as it is.
void TVXHTMLGrid::PopulateRow(int ARow) {
    if (!FDataset) return;
    for (int c = 0; c < ColCount(); ++c) {
        const TVXColumn* column = Columns(c);
        const int index = column->FieldIndex();
        if (index < 0 || index >= FDataset->FieldCount()) continue;
        const TField* field = FDataset->Fields(index);
        TVXField* cell = Cells(ARow, c);
        // A row filled again must not keep a typed value of the record it showed before.
        cell->SetValue(std::string());
        cell->SetNumericValue(0);
        cell->SetDateValue(0);
        cell->SetBoolValue(false);
        const TVariant& value = field->ValueRef();
        if (value.IsClear()) {
            cell->SetVariantValue(TVariant::Null());
            continue;
        }
        cell->SetVariantValue(value);
        try {
            celltext::FillCell(*this, *column, *field, *cell);
        } catch (const EConvertError&) {
            cell->SetValue(field->AsString());
        } catch (const EVariantError&) {
            cell->SetValue(field->AsString());
        }
    }
    // What an edit page carries so that an update finds this record again (ProtectRecords).
    Rows(ARow)->SetIdentity(FProtectRecords ? RecordIdentity(FDataset->RecordKey(), RecordFingerprint(*FDataset)) : "");
}

}  // namespace vx
