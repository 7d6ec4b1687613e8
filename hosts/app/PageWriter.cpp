// Grid pages and error pages, every line ended with CR LF like the fragment itself.
#include "hosts/app/PageWriter.h"

#include "hosts/app/HostRequest.h"
#include "vxgrid/platform/Encoding.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx::host {

static std::string Head(const std::string& Title, const std::string& Style) {
    std::string page = "<HTML>\r\n<HEAD>\r\n";
    page += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"" + std::string(kPageContentType) + "\">\r\n";
    page += "<TITLE>" + HtmlEscape(Title) + "</TITLE>\r\n";
    page += "<STYLE TYPE=\"text/css\">\r\n";
    page += "BODY { margin: 8px; background-color: #FFFFFF; }\r\n";
    page += ".VXLinks { font-family: Arial, sans-serif; font-size: 9pt; margin: 0 0 6px 0; }\r\n";
    page += Style;
    if (!Style.empty() && Style.back() != '\n') page += "\r\n";
    page += "</STYLE>\r\n</HEAD>\r\n";
    return page;
}

std::string GridPage(const std::string& Title, const std::string& Style, const std::string& Fragment,
                     const PageLinks& Links) {
    std::string page = Head(Title, Style);
    page += "<BODY>\r\n";
    if (!Links.empty()) {
        page += "<P CLASS=\"VXLinks\">";
        for (std::size_t i = 0; i < Links.size(); ++i) {
            if (i) page += " | ";
            page += "<A HREF=\"" + HtmlEscape(Links[i].second) + "\">" + HtmlEscape(Links[i].first) + "</A>";
        }
        page += "</P>\r\n";
    }
    page += Fragment;
    if (!Fragment.empty() && Fragment.back() != '\n') page += "\r\n";
    page += "</BODY>\r\n</HTML>\r\n";
    // The style sheet may carry text from a configuration file; nothing invalid reaches the browser.
    if (!IsValidUtf8(page)) page = Utf8Sanitize(page);
    return page;
}

std::string ErrorPage(int Status, const std::string& Message) {
    const std::string title = std::to_string(Status) + " " + StatusText(Status);
    std::string page = Head(title, "");
    page += "<BODY>\r\n<H1>" + HtmlEscape(title) + "</H1>\r\n";
    page += "<P>" + HtmlEscape(Message) + "</P>\r\n";
    page += "</BODY>\r\n</HTML>\r\n";
    return Utf8Sanitize(page);
}

}  // namespace vx::host
