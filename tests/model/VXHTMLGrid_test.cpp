// The grid component: its first state, rows and columns kept in step, counts, paging, the
// row-number column, the switches it passes to its columns, copying and registration.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// Checks the grid's three structures agree: list sizes, numbering, matrix shape, back references.
void ExpectConsistent(const TVXHTMLGrid& g) {
    // The ASSERT checks stop this helper before a mismatch leads to indexing past a list. They
    // return only from the helper, so the calling test carries on after a failure.
    ASSERT_EQ(g.Matrix()->Count(), g.RowCount());
    for (int c = 0; c < g.ColCount(); ++c) {
        EXPECT_EQ(g.Columns(c)->ColNo(), c);
        EXPECT_EQ(g.Columns(c)->Grid(), &g);
    }
    for (int r = 0; r < g.RowCount(); ++r) {
        EXPECT_EQ(g.Rows(r)->RowNo(), r);
        // Each matrix row must hold one cell per column before Cells(r, c) is read below; the row
        // number in the message tells which row fell out of step.
        ASSERT_EQ(static_cast<int>(g.Matrix()->RowList(r).size()), g.ColCount()) << "row " << r;
        for (int c = 0; c < g.ColCount(); ++c) EXPECT_EQ(g.Cells(r, c)->Grid(), &g);
    }
}

// Writes "r,c" into every cell so that moved or copied cells can be recognised.
void Label(TVXHTMLGrid& g) {
    // A label records where the cell stood when it was written and is not updated later. Finding
    // "1,1" at row 1, column 2 therefore shows that the cell moved one column to the right.
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) g.Cells(r, c)->SetValue(std::to_string(r) + "," + std::to_string(c));
}

// A grid of the given shape without the row-number flag, labelled.
void Shape(TVXHTMLGrid& g, int Rows, int Cols) {
    // The flag goes off before the counts are set, because switching it off can itself remove
    // column 0, and rows made while it is on get a number there. Labelling comes last, once all
    // the cells exist.
    g.SetShowRowNumber(false);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    Label(g);
}

TEST(VXHTMLGridTest, NewGridHoldsOneCellShowingRowNumberOne) {
    TVXHTMLGrid g;
    ExpectConsistent(g);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_TRUE(g.ShowRowNumber());
    TVXField* cell = g.Cells(0, 0);
    // The row number is held as text, as a number and as an integer variant, and the three must
    // agree.
    EXPECT_EQ(cell->Value(), "1");
    EXPECT_EQ(cell->NumericValue(), 1);
    EXPECT_EQ(cell->VariantValue().VarType(), varInteger);
    EXPECT_EQ(cell->VariantValue().AsInteger(), 1);
    // Column 0 is an ordinary column: the row-number column is only made later.
    EXPECT_EQ(g.Columns(0)->Caption(), "");
    EXPECT_EQ(g.Columns(0)->DataType(), ftString);
    EXPECT_EQ(g.Columns(0)->CaptionHAlign(), alLeft);
    EXPECT_EQ(g.HTMLList()->Count(), 0);
}

