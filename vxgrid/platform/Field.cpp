// A dataset field: typed reading and writing of one value of the current record.
#include "vxgrid/platform/Field.h"

#include <cmath>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Reads and writes one field's value by converting it on the way in and on the way out. Setters
// wrap their argument in a variant and pass it to SetValue, which brings it to the canonical form
// of the field's type and hands it to the dataset. Getters fetch the dataset's current value
// through ValueRef and convert it to the type asked for. The value stays in the dataset, addressed
// by FIndex, so the field holds no copy that could fall behind.
bool IsIntegerFieldType(TFieldType T) {
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc || T == ftLargeint;
}

bool IsFloatFieldType(TFieldType T) {
    return T == ftFloat || T == ftCurrency || T == ftBCD;
}

bool IsDateFieldType(TFieldType T) {
    return T == ftDate || T == ftTime || T == ftDateTime;
}

bool IsBlobFieldType(TFieldType T) {
    switch (T) {
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
        case ftGraphic:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
            return true;
        default:
            return false;
    }
}

namespace {

std::string DateText(TFieldType T, TDateTime D) {
    if (T == ftDate) return DateToStr(D);
    if (T == ftTime) return TimeToStr(D);
    return DateTimeToStr(D);
}

// A date field keeps the whole days only, a time field the time of day only (as the database
// column stores them).
TDateTime TrimDate(TFieldType T, TDateTime D) {
    // trunc cuts toward zero, so 2.75 becomes 2 and -1.25 becomes -1.
    if (T == ftDate) return std::trunc(D);
    // The time is the size of the fraction whatever the sign of the day: 2.75 and -2.75 both give
    // 0.75.
    if (T == ftTime) return std::fabs(D - std::trunc(D));
    return D;
}

TDateTime TextToDate(TFieldType T, const std::string& S) {
    if (T == ftDate) return StrToDate(S);
    if (T == ftTime) return StrToTime(S);
    return StrToDateTime(S);
}

}  // namespace

std::string FieldValueText(TFieldType T, const TVariant& Value) {
    switch (Value.VarType()) {
        case varEmpty:
        case varNull:
            return "";
        case varString:
            return Value.AsString();
        case varInteger:
            return IntToStr(Value.AsInteger());
        case varDouble:
            // A plain double in a date field is a day count and is shown as a date; elsewhere it
            // is shown as a number.
            return IsDateFieldType(T) ? DateText(T, Value.AsFloat()) : FloatToStr(Value.AsFloat());
        case varBoolean:
            return BoolToStr(Value.AsBoolean());
        case varDate:
            return DateText(IsDateFieldType(T) ? T : ftDateTime, Value.AsDateTime());
        default:
            return Value.AsString();
    }
}

// Null and empty are settled first, so the branches below deal with real values only. The type of
// the field picks the branch, the type of the variant the conversion within it.
TVariant CanonicalFieldValue(TFieldType T, const TVariant& Value) {
    if (Value.IsClear()) return TVariant::Null();
    const bool isText = Value.VarType() == varString;
    const std::string text = isText ? Value.AsString() : std::string();
    if (IsIntegerFieldType(T)) {
        // Empty text means no value here, so it becomes null and never reaches StrToInt64.
        if (isText) return text.empty() ? TVariant::Null() : TVariant(StrToInt64(text));
        if (Value.VarType() == varInteger) return Value;
        if (Value.VarType() == varBoolean) return TVariant(static_cast<long long>(Value.AsBoolean()));
        // Round half to even, as the platform's Round does.
        return TVariant(static_cast<long long>(std::nearbyint(Value.AsFloat())));
    }
    if (IsFloatFieldType(T)) {
        if (isText) return text.empty() ? TVariant::Null() : TVariant(StrToFloat(text));
        if (Value.VarType() == varBoolean) return TVariant(Value.AsBoolean() ? 1.0 : 0.0);
        if (Value.VarType() == varDate) return TVariant(Value.AsDateTime());
        return TVariant(Value.AsFloat());
    }
    if (T == ftBoolean) {
        if (isText) return text.empty() ? TVariant::Null() : TVariant(StrToBool(text));
        if (Value.VarType() == varBoolean) return Value;
        // A number is true unless it is zero, so 0.5 and -1 both give true.
        return TVariant(Value.AsFloat() != 0);
    }
    if (IsDateFieldType(T)) {
        if (isText) return text.empty() ? TVariant::Null() : TVariant::FromDate(TrimDate(T, TextToDate(T, text)));
        // A number is taken as a day count: 2.75 set on an ftDate field is stored as the date 2.
        const TDateTime d = Value.VarType() == varDate ? Value.AsDateTime() : Value.AsFloat();
        return TVariant::FromDate(TrimDate(T, d));
    }
    // Text, memo and binary fields hold the text as it is.
    if (isText) return Value;
    // Passing ftString makes the text follow the variant alone: a double gives its number, a date
    // its date and time.
    return TVariant(FieldValueText(ftString, Value));
}

