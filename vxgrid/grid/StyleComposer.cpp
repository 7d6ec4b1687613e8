// The grid's composed styles: the inline style of an edit control, and the classes of the shared
// style sheet composed by its style-sheet component (render/StyleComposer.cpp) in the grid's units.
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/render/Colors.h"

namespace vx {

std::string TVXHTMLGrid::ComposeSTYLE(const std::string& Width, const std::string& Height, const std::string& Border,
                                      TColor Color, TColor Background) {
    std::string s;
    if (!FUseControlStyles) return s;
    if (!Width.empty()) s += "width: " + Width + ";";
    if (!Height.empty()) s += "height: " + Height + ";";
    if (!Border.empty()) s += "border: " + Border + ";";
    s += "color: #" + HexRGB(ColorToRGB(Color)) + ";";
    s += "background-color: #" + HexRGB(ColorToRGB(Background)) + ";";
    return s;
}

// The grid's own units and the caller's wrapping win over whatever the host set on the component.
std::string TVXHTMLGrid::ComposeCSS(const TFont* Font, TFontStyle FontStyle, bool WordWrap, HAlignment HAlign,
                                    VAlignment VAlign, const std::string& AlignChar, int Indent,
                                    std::string& ClassName) {
    if (!FCSS) {
        ClassName.clear();
        return "";
    }
    FCSS->SetCSSUnits(FCSSUnits);
    FCSS->SetWordWrap(WordWrap);
    return FCSS->ComposeCSS(Font, FontStyle, HAlign, VAlign, AlignChar, Indent, ClassName);
}

const std::string& TVXHTMLGrid::ComposeClass(const TFont* Font, TFontStyle FontStyle, bool WordWrap, HAlignment HAlign,
                                             const std::string& AlignChar, int Indent, std::string& ClassName,
                                             TVXCSS::ClassMemo* Memo) {
    if (!FCSS) {
        ClassName.clear();
        return ClassName;
    }
    FCSS->SetCSSUnits(FCSSUnits);
    FCSS->SetWordWrap(WordWrap);
    return FCSS->ComposeClass(Font, FontStyle, HAlign, AlignChar, Indent, ClassName, Memo);
}

}  // namespace vx