TEST(VXHTMLGridTest, NewGridDefaultsOtherPartsRelyOn) {
    TVXHTMLGrid g;
    // Other tests here build on this value: with 40 rows per page, page 3 starts at row number 81.
    EXPECT_EQ(g.RowsPerPage(), 40);
    EXPECT_EQ(g.Page(), 1);
    EXPECT_EQ(g.MaxCols(), 256);
    EXPECT_EQ(g.MaxRows(), 500);
    EXPECT_EQ(g.StoredTotalRowCount(), 0);
    EXPECT_EQ(g.SaveAsType(), Excel);
    EXPECT_EQ(g.EditStyle(), CurrentRow);
    EXPECT_TRUE(g.SortButtonsAllowed());
    EXPECT_FALSE(g.ShowSelectors());
    EXPECT_EQ(g.CalcRowColor(), 0x00C8FFC8);
    EXPECT_EQ(g.OddRowColor(), clNone);
    EXPECT_EQ(g.DateTimeFormat(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(g.TextNumber(), "No:");
    // Backslash and n as two characters: the text becomes a line break only inside a script.
    EXPECT_EQ(g.TextUpdateError(),
              " Cannot update the table!\\n Another user has modifyed the table!\\n Please try again.");
    EXPECT_EQ(g.AltShowSortGlyphs(), "Show Sort buttons");
    EXPECT_EQ(g.HeaderFont()->Name(), "Arial");
    EXPECT_EQ(g.ToolbarFont()->Size(), 8);
    EXPECT_EQ(g.CSSComponent(), nullptr);
    EXPECT_FALSE(g.OnGetCellHTML);
    EXPECT_FALSE(g.OnBeforeDoDefaultAction);
}

TEST(VXHTMLGridTest, ColCountIsClampedToMaxCols) {
    TVXHTMLGrid g;
    g.SetRowCount(2);
    // The request is cut to the default limit of 256 without an error, and the two rows already
    // present must gain cells for all the new columns.
    g.SetColCount(1000);
    EXPECT_EQ(g.ColCount(), 256);
    ExpectConsistent(g);
    // The limit is lowered while the grid holds 256 columns. The next request, 12, is then cut to
    // 10, so this clamp removes columns where the first one added them.
    g.SetMaxCols(10);
    g.SetColCount(12);
    EXPECT_EQ(g.ColCount(), 10);
    ExpectConsistent(g);
}

TEST(VXHTMLGridTest, RowCountRemovesAndRebuildsRows) {
    TVXHTMLGrid g;
    g.SetColCount(3);
    g.SetRowCount(0);
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_EQ(g.Matrix()->Count(), 0);
    g.SetRowCount(3);
    ExpectConsistent(g);
    EXPECT_EQ(g.Rows(2)->RowNo(), 2);
    // Rows made while ShowRowNumber is on are numbered in column 0.
    EXPECT_EQ(g.Cells(2, 0)->Value(), "3");
    // A negative count empties the grid instead of looping.
    g.SetRowCount(-4);
    EXPECT_EQ(g.RowCount(), 0);
    // Columns have the same floor as rows: -1 is taken as 0.
    g.SetColCount(-1);
    EXPECT_EQ(g.ColCount(), 0);
    // Rows and columns can be made again from nothing.
    g.SetRowCount(2);
    // These two rows were made while there was no column, so numbering had no column 0 to write
    // to. Adding columns afterwards must fill cells into rows that already exist.
    g.SetColCount(2);
    ExpectConsistent(g);
}

TEST(VXHTMLGridTest, PageBelowOneIsStoredAsOne) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}};
    for (auto [given, stored] : cases) {
        TVXHTMLGrid g;
        g.SetPage(given);
        EXPECT_EQ(g.Page(), stored) << given;
    }
}

TEST(VXHTMLGridTest, PageCount) {
    struct Case {
        int total, perPage, pages;
    };
    // Pages are rounded up: 95 records at 40 per page fill two pages and start a third, while 80
    // fill exactly two and must not give an empty third. No records means no pages, whatever the
    // page size.
    const std::vector<Case> cases = {
        {95, 40, 3},
        {80, 40, 2},
        {0, 40, 0},
        {1, 40, 1},
        {40, 40, 1},
        // RowsPerPage 0 means all rows on one page; it never divides.
        {5, 0, 1},
        {0, 0, 0},
        {5, -3, 1},
    };
    for (const Case& k : cases) {
        TVXHTMLGrid g;
        g.SetTotalRowCount(k.total);
        g.SetRowsPerPage(k.perPage);
        EXPECT_EQ(g.PageCount(), k.pages) << k.total << " records, " << k.perPage << " per page";
        g.SetPageCount(99);  // has no effect
        EXPECT_EQ(g.PageCount(), k.pages);
    }
}

