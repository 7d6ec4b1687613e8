// A small Paradox 7 reader for the writer's tests, written from the published format notes and
// sharing no code with the writer. It reads a .db table (and its .mb blob file) into plain values
// and checks the file's structure on the way: any inconsistency throws std::runtime_error.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pxtest {

struct FieldInfo {
    std::string Name;  // as stored (Windows-1252)
    int Type = 0;      // the type code
    int Size = 0;      // bytes in the record
    int Decimals = 0;  // BCD fields
};

// A decoded value: monostate for a blank field; std::string for Alpha, Bytes, memo and blob
// bytes (Alpha without its NUL padding) and for BCD as decimal text; int64_t for Short, Long,
// Date (day number from 0001-01-01 = 1) and Time (milliseconds); double for Number, Currency
// and Timestamp (milliseconds); bool for Logical.
using Cell = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

struct ParadoxTable {
    std::string TableName;
    int CodePage = 0;
    int BlockSize = 0;
    int HeaderSize = 0;
    std::vector<FieldInfo> Fields;
    std::vector<std::vector<Cell>> Rows;
};

// Mb is the blob file's content; empty when there is none (then no value may point into it).
ParadoxTable ReadParadox(const std::string& Db, const std::string& Mb);

}  // namespace pxtest
