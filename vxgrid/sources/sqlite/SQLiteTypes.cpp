// Declared SQLite column types to field types, and field values to and from the database's own forms.
#include "vxgrid/sources/sqlite/SQLiteInt.h"

#include <cmath>
#include <cstdio>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Turns a column's declared type, or the storage class of a single value, into a field type and a
// size. FieldTypeOfDecl normalizes the declaration, splits off the numbers in parentheses and
// looks the bare name up in DeclTable, with substring tests for names the table lacks.
// FieldTypeOfValue goes by the storage class alone. Both set Size to 0 first, and nothing is kept
// between calls.
struct TDeclRow {
    const char* Name;
    TFieldType Type;
};

// Whole declared names (without the size in parentheses); the table in SQLiteDataSet.h.
const TDeclRow DeclTable[] = {
    {"INT", ftInteger},
    {"INTEGER", ftInteger},
    {"MEDIUMINT", ftInteger},
    {"TINYINT", ftSmallint},
    {"SMALLINT", ftSmallint},
    {"INT2", ftSmallint},
    {"BIGINT", ftLargeint},
    {"INT8", ftLargeint},
    {"UNSIGNED BIG INT", ftLargeint},
    {"REAL", ftFloat},
    {"FLOAT", ftFloat},
    {"DOUBLE", ftFloat},
    {"DOUBLE PRECISION", ftFloat},
    {"NUMERIC", ftBCD},
    {"DECIMAL", ftBCD},
    {"CURRENCY", ftCurrency},
    {"MONEY", ftCurrency},
    {"BOOLEAN", ftBoolean},
    {"BOOL", ftBoolean},
    {"DATE", ftDate},
    {"TIME", ftTime},
    {"DATETIME", ftDateTime},
    {"TIMESTAMP", ftDateTime},
    {"CHAR", ftString},
    {"VARCHAR", ftString},
    {"NCHAR", ftString},
    {"NVARCHAR", ftString},
    {"CHARACTER", ftString},
    {"VARYING CHARACTER", ftString},
    {"NATIVE CHARACTER", ftString},
    {"TEXT", ftString},
    {"STRING", ftString},
    {"TINYTEXT", ftString},
    {"MEMO", ftMemo},
    {"CLOB", ftMemo},
    {"MEDIUMTEXT", ftMemo},
    {"LONGTEXT", ftMemo},
    {"NTEXT", ftMemo},
    {"BLOB", ftBlob},
    {"TINYBLOB", ftBlob},
    {"MEDIUMBLOB", ftBlob},
    {"LONGBLOB", ftBlob},
    {"BINARY", ftBlob},
    {"VARBINARY", ftBlob},
    {"IMAGE", ftBlob},
};

constexpr int DefaultStringSize = 255;

// Upper-cased, blanks collapsed to one.
std::string NormalizeDecl(const std::string& S) {
    std::string r;
    for (char c : S) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // A blank is added only after a non-blank, so "  unsigned   big int" becomes "UNSIGNED
            // BIG INT", the spelling DeclTable holds.
            if (!r.empty() && r.back() != ' ') r += ' ';
        } else {
            r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// The integers inside the parentheses of "NUMERIC(10, 2)".
std::vector<int> DeclSizes(const std::string& Inside) {
    std::vector<int> r;
    std::string cur;
    // The added comma closes the last number: "10, 2" gives {10, 2}. A piece that is no number
    // counts as 0, which keeps the later ones in their places.
    for (char c : Inside + ",") {
        if (c == ',') {
            int v = 0;
            r.push_back(TryStrToInt(Trim(cur), v) ? v : 0);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return r;
}

}  // namespace

TFieldType FieldTypeOfDecl(const std::string& Decl, int& Size) {
    Size = 0;
    std::string decl = NormalizeDecl(Decl);
    std::vector<int> sizes;
    const size_t paren = decl.find('(');
    if (paren != std::string::npos) {
        const size_t close = decl.find(')', paren);
        // Without a closing parenthesis the rest of the text is taken as the sizes.
        sizes = DeclSizes(decl.substr(paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1));
        // Text behind the parentheses is dropped too, so "INT(10) UNSIGNED" is looked up as "INT".
        decl = Trim(decl.substr(0, paren));
    }
    if (decl.empty()) {
        Size = DefaultStringSize;
        return ftString;
    }
    TFieldType type = ftUnknown;
    // The loop runs on after a match; the names in the table are distinct, so their order does not
    // matter.
    for (const TDeclRow& row : DeclTable)
        if (decl == row.Name) type = row.Type;
    // Only names missing from the table get here, so "TINYINT" stays ftSmallint although it
    // contains INT. The order of the tests counts: "FLOATING POINT" contains INT and becomes
    // ftInteger, not ftFloat.
    if (type == ftUnknown) {
        // SQLite's own affinity rules for any other name.
        if (decl.find("INT") != std::string::npos)
            type = ftInteger;
        else if (decl.find("BLOB") != std::string::npos)
            type = ftBlob;
        else if (decl.find("REAL") != std::string::npos || decl.find("FLOA") != std::string::npos ||
                 decl.find("DOUB") != std::string::npos)
            type = ftFloat;
        else
            type = ftString;
    }
    // VARCHAR(20) gives 20; VARCHAR and VARCHAR(0) give the default of 255.
    if (type == ftString) Size = !sizes.empty() && sizes[0] > 0 ? sizes[0] : DefaultStringSize;
    // For ftBCD the size is the scale: NUMERIC(10, 2) gives 2, while NUMERIC(10) leaves 0.
    if (type == ftBCD && sizes.size() >= 2) Size = sizes[1];
    return type;
}

TFieldType FieldTypeOfValue(int StorageClass, int& Size) {
    Size = 0;
    switch (StorageClass) {
        case SQLITE_INTEGER:
            return ftInteger;
        case SQLITE_FLOAT:
            return ftFloat;
        case SQLITE_BLOB:
            return ftBlob;
        // Text comes here, and so does SQLITE_NULL: a null value says nothing of its column's type
        // and yields a string field.
        default:
            Size = DefaultStringSize;
            return ftString;
    }
}

}  // namespace vx
