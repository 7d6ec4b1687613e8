// DoDefaultAction: each grid action carried out on a dataset or a text file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/data/DataFixture.h"
#include "vxgrid/grid/SaveAsAction.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

using test::TempDatabase;

// NoSourceDoesNothing runs these one after another, so a further action is tested there only once
// it is listed here.
constexpr TGridAction kAllActions[] = {gaNoAction, gaFirstPage,  gaPreviousPage, gaNextPage,     gaLastPage,
                                       gaSaveAs,   gaUpdateData, gaAddNew,       gaDeleteCurrent};

// Records "before <page>" and "after <page>" as the events fire.
void TraceEvents(TVXHTMLGrid& G, std::vector<std::string>& Trace) {
    // Both handlers hold references to G and Trace, so the two must be alive whenever an action
    // runs. A sender other than the grid is logged as "? ", which makes the comparison of the
    // whole trace fail.
    G.OnBeforeDoDefaultAction = [&](TPersistent* s, TGridAction) {
        Trace.push_back((s == &G ? "before " : "? ") + std::to_string(G.Page()));
    };
    G.OnAfterDoDefaultAction = [&](TPersistent* s, TGridAction) {
        Trace.push_back((s == &G ? "after " : "? ") + std::to_string(G.Page()));
    };
}

// wantPageBefore is the page the first event sees, when the action has moved the page but the read
// has not yet limited it to the data; wantPage is the page after the read.
struct PagingActionCase {
    const char* name;
    TGridAction action;
    int page, recNo;
    int wantPageBefore, wantPage, wantRecNo, wantRows;
};

// 95 records, 40 per page. The grid is new, as in every request: nothing has been read yet.
TEST(DefaultActionTest, PagingActions) {
    // 95 records make pages of 40, 40 and 15. Next on page 3 therefore shows 4 to the first event,
    // and the read brings it back to 3. Previous on page 1 stays there but still moves the current
    // record from 5 to the page's first, 0; without an action, record 50 is kept because it lies
    // on page 2 (40 to 79).
    const PagingActionCase cases[] = {
        {"none", gaNoAction, 2, 50, 2, 2, 50, 40},         {"first", gaFirstPage, 3, 85, 1, 1, 0, 40},
        {"previous", gaPreviousPage, 3, 85, 2, 2, 40, 40}, {"previous of the first", gaPreviousPage, 1, 5, 1, 1, 0, 40},
        {"next", gaNextPage, 2, 40, 3, 3, 80, 15},         {"next of the last", gaNextPage, 3, 80, 4, 3, 80, 15},
        {"last", gaLastPage, 1, 0, 3, 3, 80, 15},
    };
    TempDatabase db;
    db.MakeNumbers(95);
    auto table = db.Open("numbers");
    for (const PagingActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVXHTMLGrid g;
        g.SetRecNo(c.recNo);
        g.SetPage(c.page);
        g.SetDataset(table.get());
        std::vector<std::string> trace;
        TraceEvents(g, trace);
        EXPECT_TRUE(g.DoDefaultAction(c.action));
        EXPECT_EQ(trace, (std::vector<std::string>{"before " + std::to_string(c.wantPageBefore),
                                                   "after " + std::to_string(c.wantPage)}));
        EXPECT_EQ(g.Page(), c.wantPage);
        EXPECT_EQ(g.RecNo(), c.wantRecNo);
        // Field n holds the record's 0-based number, so this shows that the dataset itself stands
        // on the grid's current record.
        EXPECT_EQ(table->FieldByName("n")->AsInteger(), c.wantRecNo);
        ASSERT_EQ(g.RowCount(), c.wantRows);
        EXPECT_EQ(g.Rows(0)->RecNo(), (c.wantPage - 1) * 40);
    }
}

TEST(DefaultActionTest, TextFileIsLoadedAgain) {
    const std::string path = test::TempPath("action.txt");
    {
        // Binary mode keeps each "\r\n" as written on every platform.
        std::ofstream f(path, std::ios::binary);
        f << "n\tname\r\n";
        for (int i = 0; i < 95; ++i) f << i << "\tR" << i << "\r\n";
    }
    TVXHTMLGrid g;
    g.SetFileName(path);
    std::vector<std::string> trace;
    TraceEvents(g, trace);
    EXPECT_TRUE(g.DoDefaultAction(gaNextPage));
    // Deleted ahead of the checks, so that a failing ASSERT, which leaves the test at once, leaves
    // no file behind.
    std::remove(path.c_str());
    EXPECT_EQ(trace, (std::vector<std::string>{"before 2", "after 2"}));
    ASSERT_EQ(g.RowCount(), 40);
    EXPECT_EQ(g.Rows(0)->RecNo(), 40);
    // Column 0 is the row number, so the file's first column, n, is column 1; page 2 starts at
    // record 40.
    EXPECT_EQ(g.Cells(0, 1)->Value(), "40");
    EXPECT_EQ(g.RecNo(), 40);
}

// A grid the host fills itself keeps its cells, whatever the action; no event fires.
TEST(DefaultActionTest, NoSourceDoesNothing) {
    for (TGridAction a : kAllActions) {
        TVXHTMLGrid g;
        // From page 2 a move in either direction would show, as page 1 or 3.
        g.SetPage(2);
        g.Cells(0, 0)->SetValue("mine");
        std::vector<std::string> trace;
        TraceEvents(g, trace);
        EXPECT_TRUE(g.DoDefaultAction(a)) << a;
        EXPECT_TRUE(trace.empty()) << a;
        EXPECT_EQ(g.Page(), 2) << a;
        EXPECT_EQ(g.Cells(0, 0)->Value(), "mine") << a;
    }
}

TEST(DefaultActionTest, DownloadNameAndContentType) {
    struct Case {
        const char* header;
        TExportType type;
        const char* name;
        const char* contentType;
    };
    // The header names the file, and an empty one gives way to the grid's name. In the last case
    // only the line break is dropped; the colon, space and equals sign stay.
    const Case cases[] = {
        {"Orders", Excel, "Orders.xls", "application/x-msexcel"},
        {"", TabbedText, "Grid1.txt", "text/plain"},
        {"Q", Access, "Q.mdb", "application/msaccess"},
        {"Q", dBase, "Q.dbf", "application/octet-stream"},
        {"Q", Paradox, "Q.db", "application/octet-stream"},
        // A line break would end the response header early.
        {"A\r\nSet-Cookie: x=1", TabbedText, "ASet-Cookie: x=1.txt", "text/plain"},
    };
    for (const Case& c : cases) {
        TVXHTMLGrid g;
        g.SetName("Grid1");
        g.SetHeader(c.header);
        g.SetSaveAsType(c.type);
        EXPECT_EQ(DownloadFileName(g), c.name);
        EXPECT_STREQ(DownloadKind(c.type).ContentType, c.contentType);
    }
}

}  // namespace
}  // namespace vx
