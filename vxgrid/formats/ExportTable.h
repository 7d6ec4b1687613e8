// A table as the file writers see it: column names, types and sizes, and rows of typed values or
// nulls. The export framework (persist/) builds one from a grid; each writer in this folder turns
// it into one file format and knows nothing else of the grid, so every format can be written and
// tested on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "vxgrid/platform/Exceptions.h"

namespace vx::fmt {

// Column types, named after the ADO type numbers the grid's field types map to. The numbers are
// kept so that a writer can be checked against the published type list.
enum class ColumnType : int {
    Empty = 0,     // no type (a field type with no data)
    SmallInt = 2,  // 16-bit integer
    Integer = 3,   // 32-bit integer
    Double = 5,    // 8-byte float
    Currency = 6,  // fixed point, four decimals
    Date = 7,      // date and/or time of day
    Error = 10,    // a type no file format holds
    Boolean = 11,
    BigInt = 20,  // 64-bit integer
    FixedBytes = 128,
    FixedText = 129,
    VarText = 202,   // text with a size (characters)
    LongText = 203,  // memo
    VarBytes = 204,
    LongBytes = 205,  // blob
};

// Which kind of date a Date column holds; formats that have only dates (dBase) store time and
// date-time columns as text.
enum class DateKind { Date, Time, DateTime };

struct Column {
    std::string Name;  // UTF-8
    ColumnType Type = ColumnType::VarText;
    int Size = 0;                         // VarText: characters; 0 when the type has no size
    DateKind Dates = DateKind::DateTime;  // only for ColumnType::Date
};

// A date or time: the day number (days since 1899-12-30, time of day as the fraction) and the
// grid's text for it, for formats that store dates as text.
struct DateValue {
    double Days = 0;
    std::string Text;
};

struct Bytes {
    std::string Data;
};

// One cell. monostate is NULL. Integer kinds hold int64_t, Double and Currency hold double,
// texts hold UTF-8. A cell whose text the grid could not turn into its column's type (the label
// "Sum:" in the integer row-number column, say) arrives as its text, a string: a writer stores it
// as text where the format lets a cell have its own type, else as NULL, or raises.
using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool, DateValue, Bytes>;

struct Table {
    std::string Name = "ExportTable";
    std::vector<Column> Columns;
    std::vector<std::vector<Value>> Rows;  // each row has one value per column
};

// Rows that a writer may read more than once, the same rows in the same order each pass: a
// writer that sizes its fields from the values measures them in one pass and writes them in the
// next, without holding the table.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Back before the first row: the next Next gives it again.
    virtual void Rewind() = 0;
    // The next row (one value per column), valid until the next call; nullptr after the last.
    virtual const std::vector<Value>* Next() = 0;
};

// The rows of a table held whole, as a RowSource.
class TableRows final : public RowSource {
public:
    explicit TableRows(const std::vector<std::vector<Value>>& Rows) : FRows(Rows) {}
    void Rewind() override { FAt = 0; }
    const std::vector<Value>* Next() override { return FAt < FRows.size() ? &FRows[FAt++] : nullptr; }

private:
    const std::vector<std::vector<Value>>& FRows;
    std::size_t FAt = 0;
};

// New, empty streams for reading and writing, for a writer that makes its file in parts before
// it puts them together; the writer keeps each as long as it needs it. Without one, the parts
// are kept in memory.
using ScratchStreams = std::function<std::unique_ptr<std::iostream>()>;

// A writer of one file format. Write throws an exception (a vx error class) when the table
// cannot be stored; the stream is then left as it is and the caller discards it.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    virtual void Write(const Table& T, std::ostream& Out) = 0;

    // Some formats keep long values in a second file beside the table (dBase memos in a .dbt).
    // Such a writer says when T needs that file and its extension, and writes both files through
    // WriteWithCompanion. Without a companion file every format is one stream: Write.
    virtual bool NeedsCompanion(const Table&) const { return false; }
    virtual std::string CompanionExtension() const { return ""; }
    virtual void WriteWithCompanion(const Table& T, std::ostream& Out, std::ostream&) { Write(T, Out); }

    // The table Name with Columns and the rows Rows gives, which the writer may read more than
    // once; the file is byte for byte what Write, or WriteWithCompanion, makes of a Table of
    // those rows. Companion takes the memo file when the rows need one (then true), or is null
    // where one stream is wanted, and such rows then raise as Write does. A writer that sizes
    // its fields from the values reads the rows twice and holds none of them: when the second
    // pass finds other rows than the first (the source changed in between), EExportError. The
    // others gather the rows into a Table first. A writer that makes its file in parts keeps
    // them in streams from Scratch.
    virtual bool WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Rows,
                           std::ostream& Out, std::ostream* Companion, const ScratchStreams& Scratch = {});
};

// The message of a second pass over a RowSource that found other rows than the first.
inline const char* const kRowsChanged = "The rows changed while the file was made from them; download it again";

// A writer that takes the rows one at a time, so that no table need be held whole: Begin with
// the table's name and columns, Add for each row in order, End. The CSV and Office Open XML
// writers are of this kind; as TableWriters they run these steps over a table's rows.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void Begin(const std::string& TableName, const std::vector<Column>& Columns, std::ostream& Out) = 0;
    virtual void Add(const std::vector<Value>& Row) = 0;
    virtual void End() = 0;
    // Whether the writer takes a finite date's Text, or writes dates from their day numbers
    // alone (then a caller may leave Text empty).
    virtual bool TakesDateTexts() const { return true; }
};

// A table that a file format cannot store (too many rows, columns or characters); the message
// says what and is meant for the user who asked for the download.
class EExportError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vx::fmt
