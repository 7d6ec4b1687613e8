// The hidden state block: the form fields that carry a grid's state (and its master's and
// details') to the next request.
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

constexpr int kMaxChainDepth = 64;

std::string Hidden(const std::string& Name, const std::string& Value) {
    return "<INPUT TYPE=\"HIDDEN\" NAME=\"" + Name + "\" VALUE=\"" + Value + "\">";
}

// A button carried as if clicked: "N.x" and "N.y" with the value "0".
std::string CarriedButton(const std::string& Name) {
    return Hidden(Name + fields::ClickX, fields::CarriedClick) + Hidden(Name + fields::ClickY, fields::CarriedClick);
}

}  // namespace

// The block, in this order:
//  1. the master's block (for the grid itself or on behalf of its detail), so masters come first;
//  2. the detail's block (for the grid itself or on behalf of its master);
//  3. the grid's own fields, each left out when its name occurs in Exclusions.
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
    if (FMasterGrid && (Caller == this || Caller == FDetailGrid)) r += FMasterGrid->GetSettingsHV("", this);
    if (FDetailGrid && (Caller == this || Caller == FMasterGrid)) {
        std::string e;
        // The detail's current record is not carried when this grid writes its own data form.
        if (Caller == this) e += std::string(fields::GRecNo) + ";";
        if (FAddingRecord) e += std::string(fields::GGLYPHON) + ";" + fields::GGLYPHOFF + ";";
        r += FDetailGrid->GetSettingsHV(e, this);
    }

    const auto wanted = [&](const char* Field) { return Exclusions.find(Field) == std::string::npos; };
    if (wanted(fields::GName)) r += Hidden(fields::GName, Name());
    // The page identifier ties a chain of edit pages together; a form sent with GET (no edit
    // control in the chain) leaves it out, so the view's address holds the view alone.
    if (wanted(fields::GUID) && !FMasterGrid && !UsesAddressForms()) r += Hidden(fields::GUID, FGUID);
    if (wanted(fields::GPage)) r += Hidden(fields::GPage, IntToStr(FPage));
    if (wanted(fields::GRPP)) r += Hidden(fields::GRPP, IntToStr(FRowsPerPage));
    if (FShowGlyphs && wanted(fields::GGLYPHON)) r += CarriedButton(fields::GGLYPHON);
    if (!FShowGlyphs && wanted(fields::GGLYPHOFF)) r += CarriedButton(fields::GGLYPHOFF);
    if (wanted(fields::GRecNo)) r += CarriedButton(fields::GRecNo + IntToStr(FRecNo));
    const int sorted = GetSortColumn();
    if (sorted != -1 && wanted(fields::GSort)) {
        const bool asc = GetColumns(sorted)->SortOrder() == soAscending;
        r += CarriedButton((asc ? fields::GSortASC_ : fields::GSortDESC_) + IntToStr(sorted));
    }
    if (FShowSelectors && wanted(fields::GCHECKON)) r += CarriedButton(fields::GCHECKON);
    if (FSelectable && FShowSelectors && wanted(fields::GSel)) {
        for (int c = 0; c < ColCount(); ++c)
            if (GetColumns(c)->Visible())
                r += std::string("<INPUT TYPE=HIDDEN NAME=\"") + fields::GSel + "\" VALUE=\"" + IntToStr(c) + "\">";
    }
    return r;
}

}  // namespace vx
