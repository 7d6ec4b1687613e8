// The filter rows under the captions (FilterRow): a text box for each shown data column, the
// search box, and the buttons that apply and clear them.
//
// The rows have a form of their own ("{Name}_FILTERS"), opened in the first row and closed in the
// second, as the column-selection form wraps the caption row. Its state block leaves out the page
// and the current record (a new filter shows its first page), the position keys (they belong to
// the old result) and the filter fields themselves, which its boxes post. Enter in a box submits
// the form through its first submit button, the one that applies; "GFILTEROFF" clears.
#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

std::string TVXHTMLGrid::GetFilterRows() {
    std::string r;
    MarkupWriter w(r);
    const std::string cell = "<TD BGCOLOR=\"#" + ColorHex(HeaderColor()) + "\">";
    int shown = 0;
    for (int c = 0; c < ColCount(); ++c) shown += Columns(c)->Visible() ? 1 : 0;

    w << "   <TR>" << CRLF;
    w << "<FORM NAME=\"" << Name() << "_FILTERS\" METHOD=\"" << AsMarkup(FormMethod()) << "\" ACTION=\""
      << AsUrl(GetScriptName()) << "#" << AsUrl(Name()) << "\">" << CRLF;
    w << AsMarkup(GetSettingsHV(std::string(fields::GPage) + ";" + fields::GRecNo + ";" + fields::GKEYS + ";" +
                                    fields::GFilter_ + ";" + fields::GSearch,
                                this))
      << CRLF;
    for (int c = 0; c < ColCount(); ++c) {
        if (!Columns(c)->Visible()) continue;
        w << AsMarkup(cell);
        if (c == 0 && ShowRowNumber())
            w << "<INPUT TYPE=\"SUBMIT\" VALUE=\"&#x2713;\" TITLE=\"Filter\">";
        else
            w << "<INPUT TYPE=\"TEXT\" NAME=\"" << fields::GFilter_ << c << "\" VALUE=\"" << AsAttr(FilterText(c))
              << "\" SIZE=\"6\" STYLE=\"width:100%\" ARIA-LABEL=\"Filter " << AsAttr(Columns(c)->Caption()) << "\">";
        w << "</TD>" << CRLF;
    }
    w << "   </TR>" << CRLF;
    w << "   <TR>" << CRLF;
    w << "<TD BGCOLOR=\"#" << AsMarkup(ColorHex(HeaderColor())) << "\" COLSPAN=\"" << shown << "\">";
    w << "<LABEL>Search: <INPUT TYPE=\"TEXT\" NAME=\"" << fields::GSearch << "\" VALUE=\"" << AsAttr(SearchText())
      << "\" SIZE=\"20\"></LABEL> <INPUT TYPE=\"SUBMIT\" VALUE=\"Filter\"> <INPUT TYPE=\"SUBMIT\" NAME=\""
      << fields::GFILTEROFF << "\" VALUE=\"Clear\">";
    if (!FilterError().empty())
        w << " <SPAN CLASS=\"vxfilter-error\" STYLE=\"color:#C00000;background:#FFFFFF;padding:0 2px\">"
          << FilterError() << "</SPAN>";
    w << "</TD>" << CRLF;
    w << "</FORM>" << CRLF;
    w << "   </TR>" << CRLF;
    return r;
}

}  // namespace vx
