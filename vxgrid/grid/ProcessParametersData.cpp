// Parsing a grid's section of the request lines into grid state and the one action it asks for.
#include <algorithm>
#include <cassert>
#include <climits>
#include <iterator>
#include <string_view>
#include <unordered_map>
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

// The names the parser looks lines up by; an image button N as "N.x" and "N.y".
const std::vector<std::string>& LookedUpNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {fields::GSave,     fields::GUPDATEADD, fields::GSel,    fields::GPage,
                                      fields::GOf,       fields::GRPP,       fields::GUID,    fields::GEditGen,
                                      fields::GADDTOKEN, fields::GKEYS,      fields::GSearch, fields::GFILTEROFF};
        v.push_back(fields::GSaveRows);
        for (const char* button :
             {fields::GSAVEAS, fields::GLAST, fields::GNEXT, fields::GPREVIOUS, fields::GFIRST, fields::GGLYPHOFF,
              fields::GGLYPHON, fields::GUPDATE, fields::GCANCEL, fields::GDEL, fields::GADD, fields::GSUM, fields::GSA,
              fields::GCHECKON, fields::GCHECKOFF, fields::GCHECKDO, fields::GSORTOFF, fields::GOK}) {
            v.push_back(std::string(button) + fields::ClickX);
            v.push_back(std::string(button) + fields::ClickY);
        }
        return v;
    }();
    return names;
}

// The prefixes the parser scans the lines for (exactly, letter case included); no name begins with
// two of them.
constexpr std::string_view kScannedPrefixes[] = {fields::GRecNo, fields::GSort, fields::GCELL_, fields::GFilter_};

