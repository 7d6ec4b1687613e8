// The writers fed rows one at a time (TableWriter::WriteRows, what a download of all rows uses)
// make the same bytes as from a table held whole, and notice rows that change between passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "vxgrid/formats/Writers.h"

namespace vx::fmt {
namespace {

// 2,345 rows made as they are read (no multiple of the downloads' window of 1,000 records nor of
// a Paradox block), whose widest values come last: a writer that sized its fields from the first
// rows only would cut them. Extra rows the second pass on gives that many more rows.
class Generated final : public RowSource {
public:
    explicit Generated(bool Memo, int Extra = 0) : FMemo(Memo), FExtra(Extra) {}
    static constexpr int kRows = 2345;

    static std::vector<Column> Columns(bool Memo) {
        std::vector<Column> cols = {{"Id", ColumnType::Integer},      {"Big", ColumnType::BigInt},
                                    {"Price", ColumnType::Double},    {"Money", ColumnType::Currency},
                                    {"Name", ColumnType::VarText, 5}, {"Made", ColumnType::Date, 0, DateKind::Date},
                                    {"Ok", ColumnType::Boolean}};
        if (Memo) cols.push_back({"Note", ColumnType::LongText});
        return cols;
    }

    void Rewind() override {
        ++FPasses;
        FAt = 0;
    }
    const std::vector<Value>* Next() override {
        const int rows = kRows + (FPasses > 1 ? FExtra : 0);
        if (FAt >= rows) return nullptr;
        const int i = FAt++;
        const bool null = i % 7 == 3;
        FRow.clear();
        FRow.push_back(static_cast<std::int64_t>(i));
        FRow.push_back(i == kRows - 1 ? std::int64_t{-9007199254740993} : std::int64_t{i} * 1000);
        FRow.push_back(null ? Value{} : Value{i == kRows - 2 ? 3.141592653589793 : i / 8.0});
        FRow.push_back(static_cast<double>(i) / 4);
        const std::size_t length = i == kRows - 1 ? 60 : static_cast<std::size_t>(i % 40);
        FRow.push_back(null ? Value{} : Value{std::string(length, static_cast<char>('a' + i % 26)) + "é"});
        FRow.push_back(DateValue{43000.0 + i, ""});
        FRow.push_back(null ? Value{} : Value{i % 2 == 0});
        if (FMemo) FRow.push_back(std::string(i == kRows - 5 ? 3000 : 10 + i % 300, 'm'));
        return &FRow;
    }

    // The same rows held whole.
    static Table Whole(bool Memo) {
        Table t;
        t.Columns = Columns(Memo);
        Generated g(Memo);
        g.Rewind();
        while (const auto* row = g.Next()) t.Rows.push_back(*row);
        return t;
    }

private:
    bool FMemo;
    int FExtra;
    int FPasses = 0;
    int FAt = 0;
    std::vector<Value> FRow;
};

struct Kind {
    const char* Name;
    std::unique_ptr<TableWriter> (*Make)();
};

const Kind kKinds[] = {
    {"dBase", MakeDBaseWriter}, {"Paradox", MakeParadoxWriter}, {"Excel", MakeExcelWriter}, {"Jet", MakeJetWriter}};

// Whole writes Write (or WriteWithCompanion) of the whole table, Rows WriteRows of the same rows
// as they are made.
struct Files {
    std::string Whole, WholeMemo, Rows, RowsMemo;
    bool Archive = false;
};

Files WriteBoth(const Kind& K, bool Memo) {
    const Table t = Generated::Whole(Memo);
    std::stringstream whole, wholeMemo, rows, rowsMemo;
    if (Memo)
        K.Make()->WriteWithCompanion(t, whole, wholeMemo);
    else
        K.Make()->Write(t, whole);
    // Parts kept apart, as a download keeps them in temporary files (the pages of a Jet file go
    // there as they fill, and come back when they are wanted again).
    const ScratchStreams scratch = [] { return std::make_unique<std::stringstream>(); };
    Generated source(Memo);
    const bool archive = K.Make()->WriteRows(t.Name, t.Columns, source, rows, Memo ? &rowsMemo : nullptr, scratch);
    return {whole.str(), wholeMemo.str(), rows.str(), rowsMemo.str(), archive};
}

// The bytes in which A and B differ (all of the longer one's extra bytes), leaving out the
// 4 KB pages Skip names.
std::size_t Differing(const std::string& A, const std::string& B, std::initializer_list<std::size_t> Skip) {
    std::size_t n = A.size() > B.size() ? A.size() - B.size() : B.size() - A.size();
    for (std::size_t i = 0; i < std::min(A.size(), B.size()); ++i)
        n += A[i] != B[i] && std::find(Skip.begin(), Skip.end(), i / 4096) == Skip.end();
    return n;
}

TEST(RowPassesTest, RowsOneAtATimeMakeTheWholeTablesFile) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        const Files f = WriteBoth(k, false);
        ASSERT_GT(f.Whole.size(), 4096u);
        // A Jet database records the time it was made, to the millisecond, in its header (page
        // 0) and its catalog's rows (page 3): those pages may differ, nothing else.
        const bool jet = std::string(k.Name) == "Jet";
        EXPECT_EQ(Differing(f.Whole, f.Rows,
                            jet ? std::initializer_list<std::size_t>{0, 3} : std::initializer_list<std::size_t>{}),
                  0u)
            << f.Whole.size() << " bytes against " << f.Rows.size();
        EXPECT_FALSE(f.Archive);
        // The widest values, in the last rows, sized their fields: the 61 characters of Name,
        // and in dBase the digits of pi and of -(2^53 + 1).
        const std::string& file = f.Rows;
        if (std::string(k.Name) == "dBase") {
            EXPECT_EQ(static_cast<unsigned char>(file[32 + 32 * 4 + 16]), 61u);
            EXPECT_NE(file.find("3.141592653589793"), std::string::npos);
            EXPECT_NE(file.find("-9007199254740993"), std::string::npos);
        } else if (std::string(k.Name) == "Paradox") {
            EXPECT_EQ(static_cast<unsigned char>(file[0x78 + 2 * 4 + 1]), 61u);  // the field's size
        }
    }
}

TEST(RowPassesTest, TablesWithMemosKeepTheirMemoFile) {
    for (const Kind& k : {kKinds[0], kKinds[1]}) {
        SCOPED_TRACE(k.Name);
        const Files f = WriteBoth(k, true);
        EXPECT_TRUE(f.Archive);
        EXPECT_TRUE(f.Whole == f.Rows);
        ASSERT_GT(f.WholeMemo.size(), 3000u);
        EXPECT_TRUE(f.WholeMemo == f.RowsMemo);
        // One stream asked for: refused, as Write refuses.
        Generated source(true);
        std::ostringstream out;
        EXPECT_THROW(k.Make()->WriteRows("T", Generated::Columns(true), source, out, nullptr), EExportError);
    }
}

TEST(RowPassesTest, RowsThatChangeBetweenPassesAreRefused) {
    for (const Kind& k : {kKinds[0], kKinds[1], kKinds[2]})
        for (int extra : {1, -1}) {
            SCOPED_TRACE(std::string(k.Name) + " " + std::to_string(extra));
            Generated source(false, extra);
            std::ostringstream out;
            EXPECT_THROW(k.Make()->WriteRows("T", Generated::Columns(false), source, out, nullptr), EExportError);
        }
}

}  // namespace
}  // namespace vx::fmt
