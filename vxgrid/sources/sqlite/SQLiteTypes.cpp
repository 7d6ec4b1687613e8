// Declared SQLite column types to field types, and field values to and from the database's own forms.
#include "vxgrid/sources/sqlite/SQLiteInt.h"

#include <cmath>
#include <cstdio>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

std::string QuoteIdent(const std::string& Name) {
    std::string r = "\"";
    for (char c : Name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

namespace {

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

std::string TwoDigits(int V) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", V);
    return b;
}

std::string IsoDate(TDateTime D) {
    int y, m, d;
    DecodeDate(D, y, m, d);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

std::string IsoTime(TDateTime D) {
    int h, n, s, ms;
    DecodeTime(D, h, n, s, ms);
    std::string r = TwoDigits(h) + ":" + TwoDigits(n) + ":" + TwoDigits(s);
    if (ms) {
        char b[8];
        std::snprintf(b, sizeof b, ".%03d", ms);
        r += b;
    }
    return r;
}

std::string IsoText(TDateTime D, TFieldType T) {
    if (T == ftDate) return IsoDate(D);
    if (T == ftTime) return IsoTime(D);
    return IsoDate(D) + " " + IsoTime(D);
}

// Reads exactly Count digits at S[Pos].
bool Digits(const std::string& S, size_t& Pos, int Count, int& Value) {
    if (Pos + Count > S.size()) return false;
    Value = 0;
    for (int i = 0; i < Count; ++i) {
        const char c = S[Pos + i];
        if (c < '0' || c > '9') return false;
        Value = Value * 10 + (c - '0');
    }
    Pos += Count;
    return true;
}

bool ParseIsoTime(const std::string& S, size_t& Pos, TDateTime& T) {
    int h, n, s = 0, ms = 0;
    if (!Digits(S, Pos, 2, h) || Pos >= S.size() || S[Pos++] != ':' || !Digits(S, Pos, 2, n)) return false;
    if (Pos < S.size() && S[Pos] == ':') {
        ++Pos;
        if (!Digits(S, Pos, 2, s)) return false;
        if (Pos < S.size() && S[Pos] == '.') {
            ++Pos;
            // Fractions of any length; milliseconds are kept.
            int scale = 100;
            const size_t start = Pos;
            while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') {
                ms += (S[Pos] - '0') * scale;
                scale /= 10;
                ++Pos;
            }
            if (Pos == start) return false;
        }
    }
    if (h > 23 || n > 59 || s > 59) return false;
    T = EncodeTime(h, n, s, ms);
    return true;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with "T"), "HH:MM[:SS[.fff]]".
bool ParseIsoDateTime(const std::string& S, TDateTime& D) {
    size_t pos = 0;
    TDateTime time = 0;
    if (S.size() >= 5 && S[2] == ':') {
        if (!ParseIsoTime(S, pos, time) || pos != S.size()) return false;
        D = time;
        return true;
    }
    int y, m, d;
    if (!Digits(S, pos, 4, y) || pos >= S.size() || S[pos++] != '-' || !Digits(S, pos, 2, m) || pos >= S.size() ||
        S[pos++] != '-' || !Digits(S, pos, 2, d))
        return false;
    if (!IsValidDate(y, m, d)) return false;
    D = EncodeDate(y, m, d);
    if (pos == S.size()) return true;
    if (S[pos] != ' ' && S[pos] != 'T') return false;
    ++pos;
    if (!ParseIsoTime(S, pos, time) || pos != S.size()) return false;
    // Before 1899-12-30 the time of day counts away from zero.
    D = D < 0 ? D - time : D + time;
    return true;
}

}  // namespace

TFieldType FieldTypeOfDecl(const std::string& Decl, int& Size) {
    Size = 0;
    std::string decl = NormalizeDecl(Decl);
    std::vector<int> sizes;
    const size_t paren = decl.find('(');
    if (paren != std::string::npos) {
        const size_t close = decl.find(')', paren);
        sizes = DeclSizes(decl.substr(paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1));
        decl = Trim(decl.substr(0, paren));
    }
    if (decl.empty()) {
        Size = DefaultStringSize;
        return ftString;
    }
    TFieldType type = ftUnknown;
    for (const TDeclRow& row : DeclTable)
        if (decl == row.Name) type = row.Type;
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
    if (type == ftString) Size = !sizes.empty() && sizes[0] > 0 ? sizes[0] : DefaultStringSize;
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
        default:
            Size = DefaultStringSize;
            return ftString;
    }
}

