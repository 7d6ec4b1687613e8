// Stored values: their conversion from and to field values, their order, and quoted names;
// shared by every driver.
#include "vxgrid/sources/SQLValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Field.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Doubles each quote inside the name so that it can't end the identifier early: a"b becomes
// "a""b".
std::string QuoteIdent(const std::string& Name) {
    std::string r = "\"";
    for (char c : Name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

namespace {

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
    // Milliseconds are written only when there are some: 09:05:00, but 09:05:00.250. ParseIsoTime
    // reads both forms.
    if (ms) {
        char b[8];
        std::snprintf(b, sizeof b, ".%03d", ms);
        r += b;
    }
    return r;
}

// Every type other than a plain date or a plain time gets both parts, separated by a space.
std::string IsoText(TDateTime D, TFieldType T) {
    if (T == ftDate) return IsoDate(D);
    if (T == ftTime) return IsoTime(D);
    return IsoDate(D) + " " + IsoTime(D);
}

// Reads exactly Count digits at S[Pos].
bool Digits(const std::string& S, size_t& Pos, int Count, int& Value) {
    // Pos moves on only after all Count digits were read, while Value may already have changed
    // when this fails.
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

// Reads a time from Pos on and stops behind it. Text that follows is not an error here, so callers
// compare Pos with the length of S.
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
                // The weights run 100, 10, 1 and then 0, so ".2507" gives 200 + 50 + 0 = 250 and
                // further digits are cut off, not rounded.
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
    // A colon at index 2 marks a time without a date, since a date has a digit of its year there.
    // The shortest such text is "09:30", five characters.
    if (S.size() >= 5 && S[2] == ':') {
        if (!ParseIsoTime(S, pos, time) || pos != S.size()) return false;
        D = time;
        return true;
    }
    int y, m, d;
    if (!Digits(S, pos, 4, y) || pos >= S.size() || S[pos++] != '-' || !Digits(S, pos, 2, m) || pos >= S.size() ||
        S[pos++] != '-' || !Digits(S, pos, 2, d))
        return false;
    // Digits checks only the form, so a date such as 2023-02-30 gets this far and must be refused
    // before it is encoded.
    if (!IsValidDate(y, m, d)) return false;
    D = EncodeDate(y, m, d);
    if (pos == S.size()) return true;
    if (S[pos] != ' ' && S[pos] != 'T') return false;
    ++pos;
    // D already holds the date here, so it has changed even when the time is refused. For
    // 1899-12-29 06:00 the date is -1 and the time 0.25, which combine to -1.25; adding would give
    // -0.75, a time on the next day.
    if (!ParseIsoTime(S, pos, time) || pos != S.size()) return false;
    // Before 1899-12-30 the time of day counts away from zero.
    D = D < 0 ? D - time : D + time;
    return true;
}

}  // namespace

// The variant's own type picks the branch, and the field type T then decides how the value is
// stored. ftUnknown means that the value alone decides.
TSQLValue ToSQLValue(const TVariant& V, TFieldType T) {
    switch (V.VarType()) {
        case varEmpty:
        case varNull:
            return {};
        case varString:
            // A string is not converted to suit a number or date field; it is stored as text, and
            // only blob fields change its kind.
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
            // Dates are stored as ISO text, which FromSQLValue parses back and which, for
            // four-digit years, sorts in order of time.
            if (IsDateFieldType(T)) return TSQLValue::OfText(IsoText(d, T));
            // Without a field type the value shows which parts it has: 45000.0 is written as a
            // date, 0.5 as a time and 45000.5 as both. Exactly 0 counts as a date because the
            // whole-number test comes first.
            if (T == ftUnknown && V.VarType() == varDate)
                return TSQLValue::OfText(
                    IsoText(d, d == std::trunc(d) ? ftDate : (std::trunc(d) == 0 ? ftTime : ftDateTime)));
            // A double meant for an integer field stays a float, so 2.5 is not cut to 2.
            if (T == ftUnknown || IsFloatFieldType(T) || IsIntegerFieldType(T)) return TSQLValue::OfFloat(d);
            return TSQLValue::OfText(FieldValueText(T == ftUnknown ? ftString : T, V));
        }
        default:
            return TSQLValue::OfText(V.AsString());
    }
}

