// The text-file driver's table: the file read as the grid's FileName reads it (fields, records,
// encodings, separators, quoting), typed fields with DetectTypes, its order, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/TempPath.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/TextFileTable.h"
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
    WriteBytes(file,
               "name\tqty\tprice\tok\tdue\tbig\r\npear\t9\t1.5\tTrue\t31.12.2024\t1\r\nfig\t10\t\tFalse\t01.02.2025\t"
               "9000000000\r\nkiwi\t2\t0.25\tTrue\t\t-3\r\n");

    std::unique_ptr<TDataSet> plain = OpenTable(file);
    EXPECT_EQ(plain->FieldByName("qty")->DataType(), ftString);

    std::unique_ptr<TDataSet> table = OpenTable(file, true);
    EXPECT_EQ(table->FieldByName("name")->DataType(), ftString);
    EXPECT_EQ(table->FieldByName("qty")->DataType(), ftInteger);
    EXPECT_EQ(table->FieldByName("price")->DataType(), ftFloat);
    EXPECT_EQ(table->FieldByName("ok")->DataType(), ftBoolean);
    EXPECT_EQ(table->FieldByName("due")->DataType(), ftDate);
    EXPECT_EQ(table->FieldByName("big")->DataType(), ftLargeint);
    table->First();
    table->Next();  // fig: an empty typed value is NULL
    EXPECT_EQ(table->FieldByName("qty")->AsInteger(), 10);
    EXPECT_TRUE(table->FieldByName("price")->IsNull());
    EXPECT_FALSE(table->FieldByName("ok")->AsBoolean());
    EXPECT_EQ(table->FieldByName("big")->AsString(), "9000000000");
    TDateTime due = 0;
    ASSERT_TRUE(TryStrToDateTime("01.02.2025", due));
    EXPECT_EQ(table->FieldByName("due")->AsDateTime(), due);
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

// An edit through the table's Rewrite: the change lands, everything it did not touch stays (the
// values of the other records, their order, the separator and the encoding the file was read
// with), every line is as long as the longest, and an open table reads the new file at its next
// move.
TEST(TextTableTest, RewriteKeepsWhatTheChangeDidNotTouch) {
    // windows-1252, ";" (a .csv), a quoted separator, a doubled quote, a short line.
    const std::string before = "Stadt;Wert\r\nZ\xFCrich;\"1;5\"\r\n\"sagt \"\"ja\"\"\";2\r\nBern\r\n";
    using Records = std::vector<std::vector<std::string>>;
    const Records kept = {{"Zürich", "1;5"}, {"sagt \"ja\"", "2"}, {"Bern", ""}};
    struct Case {
        const char* What;
        std::function<void(TTextFileContent&)> Change;
        Records After;
    } cases[] = {
        {"update", [](TTextFileContent& F) { F.Records[1][1] = "€ 3"; }, {kept[0], {"sagt \"ja\"", "€ 3"}, kept[2]}},
        {"add",
         [](TTextFileContent& F) {
             F.Records.push_back({"Genf", "4"});
         },
         {kept[0], kept[1], kept[2], {"Genf", "4"}}},
        {"delete", [](TTextFileContent& F) { F.Records.erase(F.Records.begin()); }, {kept[1], kept[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = test::TempPath("rewrite.csv");
        WriteBytes(file, before);
        std::unique_ptr<TDataSet> table = OpenTable(file);
        TTextFileTable* text = TextFileTable(*table);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->Separator(), ';');
        EXPECT_TRUE(text->Rewrite([&](TTextFileContent& File) {
            EXPECT_EQ(File.Captions, (std::vector<std::string>{"Stadt", "Wert"}));
            EXPECT_EQ(File.Records, (Records{kept[0], kept[1], {"Bern"}}));  // as split: the short line short
            c.Change(File);
            return true;
        }));
        Records want = {{"Stadt", "Wert"}};
        want.insert(want.end(), c.After.begin(), c.After.end());
        EXPECT_EQ(Contents(*table), want);  // the open table, read again
        const std::string bytes = ReadBytes(file);
        // Written back in windows-1252 with ";", every field quoted, the short line filled.
        EXPECT_EQ(bytes.rfind("\"Stadt\";\"Wert\"\r\n", 0), 0u) << bytes;
        EXPECT_NE(bytes.find("\"Bern\";\"\"\r\n"), std::string::npos) << bytes;
        if (std::string(c.What) == "update") {
            EXPECT_NE(bytes.find("\"sagt \"\"ja\"\"\";\"\x80 3\""), std::string::npos) << bytes;
        }
        std::remove(file.c_str());
    }
}

// A change that declines or fails writes nothing; a missing file is no file to read lines of and
// none to rewrite; a character the file's encoding cannot hold stops the write.
TEST(TextTableTest, RewriteThatDeclinesOrFailsLeavesTheFile) {
    const std::string file = test::TempPath("declines.txt");
    const std::string bytes = "a\tb\r\n1\t2\r\n";
    WriteBytes(file, bytes);
    std::unique_ptr<TDataSet> table = OpenSource(file)->NewTable("");
    TTextFileTable& text = *TextFileTable(*table);
    EXPECT_FALSE(text.Rewrite([](TTextFileContent& File) {
        File.Records.clear();
        return false;
    }));
    EXPECT_THROW(text.Rewrite([](TTextFileContent& File) -> bool {
        File.Records.clear();
        throw EConvertError("refused");
    }),
                 EConvertError);
    text.SetTextEncoding("windows-1252");
    EXPECT_THROW(text.Rewrite([](TTextFileContent& File) {
        File.Records[0][0] = "\xE2\x88\x9E";  // no such character in windows-1252
        return true;
    }),
                 Exception);
    EXPECT_EQ(ReadBytes(file), bytes);
    ASSERT_NE(text.Lines(), nullptr);
    EXPECT_EQ(text.Lines()->Line(1), "1\t2");

    std::remove(file.c_str());
    EXPECT_EQ(text.Lines(), nullptr);
    EXPECT_THROW(text.Rewrite([](TTextFileContent&) { return true; }), EFileError);
}

// Two writers of one file, each reading it and adding a record under the lock: every record of
// both lands, as the lock keeps a writer's read and write together.
TEST(TextTableTest, RewritesOfOneFileRunOneAfterTheOther) {
    const std::string file = test::TempPath("together.txt");
    WriteBytes(file, "who\tn\r\n");
    const auto writer = [&file](const std::string& Who) {
        std::unique_ptr<TDataSet> table = OpenSource(file)->NewTable("");
        for (int i = 0; i < 40; ++i)
            TextFileTable(*table)->Rewrite([&](TTextFileContent& File) {
                File.Records.push_back({Who, std::to_string(i)});
                return true;
            });
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    std::unique_ptr<TDataSet> table = OpenTable(file);
    EXPECT_EQ(table->RecordCount(), 80);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace vx