TEST(VXHTMLGridTest, RowNumberColumnComesAndGoes) {
    TVXHTMLGrid g;
    Shape(g, 3, 2);
    // The page is set before the column is made, so the numbers start at (3 - 1) * 40 + 1 = 81,
    // and the third row gets 83.
    g.SetPage(3);
    g.SetShowRowNumber(true);
    ExpectConsistent(g);
    ASSERT_EQ(g.ColCount(), 3);
    // This pointer is used again after the second SetShowRowNumber(true), so that call has to keep
    // the column object instead of replacing it.
    TVXColumn* num = g.Columns(0);
    EXPECT_EQ(num->Caption(), "No:");
    EXPECT_EQ(num->CaptionHAlign(), alRight);
    EXPECT_EQ(num->DataType(), ftInteger);
    EXPECT_EQ(num->DataSize(), 0);
    EXPECT_FALSE(num->ShowSelector());
    EXPECT_EQ(g.Cells(0, 0)->Value(), "81");
    EXPECT_EQ(g.Cells(2, 0)->Value(), "83");
    EXPECT_EQ(g.Cells(2, 0)->NumericValue(), 83);
    EXPECT_EQ(g.Cells(1, 2)->Value(), "1,1");  // data moved one column right

    // Assigning true again renumbers the page and resets the caption, column 0 as it is.
    num->SetCaption("#");
    g.SetPage(1);
    g.SetShowRowNumber(true);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(num->Caption(), "No:");
    EXPECT_EQ(g.Cells(0, 0)->Value(), "1");

    // Switching off removes column 0 and moves the data back, so the cell labelled "1,1" is at row
    // 1, column 1 again.
    g.SetShowRowNumber(false);
    ExpectConsistent(g);
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Cells(1, 1)->Value(), "1,1");
}

TEST(VXHTMLGridTest, RowNumberFlagIsOnlyStoredWhileLoading) {
    TVXHTMLGrid g;
    Shape(g, 2, 2);
    // While the grid is loading, the setter records the flag and leaves the columns alone. Shape
    // has already turned the flag off, so an inserted number column would show as a third column
    // and push "0,0" to the right.
    g.BeginLoading();
    g.SetShowRowNumber(true);
    EXPECT_TRUE(g.ShowRowNumber());
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Cells(0, 0)->Value(), "0,0");
}

TEST(VXHTMLGridTest, RowNumberColumnIsMadeWhenTheGridHasNoColumn) {
    TVXHTMLGrid g;
    g.SetColCount(0);  // the flag is still on, but no column holds the numbers
    // The flag already holds true here, so the setter may not return early on an unchanged value;
    // it has to notice that the column is absent and make it.
    g.SetShowRowNumber(true);
    ExpectConsistent(g);
    ASSERT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.Columns(0)->Caption(), "No:");
    EXPECT_EQ(g.Cells(0, 0)->Value(), "1");
}

TEST(VXHTMLGridTest, SelectableGovernsSelectors) {
    TVXHTMLGrid g;
    g.SetColCount(3);
    g.SetShowSelectors(true);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(g.Columns(c)->ShowSelector());

    // Turning Selectable off also takes the selectors down, on the grid and on its columns. Asking
    // for selectors again while it is off is ignored, not remembered as true.
    g.SetSelectable(false);
    EXPECT_FALSE(g.ShowSelectors());
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(g.Columns(c)->ShowSelector());
    g.SetShowSelectors(true);
    EXPECT_FALSE(g.ShowSelectors());
    // A column made now starts from the grid's switches.
    EXPECT_FALSE(g.AddCol()->Selectable());
}

TEST(VXHTMLGridTest, SwitchesReachEveryColumn) {
    TVXHTMLGrid g;
    g.SetColCount(3);
    // The columns exist before the switches are set, so this covers passing a change on to
    // existing columns, not the values a new column starts with.
    g.SetWordWrap(true);
    g.SetShowGlyphs(false);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(g.Columns(c)->WordWrap());
        EXPECT_FALSE(g.Columns(c)->ShowGlyph());
    }
}

