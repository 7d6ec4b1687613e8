// Cells, rows and the matrix: a cell's first state and copy, a row's colour and move, and the
// matrix's lookup, growth and sharing of row lists.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// A grid of Rows x Cols without the row-number flag; cell (r, c) holds "r,c".
void Shape(TVXHTMLGrid& g, int Rows, int Cols) {
    // With the flag off, column 0 keeps its label, and the move and lookup tests can recognise its
    // cells.
    g.SetShowRowNumber(false);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) g.Cells(r, c)->SetValue(std::to_string(r) + "," + std::to_string(c));
}

TEST(VXFieldTest, NewCellDefaults) {
    TVXHTMLGrid g;
    TVXField cell(&g);
    EXPECT_EQ(cell.Grid(), &g);
    // Height and width start at -1, which keeps an unset size apart from a real size of 0.
    EXPECT_EQ(cell.Height(), -1);
    EXPECT_EQ(cell.Width(), -1);
    EXPECT_EQ(cell.Color(), clNone);
    EXPECT_EQ(cell.Value(), "");
    EXPECT_EQ(cell.NumericValue(), 0);
    EXPECT_EQ(cell.DateValue(), 0);
    EXPECT_FALSE(cell.BoolValue());
    EXPECT_EQ(cell.VariantValue().VarType(), varString);
    EXPECT_EQ(cell.VariantValue().AsString(), "");
    EXPECT_EQ(cell.FontStyle(), fsSanSerif);
    EXPECT_EQ(cell.HAlign(), alLeft);
    EXPECT_EQ(cell.VAlign(), alMiddle);
    EXPECT_EQ(cell.Font()->Name(), "Arial");
    EXPECT_EQ(cell.Font()->Size(), 8);
    EXPECT_EQ(cell.Font()->Color(), clBlack);
    EXPECT_TRUE(cell.Font()->Style().Empty());
}

TEST(VXFieldTest, ValuesAreIndependent) {
    // A cell can be made without a grid, as its values and look are stored in the cell itself.
    TVXField cell(nullptr);
    cell.SetValue("12");
    // Setting the text does not parse it: "12" leaves the number at 0 and the variant empty. Code
    // that sorts or sums by number has to set that value too.
    EXPECT_EQ(cell.NumericValue(), 0);
    EXPECT_EQ(cell.VariantValue().AsString(), "");
    cell.SetNumericValue(3.5);
    EXPECT_EQ(cell.Value(), "12");
}

TEST(VXFieldTest, AssignCopiesLookAndValuesButKeepsItsGrid) {
    TVXHTMLGrid a, b;
    TVXField src(&a), dst(&b);
    // Each value set here differs from a new cell's default, so a property left out of the copy
    // would be noticed.
    src.SetHeight(20);
    src.SetWidth(30);
    src.SetColor(clRed);
    src.SetFontStyle(fsSerif);
    src.SetHAlign(alChar);
    src.SetVAlign(alBottom);
    src.SetCSS("x");
    src.SetHTML("<TD>y</TD>");
    src.SetValue("v");
    src.SetNumericValue(2);
    src.SetDateValue(3);
    src.SetBoolValue(true);
    src.SetVariantValue(TVariant(7));
    src.Font()->SetName("Courier");
    src.Font()->SetStyle({fsBold});

    dst.Assign(&src);
    EXPECT_EQ(dst.Grid(), &b);
    EXPECT_EQ(dst.Height(), 20);
    EXPECT_EQ(dst.Width(), 30);
    EXPECT_EQ(dst.Color(), clRed);
    EXPECT_EQ(dst.FontStyle(), fsSerif);
    EXPECT_EQ(dst.HAlign(), alChar);
    EXPECT_EQ(dst.VAlign(), alBottom);
    EXPECT_EQ(dst.CSS(), "x");
    EXPECT_EQ(dst.HTML(), "<TD>y</TD>");
    EXPECT_EQ(dst.Value(), "v");
    EXPECT_EQ(dst.NumericValue(), 2);
    EXPECT_EQ(dst.DateValue(), 3);
    EXPECT_TRUE(dst.BoolValue());
    EXPECT_EQ(dst.VariantValue().AsInteger(), 7);
    EXPECT_TRUE(dst.Font()->SameAs(*src.Font()));
    // The fonts are equal in content but separate objects, so changing one cell's font later does
    // not alter the other.
    EXPECT_NE(dst.Font(), src.Font());

    TVXRow row(&a);
    EXPECT_THROW(dst.Assign(&row), EAssignError);
}

