// The text-file driver's table: the file read as the grid's FileName reads it (fields, records,
// encodings, separators, quoting), typed fields with DetectTypes, its order, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/text/TextDataSet.h"

namespace vx {
namespace {

void WriteBytes(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

std::string ReadBytes(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::unique_ptr<TDataSet> OpenTable(const std::string& File, bool DetectTypes = false) {
    std::unique_ptr<TSource> source = OpenSource(File);
    EXPECT_EQ(source->Driver(), "text");
    std::unique_ptr<TDataSet> table = source->NewTable("");
    dynamic_cast<text::TTextTable&>(*table).SetDetectTypes(DetectTypes);
    table->Open();
    return table;
}

// Every field of every record as text, the captions first.
std::vector<std::vector<std::string>> Contents(TDataSet& Table) {
    std::vector<std::vector<std::string>> out(1);
    for (int f = 0; f < Table.FieldCount(); ++f) out[0].push_back(Table.Fields(f)->FieldName());
    for (Table.First(); !Table.Eof(); Table.Next()) {
        out.emplace_back();
        for (int f = 0; f < Table.FieldCount(); ++f) out.back().push_back(Table.Fields(f)->AsString());
    }
    return out;
}

// The same through the grid's own text reader, with the separator the table was read with.
std::vector<std::vector<std::string>> GridContents(const std::string& File, char Separator) {
    TVXHTMLGrid grid;
    grid.SetShowRowNumber(false);
    grid.SetRowsPerPage(0);
    grid.SetFileSeparator(Separator);
    grid.SetFileName(File);
    std::vector<std::vector<std::string>> out(1);
    for (int c = 0; c < grid.ColCount(); ++c) out[0].push_back(grid.Columns(c)->Caption());
    for (int r = 0; r < grid.RowCount(); ++r) {
        out.emplace_back();
        for (int c = 0; c < grid.ColCount(); ++c) out.back().push_back(grid.Cells(r, c)->Value());
    }
    return out;
}

TEST(TextTableTest, ReadsTheFileAsTheGridsTextReaderDoes) {
    struct Case {
        const char* What;
        const char* Name;
        std::string Bytes;
        char Separator;  // the one the source chooses
        std::string Encoding;
        std::vector<std::vector<std::string>> Contents;
    } cases[] = {
        {"quoted separator, doubled quotes, ragged lines",
         "a.txt",
         "name\tnote\r\n\"x\ty\"\t\"say \"\"hi\"\"\"\r\nshort\r\n\r\nwide\t2\tthird\r\n",
         '\t',
         "UTF-8",
         {{"name", "note", ""}, {"x\ty", "say \"hi\"", ""}, {"short", "", ""}, {"", "", ""}, {"wide", "2", "third"}}},
        {"UTF-8 behind a byte-order mark, lone LF and CR",
         "b.txt",
         "\xEF\xBB\xBFStadt\tn\nZ\xC3\xBCrich\t1\rBern\t2",
         '\t',
         "UTF-8-BOM",
         {{"Stadt", "n"}, {"Zürich", "1"}, {"Bern", "2"}}},
        {"windows-1252",
         "c.txt",
         "Stadt\r\nZ\xFCrich\r\n\x80 5\r\n",
         '\t',
         "windows-1252",
         {{"Stadt"}, {"Zürich"}, {"€ 5"}}},
        {".csv with semicolons",
         "d.csv",
         "a;b,c;d\r\n1;\"2;3\"\r\n",
         ';',
         "UTF-8",
         {{"a", "b,c", "d"}, {"1", "2;3", ""}}},
        {".csv with commas", "e.CSV", "a,b;c,d\r\n'1,5',2,3\r\n", ',', "UTF-8", {{"a", "b;c", "d"}, {"1,5", "2", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = test::TempPath(c.Name);
        WriteBytes(file, c.Bytes);
        std::unique_ptr<TDataSet> table = OpenTable(file);
        auto& text = dynamic_cast<text::TTextTable&>(*table);
        EXPECT_EQ(text.Separator(), c.Separator);
        EXPECT_EQ(text.FileEncoding(), c.Encoding);
        EXPECT_EQ(table->RecordCount(), static_cast<int>(c.Contents.size()) - 1);
        EXPECT_EQ(Contents(*table), c.Contents);
        EXPECT_EQ(GridContents(file, c.Separator), c.Contents);
        std::remove(file.c_str());
    }
}

TEST(TextTableTest, DetectedTypesGiveTypedValuesAndANumericOrder) {
    const std::string file = test::TempPath("typed.txt");
    WriteBytes(file, "name\tqty\tprice\tok\r\npear\t9\t1.5\tTrue\r\nfig\t10\t\tFalse\r\nkiwi\t2\t0.25\tTrue\r\n");

    std::unique_ptr<TDataSet> plain = OpenTable(file);
    EXPECT_EQ(plain->FieldByName("qty")->DataType(), ftString);

    std::unique_ptr<TDataSet> table = OpenTable(file, true);
    EXPECT_EQ(table->FieldByName("name")->DataType(), ftString);
    EXPECT_EQ(table->FieldByName("qty")->DataType(), ftInteger);
    EXPECT_EQ(table->FieldByName("price")->DataType(), ftFloat);
    EXPECT_EQ(table->FieldByName("ok")->DataType(), ftBoolean);
    table->First();
    table->Next();  // fig: an empty typed value is NULL
    EXPECT_EQ(table->FieldByName("qty")->AsInteger(), 10);
    EXPECT_TRUE(table->FieldByName("price")->IsNull());
    EXPECT_FALSE(table->FieldByName("ok")->AsBoolean());
    const std::string figKey = table->RecordKey();
    EXPECT_EQ(figKey, "1");  // the record number in the file

    // Numbers order as numbers (10 after 9, not before 2), and a key stays with its record.
    SourceTable(*table).SetIndexFieldNames("qty DESC");
    std::vector<std::string> names;
    for (table->First(); !table->Eof(); table->Next()) names.push_back(table->FieldByName("name")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"fig", "pear", "kiwi"}));
    EXPECT_EQ(table->KeyPosition(figKey), 0);
    EXPECT_EQ(table->KeyPosition("3"), -1);
    EXPECT_EQ(table->KeyPosition("x"), -1);
    std::remove(file.c_str());
}

TEST(TextTableTest, EditsAreRefusedAndAChangedFileIsReadAgain) {
    const std::string file = test::TempPath("refuse.txt");
    const std::string bytes = "a\tb\r\n1\t2\r\n";
    WriteBytes(file, bytes);
    std::unique_ptr<TDataSet> table = OpenTable(file);
    table->First();
    EXPECT_THROW(table->Edit(), EDatabaseError);
    EXPECT_THROW(table->Append(), EDatabaseError);
    EXPECT_THROW(table->Delete(), EDatabaseError);
    EXPECT_EQ(ReadBytes(file), bytes);

    // Replaced under the open table (as the grid's rewrite does): the next move reads it again.
    const std::string next = test::TempPath("refuse.next");
    WriteBytes(next, "a\tb\r\n1\t2\r\n3\t4\r\n");
    ASSERT_EQ(std::rename(next.c_str(), file.c_str()), 0);
    table->First();
    EXPECT_EQ(table->RecordCount(), 2);
    table->Last();
    EXPECT_EQ(table->Fields(1)->AsString(), "4");

    // A missing file is refused at Open, an unknown encoding when it is named.
    std::remove(file.c_str());
    table->Close();
    EXPECT_THROW(table->Open(), EDatabaseError);
    auto& text = dynamic_cast<text::TTextTable&>(*table);
    EXPECT_THROW(text.SetTextEncoding("no-such-encoding"), Exception);
    EXPECT_THROW(text.SetTextEncoding("UTF-16"), Exception);
}

}  // namespace
}  // namespace vx
