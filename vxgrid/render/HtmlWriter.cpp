// Line ends and escaping for every renderer.
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

std::string HtmlEscape(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (char ch : Text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

void AppendLine(std::string& Out, std::string_view Line) {
    Out += Line;
    Out += HtmlLineEnd;
}

}  // namespace vx