TEST(VXHTMLGridTest, InsertColShiftsColumnsAndCells) {
    TVXHTMLGrid g;
    Shape(g, 2, 3);
    // The pointer is kept to show that inserting moves the cell objects themselves. The cell from
    // column 1 must be the same object at column 2, so pointers to cells outlive an insertion.
    TVXField* before = g.Cells(1, 1);
    TVXColumn* col = g.InsertCol(1);
    ExpectConsistent(g);
    EXPECT_EQ(g.Columns(1), col);
    EXPECT_EQ(col->FieldIndex(), 1);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(g.Cells(r, 1)->Value(), "") << r;
    EXPECT_EQ(g.Cells(1, 2), before);
    EXPECT_EQ(g.Cells(0, 3)->Value(), "0,2");
    // Inserting at the end appends.
    g.InsertCol(g.ColCount());
    ExpectConsistent(g);
}

TEST(VXHTMLGridTest, DeleteColAndDeleteRowRenumber) {
    TVXHTMLGrid g;
    Shape(g, 3, 3);
    // Deleting column 0 and then row 1 leaves the old columns 1 and 2 and the old rows 0 and 2.
    // The corners of what remains are therefore labelled "0,1" and "2,2".
    g.DeleteCol(0);
    g.DeleteRow(1);
    ExpectConsistent(g);
    EXPECT_EQ(g.Cells(0, 0)->Value(), "0,1");
    EXPECT_EQ(g.Cells(1, 1)->Value(), "2,2");
}

TEST(VXHTMLGridTest, IndexOutsideTheListsChangesNothing) {
    // The indexes are chosen for 2 rows and 3 columns. InsertCol accepts an index equal to the
    // count as an append, so its first refused index is 4, whereas deleting or reading a column
    // already fails at 3.
    const std::vector<std::pair<const char*, std::function<void(TVXHTMLGrid&)>>> cases = {
        {"InsertCol(-1)", [](TVXHTMLGrid& g) { g.InsertCol(-1); }},
        {"InsertCol(4)", [](TVXHTMLGrid& g) { g.InsertCol(4); }},
        {"DeleteCol(3)", [](TVXHTMLGrid& g) { g.DeleteCol(3); }},
        {"InsertRow(3)", [](TVXHTMLGrid& g) { g.InsertRow(3); }},
        {"InternalInsertRow(-1)", [](TVXHTMLGrid& g) { g.InternalInsertRow(-1); }},
        {"DeleteRow(2)", [](TVXHTMLGrid& g) { g.DeleteRow(2); }},
        {"DeleteRow(-1)", [](TVXHTMLGrid& g) { g.DeleteRow(-1); }},
        {"Cells(2,0)", [](TVXHTMLGrid& g) { g.Cells(2, 0); }},
        {"Cells(0,3)", [](TVXHTMLGrid& g) { g.Cells(0, 3); }},
        {"Columns(3)", [](TVXHTMLGrid& g) { g.Columns(3); }},
        {"Rows(-1)", [](TVXHTMLGrid& g) { g.Rows(-1); }},
        {"Fields(5)", [](TVXHTMLGrid& g) { g.Fields(5); }},
        {"SetCells(0,9)", [](TVXHTMLGrid& g) { g.SetCells(0, 9, std::make_unique<TVXField>(&g)); }},
    };
    for (const auto& [what, op] : cases) {
        // Every case gets its own grid, so a change left behind by one operation cannot affect the
        // next. The index must be checked before anything is altered, or the counts and the
        // consistency check below would fail.
        TVXHTMLGrid g;
        Shape(g, 2, 3);
        EXPECT_THROW(op(g), EListError) << what;
        EXPECT_EQ(g.RowCount(), 2) << what;
        EXPECT_EQ(g.ColCount(), 3) << what;
        ExpectConsistent(g);
    }
    TVXHTMLGrid g;
    // EXPECT_THROW checks only the type, so the exception is caught by hand to read its message,
    // which must carry the index asked for.
    try {
        g.DeleteCol(7);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (7)");
    }
}

