// Posted edits written back into a real text file: the whole file rewritten, in file order,
// replaced atomically; refused values leave it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/edit/EditFixture.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/Drivers.h"

namespace vx {
namespace {

using test::EditRequest;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A caption line and Records records "r<i>", "<i>", "x", TAB-separated.
std::string MakeText(int Records) {
    std::string text = "A\tB\tC\r\n";
    for (int i = 0; i < Records; ++i) text += "r" + std::to_string(i) + "\t" + std::to_string(i) + "\tx\r\n";
    return text;
}

// A record as the writer writes it.
std::string Written(const std::vector<std::string>& Fields) {
    std::string line;
    for (std::size_t i = 0; i < Fields.size(); ++i) line += (i ? "\t\"" : "\"") + Fields[i] + "\"";
    return line;
}

std::vector<std::string> LinesOf(const std::string& Text) {
    TStringList l;
    l.SetText(Text);
    return l.Lines();
}

class TextEditTest : public ::testing::Test {
protected:
    // The file bound to a grid in edit mode showing page 3 of 40 records, at most 50 rows.
    void Open(int Records) {
        WriteFile(File, MakeText(Records));
        Request.Grid.SetMaxRows(50);
        Request.Grid.SetRowsPerPage(40);
        Request.Grid.SetPage(3);
        Request.Grid.SetFileName(File);
        Request.Grid.SetEditMode(true);
    }
    TempFolder Dir{"text"};
    std::string File = Dir.Path + "/data.txt";
    EditRequest Request{Dir.Path};
};

TEST_F(TextEditTest, UpdateChangesTheRecordsLineOnly) {
    Open(95);
    ::chmod(File.c_str(), 0640);
    Request.Grid.Columns(3)->SetVisible(false);  // hidden by the user: still written
    Request.Post({"GCELL_85_1=changed", "GCELL_85_2=y", "GCELL_7_0=first"});
    EXPECT_TRUE(Request.Grid.UpdateTextFile());
    const std::vector<std::string> lines = LinesOf(ReadFile(File));
    ASSERT_EQ(lines.size(), 96u);
    EXPECT_EQ(lines[0], Written({"A", "B", "C"}));  // no row-number column
    EXPECT_EQ(lines[86], Written({"r85", "changed", "y"}));
    EXPECT_EQ(lines[8], Written({"first", "7", "x"}));
    EXPECT_EQ(lines[87], Written({"r86", "86", "x"}));
    EXPECT_EQ(Request.Grid.Page(), 3);
    EXPECT_EQ(Request.Grid.RowsPerPage(), 40);
    EXPECT_EQ(Request.Grid.MaxRows(), 50);
    EXPECT_FALSE(Request.Grid.Columns(3)->Visible());
    EXPECT_EQ(Request.Grid.Cells(5, 2)->Value(), "changed");  // page 3 shows records 80..94
    struct stat st {};
    ASSERT_EQ(::stat(File.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Under the filter row a text file shows only the records its texts let through, counted so;
// each row keeps its record's number in the file, so an update and a deletion land on the record
// shown, and the whole file is written back, the records the filter hides included.
TEST_F(TextEditTest, EditsUnderAFilterLandOnTheRecordShownAndKeepTheOthers) {
    WriteFile(File, MakeText(95));
    TVXHTMLGrid& g = Request.Grid;
    g.SetFilterRow(true);
    g.SetFilterText(1, "r8");  // column 1 (A), after the row-number column: r8, r80 .. r89
    g.SetRowsPerPage(4);
    g.SetPage(2);
    g.SetFileName(File);
    g.SetEditMode(true);
    ASSERT_EQ(g.GetTotalRowCount(), 11);
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Rows(0)->RecNo(), 83);  // the page's first row: the fifth record that passes
    Request.Post({"GCELL_83_1=changed"});
    EXPECT_TRUE(g.UpdateTextFile());
    std::vector<std::string> lines = LinesOf(ReadFile(File));
    ASSERT_EQ(lines.size(), 96u);
    EXPECT_EQ(lines[84], Written({"r83", "changed", "x"}));
    EXPECT_EQ(lines[83], Written({"r82", "82", "x"}));
    EXPECT_EQ(g.FilterText(1), "r8");
    EXPECT_EQ(g.GetTotalRowCount(), 11);
    g.SetRecNo(84);
    EXPECT_TRUE(g.DeleteTextRecord());
    lines = LinesOf(ReadFile(File));
    ASSERT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines[85], Written({"r85", "85", "x"}));
    EXPECT_EQ(lines[2], Written({"r1", "1", "x"}));
    EXPECT_EQ(g.GetTotalRowCount(), 10);
}

// The sum row of a filtered text file adds up every record the filter lets through with
// TotalsOfResult, the page's rows without it.
TEST_F(TextEditTest, TheSumRowOfAFilteredFileAddsUpTheWholeResult) {
    WriteFile(File, MakeText(95));
    for (const bool result : {true, false}) {
        SCOPED_TRACE(result);
        TVXHTMLGrid g;
        g.SetDetectTypes(true);
        g.SetFilterRow(true);
        g.SetTotalsOfResult(result);
        g.SetDoMadeSum(true);
        g.SetFilterText(1, "r8");  // r8, r80 .. r89: B sums to 8 + 845
        g.SetRowsPerPage(4);
        g.SetFileName(File);
        ASSERT_EQ(g.RowCount(), 5);
        EXPECT_EQ(g.Cells(4, 0)->Value(), result ? "Total:" : "Sum:");
        EXPECT_EQ(g.Cells(4, 2)->Value(), result ? "853" : "251");  // 8 + 80 + 81 + 82
    }
}

// A file read with another separator is written back with it, so that it reads as before: a
// value holding the separator or a quote stays one value, and added and deleted records land.
TEST_F(TextEditTest, EditsKeepTheFileSeparator) {
    for (const char sep : {',', ';', '|'}) {
        SCOPED_TRACE(std::string(1, sep));
        const std::string s(1, sep);
        WriteFile(File, "A" + s + "B\r\nr0" + s + "0\r\nr1" + s + "1\r\n");
        const auto open = [&](EditRequest& R) {
            R.Grid.SetFileSeparator(sep);
            R.Grid.SetFileName(File);
            R.Grid.SetEditMode(true);
        };
        const std::string value = "a" + s + "b \"c\"";
        {
            EditRequest request{Dir.Path};
            open(request);
            request.Post({"GCELL_1_1=" + value});
            ASSERT_TRUE(request.Grid.UpdateTextFile());
        }
        EXPECT_EQ(LinesOf(ReadFile(File))[2], "\"r1\"" + s + "\"a" + s + "b \"\"c\"\"\"");
        {
            EditRequest request{Dir.Path};
            open(request);
            request.Post({"GCELL_-1_0=r2", "GCELL_-1_1=2"});
            ASSERT_TRUE(request.Grid.AddTextRecord());
        }
        EditRequest reread{Dir.Path};
        open(reread);
        ASSERT_EQ(reread.Grid.RowCount(), 3) << ReadFile(File);
        EXPECT_EQ(reread.Grid.Cells(0, 2)->Value(), "0");
        EXPECT_EQ(reread.Grid.Cells(1, 2)->Value(), value);
        EXPECT_EQ(reread.Grid.Cells(2, 1)->Value(), "r2");
        reread.Grid.SetRecNo(0);
        ASSERT_TRUE(reread.Grid.DeleteTextRecord());
        EXPECT_EQ(LinesOf(ReadFile(File)),
                  (std::vector<std::string>{"\"A\"" + s + "\"B\"", "\"r1\"" + s + "\"a" + s + "b \"\"c\"\"\"",
                                            "\"r2\"" + s + "\"2\""}));
    }
}

TEST_F(TextEditTest, AddAndDeletePlaceTheCurrentRecord) {
    struct Case {
        const char* Name;
        int Records, RecNo;
        bool Add;
        int WantRecords, WantRecNo, WantPage;
    };
    const Case cases[] = {
        {"add at the end", 95, 0, true, 96, 95, 3},
        {"delete the last record", 95, 94, false, 94, 93, 3},
        {"delete the only record", 1, 0, false, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Records);
        Request.Grid.SetRecNo(c.RecNo);
        Request.Post({"GCELL_-1_0=new", "GCELL_-1_2=z"});
        EXPECT_TRUE(c.Add ? Request.Grid.AddTextRecord() : Request.Grid.DeleteTextRecord());
        const std::vector<std::string> lines = LinesOf(ReadFile(File));
        ASSERT_EQ(static_cast<int>(lines.size()), c.WantRecords + 1);
        EXPECT_EQ(lines[0], Written({"A", "B", "C"}));
        if (c.Add) {
            EXPECT_EQ(lines.back(), Written({"new", "", "z"}));
        }
        EXPECT_EQ(Request.Grid.RecNo(), c.WantRecNo);
        EXPECT_EQ(Request.Grid.Page(), c.WantPage);
    }
}

// A value the text format cannot hold, or a cell that does not exist, leaves the file alone and
// says why in the error box; the page's settings come back.
TEST_F(TextEditTest, RefusedChangesLeaveTheFileAlone) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"GCELL_85_1=two\r\nlines"}, "line break"},
        {{"GCELL_85_1=fine", "GCELL_95_1=beyond"}, "Record 95"},
        {{"GCELL_85_7=beyond"}, "Field 7"},
    };
    for (const auto& [post, message] : cases) {
        SCOPED_TRACE(message);
        Open(95);
        Request.Grid.SetShowErrorBox(false);
        Request.Post(post);
        EXPECT_FALSE(Request.Grid.UpdateTextFile());
        EXPECT_EQ(ReadFile(File), MakeText(95));
        EXPECT_NE(Request.Grid.LastUpdateError().find(message), std::string::npos) << Request.Grid.LastUpdateError();
        EXPECT_EQ(Request.Css.ErrorText(), Request.Grid.LastUpdateError());
        EXPECT_TRUE(Request.Grid.ShowErrorBox());
        EXPECT_EQ(Request.Grid.Page(), 3);
        EXPECT_EQ(Request.Grid.RowsPerPage(), 40);
        EXPECT_EQ(Request.Grid.RowCount(), 15);
    }
}

