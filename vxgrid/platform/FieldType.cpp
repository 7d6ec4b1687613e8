// The identifiers of the field types.
#include "vxgrid/platform/FieldType.h"

namespace vx {

// Turns a field type into its identifier by using the ordinal as an index into a table, so the
// names must stand in the same order as the enumerators. An ordinal outside 0 to FieldTypeCount -
// 1 gives "ftUnknown".
const char* FieldTypeName(TFieldType T) {
    static const char* const names[FieldTypeCount] = {
        "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
        "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
        "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
        "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
        "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
    };
    const int i = static_cast<int>(T);
    return i >= 0 && i < FieldTypeCount ? names[i] : "ftUnknown";
}

}  // namespace vx