TEST(VXHTMLGridTest, AddRowFormatsCellsLikeTheirColumnsInternalAddRowDoesNot) {
    TVXHTMLGrid g;
    Shape(g, 1, 2);
    TVXColumn* col = g.Columns(1);
    col->SetColor(clRed);
    col->SetWidth(70);
    col->SetHAlign(alRight);
    col->SetFontStyle(fsSerif);
    col->Font()->SetSize(14);

    // InternalAddRow leaves its cells with their own defaults, no colour and font size 8, although
    // the column has been formatted by now.
    TVXField* plain = g.Cells(g.InternalAddRow()->RowNo(), 1);
    EXPECT_EQ(plain->Color(), clNone);
    EXPECT_EQ(plain->Font()->Size(), 8);

    // AddRow copies the column's colour, width, alignment, font style and font into the new cell.
    TVXField* formatted = g.Cells(g.AddRow()->RowNo(), 1);
    EXPECT_EQ(formatted->Color(), clRed);
    EXPECT_EQ(formatted->Width(), 70);
    EXPECT_EQ(formatted->HAlign(), alRight);
    EXPECT_EQ(formatted->FontStyle(), fsSerif);
    EXPECT_EQ(formatted->Font()->Size(), 14);
    EXPECT_NE(formatted->Font(), col->Font());  // a copy, not the column's font
}

TEST(VXHTMLGridTest, InsertRowNumbersOnlyTheNewRow) {
    TVXHTMLGrid g;
    // Shape is not used here because it turns off the row-number flag, and this test needs rows
    // that are numbered as they are made.
    g.SetColCount(2);
    g.SetRowCount(3);  // numbered 1, 2, 3
    TVXRow* row = g.InsertRow(1);
    ExpectConsistent(g);
    EXPECT_EQ(g.Rows(1), row);
    EXPECT_EQ(g.Cells(1, 0)->Value(), "2");
    EXPECT_EQ(g.Cells(2, 0)->Value(), "2");  // the old row 1 keeps its number
    EXPECT_EQ(g.Cells(3, 0)->Value(), "3");
}

TEST(VXHTMLGridTest, RowNumbersDoNotOverflowInFullFileMode) {
    TVXHTMLGrid g;
    // This is the largest 32-bit signed value. The second row of page 2 is numbered (2 - 1) *
    // 2147483647 + 2 = 2147483649, so the sum has to be made in a wider type or it would overflow.
    g.SetRowsPerPage(2147483647);
    g.SetPage(2);
    g.InternalAddRow();
    EXPECT_EQ(g.Cells(1, 0)->Value(), "2147483649");
}

TEST(VXHTMLGridTest, SortColumnIsTheFirstSortedColumn) {
    TVXHTMLGrid g;
    g.SetColCount(5);
    EXPECT_EQ(g.SortColumn(), -1);
    // The column further right is marked first, so the result 2 shows that position decides and
    // not the order in which the columns were marked.
    g.Columns(3)->StoreSortOrder(soDescending);
    g.Columns(2)->StoreSortOrder(soAscending);
    EXPECT_EQ(g.SortColumn(), 2);
}

TEST(VXHTMLGridTest, EditModeSwitchesDataColumnsOnly) {
    for (bool rowNumbers : {true, false}) {
        TVXHTMLGrid g;
        g.SetColCount(3);
        g.StoreShowRowNumber(rowNumbers);
        EXPECT_FALSE(g.EditMode());
        g.SetEditMode(true);
        EXPECT_TRUE(g.EditMode());
        // With the flag on, column 0 counts as the row-number column and stays out of edit mode;
        // with it off, column 0 is data like the rest. The grid reports edit mode in both cases,
        // so column 0 alone does not decide it.
        EXPECT_EQ(g.Columns(0)->EditMode(), !rowNumbers);
        EXPECT_TRUE(g.Columns(1)->EditMode());
        EXPECT_TRUE(g.Columns(2)->EditMode());
        g.SetEditMode(false);
        EXPECT_FALSE(g.EditMode());
    }
}

