// Plain parts of the grid's state, each member declared once with its default.
#pragma once

#include <string>

#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Color.h"

namespace vx {

// The grid's colours and the look of its title bar and toolbars: the frame, the title bar, the
// toolbars, then the colours of calculated, current, odd and even rows and columns.
struct TGridLooks {
    TColor Background = 0x00C8D0D4;
    TColor BorderColor = 0;
    int BorderWidth = 1;

    TColor HeaderColor = 0x00C8D0D4;
    TFontStyle HeaderFontStyle = fsSanSerif;
    HAlignment HeaderHAlign = alLeft;
    VAlignment HeaderVAlign = alMiddle;

    TFontStyle ToolbarFontStyle = fsSanSerif;
    HAlignment ToolbarHAlign = alLeft;
    VAlignment ToolbarVAlign = alMiddle;
    TColor ToolbarColor = 0x00C8D0D4;

    TColor CalcRowColor = 0x00C8FFC8;
    TColor CurrentRowColor = 0x00E0FFFF;
    TColor OddRowColor = clNone;
    TColor EvenRowColor = clNone;
    TColor OddColColor = clNone;
    TColor EvenColColor = clNone;
};

// The words of the grid's pages: the toolbar's labels and messages, then the alternative texts
// (ALT and TITLE) of the image buttons.
struct TGridTexts {
    std::string TextPage = "Page:";
    std::string TextOf = "of:";
    std::string TextRows = "Rows:";
    std::string TextSaveAs = "Save:";
    std::string TextSum = "Sum:";
    std::string TextAverage = "Average:";
    std::string TextConfirmDelete = "Are You sure to delete current record?";
    std::string TextUpdateError =
        " Cannot update the table!\\n Another user has modifyed the table!\\n Please try again.";
    std::string TextNumber = "No:";

    std::string AltFirstPage = "First Page";
    std::string AltPreviousPage = "Previous Page";
    std::string AltNextPage = "Next Page";
    std::string AltLastPage = "Last Page";
    std::string AltOK = "GO";
    std::string AltSave = "Save";
    std::string AltPrint = "Print";
    std::string AltSelectColumns = "Select columns to display";
    std::string AltShowAllColumns = "Show all columns";
    std::string AltShowSelectedColumns = "Show selected columns only";
    std::string AltSortAscending = "Sort ascending";
    std::string AltSortDescending = "Sort descending";
    std::string AltCurrentRecord = "Current record";
    std::string AltGotoRecord = "Go to this record";
    std::string AltClearSorting = "Clear sorting";
    std::string AltSum = "Calculate sum";
    std::string AltSA = "Calculate average";
    std::string AltGraph = "Draw graph";
    std::string AltUpdate = "Update data";
    std::string AltCancelUpdate = "Cancel";
    std::string AltAddRecord = "Add Record";
    std::string AltDeleteRecord = "Delete Record";
    std::string AltHideSortGlyphs = "Hide Sort buttons";
    std::string AltShowSortGlyphs = "Show Sort buttons";
};

}  // namespace vx