TEST(VXRowTest, NewRowDefaults) {
    TVXHTMLGrid g;
    TVXRow row(&g);
    EXPECT_EQ(row.RowNo(), -1);
    EXPECT_EQ(row.RecNo(), -1);
    EXPECT_EQ(row.Color(), clNone);
    EXPECT_TRUE(row.Visible());
    // A row the grid never placed has no cells to colour, and that is no error.
    row.SetColor(clRed);
    EXPECT_EQ(row.Color(), clRed);
}

TEST(VXRowTest, ColorReachesEveryCellOfTheRowOnce) {
    TVXHTMLGrid g;
    Shape(g, 2, 3);
    // The colour is passed on at the time of the call, to the cells of this row and no other.
    g.Rows(1)->SetColor(clRed);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.Cells(1, c)->Color(), clRed);
        EXPECT_EQ(g.Cells(0, c)->Color(), clNone);
    }
    // A cell coloured afterwards keeps its own colour. The row does not apply its colour again,
    // and neither the row nor the neighbouring cell follows the change.
    g.Cells(1, 2)->SetColor(clBlue);
    EXPECT_EQ(g.Cells(1, 1)->Color(), clRed);
    EXPECT_EQ(g.Rows(1)->Color(), clRed);
}

TEST(VXRowTest, SetRowNoMovesTheRowWithItsCells) {
    TVXHTMLGrid g;
    Shape(g, 3, 2);
    TVXRow* r0 = g.Rows(0);
    TVXRow* r1 = g.Rows(1);
    TVXRow* r2 = g.Rows(2);
    // Row 2 is cut out and put in at 0, so the order becomes 2, 0, 1 and the two rows passed over
    // move down. The pointers taken before show that the row objects move and are not copied.
    r2->SetRowNo(0);
    EXPECT_EQ(g.Rows(0), r2);
    EXPECT_EQ(g.Rows(1), r0);
    EXPECT_EQ(g.Rows(2), r1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g.Rows(r)->RowNo(), r);
    EXPECT_EQ(g.Cells(0, 1)->Value(), "2,1");
    EXPECT_EQ(g.Cells(1, 0)->Value(), "0,0");
    EXPECT_EQ(g.Cells(2, 1)->Value(), "1,1");
    // Items on a row takes a column number, so this reads cell (0, 1) at the row's new place.
    EXPECT_EQ(r2->Items(1)->Value(), "2,1");
    r2->SetRowNo(0);  // its own place: nothing happens
    EXPECT_EQ(g.Rows(0), r2);
}

TEST(VXRowTest, SetRowNoOutsideTheGridIsRefused) {
    for (int n : {3, -1, 100}) {
        TVXHTMLGrid g;
        Shape(g, 3, 2);
        TVXRow* row = g.Rows(1);
        // The list error has its own handler ahead of the general one, because handlers are tried
        // in order. This shows that SetRowNo checks the number itself instead of leaving it to the
        // list.
        try {
            row->SetRowNo(n);
            ADD_FAILURE() << "no error for " << n;
        } catch (const EListError&) {
            ADD_FAILURE() << "list error instead of the row-number message";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid row number: " + std::to_string(n));
        }
        // After the refusal the row's number, its place in the list and its cells are as before.
        EXPECT_EQ(row->RowNo(), 1);
        EXPECT_EQ(g.Rows(1), row);
        EXPECT_EQ(g.Cells(1, 0)->Value(), "1,0");
    }
}

TEST(VXRowTest, ARowOutsideTheGridsListCannotMove) {
    TVXHTMLGrid g;
    Shape(g, 3, 1);
    TVXRow loose(&g);  // RowNo -1: no cut position in the lists
    EXPECT_THROW(loose.SetRowNo(1), Exception);
    // The replaced row stays alive in this pointer and keeps its old number. The move therefore
    // has to compare the object in the list with itself, or it would shift the row that now stands
    // at 1.
    std::unique_ptr<TVXRow> replaced = g.SetRows(1, std::make_unique<TVXRow>(&g));
    EXPECT_THROW(replaced->SetRowNo(0), Exception);  // still says 1, but row 1 is another object
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g.Cells(r, 0)->Value(), std::to_string(r) + ",0");
}

TEST(VXRowTest, ItemsAddressTheRowsCells) {
    TVXHTMLGrid g;
    Shape(g, 2, 2);
    TVXRow* row = g.Rows(1);
    EXPECT_EQ(row->Items(1), g.Cells(1, 1));
    EXPECT_THROW(row->Items(2), EListError);
    // SetItems puts the new cell into the matrix and returns the old one, which the caller then
    // owns.
    std::unique_ptr<TVXField> old = row->SetItems(0, std::make_unique<TVXField>(&g));
    EXPECT_EQ(old->Value(), "1,0");
    EXPECT_EQ(g.Cells(1, 0)->Value(), "");
}

