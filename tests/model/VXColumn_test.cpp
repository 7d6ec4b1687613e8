// Columns and glyphs: a column's first state, the setters that reach its cells, moving it,
// sorting by it, its selector rules, its field name while a dataset is open, and copying.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

// A grid of Rows x Cols without the row-number flag; cell (r, c) holds "r,c".
void Shape(TVXHTMLGrid& g, int Rows, int Cols) {
    // A grid starts with this flag on, and rows made while it is on get their number written into
    // column 0. It therefore goes off before the counts are set, and SetColCount then fixes the
    // width whatever the switch left behind.
    g.SetShowRowNumber(false);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    // The text records where a cell was made, so a later position reveals a move: "1,0" read at
    // (1, 1) means column 0 has gone one place right.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) g.Cells(r, c)->SetValue(std::to_string(r) + "," + std::to_string(c));
}

// The smallest dataset that opens: one field, no records.
class TOneFieldDataSet : public TDataSet {
protected:
    // The field appears on opening, which lets the field-name test bind a column to "NAME" while
    // the dataset is still closed.
    void InternalOpen() override { AddField("NAME", ftString, 20, false); }
    void InternalClose() override {}
    // With no records there is no position to move to, so each request is answered with false, in
    // keeping with the record count of 0.
    bool InternalGoTo(long long) override { return false; }
    long long InternalRecordCount() override { return 0; }
    long long InternalPost(bool) override { return -1; }
    void InternalDelete() override {}
};

TEST(VXColumnTest, NewColumnOfADefaultGrid) {
    TVXHTMLGrid g;
    TVXColumn* col = g.AddCol();
    EXPECT_EQ(col->Grid(), &g);
    // The grid already holds column 0, so the added column takes the next number.
    EXPECT_EQ(col->ColNo(), 1);
    EXPECT_TRUE(col->ShowGlyph());
    EXPECT_FALSE(col->ShowSelector());
    EXPECT_TRUE(col->Selectable());
    EXPECT_FALSE(col->WordWrap());
    EXPECT_TRUE(col->Visible());
    EXPECT_FALSE(col->EditMode());
    EXPECT_EQ(col->SortOrder(), soNone);
    EXPECT_EQ(col->DataType(), ftString);
    EXPECT_EQ(col->DataSize(), 255);
    // AddCol leaves the column at -1, unlike InsertCol, which gives the new column its position as
    // field index.
    EXPECT_EQ(col->FieldIndex(), -1);
    EXPECT_EQ(col->AlignmentChar(), ".");
    EXPECT_EQ(col->CaptionColor(), 0x00C8D0D4);
    EXPECT_EQ(col->Color(), clNone);
    EXPECT_EQ(col->CaptionFont()->Name(), "Arial");
    EXPECT_EQ(col->PickList()->Count(), 0);
    TVXGlyph* glyph = col->Glyph();
    EXPECT_EQ(glyph->Grid(), &g);
    // The glyph refers back to both its grid and its column, and Assign later has to leave these
    // two references alone.
    EXPECT_EQ(glyph->Column(), col);
    EXPECT_EQ(glyph->URLASC(), "GAsc.gif");
    EXPECT_EQ(glyph->URLDSC(), "GDesc.gif");
    EXPECT_EQ(glyph->WidthASC(), 16);
    EXPECT_EQ(glyph->HeightASC(), 12);
    EXPECT_EQ(glyph->WidthDSC(), 16);
    EXPECT_EQ(glyph->HeightDSC(), 12);
    EXPECT_EQ(glyph->AlignDSC(), alMiddle);
    EXPECT_EQ(glyph->BorderDSC(), 0);
}

