// Filling one matrix row from the dataset's current record.
#include "vxgrid/data/CellText.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

// The typed value and the text of a non-null field, by the column's type.
void FillCell(const TVXHTMLGrid& Grid, const TVXColumn& Column, const TField& F, TVXField& Cell) {
    const TFieldType type = Column.DataType();
    if (celltext::IsNumericType(type)) {
        Cell.SetNumericValue(F.AsFloat());
        Cell.SetValue(F.AsString());
    } else if (celltext::IsDateType(type)) {
        Cell.SetDateValue(F.AsDateTime());
        Cell.SetValue(celltext::DateText(Grid, type, Column.EditMode(), Cell.DateValue(), F.AsString()));
    } else if (type == ftBoolean) {
        Cell.SetBoolValue(F.AsBoolean());
        Cell.SetValue(F.AsString());
    } else {
        Cell.SetValue(F.AsString());
    }
}

}  // namespace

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
        cell->SetValue("");
        cell->SetNumericValue(0);
        cell->SetDateValue(0);
        cell->SetBoolValue(false);
        const TVariant value = field->Value();
        if (value.IsClear()) {
            cell->SetVariantValue(TVariant::Null());
            continue;
        }
        cell->SetVariantValue(value);
        try {
            FillCell(*this, *column, *field, *cell);
        } catch (const EConvertError&) {
            cell->SetValue(field->AsString());
        } catch (const EVariantError&) {
            cell->SetValue(field->AsString());
        }
    }
}

}  // namespace vx
