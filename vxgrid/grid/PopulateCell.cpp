// PopulateCell: the one conversion of a posted or loaded text into a cell, by its column's type.
#include "vxgrid/model/CellText.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// The variant is stored first; each typed value is stored before the text, so a text that does
// not convert raises EConvertError with the cell's earlier text still in place.
void TVXHTMLGrid::PopulateCell(int ARow, int ACol, const std::string& Value) {
    TVXField* cell = Cells(ARow, ACol);
    const TVXColumn* column = Columns(ACol);
    const TFieldType type = column->DataType();
    cell->SetVariantValue(TVariant(Value));
    if (celltext::IsNumericType(type)) {
        cell->SetNumericValue(StrToFloat(Value));
        cell->SetValue(Value);
    } else if (celltext::IsDateType(type)) {
        cell->SetDateValue(celltext::TextToDateTime(Value));
        cell->SetValue(celltext::DateText(*this, type, column->EditMode(), cell->DateValue(), Value));
    } else if (type == ftBoolean) {
        const TVariant b(cell->VariantValue().AsBoolean());
        cell->SetBoolValue(b.AsBoolean());
        cell->SetValue(b.AsString());
    } else {
        cell->SetValue(Value);
    }
}

}  // namespace vx