TEST(VXColumnTest, CellLookReachesEveryCellOfTheColumnOnly) {
    using Check = std::function<bool(const TVXField*)>;
    // Each entry pairs a setter with a check on a single cell. The value in each entry differs
    // from a new cell's default, for example width 40 against -1 or font size 12 against 8,
    // because otherwise the check would also hold for the neighbouring columns.
    const std::vector<std::tuple<const char*, std::function<void(TVXColumn*)>, Check>> cases = {
        {"Color", [](TVXColumn* c) { c->SetColor(clRed); }, [](const TVXField* f) { return f->Color() == clRed; }},
        {"HAlign", [](TVXColumn* c) { c->SetHAlign(alRight); },
         [](const TVXField* f) { return f->HAlign() == alRight; }},
        {"VAlign", [](TVXColumn* c) { c->SetVAlign(alTop); }, [](const TVXField* f) { return f->VAlign() == alTop; }},
        {"Width", [](TVXColumn* c) { c->SetWidth(40); }, [](const TVXField* f) { return f->Width() == 40; }},
        {"Height", [](TVXColumn* c) { c->SetHeight(9); }, [](const TVXField* f) { return f->Height() == 9; }},
        {"FontStyle", [](TVXColumn* c) { c->SetFontStyle(fsSerif); },
         [](const TVXField* f) { return f->FontStyle() == fsSerif; }},
        {"Font.Size", [](TVXColumn* c) { c->Font()->SetSize(12); },
         [](const TVXField* f) { return f->Font()->Size() == 12; }},
        {"Font.Color", [](TVXColumn* c) { c->Font()->SetColor(clNavy); },
         [](const TVXField* f) { return f->Font()->Color() == clNavy; }},
        {"SetFont",
         [](TVXColumn* c) {
             // This font is local to the lambda and gone before the cells are checked, so the
             // column and its cells have to keep copies of it instead of its address.
             TFont f;
             f.SetName("Verdana");
             f.SetStyle({fsItalic});
             c->SetFont(&f);
         },
         [](const TVXField* f) { return f->Font()->Name() == "Verdana" && f->Font()->Style().Contains(fsItalic); }},
    };
    // A new grid for each entry keeps the effect of one setter from satisfying or spoiling the
    // check of the next.
    for (const auto& [what, set, holds] : cases) {
        TVXHTMLGrid g;
        Shape(g, 5, 4);
        set(g.Columns(2));
        // Column 2 has a neighbour on each side, so a setter that reaches one column too far in
        // either direction shows up in each of the five rows.
        for (int r = 0; r < 5; ++r) {
            EXPECT_TRUE(holds(g.Cells(r, 2))) << what << " row " << r;
            EXPECT_FALSE(holds(g.Cells(r, 1))) << what << " row " << r;
            EXPECT_FALSE(holds(g.Cells(r, 3))) << what << " row " << r;
        }
    }
}

TEST(VXColumnTest, LooseColumnKeepsItsLookToItself) {
    TVXHTMLGrid g;
    Shape(g, 2, 2);
    TVXColumn loose(&g);  // ColNo -1: no cells of its own
    loose.SetColor(clRed);
    loose.Font()->SetSize(20);
    EXPECT_EQ(loose.Color(), clRed);
    // The setters have to store the value and skip the cells, since -1 is no valid column index.
    // Cells at opposite corners of the grid still show the defaults of a new cell.
    EXPECT_EQ(g.Cells(0, 0)->Color(), clNone);
    EXPECT_EQ(g.Cells(1, 1)->Font()->Size(), 8);
}

TEST(VXColumnTest, SetColNoMovesTheColumnWithItsCells) {
    TVXHTMLGrid g;
    Shape(g, 2, 3);
    TVXColumn* c0 = g.Columns(0);
    TVXColumn* c2 = g.Columns(2);
    // Taking column 2 out and putting it in at 0 turns the order 0, 1, 2 into 2, 0, 1. The columns
    // that were passed over shift right by one and have to be renumbered.
    c2->SetColNo(0);
    EXPECT_EQ(g.Columns(0), c2);
    EXPECT_EQ(g.Columns(1), c0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.Columns(c)->ColNo(), c);
    EXPECT_EQ(g.Cells(0, 0)->Value(), "0,2");
    EXPECT_EQ(g.Cells(1, 1)->Value(), "1,0");
    EXPECT_EQ(g.Cells(1, 2)->Value(), "1,1");
    // Items on a column takes a row number, so this reads cell (1, 0), where the moved column now
    // stands.
    EXPECT_EQ(c2->Items(1)->Value(), "1,2");
}

TEST(VXColumnTest, SetColNoOutsideTheGridIsRefused) {
    // Valid targets here are 0 to 2. The count itself, 3, is refused as well, because a move does
    // not lengthen the list.
    for (int n : {3, -1}) {
        TVXHTMLGrid g;
        Shape(g, 2, 3);
        TVXColumn* col = g.Columns(2);
        try {
            col->SetColNo(n);
            ADD_FAILURE() << "no error for " << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid column number: " + std::to_string(n));
        }
        // The number is checked before anything is cut out, so a refused move leaves the column
        // and its cells in place.
        EXPECT_EQ(g.Columns(2), col);
        EXPECT_EQ(g.Cells(0, 2)->Value(), "0,2");
    }
    TVXHTMLGrid g;
    TVXColumn loose(&g);
    // Column 0 exists, but the loose column has no place in the list to be moved from, so even a
    // valid target is refused.
    EXPECT_THROW(loose.SetColNo(0), Exception);
}

