// Sort buttons: the ascending and descending image buttons of a column caption.
#include "vxgrid/model/VXGlyph.h"

#include "vxgrid/model/VXColumn.h"
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/AccessibleMarkup.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

// Builds the one-row table of two image buttons that a column caption shows for sorting, ascending
// left and descending right. GetHTML returns FHTML when it is set and otherwise has Build write
// both cells through Button. Button takes its ALIGN word from AlignText, where baseline yields an
// empty value.
const char* AlignText(VAlignment A) {
    switch (A) {
        case alTop:
            return "TOP";
        case alMiddle:
            return "MIDDLE";
        case alBottom:
            return "BOTTOM";
        case alBaseline:
            return "";
    }
    return "";
}

// The button of one direction: Field and the column number name it, the grid's ImagesURL and File
// make its image.
void Button(MarkupWriter& W, const char* Field, int Col, const std::string& Images, const std::string& File, int Border,
            int Width, int Height, VAlignment Align, const std::string& Alt) {
    // Nothing is put between Images and File, so Images must bring its own closing slash. For
    // column 3 the name is Field followed by 3.
    W << "<INPUT TYPE=\"IMAGE\" NAME=\"" << AsMarkup(Field) << Col << "\" SRC=\"" << AsUrl(Images) << AsUrl(File)
      << "\" BORDER=\"" << Border << "\" ";
    // Only -1 leaves the attribute out; 0 is written.
    if (Width != -1) W << "WIDTH=\"" << Width << "\" ";
    if (Height != -1) W << "HEIGHT=\"" << Height << "\" ";
    W << "ALIGN=\"" << AsMarkup(AlignText(Align)) << "\" ALT=\"" << Alt << "\">";
}

}  // namespace

// The caption writes this result unescaped, so FHTML must be finished markup.
std::string TVXGlyph::GetHTML() {
    return FHTML.empty() ? Build() : FHTML;
}

std::string TVXGlyph::Build() {
    const int col = FColumn->ColNo();
    const std::string& img = FGrid->ImagesURL();
    std::string s;
    // No context is given, so the untagged Alt is escaped as Text: a quote becomes &quot; and
    // cannot end the attribute.
    MarkupWriter w(s);
    w << "<TABLE BORDER=\"0\" WIDTH=\"100%\" HEIGHT=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"0\""
      << AsMarkup(access::GlyphTable(*FGrid)) << "><TR><TD>";
    Button(w, fields::GSortASC_, col, img, FURLASC, FBorderASC, FWidthASC, FHeightASC, FAlignASC,
           access::SortButtonText(*FGrid, *FColumn, FGrid->AltSortAscending()));
    w << "</TD><TD>";
    Button(w, fields::GSortDESC_, col, img, FURLDSC, FBorderDSC, FWidthDSC, FHeightDSC, FAlignDSC,
           access::SortButtonText(*FGrid, *FColumn, FGrid->AltSortDescending()));
    w << "</TD></TR></TABLE>";
    return s;
}

}  // namespace vx
