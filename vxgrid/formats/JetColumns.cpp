// Jet columns: which Jet type and length each exported column gets, and the bytes one value takes
// in a row (the layout is described in JetInt.h).
#include "vxgrid/formats/JetInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/ValueText.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt::jet {

namespace {

constexpr int MaxNameChars = 64;
constexpr std::size_t MaxCompressedChars = 1024;
// Jet's dates run from 100-01-01 to 9999-12-31.
constexpr double FirstDay = -657434, LastDay = 2958466;

// Jet refuses these in names, and a leading blank.
bool AllowedInName(char32_t C) {
    return C >= 0x20 && C != '.' && C != '!' && C != '`' && C != '[' && C != ']';
}

std::string LowerAscii(std::string S) {
    for (char& C : S)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return S;
}

// A valid column name of at most 64 characters, unique ignoring case; Jet would refuse the
// table otherwise.
std::string ColumnName(const std::string& Name, std::size_t Index, std::set<std::string>& Taken) {
    std::u32string Chars;
    for (std::size_t Pos = 0; Pos < Name.size();) {
        char32_t C;
        bool Valid;
        Pos += Utf8Decode(Name, Pos, C, Valid);
        if (Chars.empty() && C == ' ') continue;
        Chars += AllowedInName(C) ? C : U'_';
    }
    if (Chars.empty())
        for (char D : "COLUMN " + std::to_string(Index)) Chars += static_cast<char32_t>(D);
    Chars.resize(std::min<std::size_t>(Chars.size(), MaxNameChars));
    std::u32string Unique = Chars;
    auto Utf8 = [](const std::u32string& S) {
        std::string Out;
        for (char32_t C : S) AppendUtf8(Out, C);
        return Out;
    };
    for (int N = 2; Taken.count(LowerAscii(Utf8(Unique))); ++N) {
        std::u32string Suffix;
        for (char D : "_" + std::to_string(N)) Suffix += static_cast<char32_t>(D);
        Unique = Chars.substr(0, MaxNameChars - Suffix.size()) + Suffix;
    }
    std::string Out = Utf8(Unique);
    Taken.insert(LowerAscii(Out));
    return Out;
}

// What one pass over the rows learns of a column whose type or size comes from its values.
struct Measure {
    std::size_t LongestText = 0;   // characters (UTF-16 units, as Jet counts them) as text
    std::size_t LongestBytes = 0;  // bytes
    std::int64_t Lo = 0, Hi = 0;   // integers: the range
    bool MoneyFits = true;         // currency: every value within what money holds
};

void MeasureValue(ColumnType Type, const Value& V, Measure& M) {
    switch (Type) {
        case ColumnType::SmallInt:
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            std::int64_t I;
            if (IntegerOf(V, I)) {
                M.Lo = std::min(M.Lo, I);
                M.Hi = std::max(M.Hi, I);
            }
            return;
        }
        case ColumnType::Double:
        case ColumnType::Date:
        case ColumnType::Boolean:
        case ColumnType::LongText:
        case ColumnType::LongBytes:
            return;
        case ColumnType::Currency: {
            double D;
            if (NumberOf(V, D) && !(std::fabs(std::round(D * 10000.0)) < 9.2e18)) M.MoneyFits = false;
            return;
        }
        case ColumnType::FixedBytes:
        case ColumnType::VarBytes:
            if (!std::holds_alternative<std::monostate>(V)) M.LongestBytes = std::max(M.LongestBytes, TextOf(V).size());
            return;
        default: {
            if (std::holds_alternative<std::monostate>(V)) return;
            const std::string Text = TextOf(V);
            if (Text.size() <= M.LongestText) return;  // a UTF-8 text has no more units than bytes
            M.LongestText = std::max(M.LongestText, Utf8ToUtf16(Text).size());
            return;
        }
    }
}

void Fixed(JetColumn& C, std::uint8_t Type, int Length) {
    C.Type = Type;
    C.Length = Length;
}

