// The text-file driver's dataset: one delimited text file read as a table. Its fields are the
// fields of the caption line (widened to the longest record line, the extra fields without a
// name), its records the following lines, in file order unless IndexFieldNames orders them.
//
// The file's settings, set while the table is closed:
//  - DatabaseName: the file;
//  - Separator: TAB unless set (";" or "," for a .csv file, as the source chooses it);
//  - TextEncoding: a named encoding, or "" to take UTF-8 when the whole file is valid UTF-8 (a
//    byte-order mark is no part of the first caption) and windows-1252 otherwise;
//  - DetectTypes: each field takes the type its values hold (integer, float, date, Boolean;
//    text otherwise); without it every field is text.
// The table reads the whole file at Open and again when the file has changed (another inode,
// size or time) at the next move. Its records are changed by rewriting the file whole
// (TTextFileTable::Rewrite, which the grid's text-file edits use); the cursor itself refuses
// Edit, Append and Delete. A record's key is its record number in the file (its line index
// minus 1). Lines and Rewrite need no open table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vxgrid/platform/Component.h"
#include "vxgrid/sources/SQLValue.h"
#include "vxgrid/sources/TableDataSet.h"
#include "vxgrid/sources/TextFileTable.h"

namespace vx::text {

class TTextDataSet : public TDatabaseDataSet<TComponent> {
public:
    using TDatabaseDataSet::TDatabaseDataSet;
    std::string ClassName() const override { return "TTextDataSet"; }
};

class TTextTable : public TTableDataSet<TTextDataSet>, public TTextFileTable {
public:
    using TTableDataSet::TTableDataSet;
    ~TTextTable() override;

    const std::string& TextFileName() const override { return DatabaseName(); }
    char Separator() const override { return FSeparator; }
    void SetSeparator(char Value) override;
    const std::string& TextEncoding() const override { return FTextEncoding; }
    void SetTextEncoding(const std::string& Value) override;
    bool DetectTypes() const override { return FDetectTypes; }
    void SetDetectTypes(bool Value) override;
    std::unique_ptr<TTextFileView> Lines() override;
    bool Rewrite(const std::function<bool(TTextFileContent& File)>& Change) override;
    // "Separator" (one character), "TextEncoding" and "DetectTypes" ("True" or "False").
    bool SetReadOption(const std::string& Name, const std::string& Value) override;
    // The encoding the open file was read with ("UTF-8-BOM" for UTF-8 behind a byte-order mark).
    const std::string& FileEncoding() const { return FFileEncoding; }

    // Published beside the table's: "Separator" and "TextEncoding", as SetReadOption takes them.
    void SetStrProp(const std::string& Name, const std::string& Value) override;
    std::string GetStrProp(const std::string& Name) const override;

    std::string RecordKey() const override;
    long long KeyPosition(const std::string& Key) override;
    std::vector<double> Totals(const std::vector<int>& Fields, bool Average) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoTo(long long Pos) override;
    long long InternalRecordCount() override { return static_cast<long long>(FView.size()); }
    long long InternalPost(bool Inserting) override;
    void InternalDelete() override;
    bool InternalCanModify() const override { return false; }
    void InternalRefresh() override;
    void InternalCheckChanges() override;

private:
    struct TStamp {
        long long Device = 0, Inode = 0, Size = -1, Seconds = 0, Nanoseconds = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const std::string& FileName);
    // Reads the file into FRecords (FieldCount values each); with MakeFields also makes the fields.
    void ReadFile(bool MakeFields);
    void Rebuild();

    char FSeparator = '\t';
    std::string FTextEncoding;
    bool FDetectTypes = false;
    std::string FFileEncoding;
    TStamp FStamp;
    std::vector<std::vector<TSQLValue>> FRecords;  // in file order
    std::vector<std::size_t> FView;                // records of the dataset, in its order
    long long FCurrent = -1;                       // record number of the current record
};

}  // namespace vx::text
