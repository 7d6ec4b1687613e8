// The string list: lines with object slots, their text forms, sorting and file I/O.
#include "vxgrid/platform/StringList.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FileReplace.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

std::uint64_t TStringList::NextTextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

TStringList::TStringList(const TStringList& Other) : FItems(Other.FItems), FSorted(Other.FSorted) {}

// Copies the lines only; this list keeps its own Sorted flag and OnChange handler.
TStringList& TStringList::operator=(const TStringList& Other) {
    if (this != &Other) Assign(&Other);
    return *this;
}

void TStringList::Assign(const TPersistent* Source) {
    const auto* src = dynamic_cast<const TStringList*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    FItems = src->FItems;
    TextChanged();
    if (FSorted) SortItems();
    Changed();
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError::OutOfBounds(Index);
}

const std::string& TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FItems[Index].S;
}

void TStringList::SetStrings(int Index, const std::string& S) {
    // Replacing a line in place would break the order of a sorted list.
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    FItems[Index].S = S;
    TextChanged();
    Changed();
}

std::intptr_t TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FItems[Index].Object;
}

void TStringList::SetObjects(int Index, std::intptr_t Object) {
    CheckIndex(Index);
    FItems[Index].Object = Object;
    Changed();
}

int TStringList::Add(const std::string& S) {
    return AddObject(S, 0);
}

int TStringList::AddObject(const std::string& S, std::intptr_t Object) {
    const int index = FSorted ? SortedIndexFor(S) : Count();
    FItems.insert(FItems.begin() + index, Item{S, Object});
    TextChanged();
    Changed();
    return index;
}

void TStringList::Insert(int Index, const std::string& S) {
    InsertObject(Index, S, 0);
}

void TStringList::InsertObject(int Index, const std::string& S, std::intptr_t Object) {
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count()) throw EListError::OutOfBounds(Index);
    FItems.insert(FItems.begin() + Index, Item{S, Object});
    TextChanged();
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
    TextChanged();
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    TextChanged();
    Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[Index1], FItems[Index2]);
    TextChanged();
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[i].S, S)) return i;
    return -1;
}

std::string TStringList::Names(int Index) const {
    const std::string& s = Strings(Index);
    const auto eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int Index) const {
    const std::string& s = Strings(Index);
    const auto eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = FItems[i].S;
        const auto eq = s.find('=');
        if (eq != std::string::npos && SameText(s.substr(0, eq), Name)) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& Name) const {
    const int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
    const int i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const std::string line = Name + "=" + Value;
    if (i < 0) {
        Add(line);
    } else if (FSorted) {
        // Keep the order: the new line goes to its own sorted place.
        BeginUpdate();
        Delete(i);
        AddObject(line, 0);
        EndUpdate();
    } else {
        SetStrings(i, line);
    }
}

std::string TStringList::Text() const {
    std::size_t size = 0;
    for (const auto& item : FItems) size += item.S.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& item : FItems) {
        out += item.S;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(const std::string& Value) {
    std::vector<Item> items;
    std::size_t start = 0;
    const std::size_t n = Value.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && Value[end] != '\r' && Value[end] != '\n') ++end;
        items.push_back(Item{Value.substr(start, end - start), 0});
        if (end < n && Value[end] == '\r' && end + 1 < n && Value[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
    }
    FItems = std::move(items);
    TextChanged();
    if (FSorted) SortItems();
    Changed();
}

namespace {

// Blanks and control characters: they separate unquoted items and force quotes on writing.
bool IsBlank(char C) {
    return C != '\0' && static_cast<unsigned char>(C) <= ' ';
}

bool NeedsQuotes(const std::string& S) {
    for (char c : S)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') return true;
    return false;
}

}  // namespace

std::string TStringList::CommaText() const {
    // A single empty line is written as "" so that it reads back as one line, not as none.
    if (FItems.size() == 1 && FItems[0].S.empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (i) out += ',';
        const std::string& s = FItems[i].S;
        if (!NeedsQuotes(s)) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Reading comma text:
//   1. skip blanks; an item starts at the next character;
//   2. a quoted item runs to the next single double quote ("" inside stands for one quote, a
//      missing closing quote takes the rest of the text); an unquoted item runs to the next
//      comma or blank;
//   3. blanks after the item are skipped; a comma there is consumed, and a comma at the very
//      end of the text adds one more, empty item.
void TStringList::SetCommaText(const std::string& Value) {
    std::vector<Item> items;
    const std::size_t n = Value.size();
    std::size_t p = 0;
    while (p < n && IsBlank(Value[p])) ++p;
    while (p < n) {
        std::string item;
        if (Value[p] == '"') {
            ++p;
            while (p < n) {
                if (Value[p] == '"') {
                    if (p + 1 < n && Value[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !IsBlank(Value[p]) && Value[p] != ',' && Value[p] != '\0') ++p;
            item = Value.substr(start, p - start);
        }
        items.push_back(Item{std::move(item), 0});
        while (p < n && IsBlank(Value[p])) ++p;
        if (p < n && Value[p] == ',') {
            if (p + 1 == n) items.push_back(Item{});
            ++p;
            while (p < n && IsBlank(Value[p])) ++p;
        } else if (p < n && Value[p] == '\0') {
            ++p;  // a stray NUL would otherwise stop the scan forever
        }
    }
    FItems = std::move(items);
    TextChanged();
    if (FSorted) SortItems();
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    if (FSorted) Sort();
}

void TStringList::Sort() {
    SortItems();
    Changed();
}

void TStringList::SortItems() {
    TextChanged();
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Item& A, const Item& B) { return AnsiCompareText(A.S, B.S) < 0; });
}

// Equal lines keep their order of arrival: the new one goes after them.
int TStringList::SortedIndexFor(const std::string& S) const {
    auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                               [](const std::string& Key, const Item& I) { return AnsiCompareText(Key, I.S) < 0; });
    return static_cast<int>(it - FItems.begin());
}

void TStringList::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange) OnChange(this);
    }
}

void TStringList::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) OnChange(this);
}

void TStringList::LoadFromFile(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw EFileError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) throw EFileError("Cannot read file \"" + FileName + "\"");
    SetText(buf.str());
}

// The file is replaced as a whole (ReplaceFileContent): readers see either the old or the new
// file, never half. A failure raises EFileError and leaves the target as it was.
void TStringList::SaveToFile(const std::string& FileName) const {
    const int error = ReplaceFileContent(FileName, Text());
    if (error != 0) throw EFileError("Cannot write file \"" + FileName + "\". " + std::strerror(error));
}

std::vector<std::string> TStringList::Lines() const {
    std::vector<std::string> out;
    out.reserve(FItems.size());
    for (const auto& item : FItems) out.push_back(item.S);
    return out;
}

}  // namespace vx
