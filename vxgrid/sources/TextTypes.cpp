// Finding the type a text file's column holds from its values (DetectTypes).
#include "vxgrid/sources/TextTypes.h"

#include <map>
#include <mutex>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Optional sign, then decimal digits only: what every reader of the file takes as an integer.
// Blanks, "$" hex and leading "+" signs that the platform's StrToInt allows would not survive
// other programs; 18 digits stay inside 64 bits.
bool IsPlainInteger(const std::string& Text, bool& Wide) {
    std::size_t i = Text[0] == '-' ? 1 : 0;
    if (i == Text.size() || Text.size() - i > 18) return false;
    for (std::size_t k = i; k < Text.size(); ++k)
        if (Text[k] < '0' || Text[k] > '9') return false;
    Wide = Wide || Text.size() - i > 9;
    return true;
}

// A decimal number as FloatToStr writes one ("-12.5", "1.5E-6"), nothing else that StrToFloat
// might take.
bool IsPlainNumber(const std::string& Text) {
    bool digit = false;
    for (char c : Text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    double value = 0;
    return digit && TryStrToFloat(Text, value);
}

// Digits, Min to Max of them, from Pos on; Pos moves past them.
bool Digits(const std::string& Text, std::size_t& Pos, std::size_t Min, std::size_t Max) {
    std::size_t n = 0;
    while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9' && n < Max) ++Pos, ++n;
    return n >= Min;
}

// The short date format's shape, "31.12.2024", optionally followed by a blank and a time
// "6:30" or "06:30:15", and a real date of that form. StrToDateTime alone takes more ("12" is
// the 12th of this month), which a column of numbers must not become.
bool IsPlainDate(const std::string& Text, bool& Time) {
    std::size_t i = 0;
    if (!Digits(Text, i, 1, 2) || i == Text.size() || Text[i++] != '.' || !Digits(Text, i, 1, 2) || i == Text.size() ||
        Text[i++] != '.' || !Digits(Text, i, 4, 4))
        return false;
    if (i < Text.size()) {
        if (Text[i++] != ' ' || !Digits(Text, i, 1, 2) || i == Text.size() || Text[i++] != ':' ||
            !Digits(Text, i, 2, 2))
            return false;
        if (i < Text.size() && (Text[i++] != ':' || !Digits(Text, i, 2, 2) || i != Text.size())) return false;
        Time = true;
    }
    TDateTime d = 0;
    return TryStrToDateTime(Text, d);
}

}  // namespace

void TTextTypes::Add(const std::vector<std::string>& Fields) {
    if (FColumns.size() < Fields.size()) FColumns.resize(Fields.size());
    for (std::size_t f = 0; f < Fields.size(); ++f) {
        TColumn& c = FColumns[f];
        const std::string& text = Fields[f];
        if (text.empty()) {
            // A Boolean column writes an empty value back as "False": only numbers and dates
            // may have gaps.
            c.Boolean = false;
            continue;
        }
        c.Seen = true;
        if (c.Integer && !IsPlainInteger(text, c.Wide)) c.Integer = false;
        if (c.Number && !c.Integer && !IsPlainNumber(text)) c.Number = false;
        if (c.Date && !IsPlainDate(text, c.Time)) c.Date = false;
        // Exactly the words the grid writes for a box, so that an edit keeps the others' text.
        if (c.Boolean && text != "True" && text != "False") c.Boolean = false;
    }
}

namespace {

// A few files' types: a host serves one file; a program may read several.
constexpr std::size_t kKeptFiles = 16;
std::mutex KeptMutex;
std::map<std::string, std::vector<TFieldType>>& KeptTypes() {
    static std::map<std::string, std::vector<TFieldType>> kept;
    return kept;
}

}  // namespace

bool TTextTypes::Kept(const std::string& TypesKey, std::vector<TFieldType>& Types) {
    const std::lock_guard<std::mutex> lock(KeptMutex);
    const auto found = KeptTypes().find(TypesKey);
    if (found == KeptTypes().end()) return false;
    Types = found->second;
    return true;
}

void TTextTypes::Keep(const std::string& TypesKey, const std::vector<TFieldType>& Types) {
    const std::lock_guard<std::mutex> lock(KeptMutex);
    if (KeptTypes().size() >= kKeptFiles) KeptTypes().clear();
    KeptTypes()[TypesKey] = Types;
}

TFieldType TTextTypes::TypeOf(std::size_t Field) const {
    if (Field >= FColumns.size() || !FColumns[Field].Seen) return ftString;
    const TColumn& c = FColumns[Field];
    if (c.Integer) return c.Wide ? ftLargeint : ftInteger;
    if (c.Number) return ftFloat;
    if (c.Date) return c.Time ? ftDateTime : ftDate;
    if (c.Boolean) return ftBoolean;
    return ftString;
}

}  // namespace vx
