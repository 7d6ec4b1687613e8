// The hidden state block: the form fields that carry a grid's state (and its master's and
// details') to the next request.
#include "vxgrid/grid/SettingsHV.h"

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

constexpr int kMaxChainDepth = 64;

void Hidden(MarkupWriter& W, std::string_view Name, const std::string& Value) {
    W << "<INPUT TYPE=\"HIDDEN\" NAME=\"" << AsAttr(Name) << "\" VALUE=\"" << AsAttr(Value) << "\">";
}

// A button carried as if clicked: "N.x" and "N.y" with the value "0".
void CarriedButton(MarkupWriter& W, const std::string& Name) {
    Hidden(W, Name + fields::ClickX, fields::CarriedClick);
    Hidden(W, Name + fields::ClickY, fields::CarriedClick);
}

}  // namespace

std::span<const TStateField> StateFields() {
    using G = TVXHTMLGrid;
    static const TStateField table[] = {
        {fields::GName, nullptr, [](MarkupWriter& w, G& g) { Hidden(w, fields::GName, g.Name()); }},
        // The page identifier ties a chain of edit pages together; a form sent with GET (no edit
        // control in the chain) leaves it out, so the view's address holds the view alone.
        {fields::GUID, nullptr,
         [](MarkupWriter& w, G& g) {
             if (!g.FMasterGrid && !g.UsesAddressForms()) Hidden(w, fields::GUID, g.FGUID);
         }},
        // A grid that edits by generations carries its table's generation instead of keeping a marker.
        {fields::GEditGen, nullptr,
         [](MarkupWriter& w, G& g) {
             if (g.UsesEditGenerations() && !g.UsesAddressForms())
                 Hidden(w, fields::GEditGen, std::to_string(g.EditGeneration()));
         }},
        {fields::GPage, "Page", [](MarkupWriter& w, G& g) { Hidden(w, fields::GPage, IntToStr(g.FPage)); }},
        {fields::GRPP, "RowsPerPage", [](MarkupWriter& w, G& g) { Hidden(w, fields::GRPP, IntToStr(g.FRowsPerPage)); }},
        {fields::GGLYPHON, "ShowGlyphs",
         [](MarkupWriter& w, G& g) {
             if (g.FShowGlyphs) CarriedButton(w, fields::GGLYPHON);
         }},
        {fields::GGLYPHOFF, "ShowGlyphs",
         [](MarkupWriter& w, G& g) {
             if (!g.FShowGlyphs) CarriedButton(w, fields::GGLYPHOFF);
         }},
        {fields::GRecNo, "RecNo", [](MarkupWriter& w, G& g) { CarriedButton(w, fields::GRecNo + IntToStr(g.FRecNo)); }},
        // One sort field per key, in priority order (one key without MultiColumnSort).
        {fields::GSort, nullptr,
         [](MarkupWriter& w, G& g) {
             for (const int sorted : g.SortKeyColumns()) {
                 const bool asc = g.GetColumns(sorted)->SortOrder() == soAscending;
                 CarriedButton(w, (asc ? fields::GSortASC_ : fields::GSortDESC_) + IntToStr(sorted));
             }
         }},
        {fields::GCHECKON, "ShowSelectors",
         [](MarkupWriter& w, G& g) {
             if (g.FShowSelectors) CarriedButton(w, fields::GCHECKON);
         }},
        {fields::GSel, nullptr,
         [](MarkupWriter& w, G& g) {
             if (!g.FSelectable || !g.FShowSelectors) return;
             for (int c = 0; c < g.ColCount(); ++c)
                 if (g.GetColumns(c)->Visible())
                     w << "<INPUT TYPE=HIDDEN NAME=\"" << fields::GSel << "\" VALUE=\"" << c << "\">";
         }},
        {fields::GFilter_, "FilterTexts",
         [](MarkupWriter& w, G& g) {
             if (!g.FFilterRow) return;
             for (const auto& [c, text] : g.FFilterTexts) Hidden(w, fields::GFilter_ + IntToStr(c), text);
         }},
        {fields::GSearch, "SearchText",
         [](MarkupWriter& w, G& g) {
             if (g.FFilterRow && !g.FSearchText.empty()) Hidden(w, fields::GSearch, g.FSearchText);
         }},
        {fields::GKEYS, nullptr,
         [](MarkupWriter& w, G& g) {
             if (g.FKeysetPaging && !g.FMasterGrid && !g.FPageKeys.empty()) Hidden(w, fields::GKEYS, g.FPageKeys);
         }},
    };
    return table;
}

// The block, in this order:
//  1. the master's block (for the grid itself or on behalf of its detail), so masters come first;
//  2. the detail's block (for the grid itself or on behalf of its master);
//  3. the grid's own fields (StateFields), each left out when its name occurs in Exclusions;
//     with FilterRow the filter texts and the search text, and with KeysetPaging the page's
//     position keys last.
// The writing grid's own fields come last, so the visible controls after them fall into its section.
std::string TVXHTMLGrid::GetSettingsHV(const std::string& Exclusions, TVXHTMLGrid* Caller) {
    // The link setters refuse only a grid linked to itself; a ring of masters and details whose
    // links agree would recurse here without end, so a chain deeper than any real page is refused.
    static thread_local int depth = 0;
    if (depth >= kMaxChainDepth) throw Exception("Circular references are not allowed!");
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;

    std::string r;
    MarkupWriter w(r);
    if (FMasterGrid && (Caller == this || Caller == FDetailGrid)) r += FMasterGrid->GetSettingsHV("", this);
    if (FDetailGrid && (Caller == this || Caller == FMasterGrid)) {
        std::string e;
        // The detail's current record is not carried when this grid writes its own data form.
        if (Caller == this) e += std::string(fields::GRecNo) + ";";
        if (FAddingRecord) e += std::string(fields::GGLYPHON) + ";" + fields::GGLYPHOFF + ";";
        r += FDetailGrid->GetSettingsHV(e, this);
    }

    for (const TStateField& field : StateFields())
        if (Exclusions.find(field.Field) == std::string::npos) field.Write(w, *this);
    return r;
}

}  // namespace vx