TEST(VXHTMLGridTest, ReplacedObjectsAreHandedBack) {
    TVXHTMLGrid g;
    Shape(g, 2, 2);
    TVXField* old = g.Cells(1, 1);
    auto fresh = std::make_unique<TVXField>(&g);
    TVXField* freshPtr = fresh.get();
    // The grid takes ownership of the new cell and hands the old one to the caller. Holding it in
    // back keeps the old pointer valid for the comparison below.
    std::unique_ptr<TVXField> back = g.SetCells(1, 1, std::move(fresh));
    EXPECT_EQ(back.get(), old);
    EXPECT_EQ(g.Cells(1, 1), freshPtr);

    // SetFields takes only a column and works on the current row, so after SetRow(1) column 0
    // hands back the cell labelled "1,0".
    g.SetRow(1);
    back = g.SetFields(0, std::make_unique<TVXField>(&g));
    EXPECT_EQ(back->Value(), "1,0");

    TVXRow* oldRow = g.Rows(0);
    // The row handed back is a temporary that is destroyed at the end of this statement, so oldRow
    // must not be used afterwards. The same holds for oldCol and oldMatrix below.
    EXPECT_EQ(g.SetRows(0, std::make_unique<TVXRow>(&g)).get(), oldRow);
    TVXColumn* oldCol = g.Columns(0);
    EXPECT_EQ(g.SetColumns(0, std::make_unique<TVXColumn>(&g)).get(), oldCol);
    TVXMatrix* oldMatrix = g.Matrix();
    EXPECT_EQ(g.SetMatrix(std::make_unique<TVXMatrix>(&g)).get(), oldMatrix);
    // The replacement matrix is taken as it is, empty, and is not filled to match the rows.
    EXPECT_EQ(g.Matrix()->Count(), 0);

    // Nil would leave a hole every reader falls into.
    EXPECT_THROW(g.SetMatrix(nullptr), Exception);
    EXPECT_THROW(g.SetRows(0, nullptr), Exception);
    EXPECT_THROW(g.SetColumns(0, nullptr), Exception);
}

TEST(VXHTMLGridTest, AssignBringsTheReceiverToTheSourceShape) {
    // The second shape has columns but no rows, so the columns must be copied even when there is
    // no row to copy. Both shapes have at least two columns because Columns(1) is used below.
    for (auto [rows, cols] : {std::pair{3, 4}, std::pair{0, 2}}) {
        TVXHTMLGrid src;
        Shape(src, rows, cols);
        src.SetHeader("Orders");
        src.SetPage(2);
        src.SetTextSum("Total:");
        src.SetTextNumber("#");
        src.HeaderFont()->SetSize(12);
        src.Columns(1)->SetCaption("Name");
        src.Columns(1)->SetDataType(ftInteger);
        src.SetEscapeValues(false);
        src.SetTextEncoding("ISO-8859-1");
        src.SetProtectRecords(true);
        src.SetEnterSaves(true);
        src.SetTextIndent(0);
        src.SetEditLockName("orders.db/orders");

        TVXHTMLGrid dst;
        // The receiver starts larger than either source in both directions, so Assign has to
        // remove rows and columns, not just add them.
        Shape(dst, 6, 6);
        dst.Assign(&src);
        ExpectConsistent(dst);
        EXPECT_EQ(dst.RowCount(), rows);
        EXPECT_EQ(dst.ColCount(), cols);
        EXPECT_EQ(dst.Header(), "Orders");
        EXPECT_EQ(dst.Page(), 2);
        EXPECT_EQ(dst.TextNumber(), "#");
        EXPECT_EQ(dst.TextSum(), "Sum:");  // not copied
        EXPECT_EQ(dst.HeaderFont()->Size(), 12);
        EXPECT_EQ(dst.Columns(1)->Caption(), "Name");
        EXPECT_EQ(dst.Columns(1)->DataType(), ftInteger);
        EXPECT_FALSE(dst.EscapeValues());
        EXPECT_EQ(dst.TextEncoding(), "ISO-8859-1");
        EXPECT_EQ(dst.FileEncoding(), src.FileEncoding());
        EXPECT_TRUE(dst.ProtectRecords());  // edits of the copy are checked as the source's are
        EXPECT_TRUE(dst.EnterSaves());
        EXPECT_EQ(dst.TextIndent(), 0);                     // the copy's cells are spaced as the source's
        EXPECT_EQ(dst.EditLockName(), "orders.db/orders");  // and its edits locked by the same generations
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) EXPECT_EQ(dst.Cells(r, c)->Value(), src.Cells(r, c)->Value());
    }
}

