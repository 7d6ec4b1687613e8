// Parsing a grid's section of the request lines into grid state and the one action it asks for.
#include <algorithm>
#include <climits>
#include <vector>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/OS.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/FormDecode.h"

namespace vx {

namespace {

// Later paging arithmetic ((Page - 1) * RowsPerPage, Page + 1, ...) is done in int: a posted page
// is kept low enough that no such product can overflow.
constexpr long long kMaxPagedRecords = 1000000000;

// The request lines of one grid. Names are found ignoring letter case; prefix tests are exact.
class FormLines {
public:
    explicit FormLines(const std::string& Data) { FLines.SetText(Data); }

    TStringList& List() { return FLines; }
    bool Has(const std::string& Name) const { return FLines.IndexOfName(Name) >= 0; }

    // Deletes the first line named Name; true when there was one.
    bool Remove(const std::string& Name) {
        const int i = FLines.IndexOfName(Name);
        if (i < 0) return false;
        FLines.Delete(i);
        return true;
    }

    // The value of the first line named Name, which is deleted; false when there is none.
    bool Pop(const std::string& Name, std::string& Value) {
        const int i = FLines.IndexOfName(Name);
        if (i < 0) return false;
        Value = FLines.ValueFromIndex(i);
        FLines.Delete(i);
        return true;
    }

    // Takes the image button Name: deletes "Name.x" and "Name.y"; clicked when both were there.
    bool Take(const std::string& Name) {
        const bool x = Remove(Name + fields::ClickX);
        const bool y = Remove(Name + fields::ClickY);
        return x && y;
    }

