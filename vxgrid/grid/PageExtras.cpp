// Small producers around the fragment: the delete confirmation script, the error box, the image
// preload list and the compact form of the whole fragment.
#include <string_view>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/StringReplace.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

namespace {

// The markers let GetHTMLZip keep the script's lines apart.
constexpr std::string_view ScriptStart = "<!-- SCRIPT START -->";
constexpr std::string_view ScriptEnd = "<!-- SCRIPT END -->";

// Every image the grid may show, in preload order.
constexpr std::string_view CachedImages[] = {
    "GAddRow.gif",      "GAsc.gif",      "GAscA.gif",      "GBevel.gif",   "GBevelV.gif",   "GCancel.gif",
    "GCheck.gif",       "GCheckOff.gif", "GCheckOn.gif",   "GCurrent.gif", "GDelRow.gif",   "GDesc.gif",
    "GDescA.gif",       "GFalse.gif",    "GFirstPage.gif", "GResult.gif",  "Graph.gif",     "GLastPage.gif",
    "GNextPage.gif",    "GNone.gif",     "GOk.gif",        "GPage.gif",    "GPrevPage.gif", "GPrint.gif",
    "GRestoreSort.gif", "GSA.gif",       "GSaveAs.gif",    "GSortOff.gif", "GSortOn.gif",   "GSum.gif",
    "Gt.gif",           "GTab.gif",      "GTrue.gif",      "GUbar.gif",    "GUbarR.gif",    "GUpdate.gif",
    "Gw.gif",
};

}  // namespace

// The question goes in as a script string: a quote or "</script>" in it is shown, not run.
std::string TVXHTMLGrid::GetJavaScript() {
    std::string out;
    AppendLine(out, ScriptStart);
    AppendLine(out, "<script language=\"JavaScript\">");
    AppendLine(out, "<!-- ");
    AppendLine(out, "function CanDelete()");
    AppendLine(out, "{");
    MarkupWriter(out) << "return  confirm(\"" << AsScript(TextConfirmDelete()) << "\");" << CRLF;
    AppendLine(out, "}");
    AppendLine(out, "// -->");
    AppendLine(out, "</script>");
    AppendLine(out, ScriptEnd);
    return out;
}

// The message comes from a failed update (database or host errors) and may hold any character;
// it is escaped so that text such as "</TEXTAREA>" is shown instead of ending the box.
std::string TVXHTMLGrid::GetErrorBox(const std::string& Text) {
    const std::string message = StringReplace(Text, "\\n", "\r\n", {rfReplaceAll, rfIgnoreCase});
    // PlainErrorBox: one text line per 45 characters of each line (470 pixels of the bold
    // default font hold about 57, and lines break between words), 16 pixels a text line.
    int lines = 0;
    if (FPlainErrorBox) {
        TStringList split;
        split.SetText(message);
        for (int i = 0; i < split.Count(); ++i)
            lines += 1 + static_cast<int>(std::min<std::size_t>(split.Strings(i).size(), 6000) / 45);
    }
    // With the accessible markup the box is a live region that reads aloud what it holds, its
    // pictures carry no text, its text cannot be typed over, and its red is dark enough for the
    // light text (6.3:1 against 3.9:1 for pure red).
    const bool access = AccessibleMarkup();
    const TColor red = static_cast<TColor>(access ? 0xC0 : 255);
    const std::string style =
        ComposeSTYLE(access::Length(*this, "470"),
                     access::Length(*this, FPlainErrorBox ? IntToStr(std::max(2, lines) * 16 + 6) : "38"), "",
                     CurrentRowColor(), red) +
        "font-weight: bold;";

    const EscapedValue img = AsUrl(ImagesURL());
    const EscapedValue picture = AsMarkup(access::Decorative(*this, false));
    std::string out;
    MarkupWriter w(out);
    if (access) w << "<DIV ROLE=\"alert\" ARIA-LIVE=\"assertive\">";
    w << "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\"" << AsMarkup(access::LayoutTable(*this))
      << "><TR><TD><IMG SRC=\"" << img << "GTab.Gif\" WIDTH=\"82\" HEIGHT=\"23\"" << AsMarkup(access::Decorative(*this))
      << "></TD><TD>&nbsp;</TD>"
         "<TR><TD COLSPAN=\"2\" HEIGHT=\"36\" VALIGN=\"TOP\"><IMG SRC=\""
      << img << "Gw.gif\" WIDTH=\"2\" HEIGHT=\"36\"" << picture << "><IMG SRC=\"" << img
      << "Gt.gif\" WIDTH=\"35\" HEIGHT=\"35\"" << picture << "><TEXTAREA STYLE=\"" << AsMarkup(style) << "\"";
    if (access) w << " READONLY" << AsMarkup(access::Label(*this, TextErrorBox()));
    w << ">" << (FPlainErrorBox ? message : AnsiUpperCase(message))
      << "</TEXTAREA></TD></TR>"
         "</TABLE>";
    if (access) w << "</DIV>";
    return out;
}

// The names are written bare: the browser fetches them relative to the page.
std::string TVXHTMLGrid::GetCachedBitmaps() {
    std::string out;
    for (std::string_view file : CachedImages) {
        out += "<IMG SRC=\"";
        out += file;
        out += "\" WIDTH=\"0\" HEIGHT=\"0\"";
        out += access::Decorative(*this, false);
        out += ">";
    }
    return out;
}

// One long line, except the script block, whose line comment and closing markers need lines of
// their own.
std::string TVXHTMLGrid::GetHTMLZip() {
    const TStringList* list = GetHTML();
    std::string out;
    bool inScript = false;
    for (int i = 0; i < list->Count(); ++i) {
        const std::string& line = list->Strings(i);
        if (line.find(ScriptStart) != std::string::npos) inScript = true;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) out.append(line, first, std::string::npos);
        if (inScript) out += HtmlLineEnd;
        if (line.find(ScriptEnd) != std::string::npos) inScript = false;
    }
    return out;
}

}  // namespace vx