// A text column takes its declared size (255 without one), grown to the longest value; past 255
// characters only a memo holds the values whole.
void SizeText(const Column& Col, const Measure& M, JetColumn& C) {
    const int Declared = Col.Size > 0 ? Col.Size : MaxTextChars;
    const std::size_t Chars = std::max<std::size_t>(M.LongestText, static_cast<std::size_t>(Declared));
    if (Chars > MaxTextChars) {
        C.Type = tMemo;
        return;
    }
    C.Type = tText;
    C.Length = static_cast<int>(Chars) * 2;
}

void SizeBytes(const Measure& M, JetColumn& C) {
    if (M.LongestBytes > MaxTextChars) {
        C.Type = tOle;
        return;
    }
    C.Type = tBinary;
    C.Length = MaxTextChars;
}

// The narrowest integer type the declared one allows that holds every value; big integers, and
// values past 32 bits, become NUMERIC(19, 0), Jet 4 having no 64-bit integer.
void SizeInteger(const Column& Col, const Measure& M, JetColumn& C) {
    const ColumnType Declared = Col.Type;
    if (Declared == ColumnType::SmallInt && M.Lo >= -32768 && M.Hi <= 32767) {
        C.Type = tInt;
        C.Length = 2;
    } else if (Declared != ColumnType::BigInt && M.Lo >= std::numeric_limits<std::int32_t>::min() &&
               M.Hi <= std::numeric_limits<std::int32_t>::max()) {
        C.Type = tLong;
        C.Length = 4;
    } else {
        C.Type = tNumeric;
        C.Length = 17;
        C.Precision = 19;
        C.Scale = 0;
    }
}

void PutU64(char* P, std::uint64_t V) {
    for (int I = 0; I < 8; ++I, V >>= 8) P[I] = static_cast<char>(V & 0xFF);
}

// Bytes of a text as JetText stores it, without building it.
std::size_t JetTextSize(const std::string& Utf8) {
    std::size_t Units = 0;
    bool Narrow = true;
    for (std::size_t Pos = 0; Pos < Utf8.size();) {
        char32_t C;
        bool Valid;
        Pos += Utf8Decode(Utf8, Pos, C, Valid);
        Units += C > 0xFFFF ? 2 : 1;
        Narrow = Narrow && C >= 1 && C <= 0xFF;
    }
    return Narrow && Units > 2 && Units <= MaxCompressedChars ? Units + 2 : 2 * Units;
}

// Bytes a value takes in the variable part of a row: long values count as their 12-byte header.
std::size_t VariableSize(const JetColumn& C, const Value& V) {
    if (std::holds_alternative<std::monostate>(V) || C.IsLong()) return C.IsLong() ? 12 : 0;
    return C.Type == tText ? JetTextSize(TextOf(V)) : TextOf(V).size();
}

std::size_t RowOverhead(const TableLayout& L) {
    return 2 + L.FixedSize + 4 + 2 * L.VarCount + (L.Columns.size() + 7) / 8;
}

