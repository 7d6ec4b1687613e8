// Sort buttons: the ascending and descending image buttons of a column caption.
#include "vxgrid/model/VXGlyph.h"

#include "vxgrid/model/VXColumn.h"
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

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

std::string Button(const std::string& Name, const std::string& Src, int Border, int Width, int Height, VAlignment Align,
                   const std::string& Alt) {
    std::string s =
        "<INPUT TYPE=\"IMAGE\" NAME=\"" + Name + "\" SRC=\"" + Src + "\" BORDER=\"" + IntToStr(Border) + "\" ";
    if (Width != -1) s += "WIDTH=\"" + IntToStr(Width) + "\" ";
    if (Height != -1) s += "HEIGHT=\"" + IntToStr(Height) + "\" ";
    s += "ALIGN=\"" + std::string(AlignText(Align)) + "\" ALT=\"" + Alt + "\">";
    return s;
}

}  // namespace

std::string TVXGlyph::GetHTML() {
    return FHTML.empty() ? Build() : FHTML;
}

std::string TVXGlyph::Build() {
    const std::string col = IntToStr(FColumn->ColNo());
    const std::string& img = FGrid->ImagesURL();
    std::string s = "<TABLE BORDER=\"0\" WIDTH=\"100%\" HEIGHT=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD>";
    s += Button(fields::GSortASC_ + col, img + FURLASC, FBorderASC, FWidthASC, FHeightASC, FAlignASC,
                FGrid->AltSortAscending());
    s += "</TD><TD>";
    s += Button(fields::GSortDESC_ + col, img + FURLDSC, FBorderDSC, FWidthDSC, FHeightDSC, FAlignDSC,
                FGrid->AltSortDescending());
    s += "</TD></TR></TABLE>";
    return s;
}

}  // namespace vx