TField::TField(TDataSet* ADataSet, int AIndex, std::string AFieldName, TFieldType ADataType, int ASize, bool AReadOnly)
    : FDataSet(ADataSet),
      FIndex(AIndex),
      FFieldName(std::move(AFieldName)),
      FDataType(ADataType),
      FSize(ASize),
      FReadOnly(AReadOnly) {}

const std::string& TField::DisplayName() const {
    return FDisplayLabel.empty() ? FFieldName : FDisplayLabel;
}

// Only the string and byte types depend on the declared size: with FSize 20, ftString takes 21
// bytes and ftWideString (20 + 1) * 2 = 42. Types without a case, memos and blobs among them, give
// 0.
int TField::DataSize() const {
    switch (FDataType) {
        case ftString:
        case ftFixedChar:
            return FSize + 1;
        case ftWideString:
            return (FSize + 1) * 2;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return 2;
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime:
            return 4;
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
        case ftLargeint:
            return 8;
        case ftBCD:
            return 34;
        case ftBytes:
            return FSize;
        case ftVarBytes:
            return FSize + 2;
        default:
            return 0;
    }
}

TVariant TField::Value() const {
    return FDataSet->FieldValue(FIndex);
}

const TVariant& TField::ValueRef() const {
    return FDataSet->FieldValue(FIndex);
}

bool TField::IsNull() const {
    return ValueRef().IsClear();
}

std::string TField::AsString() const {
    return FieldValueText(FDataType, ValueRef());
}

double TField::AsFloat() const {
    const TVariant& v = ValueRef();
    if (v.IsClear()) return 0;
    if (v.VarType() == varDate) return v.AsDateTime();
    return v.AsFloat();
}

long long TField::AsInteger() const {
    const TVariant& v = ValueRef();
    if (v.IsClear()) return 0;
    // Doubles and dates are rounded, not cut off: in the default rounding mode 2.5 gives 2 and 3.5
    // gives 4.
    if (v.VarType() == varDouble || v.VarType() == varDate) return static_cast<long long>(std::nearbyint(AsFloat()));
    return v.AsInteger();
}

TDateTime TField::AsDateTime() const {
    const TVariant& v = ValueRef();
    if (v.IsClear()) return 0;
    // Text in a field that is not a date type is read as a full date-time, since the type does not
    // say which part to expect.
    if (v.VarType() == varString) return TextToDate(IsDateFieldType(FDataType) ? FDataType : ftDateTime, v.AsString());
    if (v.VarType() == varDate) return v.AsDateTime();
    return v.AsFloat();
}

bool TField::AsBoolean() const {
    const TVariant& v = ValueRef();
    if (v.IsClear()) return false;
    if (v.VarType() == varString) return StrToBool(v.AsString());
    if (v.VarType() == varBoolean) return v.AsBoolean();
    return AsFloat() != 0;
}

// The conversion runs before the dataset is called, so a value that fails to convert never reaches
// SetFieldValue.
void TField::SetValue(const TVariant& Value) {
    FDataSet->SetFieldValue(FIndex, CanonicalFieldValue(FDataType, Value));
}

void TField::SetAsString(const std::string& Value) {
    SetValue(TVariant(Value));
}
void TField::SetAsFloat(double Value) {
    SetValue(TVariant(Value));
}
void TField::SetAsInteger(long long Value) {
    SetValue(TVariant(Value));
}
void TField::SetAsDateTime(TDateTime Value) {
    // FromDate marks the number as a date; as a bare double it would end up in a text field as a
    // number.
    SetValue(TVariant::FromDate(Value));
}
void TField::SetAsBoolean(bool Value) {
    SetValue(TVariant(Value));
}
void TField::Clear() {
    SetValue(TVariant::Null());
}

}  // namespace vx
