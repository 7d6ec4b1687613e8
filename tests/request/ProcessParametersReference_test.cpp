// The parameter parser against the plain algorithm it replaced: on random requests made of the
// fields it reads (repeated, in any letter case, malformed, in other grids' sections), the grid
// ends in the same state with the same action. The reference deletes each line it takes from a
// string list and scans again from the first line, in time quadratic in the request's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/OS.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {
namespace {

constexpr char kCssGuid[] = "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D";

// What the parser may change, read through the grid's getters.
struct GridState {
    TGridAction Action = gaNoAction;
    TExportType SaveAs = Excel;
    bool Glyphs = false, Selectors = false, NewRecord = false, Adding = false, Sum = false, Average = false;
    std::vector<bool> Visible;
    std::vector<TSortOrder> Orders;
    int Page = 0, RowsPerPage = 0, RecNo = 0;
    std::string GUID, CssGUID;
    // The defaulted comparison covers the members above, so a value added here and filled in by
    // StateOf is checked without further code.
    bool operator==(const GridState&) const = default;
};

// The action is the return value of the parse, not something the grid holds, so the caller passes
// it in. With a component attached, GetGUID makes an identifier when none is set yet, so reading
// the state can itself change the component.
GridState StateOf(TVXHTMLGrid& G, TVXCSS* Css, TGridAction Action) {
    GridState s;
    s.Action = Action;
    s.SaveAs = G.SaveAsType();
    s.Glyphs = G.ShowGlyphs();
    s.Selectors = G.ShowSelectors();
    s.NewRecord = G.NewRecordUpdate();
    s.Adding = G.AddingRecord();
    s.Sum = G.DoMadeSum();
    s.Average = G.DoMadeSA();
    for (int c = 0; c < G.ColCount(); ++c) {
        s.Visible.push_back(G.Columns(c)->Visible());
        s.Orders.push_back(G.Columns(c)->SortOrder());
    }
    s.Page = G.Page();
    s.RowsPerPage = G.RowsPerPage();
    s.RecNo = G.RecNo();
    s.GUID = G.GUID();
    s.CssGUID = Css ? Css->GetGUID() : "";
    return s;
}

// The former parser, step for step, on a copy of the grid's state.
class ReferenceParser {
public:
    // Copies what the parse needs and leaves the grid alone. It has to be built before
    // ProcessParametersData runs on the same grid, or S would start from the result instead of the
    // state before.
    ReferenceParser(TVXHTMLGrid& G, TVXCSS* Css)
        : S(StateOf(G, Css, gaNoAction)),
          FName(G.Name()),
          FSelectable(G.Selectable()),
          FEditMode(G.EditMode()),
          FUpdatByEnter(G.UpdatByEnter()),
          FMaxPageOptions(G.MaxPageOptions()),
          FMaxRows(G.MaxRows()),
          FCss(Css != nullptr) {}