// A row holds at most MaxRowBytes besides its long values. While some row would hold more, the
// text or byte column that takes most of the longest row becomes a memo or OLE column, whose
// values leave the row; Jet would refuse such a row, and the export with it. Each round finds
// the longest row in a pass over the rows, its values sized as the columns were first laid out,
// a moved column's value as its 12-byte long-value header.
void FitRows(RowSource& Rows, TableLayout& L) {
    std::size_t Widest = RowOverhead(L);
    for (const JetColumn& C : L.Columns)
        if (!C.IsFixed()) Widest += C.IsLong() ? 12 : C.Length;
    if (Widest <= static_cast<std::size_t>(MaxRowBytes)) return;  // no row can be too long
    const std::vector<JetColumn> First = L.Columns;
    std::vector<bool> Moved(L.Columns.size(), false);
    static const Value Null;
    while (true) {
        std::size_t Longest = 0;
        std::vector<std::size_t> LongestSizes(L.Columns.size(), 0), Sizes(L.Columns.size());
        Rows.Rewind();
        while (const std::vector<Value>* Row = Rows.Next()) {
            std::size_t Size = 0;
            for (const JetColumn& C : First) {
                std::size_t S = 0;
                if (!C.IsFixed()) {
                    const auto N = static_cast<std::size_t>(C.Number);
                    S = VariableSize(C, N < Row->size() ? (*Row)[N] : Null);
                    if (Moved[N] && S > 0) S = 12;
                }
                Sizes[C.Number] = S;
                Size += S;
            }
            if (Size > Longest) {
                Longest = Size;
                LongestSizes = Sizes;
            }
        }
        if (Longest + RowOverhead(L) <= static_cast<std::size_t>(MaxRowBytes)) return;
        JetColumn* Move = nullptr;
        for (JetColumn& C : L.Columns)
            if ((C.Type == tText || C.Type == tBinary) &&
                (!Move || LongestSizes[C.Number] > LongestSizes[Move->Number]))
                Move = &C;
        if (!Move || LongestSizes[Move->Number] <= 12) return;  // BuildRow's check refuses the row
        Move->Type = Move->Type == tText ? tMemo : tOle;
        Move->Length = 0;
        Moved[Move->Number] = true;
    }
}

std::string Fixed(const JetColumn& C) {
    return std::string(static_cast<std::size_t>(C.Length), '\0');
}

}  // namespace

void LayOut(TableLayout& L) {
    L.FixedSize = 0;
    L.VarCount = 0;
    for (std::size_t I = 0; I < L.Columns.size(); ++I) {
        JetColumn& C = L.Columns[I];
        C.Number = static_cast<int>(I);
        if (C.IsFixed()) {
            C.FixedOffset = L.FixedSize;
            C.VarIndex = 0;
            L.FixedSize += C.Length;
        } else {
            C.FixedOffset = 0;
            C.VarIndex = L.VarCount++;
        }
    }
}

TableLayout ChooseColumns(const std::vector<Column>& Columns, RowSource& Rows) {
    if (Columns.empty()) throw EExportError("There is no column to export");
    if (Columns.size() > MaxColumns)
        throw EExportError("An Access table holds at most 255 columns; this one has " + std::to_string(Columns.size()));
    std::vector<Measure> Measures(Columns.size());
    static const Value Null;
    Rows.Rewind();
    while (const std::vector<Value>* Row = Rows.Next())
        for (std::size_t Col = 0; Col < Columns.size(); ++Col)
            MeasureValue(Columns[Col].Type, Col < Row->size() ? (*Row)[Col] : Null, Measures[Col]);
    TableLayout L;
    std::set<std::string> Taken;
    for (std::size_t Col = 0; Col < Columns.size(); ++Col) {
        JetColumn C;
        C.Name = ColumnName(Columns[Col].Name, Col, Taken);
        switch (Columns[Col].Type) {
            case ColumnType::SmallInt:
            case ColumnType::Integer:
            case ColumnType::BigInt:
                SizeInteger(Columns[Col], Measures[Col], C);
                break;
            case ColumnType::Double:
                Fixed(C, tDouble, 8);
                break;
            // Money holds +-922,337,203,685,477.5807; a column with a value beyond is a double
            // column, which holds it.
            case ColumnType::Currency:
                if (Measures[Col].MoneyFits)
                    Fixed(C, tMoney, 8);
                else
                    Fixed(C, tDouble, 8);
                break;
            case ColumnType::Date:
                Fixed(C, tDateTime, 8);
                break;
            // A Boolean lives in the row's null bitmap and takes no bytes of its own.
            case ColumnType::Boolean:
                Fixed(C, tBool, 0);
                break;
            case ColumnType::LongText:
                C.Type = tMemo;
                break;
            case ColumnType::LongBytes:
                C.Type = tOle;
                break;
            case ColumnType::FixedBytes:
            case ColumnType::VarBytes:
                SizeBytes(Measures[Col], C);
                break;
            // Text, and the types no file format holds, which are kept as their text.
            default:
                SizeText(Columns[Col], Measures[Col], C);
                break;
        }
        L.Columns.push_back(std::move(C));
    }
    LayOut(L);
    FitRows(Rows, L);
    return L;
}