TEST(VXColumnTest, OneColumnIsSortedAtATime) {
    TVXHTMLGrid g;
    Shape(g, 3, 4);
    // Sorting also swaps the picture of the active direction: ascending changes the first URL to
    // "GAscA.gif" and leaves the descending one plain.
    g.Columns(3)->SetSortOrder(soAscending);
    EXPECT_EQ(g.Columns(3)->Glyph()->URLASC(), "GAscA.gif");
    EXPECT_EQ(g.Columns(3)->Glyph()->URLDSC(), "GDesc.gif");
    EXPECT_EQ(g.SortColumn(), 3);

    // Sorting a second column first clears the first one, both its order and its highlighted
    // picture, so SortColumn has a single answer.
    g.Columns(1)->SetSortOrder(soDescending);
    EXPECT_EQ(g.Columns(3)->SortOrder(), soNone);
    EXPECT_EQ(g.Columns(3)->Glyph()->URLASC(), "GAsc.gif");
    EXPECT_EQ(g.Columns(3)->Glyph()->URLDSC(), "GDesc.gif");
    EXPECT_EQ(g.Columns(1)->SortOrder(), soDescending);
    EXPECT_EQ(g.Columns(1)->Glyph()->URLASC(), "GAsc.gif");
    EXPECT_EQ(g.Columns(1)->Glyph()->URLDSC(), "GDescA.gif");
    EXPECT_EQ(g.SortColumn(), 1);

    // Setting soNone restores the plain picture too, and with no sorted column left SortColumn
    // reports -1.
    g.Columns(1)->SetSortOrder(soNone);
    EXPECT_EQ(g.SortColumn(), -1);
    EXPECT_EQ(g.Columns(1)->Glyph()->URLDSC(), "GDesc.gif");
}

TEST(VXColumnTest, SelectorNeedsSelectable) {
    TVXHTMLGrid g;
    TVXColumn* col = g.Columns(0);
    col->SetShowSelector(true);
    EXPECT_TRUE(col->ShowSelector());
    // Switching Selectable off also takes the selector away, so a column that cannot be selected
    // does not keep showing one.
    col->SetSelectable(false);
    EXPECT_FALSE(col->ShowSelector());
    // A later request is ignored without an exception, and callers have to read the value back to
    // learn whether it took effect.
    col->SetShowSelector(true);
    EXPECT_FALSE(col->ShowSelector());
}

TEST(VXColumnTest, FieldNameIsKeptWhileTheDatasetIsOpen) {
    // The dataset is declared before the grid that is given its address, so it is destroyed after
    // the grid.
    TOneFieldDataSet data;
    TVXHTMLGrid g;
    TVXColumn* col = g.Columns(0);
    g.SetDataset(&data);
    col->SetFieldName("NAME");  // closed: accepted
    data.Open();
    // While the dataset is open the new name is dropped silently and "NAME" stays. After Close the
    // same call goes through.
    col->SetFieldName("OTHER");
    EXPECT_EQ(col->FieldName(), "NAME");
    data.Close();
    col->SetFieldName("OTHER");
    EXPECT_EQ(col->FieldName(), "OTHER");
}

TEST(VXColumnTest, ListsAndCaptionFontAreCopies) {
    TVXHTMLGrid g;
    TVXColumn* col = g.Columns(0);
    TStringList picks;
    picks.Add("a");
    picks.Add("b");
    col->SetPickList(&picks);
    col->SetValueList(&picks);
    // Emptying the source after both calls shows that each list holds its own strings.
    picks.Clear();
    EXPECT_EQ(col->PickList()->Count(), 2);
    EXPECT_EQ(col->ValueList()->Strings(1), "b");
    TFont f;
    f.SetSize(14);
    col->SetCaptionFont(&f);
    // The same proof for the font: a later change to the source does not show in the caption.
    f.SetSize(6);
    EXPECT_EQ(col->CaptionFont()->Size(), 14);
}

