// A value as a database stores it, and its conversion from and to field values: the one form in
// which the datasets of every database kind bind and compare values.
#pragma once

#include <string>

#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

// One stored value, its kind kept (SQLite's storage classes), so that keys bind back exactly.
struct TSQLValue {
    enum TKind { Null, Integer, Float, Text, Blob };
    TKind Kind = Null;
    long long I = 0;
    double F = 0;
    std::string S;

    static TSQLValue OfInteger(long long V) {
        TSQLValue r;
        r.Kind = Integer;
        r.I = V;
        return r;
    }
    static TSQLValue OfFloat(double V) {
        TSQLValue r;
        r.Kind = Float;
        r.F = V;
        return r;
    }
    static TSQLValue OfText(std::string V) {
        TSQLValue r;
        r.Kind = Text;
        r.S = std::move(V);
        return r;
    }
    static TSQLValue OfBlob(std::string V) {
        TSQLValue r;
        r.Kind = Blob;
        r.S = std::move(V);
        return r;
    }
    bool operator==(const TSQLValue& O) const {
        return Kind == O.Kind && I == O.I && (F == O.F || (F != F && O.F != O.F)) && S == O.S;
    }
};

// A field value of type T in the database's own form (ISO dates, 0/1 Booleans, blobs as blobs).
// A plain variant (T = ftUnknown, as for query parameters) is stored by its own type; a date
// that is whole days is written as a date, one without days as a time.
TSQLValue ToSQLValue(const TVariant& V, TFieldType T);
// A stored value read as a field of type T (ISO text to dates, 0/1 to Booleans); a value in
// another form comes back as it is.
TVariant FromSQLValue(const TSQLValue& V, TFieldType T);
// The same for a value read once: text that stays text moves into the result.
TVariant FromSQLValue(TSQLValue&& V, TFieldType T);

// A stored value as a number: integers and floats as they are, text that is a number in C
// notation by its value, anything else 0 (as SQLite's SUM counts NULL and adds text).
double NumberOf(const TSQLValue& V);

// -1, 0 or 1 as A sorts before, with or after B in SQLite's order: NULL, numbers by value, text
// (byte order), blobs.
int CompareSQLValues(const TSQLValue& A, const TSQLValue& B);
// The same with two texts compared in Unicode's order (the root collation, AnsiCompareStr)
// when UnicodeText is true: the order an SQLite table sorts a column in under TTextOrder.
int CompareSQLValues(const TSQLValue& A, const TSQLValue& B, bool UnicodeText);

// "name" with inner double quotes doubled: an identifier in SQL, whatever it holds.
std::string QuoteIdent(const std::string& Name);

}  // namespace vx
