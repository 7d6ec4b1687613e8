// Paradox fields: which field type and size each column gets, and how one value is encoded in a
// record (the layout is described in ParadoxInt.h, sections C to G).
#include "vxgrid/formats/ParadoxInt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "vxgrid/formats/ValueText.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt::paradox {

namespace {

constexpr std::int64_t MaxShort = 32767;      // -32768 would be stored as a blank (D)
constexpr std::int64_t MaxLong = 2147483647;  // likewise -2147483648

bool DaysOf(const Value& V, double& Out) {
    if (const auto* Dt = std::get_if<DateValue>(&V))
        Out = Dt->Days;
    else if (const auto* D = std::get_if<double>(&V))
        Out = *D;
    else if (const auto* I = std::get_if<std::int64_t>(&V))
        Out = static_cast<double>(*I);
    else
        return false;
    // Paradox dates run from 0001-01-01 to 9999-12-31, as the grid's do.
    return std::isfinite(Out) && Out > -DayOffset && Out < 2958466;
}

// Bytes a value takes in a text or byte field, without building them where that can be avoided:
// Windows-1252 has one byte per character, and an invalid UTF-8 byte becomes one "?".
std::size_t StoredLength(const Field& F, const Value& V) {
    if (const auto* S = std::get_if<std::string>(&V))
        return F.Type == ftAlpha || F.Type == ftMemo ? Utf8Length(*S) : S->size();
    return StoredBytes(F, V).size();
}

// What one pass over the rows learns of a column that takes its field from its values.
struct Measure {
    std::size_t Longest = 0;      // text and bytes: the longest stored value
    std::int64_t Lo = 0, Hi = 0;  // integers: the range
    bool Fraction = false;        // integers: a value with a fraction was seen
};

void MeasureValue(const Field& F, ColumnType Declared, const Value& V, Measure& M) {
    if (std::holds_alternative<std::monostate>(V)) return;
    switch (Declared) {
        case ColumnType::SmallInt:
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            std::int64_t I;
            double D;
            if (M.Fraction) return;
            if (IntegerOf(V, I)) {
                M.Lo = std::min(M.Lo, I);
                M.Hi = std::max(M.Hi, I);
            } else if (NumberOf(V, D)) {
                M.Fraction = true;
            }
            return;
        }
        default:
            if (F.Type == ftAlpha || F.Type == ftBytes) M.Longest = std::max(M.Longest, StoredLength(F, V));
            return;
    }
}

// Text fields take the declared size, grown to the longest value; past 255 bytes only a memo
// holds the values whole.
void SizeTextField(const Column& C, const Measure& M, Field& F) {
    if (M.Longest > MaxAlpha) {
        F.Type = ftMemo;
        F.Size = BlobLeader + BlobTail;
        return;
    }
    F.Size = static_cast<int>(std::clamp<std::size_t>(
        std::max<std::size_t>(M.Longest, static_cast<std::size_t>(std::max(C.Size, 0))), 1, MaxAlpha));
}

void SizeBytesField(const Measure& M, Field& F) {
    if (M.Longest > MaxAlpha) {
        F.Type = ftBlob;
        F.Size = BlobLeader + BlobTail;
        return;
    }
    F.Size = static_cast<int>(std::max<std::size_t>(M.Longest, 1));
}

// The narrowest integer field the declared type allows that holds every value; a number with a
// fraction makes it a Number field, and a 64-bit value a BCD one.
void SizeIntegerField(const Column& C, const Measure& M, Field& F) {
    if (M.Fraction) {
        F.Type = ftNumber;
        F.Size = 8;
    } else if (C.Type == ColumnType::SmallInt && M.Lo >= -MaxShort && M.Hi <= MaxShort) {
        F.Type = ftShort;
        F.Size = 2;
    } else if (C.Type != ColumnType::BigInt && M.Lo >= -MaxLong && M.Hi <= MaxLong) {
        F.Type = ftLong;
        F.Size = 4;
    } else {
        F.Type = ftBcd;
        F.Size = BcdSize;
    }
}

std::string UpperAscii(std::string S) {
    for (char& C : S)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return S;
}