TEST(VXColumnTest, AssignCopiesStoredValuesWithoutTouchingCells) {
    TVXHTMLGrid a, b;
    Shape(a, 2, 2);
    Shape(b, 2, 2);
    TVXColumn* src = a.Columns(1);
    src->SetCaption("Price");
    src->SetColor(clRed);
    src->SetHAlign(alRight);
    src->SetEditMode(true);
    src->SetDataType(ftFloat);
    src->SetFieldName("PRICE");
    src->SetFieldIndex(4);
    src->SetSelectable(false);
    // StoreSortOrder writes the order alone, without the handling of the other columns that
    // SetSortOrder brings.
    src->StoreSortOrder(soAscending);
    src->Glyph()->SetURLASC("x.gif");
    src->PickList()->Add("p");
    src->Font()->SetSize(11);

    TVXColumn* dst = b.Columns(1);
    dst->Assign(src);
    EXPECT_EQ(dst->Grid(), &b);
    EXPECT_EQ(dst->Caption(), "Price");
    EXPECT_EQ(dst->Color(), clRed);
    EXPECT_EQ(dst->HAlign(), alRight);
    EXPECT_TRUE(dst->EditMode());
    EXPECT_EQ(dst->DataType(), ftFloat);
    EXPECT_EQ(dst->FieldName(), "PRICE");
    EXPECT_EQ(dst->FieldIndex(), 4);
    EXPECT_FALSE(dst->Selectable());
    EXPECT_EQ(dst->SortOrder(), soAscending);
    EXPECT_EQ(dst->Glyph()->URLASC(), "x.gif");
    // The glyph's pictures are copied, but its back reference still names the receiving column;
    // otherwise it would point into another grid.
    EXPECT_EQ(dst->Glyph()->Column(), dst);
    EXPECT_EQ(dst->PickList()->Count(), 1);
    // Stored values are not passed to the cells; the font, copied through the font itself, is.
    EXPECT_EQ(b.Cells(0, 1)->Color(), clNone);
    EXPECT_EQ(b.Cells(0, 1)->HAlign(), alLeft);
    EXPECT_EQ(b.Cells(0, 1)->Font()->Size(), 11);

    // A glyph is not a column, so the copy is refused with the assignment error.
    EXPECT_THROW(dst->Assign(src->Glyph()), EAssignError);
}

TEST(VXColumnTest, SetGlyphHandsTheOldGlyphBack) {
    TVXHTMLGrid g;
    TVXColumn* col = g.Columns(0);
    // The address is noted before the exchange so that the returned object can be recognised by
    // identity.
    TVXGlyph* old = col->Glyph();
    auto fresh = std::make_unique<TVXGlyph>(&g, col);
    fresh->SetWidthASC(-1);
    // Ownership moves both ways: the column takes the new glyph, and the caller becomes owner of
    // the old one, which stays alive as long as the returned pointer.
    std::unique_ptr<TVXGlyph> back = col->SetGlyph(std::move(fresh));
    EXPECT_EQ(back.get(), old);
    EXPECT_EQ(col->Glyph()->WidthASC(), -1);
    // Null is refused, since readers use the result of Glyph() without checking it.
    EXPECT_THROW(col->SetGlyph(nullptr), Exception);
}

TEST(VXGlyphTest, AssignCopiesTheButtonsAndKeepsItsOwners) {
    TVXHTMLGrid a, b;
    TVXGlyph src(&a, a.Columns(0));
    src.SetURLASC("u1");
    src.SetURLDSC("u2");
    // The six numbers are all different, so a copy that mixed up the ascending and descending
    // buttons, or width and height, would be noticed.
    src.SetWidthASC(1);
    src.SetHeightASC(2);
    src.SetBorderASC(3);
    src.SetAlignASC(alTop);
    src.SetWidthDSC(4);
    src.SetHeightDSC(5);
    src.SetBorderDSC(6);
    src.SetAlignDSC(alBaseline);
    src.SetHTML("h");
    TVXGlyph dst(&b, b.Columns(0));
    dst.Assign(&src);
    EXPECT_EQ(dst.Grid(), &b);
    EXPECT_EQ(dst.Column(), b.Columns(0));
    EXPECT_EQ(dst.URLASC(), "u1");
    EXPECT_EQ(dst.URLDSC(), "u2");
    EXPECT_EQ(dst.WidthASC(), 1);
    EXPECT_EQ(dst.HeightASC(), 2);
    EXPECT_EQ(dst.BorderASC(), 3);
    EXPECT_EQ(dst.AlignASC(), alTop);
    EXPECT_EQ(dst.WidthDSC(), 4);
    EXPECT_EQ(dst.HeightDSC(), 5);
    EXPECT_EQ(dst.BorderDSC(), 6);
    EXPECT_EQ(dst.AlignDSC(), alBaseline);
    EXPECT_EQ(dst.HTML(), "h");
}

}  // namespace
}  // namespace vx