    // Steps run in a fixed order, and a line once taken is gone for the later ones. Later steps
    // overwrite action, which gives the ranking: add over delete over update over save and paging.
    // An Enter in an edit field can still replace save or paging.
    GridState Parse(const std::string& Data) {
        lines.SetText(Data);
        const int own = lines.IndexOf(std::string(fields::GName) + "=" + FName);
        if (own < 0) return S;
        // Removes the section line and what precedes it, from the back so that the indexes still
        // to be visited stay valid: own = 2 deletes 2, 1, 0.
        for (int i = own; i >= 0; --i) lines.Delete(i);
        const int next = lines.IndexOfName(fields::GName);
        if (next >= 0)
            while (lines.Count() > next) lines.Delete(lines.Count() - 1);
        TGridAction action = gaNoAction;
        // Stays set until a field explains the request in another way: update, cancel, delete, add
        // or a clicked record clear it. Paging does not.
        bool enter = FEditMode;
        std::string value;
        if (Take(fields::GSAVEAS)) {
            action = gaSaveAs;
            if (Pop(fields::GSave, value)) {
                // The words compare exactly, so "xls" or an empty value gives TabbedText. CSV and
                // XLSX are absent here, and RandomLine does not post them.
                S.SaveAs = value == "XLS"   ? Excel
                           : value == "MDB" ? Access
                           : value == "DBF" ? dBase
                           : value == "DB"  ? Paradox
                                            : TabbedText;
            }
        }
        if (action == gaNoAction && Take(fields::GLAST)) action = gaLastPage;
        if (action == gaNoAction && Take(fields::GNEXT)) action = gaNextPage;
        if (action == gaNoAction && Take(fields::GPREVIOUS)) action = gaPreviousPage;
        if (action == gaNoAction) {
            std::string x, y;
            // Both coordinates are read before the test so that both lines leave the list. Unlike
            // the other buttons, a "0" in either one means no click.
            const bool hasX = Pop("GFIRST.x", x), hasY = Pop("GFIRST.y", y);
            if (hasX && hasY && x != "0" && y != "0") action = gaFirstPage;
        }
        if (Take(fields::GGLYPHOFF)) S.Glyphs = false;
        if (Take(fields::GGLYPHON)) S.Glyphs = true;
        if (Take(fields::GUPDATE)) action = gaUpdateData, enter = false;
        if (Remove(fields::GUPDATEADD)) S.NewRecord = true;
        if (Take(fields::GCANCEL)) S.NewRecord = false, enter = false;
        if (Take(fields::GDEL)) action = gaDeleteCurrent, enter = false;
        if (Take(fields::GADD)) S.Adding = true, action = gaAddNew, enter = false;
        if (Take(fields::GSUM)) S.Sum = true;
        if (Take(fields::GSA)) S.Average = true;
        S.Selectors = false;
        if (Take(fields::GCHECKON)) S.Selectors = FSelectable;
        if (Take(fields::GCHECKOFF)) S.Selectors = false;
        if (Take(fields::GCHECKDO)) S.Selectors = FSelectable;
        const int cols = static_cast<int>(S.Visible.size());
        // Sized on the first valid number, so an empty vector means that no posted box named a
        // column and visibility is kept. Bad values are already popped when they are skipped, so
        // the loop still ends.
        std::vector<bool> chosen;
        while (Pop(fields::GSel, value)) {
            int c = 0;
            if (!TryStrToInt(value, c) || c < 0 || c >= cols) continue;
            chosen.resize(cols);
            chosen[c] = true;
        }
        if (S.Selectors && !chosen.empty()) S.Visible = chosen;
        Remove(fields::GSave);
        int number = 0;
        // A MaxPageOptions of 0 or less stops after the first page field, number or not. Otherwise
        // the last readable number wins: "3", "917", "x" gives 917.
        while (Pop(fields::GPage, value)) {
            if (TryStrToInt(value, number)) S.Page = number < 1 ? 1 : number;
            if (FMaxPageOptions <= 0) break;
        }
        Remove(fields::GOf);
        if (Pop(fields::GRPP, value) && TryStrToInt(value, number) && number >= 1) S.RowsPerPage = number;
        // Caps the page so that page times rows stays within 1000000000, below INT_MAX. With 40
        // rows and MaxRows 500 the span is 500 and the highest page 2000000. The inner max keeps
        // the page at 1 when the span itself exceeds the limit.
        const long long span = std::max({S.RowsPerPage, FMaxRows, 1});
        if (S.Page > 1000000000LL / span) S.Page = static_cast<int>(std::max(1LL, 1000000000LL / span));
        // For "GRecNo7.x" the rest is "7.x", giving record 7; a value other than "0" is a click on
        // the record and rules out Enter. A name with a dot is deleted, readable or not, and the
        // scan restarts at 0. One without a dot stays in the list and is stepped over, or the loop
        // would find it again without end.
        for (int i = FindPrefix(fields::GRecNo); i >= 0; i = FindPrefix(fields::GRecNo, i)) {
            const std::string rest = lines.Names(i).substr(6);
            const std::size_t dot = rest.find('.');
            if (dot != std::string::npos && TryStrToInt(rest.substr(0, dot), number)) {
                S.RecNo = number;
                if (lines.ValueFromIndex(i) != "0") enter = false;
            }
            if (dot == std::string::npos) {
                ++i;
                continue;
            }
            lines.Delete(i);
            i = 0;
        }
        if (enter) {
            enter = FindPrefix(fields::GCELL_) >= 0;
            if (enter && FUpdatByEnter) action = gaUpdateData;
        }
        if (!Take(fields::GSORTOFF)) {
            // For "GSortDESC_1.x" the rest is "DESC_1.x": bar 4, dot 6, column 1. The dot is
            // sought after the bar, so "GSortOFF.x", which has no bar, is stepped over.
            for (int i = FindPrefix(fields::GSort); i >= 0; i = FindPrefix(fields::GSort, i)) {
                const std::string rest = lines.Names(i).substr(5);
                const std::size_t bar = rest.find('_');
                const std::size_t dot = bar == std::string::npos ? std::string::npos : rest.find('.', bar + 1);
                if (dot == std::string::npos) {
                    ++i;
                    continue;
                }
                int c = 0;
                if (TryStrToInt(rest.substr(bar + 1, dot - bar - 1), c) && c >= 0 && c < cols) {
                    const std::string order = rest.substr(0, bar);
                    // Clearing all columns first leaves at most one sorted, and the last valid
                    // field decides. An unknown order such as "X" therefore unsorts the grid.
                    S.Orders.assign(cols, soNone);
                    S.Orders[c] = order == "ASC" ? soAscending : order == "DESC" ? soDescending : soNone;
                }
                lines.Delete(i);
                i = 0;
            }
        }
        // Comes after the record fields so that it overrides them: page 3 with 20 rows gives
        // record 40. The product is formed in long long.
        if (Take(fields::GOK)) S.RecNo = static_cast<int>(std::min<long long>(INT_MAX, (S.Page - 1LL) * S.RowsPerPage));
        std::string guid;
        if (Pop(fields::GUID, guid) && IsGUIDText(guid)) {
            S.GUID = guid;
            if (FCss) S.CssGUID = guid;
        } else if (FCss) {
            // A missing or malformed identifier falls back to the component's; without a component
            // the grid keeps its own.
            S.GUID = S.CssGUID;
        }
        S.Action = action;
        return S;
    }

private:
    bool Remove(const std::string& Name) {
        const int i = lines.IndexOfName(Name);
        if (i < 0) return false;
        lines.Delete(i);
        return true;
    }
    bool Pop(const std::string& Name, std::string& Value) {
        const int i = lines.IndexOfName(Name);
        if (i < 0) return false;
        Value = lines.ValueFromIndex(i);
        lines.Delete(i);
        return true;
    }
    // Both removals run before the &&, so a lone half is consumed as well. One pair is taken per
    // call, and duplicates stay in the list.
    bool Take(const std::string& Name) {
        const bool x = Remove(Name + ".x");
        const bool y = Remove(Name + ".y");
        return x && y;
    }
    int FindPrefix(const std::string& Prefix, int From = 0) const {
        for (int i = From; i < lines.Count(); ++i)
            if (lines.Names(i).compare(0, Prefix.size(), Prefix) == 0) return i;
        return -1;
    }