// Field names: Windows-1252, no NULs, at most 25 bytes, never empty and unique ignoring case
// (a clash gets "~2", "~3", ... at its end).
std::string FieldName(const std::string& Name, int Index, std::set<std::string>& Taken) {
    std::string S = Utf8ToCp1252(Name);
    S.erase(std::remove(S.begin(), S.end(), '\0'), S.end());
    S.erase(0, S.find_first_not_of(' '));
    if (S.empty()) S = "COLUMN " + std::to_string(Index);
    S.resize(std::min<std::size_t>(S.size(), MaxFieldName));
    std::string Unique = S;
    for (int N = 2; Taken.count(UpperAscii(Unique)); ++N) {
        std::string Suffix = "~" + std::to_string(N);
        Unique = S.substr(0, MaxFieldName - Suffix.size()) + Suffix;
    }
    Taken.insert(UpperAscii(Unique));
    return Unique;
}

void PutBig(std::uint8_t* Out, std::uint64_t V, int Bytes) {
    for (int I = Bytes - 1; I >= 0; --I, V >>= 8) Out[I] = static_cast<std::uint8_t>(V);
}

void PutLittle(std::uint8_t* Out, std::uint64_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I, V >>= 8) Out[I] = static_cast<std::uint8_t>(V);
}

// E: two's complement with the top bit flipped.
void PutInteger(std::uint8_t* Out, std::int64_t V, int Bytes) {
    std::uint64_t U = static_cast<std::uint64_t>(V) ^ (std::uint64_t{1} << (Bytes * 8 - 1));
    PutBig(Out, U, Bytes);
}

// E: a positive double gets its sign bit set, a negative one is inverted whole.
void PutDouble(std::uint8_t* Out, double D) {
    std::uint64_t U;
    std::memcpy(&U, &D, sizeof U);
    U = (U >> 63) ? ~U : U | (std::uint64_t{1} << 63);
    PutBig(Out, U, 8);
}

// G, with no decimals.
void PutBcd(std::uint8_t* Out, std::int64_t V) {
    bool Negative = V < 0;
    std::uint64_t Magnitude = Negative ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
    std::uint8_t Flip = Negative ? 0x0F : 0x00;
    Out[0] = Negative ? 0x40 : 0xC0;
    for (int Nibble = 33; Nibble >= 2; --Nibble, Magnitude /= 10) {
        std::uint8_t D = static_cast<std::uint8_t>(Magnitude % 10) ^ Flip;
        Out[Nibble / 2] |= Nibble % 2 ? D : static_cast<std::uint8_t>(D << 4);
    }
}

}  // namespace