TEST(VXHTMLGridTest, AssignFromAnotherClassIsRefused) {
    TVXHTMLGrid g;
    TVXCSS css;
    try {
        g.Assign(&css);
        ADD_FAILURE() << "no error";
    } catch (const EAssignError& e) {
        // The message names the source's class first and the receiver's second.
        EXPECT_EQ(e.Message(), "Cannot assign a TVXCSS to a TVXHTMLGrid");
    }
}

TEST(VXHTMLGridTest, AssignedCSSIsForgottenWhenItGoesAway) {
    // Both grids are declared outside the inner block so that they outlive the style sheet. Its
    // destruction must clear the pointer in each, including the one that dst received only through
    // Assign; otherwise they would point at a destroyed object.
    TVXHTMLGrid src, dst;
    {
        TVXCSS css;
        src.SetCSS(&css);
        dst.Assign(&src);
        EXPECT_EQ(dst.CSSComponent(), &css);
    }
    EXPECT_EQ(src.CSSComponent(), nullptr);
    EXPECT_EQ(dst.CSSComponent(), nullptr);
}

TEST(VXHTMLGridTest, ReadingCSSBuildsTheFragmentFirst) {
    TVXHTMLGrid g;
    g.SetName("Grid1");
    EXPECT_EQ(g.GetCSS(), nullptr);
    EXPECT_EQ(g.HTMLList()->Count(), 0);  // nothing built without a style sheet to fill

    TVXCSS css;
    // The style sheet is declared after the grid and so is destroyed before it, which relies on
    // the grid dropping its pointer at that moment.
    g.SetCSS(&css);
    // Reading through GetCSS has a side effect: it fills HTMLList.
    EXPECT_EQ(g.GetCSS(), &css);
    EXPECT_GT(g.HTMLList()->Count(), 0);
}

TEST(VXHTMLGridTest, RegisterPutsBothComponentsOnThePalette) {
    Register();
    const auto& classes = RegisteredComponents();
    std::vector<std::string> ours;
    for (const auto& info : classes)
        if (info.Page == "VX") ours.push_back(info.ClassName);
    // The comparison is exact, so the order of registration counts and a class listed twice would
    // fail. Classes on other palette pages are left out by the filter above.
    EXPECT_EQ(ours, (std::vector<std::string>{"TVXHTMLGrid", "TVXCSS"}));
    EXPECT_EQ(PackageDescription(), "ZI REVE Zuve");

    // A style sheet serves as the owner because it is a component too. The test never deletes the
    // created grid, since the owner releases it when it goes out of scope.
    TVXCSS owner;
    TComponent* grid = CreateComponent("TVXHTMLGrid", &owner);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ClassName(), "TVXHTMLGrid");
    EXPECT_EQ(grid->Owner(), &owner);  // released with its owner
}

}  // namespace
}  // namespace vx