TSQLValue ToSQLValue(const TVariant& V, TFieldType T) {
    switch (V.VarType()) {
        case varEmpty:
        case varNull:
            return {};
        case varString:
            return IsBlobFieldType(T) ? TSQLValue::OfBlob(V.AsString()) : TSQLValue::OfText(V.AsString());
        case varBoolean:
            if (T == ftUnknown || T == ftBoolean || IsIntegerFieldType(T) || IsFloatFieldType(T))
                return TSQLValue::OfInteger(V.AsBoolean() ? 1 : 0);
            return TSQLValue::OfText(BoolToStr(V.AsBoolean()));
        case varInteger:
            if (IsFloatFieldType(T)) return TSQLValue::OfFloat(static_cast<double>(V.AsInteger()));
            if (T == ftUnknown || IsIntegerFieldType(T) || T == ftBoolean) return TSQLValue::OfInteger(V.AsInteger());
            return TSQLValue::OfText(FieldValueText(T, V));
        case varDouble:
        case varDate: {
            const double d = V.VarType() == varDate ? V.AsDateTime() : V.AsFloat();
            if (IsDateFieldType(T)) return TSQLValue::OfText(IsoText(d, T));
            if (T == ftUnknown && V.VarType() == varDate)
                return TSQLValue::OfText(
                    IsoText(d, d == std::trunc(d) ? ftDate : (std::trunc(d) == 0 ? ftTime : ftDateTime)));
            if (T == ftUnknown || IsFloatFieldType(T) || IsIntegerFieldType(T)) return TSQLValue::OfFloat(d);
            return TSQLValue::OfText(FieldValueText(T == ftUnknown ? ftString : T, V));
        }
        default:
            return TSQLValue::OfText(V.AsString());
    }
}

TVariant FromSQLValue(const TSQLValue& V, TFieldType T) {
    switch (V.Kind) {
        case TSQLValue::Null:
            return TVariant::Null();
        case TSQLValue::Integer:
            if (T == ftBoolean) return TVariant(V.I != 0);
            if (IsFloatFieldType(T)) return TVariant(static_cast<double>(V.I));
            if (IsDateFieldType(T)) return TVariant(IntToStr(V.I));
            return TVariant(V.I);
        case TSQLValue::Float:
            if (T == ftBoolean) return TVariant(V.F != 0);
            if (IsDateFieldType(T)) return TVariant(FloatToStr(V.F));
            return TVariant(V.F);
        case TSQLValue::Text:
            if (IsDateFieldType(T)) {
                TDateTime d;
                if (ParseIsoDateTime(V.S, d)) return TVariant::FromDate(d);
            } else if (T == ftBoolean) {
                bool b;
                if (TryStrToBool(V.S, b)) return TVariant(b);
            }
            return TVariant(V.S);
        case TSQLValue::Blob:
            return TVariant(V.S);
    }
    return TVariant::Null();
}

TVariant FromSQLValue(TSQLValue&& V, TFieldType T) {
    const bool text = V.Kind == TSQLValue::Blob || (V.Kind == TSQLValue::Text && !IsDateFieldType(T) && T != ftBoolean);
    return text ? TVariant(std::move(V.S)) : FromSQLValue(static_cast<const TSQLValue&>(V), T);
}

}  // namespace vx
