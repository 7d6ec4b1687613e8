// The string list: ordered lines of 8-bit text, each with an object slot, plus the text forms
// (line text, comma text, name=value lines) the grid reads and writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vxgrid/platform/Persistent.h"

namespace vx {

class TStringList : public TPersistent {
public:
    TStringList() = default;
    TStringList(const TStringList& Other);
    TStringList& operator=(const TStringList& Other);
    ~TStringList() override = default;

    std::string ClassName() const override { return "TStringList"; }
    // Copies lines and object slots from another string list.
    void Assign(const TPersistent* Source) override;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Changes whenever a line's text, the number of lines or their order changes (object slots
    // do not count). No two lists ever show the same value, so a reader that kept it knows the
    // lines are as it last saw them when it finds it unchanged.
    std::uint64_t TextVersion() const { return FTextVersion; }
    // The line at Index; EListError outside 0..Count-1.
    const std::string& Strings(int Index) const;
    const std::string& operator[](int Index) const { return Strings(Index); }
    void SetStrings(int Index, const std::string& S);
    // The object slot of a line (the style sheet keeps use counts there).
    std::intptr_t Objects(int Index) const;
    void SetObjects(int Index, std::intptr_t Object);

    // Appends (or, when Sorted, inserts at the sorted place) and returns the index.
    int Add(const std::string& S);
    int AddObject(const std::string& S, std::intptr_t Object);
    void Insert(int Index, const std::string& S);
    void InsertObject(int Index, const std::string& S, std::intptr_t Object);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    // Index of the first line equal to S ignoring letter case, or -1.
    int IndexOf(const std::string& S) const;

    // Name=value lines: the name is the text before the first "=", compared ignoring case.
    std::string Names(int Index) const;
    std::string ValueFromIndex(int Index) const;
    int IndexOfName(const std::string& Name) const;
    std::string Values(const std::string& Name) const;
    // Sets the value of Name, adding "Name=Value" when absent; an empty Value deletes the line.
    void SetValues(const std::string& Name, const std::string& Value);

    // Every line followed by CR LF; "" for an empty list.
    std::string Text() const;
    // Splits at CR LF, lone CR or lone LF; a final line break adds no empty line.
    void SetText(const std::string& Value);
    // Items separated by commas; an item with a blank, control character, comma or double quote
    // is written in double quotes with inner quotes doubled. An empty list gives "".
    std::string CommaText() const;
    // Reads comma text: items separated by commas or blanks outside quotes; a quoted item runs to
    // the next single double quote, two double quotes inside it standing for one.
    void SetCommaText(const std::string& Value);

    // Sorted lists keep their lines in case-insensitive order (duplicates kept).
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    void Sort();

    // Update bracket: OnChange fires once when the outermost EndUpdate closes a changed list.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    std::function<void(TStringList* Sender)> OnChange;

    // Whole-file I/O; the file is read as lines (any line break), written with CR LF after every
    // line. SaveToFile writes a temporary file beside the target and renames it over it.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

    // A copy of the lines.
    std::vector<std::string> Lines() const;

private:
    struct Item {
        std::string S;
        std::intptr_t Object = 0;
    };
    void CheckIndex(int Index) const;
    void Changed();
    static std::uint64_t NextTextVersion();
    void TextChanged() { FTextVersion = NextTextVersion(); }
    int SortedIndexFor(const std::string& S) const;
    // Orders the lines without notifying.
    void SortItems();

    std::vector<Item> FItems;
    std::uint64_t FTextVersion = NextTextVersion();
    bool FSorted = false;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

}  // namespace vx