std::vector<Field> ChooseFields(const std::vector<Column>& Columns, RowSource& Rows, std::size_t& Count) {
    if (Columns.size() > MaxFields)
        throw EExportError("A Paradox table holds at most 255 columns; this one has " + std::to_string(Columns.size()));
    std::vector<Field> Fields(Columns.size());
    std::set<std::string> Taken;
    for (int C = 0; C < static_cast<int>(Columns.size()); ++C) {
        Field& F = Fields[C];
        F.Name = FieldName(Columns[C].Name, C, Taken);
        // A kind with one field type of one size.
        auto Fixed = [&F](FieldType Type, int Size) {
            F.Type = Type;
            F.Size = Size;
        };
        switch (Columns[C].Type) {
            case ColumnType::SmallInt:
            case ColumnType::Integer:
            case ColumnType::BigInt:
                break;  // sized after the pass
            case ColumnType::Double:
                Fixed(ftNumber, 8);
                break;
            case ColumnType::Currency:
                Fixed(ftMoney, 8);
                break;
            case ColumnType::Boolean:
                Fixed(ftLogical, 1);
                break;
            case ColumnType::Date:
                switch (Columns[C].Dates) {
                    case DateKind::Date:
                        Fixed(ftDate, 4);
                        break;
                    case DateKind::Time:
                        Fixed(ftTime, 4);
                        break;
                    case DateKind::DateTime:
                        Fixed(ftStamp, 8);
                        break;
                }
                break;
            case ColumnType::LongText:
                Fixed(ftMemo, BlobLeader + BlobTail);
                break;
            case ColumnType::LongBytes:
                Fixed(ftBlob, BlobLeader + BlobTail);
                break;
            case ColumnType::FixedBytes:
            case ColumnType::VarBytes:
                F.Type = ftBytes;  // sized after the pass
                break;
            // Text, and the types no format holds, which are kept as their text.
            default:
                F.Type = ftAlpha;  // sized after the pass
                break;
        }
    }
    std::vector<Measure> Measures(Columns.size());
    static const Value Null;
    Count = 0;
    Rows.Rewind();
    while (const std::vector<Value>* Row = Rows.Next()) {
        ++Count;
        for (std::size_t C = 0; C < Columns.size(); ++C)
            MeasureValue(Fields[C], Columns[C].Type, C < Row->size() ? (*Row)[C] : Null, Measures[C]);
    }
    for (std::size_t C = 0; C < Columns.size(); ++C) {
        switch (Columns[C].Type) {
            case ColumnType::SmallInt:
            case ColumnType::Integer:
            case ColumnType::BigInt:
                SizeIntegerField(Columns[C], Measures[C], Fields[C]);
                break;
            default:
                if (Fields[C].Type == ftAlpha)
                    SizeTextField(Columns[C], Measures[C], Fields[C]);
                else if (Fields[C].Type == ftBytes)
                    SizeBytesField(Measures[C], Fields[C]);
                break;
        }
    }
    return Fields;
}

std::string StoredBytes(const Field& F, const Value& V) {
    if (std::holds_alternative<std::monostate>(V)) return {};
    if (F.Type == ftAlpha || F.Type == ftMemo) return Utf8ToCp1252(TextOf(V), '?');
    return TextOf(V);
}

void EncodeValue(const Field& F, const Value& V, std::uint8_t* Out) {
    std::int64_t I;
    double D;
    switch (F.Type) {
        case ftAlpha:
        case ftBytes: {
            std::string B = StoredBytes(F, V);
            std::memcpy(Out, B.data(), std::min<std::size_t>(B.size(), F.Size));
            break;
        }
        case ftShort:
            if (IntegerOf(V, I)) PutInteger(Out, I, 2);
            break;
        case ftLong:
            if (IntegerOf(V, I)) PutInteger(Out, I, 4);
            break;
        case ftBcd:
            if (IntegerOf(V, I)) PutBcd(Out, I);
            break;
        case ftNumber:
        case ftMoney:
            if (NumberOf(V, D)) PutDouble(Out, D);
            break;
        case ftLogical:
            if (NumberOf(V, D)) Out[0] = D != 0 ? 0x81 : 0x80;
            break;
        case ftDate:
        case ftTime:
        case ftStamp: {
            if (!DaysOf(V, D)) break;
            // A day number's fraction is the time of day, also before 1899-12-30 (-1.25 is
            // 1899-12-29 06:00), so the day and the time are taken apart before either is used.
            double Day = std::trunc(D);
            std::int64_t Ms = std::llround(std::fabs(D - Day) * MsPerDay);
            std::int64_t Days = static_cast<std::int64_t>(Day) + DayOffset;
            if (F.Type == ftDate)
                PutInteger(Out, Days, 4);
            else if (F.Type == ftTime)
                PutInteger(Out, std::min(Ms, MsPerDay - 1), 4);
            else
                PutDouble(Out, static_cast<double>(Days * MsPerDay + Ms));
            break;
        }
        default:
            break;  // blob fields: EncodeBlob
    }
}

void EncodeBlob(const Field& F, const std::string& Bytes, std::uint32_t Location, std::uint8_t* Out) {
    if (Bytes.empty()) return;
    int Leader = F.Leader();
    std::memcpy(Out, Bytes.data(), std::min<std::size_t>(Bytes.size(), Leader));
    PutLittle(Out + Leader, Location, 4);
    PutLittle(Out + Leader + 4, Bytes.size(), 4);
    PutLittle(Out + Leader + 8, Location ? 1 : 0, 2);
}

}  // namespace vx::fmt::paradox