// The lock file beside the data file is never opened through a link: the edit fails, the link's
// target is neither written nor made, the data file stays as it was.
TEST_F(TextEditTest, ALinkInTheLockFilesPlaceIsNotFollowed) {
    TempFolder outside("outside");
    const std::string target = outside.Path + "/precious", missing = outside.Path + "/made";
    for (const std::string& pointee : {target, missing}) {
        SCOPED_TRACE(pointee);
        Open(95);
        WriteFile(target, "precious");
        std::filesystem::remove(Dir.Path + "/.data.txt.lock");
        std::filesystem::create_symlink(pointee, Dir.Path + "/.data.txt.lock");
        Request.Post({"GCELL_85_1=changed"});
        EXPECT_THROW(Request.Grid.UpdateTextFile(), EFileError);
        EXPECT_EQ(ReadFile(File), MakeText(95));
        EXPECT_EQ(ReadFile(target), "precious");
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

// A Boolean column stores "True" / "False"; its boxes show what the file holds.
TEST_F(TextEditTest, CheckBoxesRoundTrip) {
    WriteFile(File, "Name\tDone\r\na\tFalse\r\nb\tTrue\r\n");
    Request.Grid.SetFileName(File);
    Request.Grid.SetEditMode(true);
    Request.Grid.Columns(2)->SetDataType(ftBoolean);
    Request.Post({"GCELL_0_1=on", "GCELL_0_0=a", "GCELL_1_0=b"});
    EXPECT_TRUE(Request.Grid.UpdateTextFile());
    EXPECT_EQ(ReadFile(File),
              Written({"Name", "Done"}) + "\r\n" + Written({"a", "True"}) + "\r\n" + Written({"b", "False"}) + "\r\n");
    EXPECT_TRUE(Request.Grid.Cells(0, 2)->BoolValue());
    EXPECT_FALSE(Request.Grid.Cells(1, 2)->BoolValue());
}

// With typed columns an edit still writes back every value it did not change as the file held
// it ("007", "1.50", gaps), and a new record may leave a number or date empty; a value that is
// no number is refused.
TEST_F(TextEditTest, DetectedTypesKeepTheFileText) {
    WriteFile(File, "Name\tCount\tPrice\tDay\tDone\r\na\t007\t1.50\t01.02.2024\tTrue\r\nb\t\t2\t\tFalse\r\n");
    Request.Grid.SetDetectTypes(true);
    Request.Grid.SetFileName(File);
    Request.Grid.SetEditMode(true);
    ASSERT_EQ(Request.Grid.Columns(2)->DataType(), ftInteger);
    Request.Post({"GCELL_0_0=A", "GCELL_0_1=007", "GCELL_0_2=1.50", "GCELL_0_3=01.02.2024", "GCELL_0_4=on",
                  "GCELL_1_0=b", "GCELL_1_1=", "GCELL_1_2=2.25", "GCELL_1_3="});
    EXPECT_TRUE(Request.Grid.UpdateTextFile()) << Request.Grid.LastUpdateError();
    const std::string updated = Written({"Name", "Count", "Price", "Day", "Done"}) + "\r\n" +
                                Written({"A", "007", "1.50", "01.02.2024", "True"}) + "\r\n" +
                                Written({"b", "", "2.25", "", "False"}) + "\r\n";
    EXPECT_EQ(ReadFile(File), updated);

    Request.Post({"GCELL_-1_0=c", "GCELL_-1_1=", "GCELL_-1_2=3", "GCELL_-1_3="});
    EXPECT_TRUE(Request.Grid.AddTextRecord()) << Request.Grid.LastUpdateError();
    EXPECT_EQ(LinesOf(ReadFile(File)).back(), Written({"c", "", "3", "", ""}));

    const std::string before = ReadFile(File);
    Request.Post({"GCELL_0_1=seven"});
    EXPECT_FALSE(Request.Grid.UpdateTextFile());
    EXPECT_EQ(ReadFile(File), before);
}

// Another program rewrote the file between page and post so that the lines moved: the record
// the page showed as number 1 is not there any more, and nothing of it is written.
TEST_F(TextEditTest, ARecordThatChangedIsNotWritten) {
    Request.Grid.SetProtectRecords(true);
    Open(3);
    Request.Grid.SetPage(1);
    Request.Grid.SetFileName(File);
    std::string key1, key2;
    for (int r = 0; r < Request.Grid.RowCount(); ++r) {
        if (Request.Grid.Rows(r)->RecNo() == 1) key1 = "GRecKey1=" + Request.Grid.Rows(r)->Identity();
        if (Request.Grid.Rows(r)->RecNo() == 2) key2 = "GRecKey2=" + Request.Grid.Rows(r)->Identity();
    }
    WriteFile(File, "A\tB\tC\r\nr0\t0\tx\r\nr2\t2\tx\r\nr1\t1\tx\r\n");
    Request.Post({"GCELL_1_1=one", key1, "GCELL_2_1=two", key2});
    Request.Grid.UpdateTextFile();
    EXPECT_EQ(LinesOf(ReadFile(File)),
              (std::vector<std::string>{Written({"A", "B", "C"}), Written({"r0", "0", "x"}), Written({"r2", "2", "x"}),
                                        Written({"r1", "1", "x"})}));
    EXPECT_EQ(Request.Grid.LastUpdateError(), Request.Grid.TextUpdateError() + "\\n Not saved: records 2, 3.");
}

// A record changed behind the page's back in any of its fields, one the user hid included:
// neither the page's edit nor its deletion is written.
TEST_F(TextEditTest, AChangeOfAnyFieldRefusesThePagesEditAndDeletion) {
    // The record as it becomes; the page showed r0, 0, w.
    const std::vector<std::string> changed[] = {
        {"r0", "0", "y"},  // a field the page shows
        {"r0", "0", "x"},  // in column C, which the user hid
        {"r0", "", "w"},   // a field emptied
    };
    for (const std::vector<std::string>& record : changed) {
        SCOPED_TRACE(record[1] + record[2]);
        WriteFile(File, "A\tB\tC\r\nr0\t0\tw\r\n");
        EditRequest page(Dir.Path);
        page.Grid.SetProtectRecords(true);
        page.Grid.SetFileName(File);
        page.Grid.SetEditMode(true);
        page.Grid.Columns(2)->SetVisible(false);
        page.Grid.SetFileName(File);
        ASSERT_EQ(page.Grid.Rows(0)->RecNo(), 0);
        const std::string key = "GRecKey0=" + page.Grid.Rows(0)->Identity();
        WriteFile(File, "A\tB\tC\r\n" + record[0] + "\t" + record[1] + "\t" + record[2] + "\r\n");

        page.Post({"GCELL_0_0=posted", key});
        page.Grid.UpdateTextFile();
        EXPECT_EQ(page.Grid.LastUpdateError(), page.Grid.TextUpdateError());
        page.Post({key});
        page.Grid.SetRecNo(0);
        EXPECT_FALSE(page.Grid.DeleteTextRecord());
        EXPECT_EQ(page.Grid.LastUpdateError(), page.Grid.TextUpdateError());
        EXPECT_EQ(LinesOf(ReadFile(File)), (std::vector<std::string>{Written({"A", "B", "C"}), Written(record)}));
    }
}

// A text-file table the host binds as the dataset is the grid's FileName source: the page is read
// with the table's separator and an edit keeps it; once the table is gone, the grid reads the file
// through a table of its own with the same settings.
TEST_F(TextEditTest, ABoundTextTableIsTheFileNameSource) {
    const std::string csv = Dir.Path + "/data.csv";
    WriteFile(csv, "A,B\r\na,1\r\nb,2\r\n");
    const std::unique_ptr<TSource> source = OpenSource(csv);
    std::unique_ptr<TDataSet> table = source->NewTable("");
    Request.Grid.SetDataset(table.get());
    EXPECT_EQ(Request.Grid.Dataset(), nullptr);
    EXPECT_EQ(Request.Grid.FileName(), csv);
    EXPECT_EQ(Request.Grid.FileSeparator(), ',');
    const int last = Request.Grid.ColCount() - 1;
    ASSERT_EQ(Request.Grid.RowCount(), 2);
    EXPECT_EQ(Request.Grid.Cells(1, last)->Value(), "2");

    Request.Grid.SetEditMode(true);
    Request.Post({"GCELL_1_1=3"});
    EXPECT_TRUE(Request.Grid.UpdateTextFile());
    EXPECT_EQ(ReadFile(csv), "\"A\",\"B\"\r\n\"a\",\"1\"\r\n\"b\",\"3\"\r\n");
    EXPECT_EQ(Request.Grid.Cells(1, last)->Value(), "3");

    table.reset();
    Request.Post({"GCELL_0_1=4"});
    EXPECT_TRUE(Request.Grid.UpdateTextFile());
    EXPECT_EQ(ReadFile(csv), "\"A\",\"B\"\r\n\"a\",\"4\"\r\n\"b\",\"3\"\r\n");
}

// A record line shorter than the caption line is the record the page showed: its edit is written
// (the fingerprint is of the fields the line holds, as when the page was read), and the edit's read
// of the file is framed by the read events as a read of the page is.
TEST_F(TextEditTest, AShortRecordLineIsEditedUnderProtection) {
    WriteFile(File, "A\tB\tC\r\nr0\t0\r\n");
    Request.Grid.SetProtectRecords(true);
    Request.Grid.SetFileName(File);
    Request.Grid.SetEditMode(true);
    std::string events;
    Request.Grid.OnBeforeReadData = [&](TPersistent*) { events += "<"; };
    Request.Grid.OnAfterReadData = [&](TPersistent*) { events += ">"; };
    Request.Post({"GCELL_0_1=1", "GRecKey0=" + Request.Grid.Rows(0)->Identity()});
    EXPECT_TRUE(Request.Grid.UpdateTextFile());
    EXPECT_EQ(Request.Grid.LastUpdateError(), "");
    EXPECT_EQ(LinesOf(ReadFile(File)), (std::vector<std::string>{Written({"A", "B", "C"}), Written({"r0", "1", ""})}));
    EXPECT_EQ(events, "<><>");  // the edit's read, then the page's
}

}  // namespace
}  // namespace vx