bool IsAsciiText(std::string_view S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of one grid's section of the request, read once. A line's name is the text before
// its first "="; a line without one has no name and plays no part, nor does a line whose name is
// none of those the parser asks for and begins with none of the prefixes it scans for. Names are
// found ignoring letter case, prefix tests are exact. Deleting a line only marks it.
//
// Every lookup is answered from an index built in the same pass: for each name the parser asks
// for, and for each prefix it scans for, its lines in order. Taking the first line of a name then
// costs the same however many lines the request holds, and a scan walks only its own lines. (A request of 64,000
// repeated "GSel" fields used to take 64,000 searches from the first line, each deletion moving
// every line after it: seconds for one request of 500 KB.)
class FormLines {
public:
    // The section of the grid whose "GName" line is Own: the lines after the first line equal to
    // Own (ignoring letter case) up to the next line named "GName".
    FormLines(const std::string& Data, const std::string& Own) {
        for (const std::string& name : LookedUpNames()) {
            FByName[LowerCase(name)];
            FLongestName = std::max(FLongestName, name.size());
        }
        std::size_t start = 0;
        const std::size_t n = Data.size();
        // Lines end at CR LF, a lone CR or a lone LF, as the string list splits text.
        while (start < n) {
            std::size_t end = start;
            while (end < n && Data[end] != '\r' && Data[end] != '\n') ++end;
            const std::string_view line(Data.data() + start, end - start);
            start = end + (end + 1 < n && Data[end] == '\r' && Data[end + 1] == '\n' ? 2 : 1);
            if (!FFound) {
                FFound = SameText(std::string(line), Own);
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            const std::string_view name = line.substr(0, eq);
            if (SameText(std::string(name), fields::GName)) break;
            Add(name, line.substr(eq + 1));
        }
    }

    bool Found() const { return FFound; }

    // Deletes the first line named Name; true when there was one.
    bool Remove(const std::string& Name) {
        std::string_view value;
        return Next(Name, value);
    }

    // The value of the first line named Name, which is deleted; false when there is none.
    bool Pop(const std::string& Name, std::string& Value) {
        std::string_view value;
        if (!Next(Name, value)) return false;
        Value = std::string(value);
        return true;
    }

    // Takes the image button Name: deletes "Name.x" and "Name.y"; clicked when both were there.
    bool Take(const std::string& Name) {
        const bool x = Remove(Name + fields::ClickX);
        const bool y = Remove(Name + fields::ClickY);
        return x && y;
    }

    // Visit(name, value) for each line left whose name starts with Prefix, in order; a line for
    // which it returns true is deleted.
    template <typename F>
    void Scan(std::string_view Prefix, F Visit) {
        for (const std::size_t i : FWithPrefix[PrefixIndex(Prefix)]) {
            Line& line = FLines[i];
            if (!line.Gone && Visit(line.Name, line.Value)) line.Gone = true;
        }
    }

    bool AnyWithPrefix(std::string_view Prefix) const {
        const std::vector<std::size_t>& lines = FWithPrefix[PrefixIndex(Prefix)];
        return std::any_of(lines.begin(), lines.end(), [&](std::size_t i) { return !FLines[i].Gone; });
    }

private:
    struct Line {
        std::string_view Name, Value;
        bool Gone = false;
    };
    // The lines of one name, in order; those before Next are all deleted.
    struct Named {
        std::vector<std::size_t> At;
        std::size_t Next = 0;
    };

    // Which of kScannedPrefixes Prefix is.
    static std::size_t PrefixIndex(std::string_view Prefix) {
        const auto* it = std::find(std::begin(kScannedPrefixes), std::end(kScannedPrefixes), Prefix);
        assert(it != std::end(kScannedPrefixes) && "a prefix missing from kScannedPrefixes");
        return static_cast<std::size_t>(it - std::begin(kScannedPrefixes));
    }

    void Add(std::string_view Name, std::string_view Value) {
        Named* named = nullptr;
        // Folding keeps the length of ASCII text: a longer ASCII name is none of those looked up.
        const bool ascii = IsAsciiText(Name);
        if (!ascii || Name.size() <= FLongestName) {
            const std::string key = ascii ? LowerCase(std::string(Name)) : FoldCase(std::string(Name));
            if (const auto it = FByName.find(key); it != FByName.end()) named = &it->second;
        }
        std::size_t prefix = 0;
        while (prefix < std::size(kScannedPrefixes) && !Name.starts_with(kScannedPrefixes[prefix])) ++prefix;
        if (!named && prefix == std::size(kScannedPrefixes)) return;
        FLines.push_back(Line{Name, Value});
        if (named) named->At.push_back(FLines.size() - 1);
        if (prefix < std::size(kScannedPrefixes)) FWithPrefix[prefix].push_back(FLines.size() - 1);
    }

    // Deletes the first line left of that name and gives its value.
    bool Next(const std::string& Name, std::string_view& Value) {
        const auto it = FByName.find(LowerCase(Name));
        assert(it != FByName.end() && "a name missing from LookedUpNames");
        if (it == FByName.end()) return false;
        Named& named = it->second;
        while (named.Next < named.At.size() && FLines[named.At[named.Next]].Gone) ++named.Next;
        if (named.Next == named.At.size()) return false;
        Line& line = FLines[named.At[named.Next++]];
        line.Gone = true;
        Value = line.Value;
        return true;
    }

    std::vector<Line> FLines;
    std::unordered_map<std::string, Named> FByName;  // by the name in lower case
    std::vector<std::size_t> FWithPrefix[std::size(kScannedPrefixes)];
    std::size_t FLongestName = 0;
    bool FFound = false;
};

// The number before the first "." of Text; false when there is no "." or no integer before it.
bool NumberBeforeDot(std::string_view Text, bool& HasDot, int& Number) {
    const std::size_t dot = Text.find('.');
    HasDot = dot != std::string_view::npos;
    return HasDot && TryStrToInt(std::string(Text.substr(0, dot)), Number);
}

TExportType SaveTypeFromText(const std::string& S, bool TodaysFormats) {
    if (TodaysFormats && S == fields::SaveCSV) return Csv;
    if (TodaysFormats && S == fields::SaveXLSX) return Xlsx;
    if (S == fields::SaveXLS) return Excel;
    if (S == fields::SaveMDB) return Access;
    if (S == fields::SaveDBF) return dBase;
    if (S == fields::SaveDB) return Paradox;
    return TabbedText;
}

// Rows per page as ReadableValues takes a posted value: a number from 1 to MaxRows as it is;
// anything else corrected (not a number: the rows shown now, below 1: 1, above MaxRows: MaxRows)
// and Note saying what became of it. The posted text is quoted short: it is a stranger's input.
int CorrectedRowsPerPage(const std::string& Posted, int Current, int MaxRows, std::string& Note) {
    const int most = std::max(MaxRows, 1);
    const auto rows = [](int N) { return IntToStr(N) + (N == 1 ? " row is" : " rows are"); };
    const std::string quoted = Posted.size() > 20 ? Posted.substr(0, 20) + "..." : Posted;
    const bool digits = !Posted.empty() && Posted.find_first_not_of("0123456789") == std::string::npos;
    int number = 0;
    if (!TryStrToInt(Posted, number)) {
        if (!digits) {
            Note = Posted.empty()
                       ? "Rows per page: no number was given, so " + rows(Current) + " shown."
                       : "Rows per page: \"" + quoted + "\" is not a number, so " + rows(Current) + " shown.";
            return Current;
        }
        number = INT_MAX;  // digits too many for a number: above any page
    }
    if (number < 1) {
        Note = "Rows per page: " + IntToStr(number) + " is below 1, so 1 row is shown.";
        return 1;
    }
    if (number > most) {
        Note = "Rows per page: " + quoted + " is more than " + IntToStr(most) + ", the most a page shows, so " +
               rows(most) + " shown.";
        return most;
    }
    return number;
}

// The sort fields of a grid that sorts by several columns (MultiColumnSort), read in the order
// they were posted:
//  - the carried ones ("0", the state block's) are the keys in priority order, each column once
//    (its first field counts);
//  - a clicked sort arrow sorts by its column alone;
//  - otherwise a clicked "then by" button makes its column the next key in its direction (a key
//    already there keeps its place and takes the direction), and a clicked drop button takes
//    the column out of the keys.
// A "then by" or drop field with the carried "0" (Enter pressed in a text field reports the
// form's first image button so) changes nothing. Fields that name no column, or no known
// button, are passed over as the single-column sort passes them over.
struct TPostedSortKeys {
    bool Seen = false;     // a field named a column: the keys below replace the grid's
    bool Clicked = false;  // the user changed the order
    std::vector<std::pair<int, TSortOrder>> Keys;
};

TPostedSortKeys ReadPostedSortKeys(FormLines& Form, int ColCount) {
    TPostedSortKeys r;
    std::vector<std::pair<int, TSortOrder>> carried;
    int alone = -1;
    TSortOrder aloneOrder = soNone;
    std::vector<std::pair<int, TSortOrder>> then;
    std::vector<int> dropped;
    const auto add = [](std::vector<std::pair<int, TSortOrder>>& Keys, int C, TSortOrder O, bool Replace) {
        for (auto& k : Keys)
            if (k.first == C) {
                if (Replace) k.second = O;
                return;
            }
        Keys.emplace_back(C, O);
    };
    Form.Scan(fields::GSort, [&](std::string_view Name, std::string_view Value) {
        const std::string_view rest = Name.substr(std::string_view(fields::GSort).size());
        const std::size_t bar = rest.find('_');
        bool hasDot = false;
        int c = 0;
        const bool isNumber = bar != std::string_view::npos && NumberBeforeDot(rest.substr(bar + 1), hasDot, c);
        if (!isNumber || c < 0 || c >= ColCount) return hasDot;
        const std::string_view kind = rest.substr(0, bar);
        const bool click = Value != fields::CarriedClick;
        // "GSortThenASC_", "GSortThenDESC_" and "GSortDROP_" after the "GSort" prefix.
        const std::string_view thenPrefix = "Then";
        const std::string_view dropKind = "DROP";
        if (kind == fields::SortASC || kind == fields::SortDESC) {
            const TSortOrder o = kind == fields::SortASC ? soAscending : soDescending;
            r.Seen = true;
            if (!click) {
                add(carried, c, o, false);
            } else if (alone == -1) {
                alone = c;
                aloneOrder = o;
            }
        } else if (kind.substr(0, thenPrefix.size()) == thenPrefix &&
                   (kind.substr(thenPrefix.size()) == fields::SortASC ||
                    kind.substr(thenPrefix.size()) == fields::SortDESC)) {
            if (click)
                add(then, c, kind.substr(thenPrefix.size()) == fields::SortASC ? soAscending : soDescending, true);
        } else if (kind == dropKind) {
            if (click) dropped.push_back(c);
        }
        return hasDot;
    });
    if (alone != -1) {
        r.Seen = r.Clicked = true;
        r.Keys = {{alone, aloneOrder}};
        return r;
    }
    r.Keys = std::move(carried);
    for (const auto& [c, o] : then) {
        add(r.Keys, c, o, true);
        r.Seen = r.Clicked = true;
    }
    for (int c : dropped) {
        std::erase_if(r.Keys, [c](const auto& K) { return K.first == c; });
        r.Seen = r.Clicked = true;
    }
    return r;
}

}  // namespace

// The steps run in this order; the order decides which button wins:
//  1-2.  keep only this grid's section (the lines after its "GName" line, up to the next one);
//  3-4.  save, then the paging buttons: the first one found is the action;
//  5-11. sort-button switch, update, cancel, delete, add (each later one wins), sum and average;
//  12.   column selection; 13. page, rows per page and the page's keys; 14. current record;
//  15.   Enter pressed in an edit control with UpdatByEnter: an update;
//  16.   sort column (a click with SortFromFirstPage: page 1); then, with FilterRow, the filter
//        texts and the search text; 17. "go" to the first record of the page; 18. page identifier.
// Numbers that are not integers are ignored field by field: a stranger's request never aborts
// the parse. The lines are read once and every step costs time in proportion to the lines it
// takes (FormLines), so a request of many repeated fields costs no more than its length.
TGridAction TVXHTMLGrid::ProcessParametersData(const std::string& Data) {
    CheckPostedText(Data);
    TGridAction action = gaNoAction;
    // The submission may be the Enter key pressed in an edit control, until a click says otherwise.
    bool enter = GetEditMode();

    // This grid's section.
    FormLines form(Data, std::string(fields::GName) + "=" + Name());
    if (!form.Found()) return gaNoAction;

    // Save.
    if (form.Take(fields::GSAVEAS)) {
        action = gaSaveAs;
        std::string type;
        if (form.Pop(fields::GSave, type)) FSaveAsType = SaveTypeFromText(type, FTodaysFormats);
        std::string rows;
        if (FSaveRowsChoice && form.Pop(fields::GSaveRows, rows)) FSaveAllRows = rows == fields::SaveRowsAll;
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
    FPostedAddToken.clear();
    form.Pop(fields::GADDTOKEN, FPostedAddToken);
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
    FRowsPerPageNote.clear();
    if (form.Pop(fields::GRPP, value)) {
        if (FReadableValues)
            FRowsPerPage = CorrectedRowsPerPage(value, FRowsPerPage, FMaxRows, FRowsPerPageNote);
        else if (TryStrToInt(value, number) && number >= 1)
            FRowsPerPage = number;
    }
    const long long span = std::max({FRowsPerPage, FMaxRows, 1});
    if (FPage > kMaxPagedRecords / span) FPage = static_cast<int>(std::max(1LL, kMaxPagedRecords / span));

    // Current record. "GRecNo7.x=0" is carried state (or Enter); any other value is a
    // click on the record, so Enter cannot have been pressed in an edit control. A line with
    // no "." after "GRecNo" is no record button: it is passed over and kept.
    form.Scan(fields::GRecNo, [&](std::string_view Name, std::string_view Value) {
        bool hasDot = false;
        if (NumberBeforeDot(Name.substr(std::string_view(fields::GRecNo).size()), hasDot, number)) {
            FRecNo = number;
            if (Value != fields::CarriedClick) enter = false;
        }
        return hasDot;
    });

    // The implicit update.
    if (enter) {
        enter = form.AnyWithPrefix(fields::GCELL_);
        if (enter && FUpdatByEnter) action = gaUpdateData;
    }

    // Sort column, unless the sort was switched off. Each sort field sets the orders afresh, so
    // the last one that names a column decides them. A line with no "_" after "GSort", or no "."
    // after that, is no sort button: it is passed over and kept. A sort button whose value is not
    // the carried "0" was clicked: the order changes.
    bool sortClicked = form.Take(fields::GSORTOFF);
    if (!sortClicked && FMultiColumnSort) {
        TPostedSortKeys posted = ReadPostedSortKeys(form, ColCount());
        sortClicked = posted.Clicked;
        if (posted.Seen) {
            for (int k = 0; k < ColCount(); ++k) GetColumns(k)->StoreSortOrder(soNone);
            std::vector<int> keys;
            for (const auto& [c, o] : posted.Keys) {
                GetColumns(c)->StoreSortOrder(o);
                keys.push_back(c);
            }
            SetSortKeys(keys);
        }
    } else if (!sortClicked) {
        int sortColumn = -1;
        std::string_view sortOrder;
        form.Scan(fields::GSort, [&](std::string_view Name, std::string_view Value) {
            const std::string_view rest = Name.substr(std::string_view(fields::GSort).size());
            const std::size_t bar = rest.find('_');
            bool hasDot = false;
            int c = 0;
            const bool isNumber = bar != std::string_view::npos && NumberBeforeDot(rest.substr(bar + 1), hasDot, c);
            // A field that names no column of the grid is ignored like a non-number: a posted
            // field never adds columns, and the sort the page shows is the one its state carries.
            if (isNumber && c >= 0 && c < ColCount()) {
                if (Value != fields::CarriedClick) sortClicked = true;
                sortColumn = c;
                sortOrder = rest.substr(0, bar);
            }
            return hasDot;
        });
        if (sortColumn >= 0) {
            for (int k = 0; k < ColCount(); ++k) GetColumns(k)->StoreSortOrder(soNone);
            if (sortOrder == fields::SortASC)
                GetColumns(sortColumn)->StoreSortOrder(soAscending);
            else if (sortOrder == fields::SortDESC)
                GetColumns(sortColumn)->StoreSortOrder(soDescending);
        }
    }

    // A new order starts at its first page; the record at the old current position is another
    // one now.
    if (sortClicked && FSortFromFirstPage) {
        SetPage(1);
        FRecNo = 0;
    }

    // Filters (FilterRow): the texts a request carries are the filter, so a form without them
    // shows every record; the clear button forgets them and shows page 1. A field that names no
    // column number is ignored.
    if (FFilterRow) {
        FFilterTexts.clear();
        form.Scan(fields::GFilter_, [&](std::string_view Name, std::string_view Value) {
            int c = 0;
            const std::string rest(Name.substr(std::string_view(fields::GFilter_).size()));
            if (TryStrToInt(rest, c) && c >= 0 && c < FMaxCols) SetFilterText(c, std::string(Value));
            return true;
        });
        FSearchText.clear();
        form.Pop(fields::GSearch, FSearchText);
        if (form.Remove(fields::GFILTEROFF)) {
            ClearFilters();
            SetPage(1);
            FRecNo = 0;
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
    // The generation a page of a grid that edits by generations carried: decimal digits only.
    if (UsesEditGenerations()) {
        std::string generation;
        const bool posted = form.Pop(fields::GEditGen, generation);
        const bool digits = !generation.empty() && generation.size() <= 20 &&
                            generation.find_first_not_of("0123456789") == std::string::npos;
        FPostedEditGeneration = posted && digits ? generation : "";
    }
    return action;
}

}  // namespace vx
