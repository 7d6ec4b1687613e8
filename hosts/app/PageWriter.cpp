// Grid pages and error pages, every line ended with CR LF like the fragment itself.
#include "hosts/app/PageWriter.h"

#include "hosts/app/HostRequest.h"
#include "vxgrid/platform/Encoding.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx::host {

// The head up to and including the opening of the body.
static void Head(MarkupWriter& W, const std::string& Title, const std::string& Style, const PageLook& Look) {
    if (Look.Standards) W << "<!DOCTYPE html>" << CRLF;
    if (Look.Standards && !Look.Language.empty())
        W << "<HTML LANG=\"" << AsAttr(Look.Language) << "\">" << CRLF;
    else
        W << "<HTML>" << CRLF;
    W << "<HEAD>" << CRLF;
    W << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"" << AsMarkup(kPageContentType) << "\">" << CRLF;
    // A phone shows the page at its own width and lets it be zoomed.
    if (Look.Viewport) W.Line("<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">");
    W << "<TITLE>" << Title << "</TITLE>" << CRLF;
    W.Line("<STYLE TYPE=\"text/css\">");
    W.Line("BODY { margin: 8px; background-color: #FFFFFF; }");
    W.Line(".VXLinks { font-family: Arial, sans-serif; font-size: 9pt; margin: 0 0 6px 0; }");
    W << AsMarkup(Style);
    if (!Style.empty() && Style.back() != '\n') W.EndLine();
    W.Line("</STYLE>").Line("</HEAD>").Line("<BODY>");
}

// The end of the body and of the page; the page may carry text from a configuration file (the
// style sheet) or a source: nothing invalid reaches the browser.
static std::string Finish(std::string& Page) {
    Page += "</BODY>\r\n</HTML>\r\n";
    if (!IsValidUtf8(Page)) return Utf8Sanitize(Page);
    return std::move(Page);
}

PageFrame GridPageFrame(const std::string& Title, const std::string& Style, std::string_view Fragment,
                        const PageLinks& Links, const std::string& Notice, const PageLook& Look) {
    PageFrame frame;
    std::string& page = frame.Head;
    page.reserve(Style.size() + 512);
    MarkupWriter w(page);
    Head(w, Title, Style, Look);
    if (!Look.SkipLink.empty()) w << AsMarkup(Look.SkipLink) << CRLF;
    if (!Links.empty()) {
        w << "<P CLASS=\"VXLinks\">";
        for (std::size_t i = 0; i < Links.size(); ++i) {
            if (i) w << " | ";
            w << "<A HREF=\"" << AsUrl(Links[i].second) << "\">" << Links[i].first << "</A>";
        }
        w << "</P>" << CRLF;
    }
    if (!Notice.empty())
        w << "<P CLASS=\"VXNotice\" ROLE=\"status\" STYLE=\"font-family: Arial, sans-serif; font-size: 9pt; "
             "margin: 0 0 6px 0; color: #006000;\">"
          << Notice << "</P>" << CRLF;
    // A grid's text is valid UTF-8 already (the grid replaces what is not): only what is written
    // around it is checked. The head ends with a line end, so no character spans the seam.
    if (!IsValidUtf8(page)) page = Utf8Sanitize(page);
    if (!Fragment.empty() && Fragment.back() != '\n') frame.Tail += HtmlLineEnd;
    frame.Tail += Look.Script;
    frame.Tail += "</BODY>\r\n</HTML>\r\n";
    return frame;
}

std::string GridPage(const std::string& Title, const std::string& Style, std::string_view Fragment,
                     const PageLinks& Links, const std::string& Notice, const PageLook& Look) {
    PageFrame frame = GridPageFrame(Title, Style, Fragment, Links, Notice, Look);
    std::string page = std::move(frame.Head);
    page.reserve(page.size() + Fragment.size() + frame.Tail.size());
    page += Fragment;
    page += frame.Tail;
    return page;
}

// An error page holds plain text only: it is written for standards mode whatever the grids need.
std::string ErrorPage(int Status, const std::string& Message, const std::string& Language) {
    const std::string title = std::to_string(Status) + " " + StatusText(Status);
    std::string page;
    MarkupWriter w(page);
    Head(w, title, "", PageLook{true, true, Language, ""});
    w << "<H1>" << title << "</H1>" << CRLF;
    w << "<P>" << Message << "</P>" << CRLF;
    return Finish(page);
}

}  // namespace vx::host