TEST(VXRowTest, AssignCopiesTheStoredValues) {
    TVXHTMLGrid g;
    TVXRow src(&g), dst(&g);
    // StoreRowNo writes the number without moving anything, so 4 is accepted although the grid has
    // a single row.
    src.StoreRowNo(4);
    src.SetRecNo(9);
    // No cells exist for row 4, so the colour is stored on the row and the cells are skipped
    // without an error.
    src.SetColor(clLime);
    src.SetVisible(false);
    src.SetCSS("c");
    src.SetHTML("h");
    dst.Assign(&src);
    EXPECT_EQ(dst.RowNo(), 4);
    EXPECT_EQ(dst.RecNo(), 9);
    EXPECT_EQ(dst.Color(), clLime);
    EXPECT_FALSE(dst.Visible());
    EXPECT_EQ(dst.CSS(), "c");
    EXPECT_EQ(dst.HTML(), "h");
    TVXField cell(&g);
    EXPECT_THROW(dst.Assign(&cell), EAssignError);
}

TEST(VXMatrixTest, IndexOfFindsTheCellByIdentity) {
    TVXHTMLGrid g, other;
    Shape(g, 5, 3);
    EXPECT_EQ(g.Matrix()->IndexOf(g.Cells(4, 2)), (TPoint{4, 2}));
    EXPECT_EQ(g.Matrix()->IndexOf(g.Cells(0, 0)), (TPoint{0, 0}));
    // A cell of another grid gives (-1, -1), so callers have to test for that before using the
    // point as an index.
    EXPECT_EQ(g.Matrix()->IndexOf(other.Cells(0, 0)), (TPoint{-1, -1}));
    TVXField twin(&g);
    // The copy has the same contents as cell (1, 1) and is still not found, because addresses are
    // compared and not values.
    twin.Assign(g.Cells(1, 1));
    EXPECT_EQ(g.Matrix()->IndexOf(&twin), (TPoint{-1, -1}));
}

TEST(VXMatrixTest, BuildMatrixAppendsRowListsAndStoresTheCounts) {
    TVXHTMLGrid g;
    TVXMatrix m(&g);
    EXPECT_EQ(m.RowCount(), 0);
    EXPECT_EQ(m.ColCount(), 0);
    m.BuildMatrix(5, 1);
    // The second call adds to the first: 5 row lists of one cell and 2 of three make Count 7.
    // RowCount and ColCount keep the arguments of the last call, 2 and 3, so loops over the lists
    // have to go by Count.
    m.BuildMatrix(2, 3);
    EXPECT_EQ(m.Count(), 7);
    EXPECT_EQ(m.RowCount(), 2);
    EXPECT_EQ(m.ColCount(), 3);
    EXPECT_EQ(m.RowList(6).size(), 3u);
    EXPECT_EQ(m.GetMatrix(6, 2)->Grid(), &g);
    EXPECT_THROW(m.GetMatrix(7, 0), EListError);
    // The bounds are those of the row list in question: row 0 has one cell, so column 1 is refused
    // there although row 6 has three.
    EXPECT_THROW(m.GetMatrix(0, 1), EListError);
    EXPECT_THROW(m.SetMatrix(0, 0, nullptr), Exception);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
}

// Both matrices show the same cells; either may go first (the sanitizer build checks that no
// cell is released twice or read after release).
TEST(VXMatrixTest, AssignSharesRowListsSafely) {
    TVXHTMLGrid g, h;
    // Held by pointer so that the source can be destroyed while the receiver is still in use. Both
    // grids are declared first and outlive the matrices.
    auto src = std::make_unique<TVXMatrix>(&g);
    src->BuildMatrix(2, 2);
    src->GetMatrix(1, 1)->SetValue("shared");
    TVXMatrix dst(&h);
    dst.BuildMatrix(3, 1);  // dropped by the copy
    dst.Assign(src.get());
    EXPECT_EQ(dst.Count(), 2);
    EXPECT_EQ(dst.RowCount(), 2);
    EXPECT_EQ(dst.ColCount(), 2);
    // Unlike a cell or a glyph, the matrix takes over the source's grid, which is the grid its
    // shared cells refer to.
    EXPECT_EQ(dst.Grid(), &g);
    EXPECT_EQ(dst.GetMatrix(1, 1), src->GetMatrix(1, 1));

    // Clearing gives up the source's share of the row lists and must leave the lists themselves to
    // the receiver, which still reads them after the source is gone.
    src->Clear();
    src.reset();
    EXPECT_EQ(dst.GetMatrix(1, 1)->Value(), "shared");

    TVXField cell(&g);
    EXPECT_THROW(dst.Assign(&cell), EAssignError);
}

}  // namespace
}  // namespace vx
