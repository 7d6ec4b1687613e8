// A dataset field: name, type and flags of one column, and typed access to its value in the current record.
#pragma once

#include <string>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

class TDataSet;

// A field lives as long as its dataset stays open; Close destroys the fields.
//
// Values are held in one canonical variant form per type: integer types (ftSmallint, ftInteger,
// ftWord, ftAutoInc, ftLargeint) as integers, ftFloat/ftCurrency/ftBCD as doubles, ftBoolean as a
// Boolean, date types as dates, everything else as text (bytes for blobs). A value the database
// holds in another form (text in an INTEGER column, an unreadable date) is kept as it was read:
// AsString shows it, and a typed getter that cannot convert it raises EConvertError.
class TField {
public:
    TField(TDataSet* ADataSet, int AIndex, std::string AFieldName, TFieldType ADataType, int ASize, bool AReadOnly);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return FDataSet; }
    const std::string& FieldName() const { return FFieldName; }
    // DisplayLabel when one is set, else FieldName.
    const std::string& DisplayName() const;
    const std::string& DisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const std::string& Value) { FDisplayLabel = Value; }
    TFieldType DataType() const { return FDataType; }
    // Declared size: characters of a string field, the scale of a BCD field, else 0.
    int Size() const { return FSize; }
    // Bytes the value takes in a record buffer (a string field's size plus its terminator).
    int DataSize() const;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // 0-based position in the dataset's field list; FieldNo counts from 1.
    int Index() const { return FIndex; }
    int FieldNo() const { return FIndex + 1; }

    // The value in the current record; null when the field holds none (or there is no record).
    TVariant Value() const;
    // The same without a copy; valid until the dataset's record or state changes.
    const TVariant& ValueRef() const;
    bool IsNull() const;
    // The field's own text: "" for null; dates dd.mm.yyyy, times hh:nn:ss, a date-time both (no
    // time at midnight); "True"/"False"; numbers by IntToStr / FloatToStr; text as it is.
    std::string AsString() const;
    // Null reads as 0 / false. Text is converted by the platform readers (EConvertError).
    double AsFloat() const;
    long long AsInteger() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Setters need the dataset in the edit or insert state and a writable field (EDatabaseError).
    // SetAsString converts by type: an empty text makes a number, date or Boolean field null;
    // dates are read as dd.mm.yyyy, times as hh:nn:ss; text that does not convert raises
    // EConvertError and leaves the field unchanged. Text fields keep an empty text as it is.
    void SetAsString(const std::string& Value);
    void SetAsFloat(double Value);
    void SetAsInteger(long long Value);
    void SetAsDateTime(TDateTime Value);
    void SetAsBoolean(bool Value);
    // Null or empty clears the field; other variants are converted as the typed setters do.
    void SetValue(const TVariant& Value);
    void Clear();

private:
    TDataSet* FDataSet;
    int FIndex;
    std::string FFieldName;
    std::string FDisplayLabel;
    TFieldType FDataType;
    int FSize;
    bool FReadOnly;
};

// Field-type groups the dataset layer converts by.
bool IsIntegerFieldType(TFieldType T);  // ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint
bool IsFloatFieldType(TFieldType T);    // ftFloat, ftCurrency, ftBCD
bool IsDateFieldType(TFieldType T);     // ftDate, ftTime, ftDateTime
bool IsBlobFieldType(TFieldType T);     // ftBytes, ftVarBytes, ftBlob, ftGraphic, ftTypedBinary, ...

// The text of Value as a field of type T shows it (the AsString rules above).
std::string FieldValueText(TFieldType T, const TVariant& Value);
// Value converted to the canonical form of type T (null and empty give null).
TVariant CanonicalFieldValue(TFieldType T, const TVariant& Value);

}  // namespace vx