// The stored kind leads and the field type only adjusts it. A value that doesn't fit its field is
// still returned in a readable form instead of raising an error.
TVariant FromSQLValue(const TSQLValue& V, TFieldType T) {
    switch (V.Kind) {
        case TSQLValue::Null:
            return TVariant::Null();
        case TSQLValue::Integer:
            if (T == ftBoolean) return TVariant(V.I != 0);
            if (IsFloatFieldType(T)) return TVariant(static_cast<double>(V.I));
            // A number in a date field is handed on as its text; it is not taken for a count of
            // days.
            if (IsDateFieldType(T)) return TVariant(IntToStr(V.I));
            return TVariant(V.I);
        case TSQLValue::Float:
            if (T == ftBoolean) return TVariant(V.F != 0);
            if (IsDateFieldType(T)) return TVariant(FloatToStr(V.F));
            return TVariant(V.F);
        case TSQLValue::Text:
            if (IsDateFieldType(T)) {
                TDateTime d;
                // Text that is no ISO date falls through to the plain string below, as does text
                // that is no boolean.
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
    // Only values returned as they are stored can give up their string. Date and boolean text has
    // to be parsed first, so it goes to the copying overload.
    const bool text = V.Kind == TSQLValue::Blob || (V.Kind == TSQLValue::Text && !IsDateFieldType(T) && T != ftBoolean);
    return text ? TVariant(std::move(V.S)) : FromSQLValue(static_cast<const TSQLValue&>(V), T);
}

// Null, blobs, empty text and text that is not a number as a whole count as 0.
double NumberOf(const TSQLValue& V) {
    if (V.Kind == TSQLValue::Integer) return static_cast<double>(V.I);
    if (V.Kind == TSQLValue::Float) return V.F;
    if (V.Kind != TSQLValue::Text || V.S.empty()) return 0;
    char* end = nullptr;
    const double d = std::strtod(V.S.c_str(), &end);
    // The number must reach the end of the text: "12" gives 12, but "12abc" gives 0. Text such as
    // "inf" or "nan" is converted by strtod and then dropped by isfinite.
    return end && *end == '\0' && std::isfinite(d) ? d : 0;
}

// As SQLite orders values: NULL, then numbers (integers and floats by value), text, blobs.
int CompareSQLValues(const TSQLValue& A, const TSQLValue& B) {
    const auto rank = [](const TSQLValue& V) {
        // Integers and floats share rank 1, so that 2.5 sorts before the integer 3.
        return V.Kind == TSQLValue::Null ? 0 : V.Kind == TSQLValue::Text ? 2 : V.Kind == TSQLValue::Blob ? 3 : 1;
    };
    if (rank(A) != rank(B)) return rank(A) < rank(B) ? -1 : 1;
    if (rank(A) == 1) {
        // Two integers are compared without going through double, which can't tell
        // 9007199254740992 from 9007199254740993.
        if (A.Kind == TSQLValue::Integer && B.Kind == TSQLValue::Integer) return A.I < B.I ? -1 : A.I > B.I;
        const double a = A.Kind == TSQLValue::Integer ? static_cast<double>(A.I) : A.F;
        const double b = B.Kind == TSQLValue::Integer ? static_cast<double>(B.I) : B.F;
        return a < b ? -1 : a > b;
    }
    // Bytes decide, not letters: "Z" sorts before "a". compare may return any negative number, so
    // the result is brought to -1, 0 or 1.
    return A.S.compare(B.S) < 0 ? -1 : A.S != B.S;
}

int CompareSQLValues(const TSQLValue& A, const TSQLValue& B, bool UnicodeText) {
    // The locale's order applies only between two texts. Mixed kinds keep the ranking above.
    if (UnicodeText && A.Kind == TSQLValue::Text && B.Kind == TSQLValue::Text) return AnsiCompareStr(A.S, B.S);
    return CompareSQLValues(A, B);
}

}  // namespace vx
