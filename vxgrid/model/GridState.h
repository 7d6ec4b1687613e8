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

// Pages everyone can use: markup that screen readers, keyboards and phones can work with. Both
// switches are off by default, and the grid then writes its own markup byte for byte; the texts
// are used only while AccessibleMarkup is on (vxgrid/grid/AccessibleMarkup.cpp).
struct TGridAccess {
    // Markup for a page in standards mode (<!DOCTYPE html>) that looks as the lenient one did:
    // captions as column headers with their sort, a table caption naming the table, its sort and
    // its page, a fitting text for every image, a name for every control, the error box as a
    // live region in colours of enough contrast, a visible focus and a link that skips to the
    // first record.
    bool AccessibleMarkup = false;
    // Phones: the grid table scrolls sideways in a box of its own with its captions and its
    // record-button column kept in view, the toolbars wrap, and on a narrow or touch screen buttons and
    // boxes are at least 24 px and the text at least 12 px (style rules only).
    bool PhoneLayout = false;

    std::string TextYes = "Yes";
    std::string TextNo = "No";
    std::string TextSkipToRecords = "Skip to the records";
    std::string TextSortedBy = "sorted by";
    std::string TextAscending = "ascending";
    std::string TextDescending = "descending";
    std::string TextCaptionPage = "page";
    std::string TextCaptionOf = "of";
    std::string TextCaptionNoRecords = "no records";
    std::string TextPageCount = "Number of pages";
    std::string TextRowsPerPage = "Rows per page";
    std::string TextGoToPage = "Go to page";
    std::string TextSaveKind = "File type to save";
    std::string TextShowColumn = "Show column";
    std::string TextErrorBox = "Error";
};

}  // namespace vx