    GridState S;
    TStringList lines;
    std::string FName;
    bool FSelectable, FEditMode, FUpdatByEnter;
    int FMaxPageOptions, FMaxRows;
    bool FCss;
};

// One random field of the kinds the parser reads, some in another letter case or malformed.
std::string RandomLine(std::mt19937& Rng) {
    const auto pick = [&](const std::vector<std::string>& Of) { return Of[Rng() % Of.size()]; };
    const auto cased = [&](const std::string& S) {
        switch (Rng() % 4) {
            case 0:
                return UpperCase(S);
            case 1:
                return LowerCase(S);
            default:
                return S;
        }
    };
    const std::vector<std::string> numbers = {"0", "1", "2", "3", "5", "-1", "x", "", "99999999999", "007"};
    switch (Rng() % 12) {
        case 0:
            return pick({"GName=Grid1", "gname=GRID1", "GName=Other", "GName=Grid10", "GName", "GName=", "junk"});
        case 1: {
            const std::string button = pick({"GSAVEAS", "GLAST", "GNEXT", "GPREVIOUS", "GFIRST", "GGLYPHOFF",
                                             "GGLYPHON", "GUPDATE", "GCANCEL", "GDEL", "GADD", "GSUM", "GSA",
                                             "GCHECKON", "GCHECKOFF", "GCHECKDO", "GSORTOFF", "GSortOFF", "GOK"});
            // The two coordinates are drawn as separate lines, so a full click arises by chance,
            // next to half clicks, repeats and names with no suffix.
            return cased(button) + pick({".x", ".y", ".x", ".y", ""}) + "=" + pick({"0", "1", "7"});
        }
        case 2:
            return cased("GSave") + "=" + pick({"XLS", "TXT", "MDB", "DBF", "DB", "xls", ""});
        case 3:
            // "ſ" folds to "s": the name compares equal to "GSel" ignoring letter case.
            return pick({"GSel", "GSEL", "gsel", "Gſel", "GSel"}) + "=" + pick(numbers);
        case 4:
            return cased(pick({"GPage", "GRPP", "GOf", "GUPDATEADD"})) + "=" + pick(numbers);
        case 5:
        case 6:
            return pick({"GRecNo", "GRecNo", "GRECNO", "GRecNo "}) + pick(numbers) +
                   pick({".x", ".y", "", "x.", "..y"}) + "=" + pick({"0", "0", "3"});
        case 7:
        case 8:
            return pick({"GSort", "GSort", "GSORT"}) + pick({"ASC", "DESC", "asc", "", "X"}) + pick({"_", "_", ""}) +
                   pick(numbers) + pick({".x", ".y", "", "_1.x"}) + "=0";
        case 9:
            return pick({"GCELL_1_2", "GCELL_3", "gcell_1_1", "GCELL_0_0"}) + "=" + pick({"a", "", "on"});
        case 10:
            return cased("GUID") + "=" + pick({kCssGuid, "1B2C3D4E-5F60-4A7B-8C9D-0E1F2A3B4C5E", "../x", ""});
        default:
            return pick({"", "GSel", "GRecNo5.x", "=GSel", "G=1", "GOK.x"});
    }
}

TEST(ProcessParametersDataTest, SameResultsAsTheQuadraticAlgorithm) {
    // A fixed seed repeats the same requests on a rerun of the same build; the trace below prints
    // the one that failed.
    std::mt19937 rng(20270104);
    for (int round = 0; round < 4000; ++round) {
        std::string data;
        const int count = static_cast<int>(rng() % 48);
        // A quarter of the rounds lack this opening line and take the no-section return unless a
        // random line names the grid.
        if (rng() % 4 != 0) data = "GName=Grid1\r\n";
        for (int i = 0; i < count; ++i)
            data += RandomLine(rng) + std::vector<std::string>{"\r\n", "\n", "\r"}[rng() % 3];
        SCOPED_TRACE(data);

        TVXCSS css;
        css.SetGUID(kCssGuid);
        TVXHTMLGrid grid;
        grid.SetName("Grid1");
        // Two to five columns: 5 from the number list is out of range in each round, 2 and 3 in
        // some, and column 1, used below, exists in all.
        grid.SetColCount(2 + static_cast<int>(rng() % 4));
        grid.SetSelectable(rng() % 4 != 0);
        grid.SetEditMode(rng() % 2 == 0);
        grid.SetUpdatByEnter(rng() % 2 == 0);
        grid.SetMaxPageOptions(rng() % 2 == 0 ? 0 : 50);
        if (rng() % 3 != 0) grid.SetCSS(&css);
        if (rng() % 2 == 0) grid.Columns(1)->StoreSortOrder(soDescending);
        TVXCSS* attached = grid.CSSComponent();

        ReferenceParser reference(grid, attached);
        const GridState expected = reference.Parse(data);
        const TGridAction action = grid.ProcessParametersData(data);
        const GridState got = StateOf(grid, attached, action);
        ASSERT_TRUE(got == expected) << "action " << got.Action << " (expected " << expected.Action << "), page "
                                     << got.Page << " (" << expected.Page << "), record " << got.RecNo << " ("
                                     << expected.RecNo << ")";
    }
}

}  // namespace
}  // namespace vx
