// The hidden state block: the form fields that carry a grid's state (and its master's and
// details') to the next request.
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

// The block, in this order:
//  1. the master's block (for the grid itself or on behalf of its detail), so masters come first;
//  2. the detail's block (for the grid itself or on behalf of its master);
//  3. the grid's own fields, each left out when its name occurs in Exclusions; with FilterRow
//     the filter texts and the search text, and with KeysetPaging the page's position keys last.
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

    const auto wanted = [&](const char* Field) { return Exclusions.find(Field) == std::string::npos; };
    if (wanted(fields::GName)) Hidden(w, fields::GName, Name());
    // The page identifier ties a chain of edit pages together; a form sent with GET (no edit
    // control in the chain) leaves it out, so the view's address holds the view alone.
    if (wanted(fields::GUID) && !FMasterGrid && !UsesAddressForms()) Hidden(w, fields::GUID, FGUID);
    // A grid that edits by generations carries its table's generation instead of keeping a marker.
    if (wanted(fields::GEditGen) && UsesEditGenerations() && !UsesAddressForms())
        Hidden(w, fields::GEditGen, std::to_string(EditGeneration()));
    if (wanted(fields::GPage)) Hidden(w, fields::GPage, IntToStr(FPage));
    if (wanted(fields::GRPP)) Hidden(w, fields::GRPP, IntToStr(FRowsPerPage));
    if (FShowGlyphs && wanted(fields::GGLYPHON)) CarriedButton(w, fields::GGLYPHON);
    if (!FShowGlyphs && wanted(fields::GGLYPHOFF)) CarriedButton(w, fields::GGLYPHOFF);
    if (wanted(fields::GRecNo)) CarriedButton(w, fields::GRecNo + IntToStr(FRecNo));
    // One sort field per key, in priority order (one key without MultiColumnSort).
    if (wanted(fields::GSort)) {
        for (const int sorted : SortKeyColumns()) {
            const bool asc = GetColumns(sorted)->SortOrder() == soAscending;
            CarriedButton(w, (asc ? fields::GSortASC_ : fields::GSortDESC_) + IntToStr(sorted));
        }
    }
    if (FShowSelectors && wanted(fields::GCHECKON)) CarriedButton(w, fields::GCHECKON);
    if (FSelectable && FShowSelectors && wanted(fields::GSel)) {
        for (int c = 0; c < ColCount(); ++c)
            if (GetColumns(c)->Visible())
                w << "<INPUT TYPE=HIDDEN NAME=\"" << fields::GSel << "\" VALUE=\"" << c << "\">";
    }
    if (FFilterRow && wanted(fields::GFilter_))
        for (const auto& [c, text] : FFilterTexts) Hidden(w, fields::GFilter_ + IntToStr(c), text);
    if (FFilterRow && !FSearchText.empty() && wanted(fields::GSearch)) Hidden(w, fields::GSearch, FSearchText);
    if (FKeysetPaging && !FMasterGrid && !FPageKeys.empty() && wanted(fields::GKEYS))
        Hidden(w, fields::GKEYS, FPageKeys);
    return r;
}

}  // namespace vx