std::string JetText(const std::string& Utf8) {
    const std::u16string Units = Utf8ToUtf16(Utf8);
    const bool Compress = Units.size() > 2 && Units.size() <= MaxCompressedChars &&
                          std::all_of(Units.begin(), Units.end(), [](char16_t U) { return U >= 1 && U <= 0xFF; });
    std::string Out;
    if (Compress) {
        Out.reserve(Units.size() + 2);
        Out += "\xFF\xFE";
        for (char16_t U : Units) Out += static_cast<char>(U);
        return Out;
    }
    Out.resize(Units.size() * 2);
    for (std::size_t I = 0; I < Units.size(); ++I) PutU16(&Out[2 * I], Units[I]);
    return Out;
}

StoredCell StoreValue(const JetColumn& C, const Value& V) {
    StoredCell S;
    if (C.Type == tBool) {
        // Never null: an empty cell, or one that is no truth value, is false.
        std::int64_t I = 0;
        S.Null = false;
        S.Bit = IntegerOf(V, I) && I != 0;
        return S;
    }
    if (std::holds_alternative<std::monostate>(V)) return S;
    // A value the column's type cannot hold (a text the grid could not convert) is stored as
    // null, as it would be in a column of that type anywhere else.
    std::int64_t I;
    double D;
    switch (C.Type) {
        case tInt:
        case tLong:
            if (!IntegerOf(V, I)) return S;
            S.Data = Fixed(C);
            if (C.Type == tInt)
                PutU16(S.Data.data(), static_cast<std::uint32_t>(I));
            else
                PutU32(S.Data.data(), static_cast<std::uint32_t>(I));
            break;
        case tNumeric: {
            if (!IntegerOf(V, I)) return S;
            S.Data = Fixed(C);
            const std::uint64_t Magnitude = I < 0 ? 0 - static_cast<std::uint64_t>(I) : static_cast<std::uint64_t>(I);
            S.Data[0] = static_cast<char>(I < 0 ? 0x80 : 0x00);
            // Four 32-bit words, the most significant first; a 64-bit value fills the last two.
            PutU32(&S.Data[9], static_cast<std::uint32_t>(Magnitude >> 32));
            PutU32(&S.Data[13], static_cast<std::uint32_t>(Magnitude));
            break;
        }
        case tMoney: {
            if (!NumberOf(V, D)) return S;
            const double Scaled = std::round(D * 10000.0);
            if (!(Scaled >= -9223372036854775808.0 && Scaled < 9223372036854775808.0))
                throw EExportError("The number " + TextOf(V) + " is too large for an Access currency column");
            S.Data = Fixed(C);
            PutU64(S.Data.data(), static_cast<std::uint64_t>(static_cast<std::int64_t>(Scaled)));
            break;
        }
        case tDouble:
        case tDateTime: {
            if (const auto* Dt = std::get_if<DateValue>(&V))
                D = Dt->Days;
            else if (!NumberOf(V, D))
                return S;
            if (C.Type == tDateTime && !(D > FirstDay && D < LastDay)) return S;
            std::uint64_t Bits;
            std::memcpy(&Bits, &D, sizeof Bits);
            S.Data = Fixed(C);
            PutU64(S.Data.data(), Bits);
            break;
        }
        case tText:
        case tMemo:
            S.Data = JetText(TextOf(V));
            break;
        default:  // tBinary, tOle
            S.Data = TextOf(V);
            break;
    }
    S.Null = false;
    return S;
}

}  // namespace vx::fmt::jet