    // Index of the first line whose name starts with Prefix (letter case included), from From on.
    int FindPrefix(const std::string& Prefix, int From = 0) const {
        for (int i = From; i < FLines.Count(); ++i)
            if (FLines.Names(i).compare(0, Prefix.size(), Prefix) == 0) return i;
        return -1;
    }

private:
    TStringList FLines;
};

// The number before the first "." of Text; false when there is no "." or no integer before it.
bool NumberBeforeDot(const std::string& Text, bool& HasDot, int& Number) {
    const std::size_t dot = Text.find('.');
    HasDot = dot != std::string::npos;
    return HasDot && TryStrToInt(Text.substr(0, dot), Number);
}

TExportType SaveTypeFromText(const std::string& S) {
    if (S == fields::SaveXLS) return Excel;
    if (S == fields::SaveMDB) return Access;
    if (S == fields::SaveDBF) return dBase;
    if (S == fields::SaveDB) return Paradox;
    return TabbedText;
}

}  // namespace

// The steps run in this order; the order decides which button wins:
//  1-2.  keep only this grid's section (the lines after its "GName" line, up to the next one);
//  3-4.  save, then the paging buttons: the first one found is the action;
//  5-11. sort-button switch, update, cancel, delete, add (each later one wins), sum and average;
//  12.   column selection; 13. page, rows per page and the page's keys; 14. current record;
//  15.   Enter pressed in an edit control with UpdatByEnter: an update;
//  16.   sort column; 17. "go" to the first record of the page; 18. page identifier.
// Numbers that are not integers are ignored field by field: a stranger's request never aborts
// the parse.
TGridAction TVXHTMLGrid::ProcessParametersData(const std::string& Data) {
    CheckPostedText(Data);
    FormLines form(Data);
    TStringList& lines = form.List();
    TGridAction action = gaNoAction;
    // The submission may be the Enter key pressed in an edit control, until a click says otherwise.
    bool enter = GetEditMode();

    // This grid's section.
    const int own = lines.IndexOf(std::string(fields::GName) + "=" + Name());
    if (own < 0) return gaNoAction;
    for (int i = own; i >= 0; --i) lines.Delete(i);
    const int next = lines.IndexOfName(fields::GName);
    if (next >= 0)
        while (lines.Count() > next) lines.Delete(lines.Count() - 1);

    // Save.
    if (form.Take(fields::GSAVEAS)) {
        action = gaSaveAs;
        std::string type;
        if (form.Pop(fields::GSave, type)) FSaveAsType = SaveTypeFromText(type);
    }

    // Paging; once an action is set the remaining buttons stay unread.
    if (action == gaNoAction && form.Take(fields::GLAST)) action = gaLastPage;
    if (action == gaNoAction && form.Take(fields::GNEXT)) action = gaNextPage;
    if (action == gaNoAction && form.Take(fields::GPREVIOUS)) action = gaPreviousPage;
    if (action == gaNoAction) {
        // Enter in the toolbar's text field reports a click at 0,0 on its first button.
        std::string x, y;
        const bool hasX = form.Pop(std::string(fields::GFIRST) + fields::ClickX, x);
        const bool hasY = form.Pop(std::string(fields::GFIRST) + fields::ClickY, y);
        if (hasX && hasY && x != fields::CarriedClick && y != fields::CarriedClick) action = gaFirstPage;
    }

    // Switches and edit buttons.
    if (form.Take(fields::GGLYPHOFF)) SetShowGlyphs(false);
    if (form.Take(fields::GGLYPHON)) SetShowGlyphs(true);
    if (form.Take(fields::GUPDATE)) {
        action = gaUpdateData;
        enter = false;
    }
    if (form.Remove(fields::GUPDATEADD)) FNewRecordUpdate = true;
    if (form.Take(fields::GCANCEL)) {
        FNewRecordUpdate = false;
        enter = false;
    }
    if (form.Take(fields::GDEL)) {
        action = gaDeleteCurrent;
        enter = false;
    }
    if (form.Take(fields::GADD)) {
        FAddingRecord = true;
        action = gaAddNew;
        enter = false;
    }
    if (form.Take(fields::GSUM)) FDoMadeSum = true;
    if (form.Take(fields::GSA)) FDoMadeSA = true;

    // Column selection. The switches are stored without the setter (the columns follow
    // when the settings are applied after the read), but a grid whose columns may not be chosen
    // never lets a request switch the selection on.
    SetShowSelectors(false);
    if (form.Take(fields::GCHECKON)) FShowSelectors = FSelectable;
    if (form.Take(fields::GCHECKOFF)) FShowSelectors = false;
    if (form.Take(fields::GCHECKDO)) FShowSelectors = FSelectable;
    // A "GSel" that names no column is ignored; when none names one, the columns stay as they are
    // (a browser posts no "GSel" at all for a form with every box cleared).
    std::vector<bool> chosen;
    std::string value;
    while (form.Pop(fields::GSel, value)) {
        int c = 0;
        if (!TryStrToInt(value, c) || c < 0 || c >= ColCount()) continue;
        chosen.resize(ColCount());
        chosen[c] = true;
    }
    if (FShowSelectors && !chosen.empty())
        for (int c = 0; c < ColCount(); ++c) GetColumns(c)->SetVisible(chosen[c]);

    // Page and rows per page. A page below 1 is page 1; rows per page below 1 are
    // ignored, so the paging arithmetic never divides by zero.
    form.Remove(fields::GSave);
    int number = 0;
    // A windowed page box (MaxPageOptions) is followed by a text field of the same name: then the
    // last whole number among the "GPage" fields counts, so a typed page wins over the box.
    while (form.Pop(fields::GPage, value)) {
        if (TryStrToInt(value, number)) SetPage(number);
        if (FMaxPageOptions <= 0) break;
    }
    form.Remove(fields::GOf);
    // The page's position keys, offered to the dataset by the read (KeysetPaging).
    FPostedKeys.clear();
    if (form.Pop(fields::GKEYS, value) && FKeysetPaging) FPostedKeys = value;
    if (form.Pop(fields::GRPP, value) && TryStrToInt(value, number) && number >= 1) FRowsPerPage = number;
    const long long span = std::max({FRowsPerPage, FMaxRows, 1});
    if (FPage > kMaxPagedRecords / span) FPage = static_cast<int>(std::max(1LL, kMaxPagedRecords / span));

    // Current record. "GRecNo7.x=0" is carried state (or Enter); any other value is a
    // click on the record, so Enter cannot have been pressed in an edit control.
    for (int i = form.FindPrefix(fields::GRecNo); i >= 0; i = form.FindPrefix(fields::GRecNo, i)) {
        const std::string rest = lines.Names(i).substr(std::string(fields::GRecNo).size());
        bool hasDot = false;
        if (NumberBeforeDot(rest, hasDot, number)) {
            FRecNo = number;
            if (lines.ValueFromIndex(i) != fields::CarriedClick) enter = false;
        }
        if (!hasDot) {
            ++i;  // not a record button: passed over and kept
            continue;
        }
        lines.Delete(i);
        i = 0;
    }

    // The implicit update.
    if (enter) {
        enter = form.FindPrefix(fields::GCELL_) >= 0;
        if (enter && FUpdatByEnter) action = gaUpdateData;
    }

    // Sort column, unless the sort was switched off.
    if (!form.Take(fields::GSORTOFF)) {
        for (int i = form.FindPrefix(fields::GSort); i >= 0; i = form.FindPrefix(fields::GSort, i)) {
            const std::string rest = lines.Names(i).substr(std::string(fields::GSort).size());
            const std::size_t bar = rest.find('_');
            bool hasDot = false;
            int c = 0;
            const bool isNumber = bar != std::string::npos && NumberBeforeDot(rest.substr(bar + 1), hasDot, c);
            if (!hasDot) {
                ++i;  // not a sort button: passed over and kept
                continue;
            }
            // A field that names no column of the grid is ignored like a non-number: a posted
            // field never adds columns, and the sort the page shows is the one its state carries.
            if (isNumber && c >= 0 && c < ColCount()) {
                const std::string order = rest.substr(0, bar);
                for (int k = 0; k < ColCount(); ++k) GetColumns(k)->StoreSortOrder(soNone);
                if (order == fields::SortASC)
                    GetColumns(c)->StoreSortOrder(soAscending);
                else if (order == fields::SortDESC)
                    GetColumns(c)->StoreSortOrder(soDescending);
            }
            lines.Delete(i);
            i = 0;
        }
    }

    // "Go" shows the first record of the page.
    if (form.Take(fields::GOK)) FRecNo = static_cast<int>(std::min<long long>(INT_MAX, (FPage - 1LL) * FRowsPerPage));

    // The page identifier becomes part of a file name and is written back into the
    // page, so only a value of the identifier's own form is taken.
    std::string guid;
    if (form.Pop(fields::GUID, guid) && IsGUIDText(guid)) {
        FGUID = guid;
        if (FCSS) FCSS->SetGUID(guid);
    } else if (FCSS) {
        FGUID = FCSS->GetGUID();
    }
    return action;
}

}  // namespace vx
