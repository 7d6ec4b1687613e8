// Column captions: the small bevelled (or flat) table with the caption text, selection box,
// record button and sort buttons.
#include "vxgrid/model/VXColumn.h"

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

// A grid without a fixed caption row draws its non-fixed captions flat, in the column colour.
std::string TVXColumn::GetHTML() {
    std::string html;
    if (!FHTML.empty())
        html = FHTML;
    else
        html = Build(FCaption, FGrid->FixedRows() < 1 && FColNo >= FGrid->FixedCols(), false);
    if (FGrid->OnGetCaptionCellHTML) FGrid->OnGetCaptionCellHTML(this, FGrid, FColNo, html);
    return html;
}

// The bevel colours and the edge rows depend only on the colour, the images address and which
// content cells there are; a page's captions (one per row where the rows carry a record button)
// share them, so they are made again only when one of those changes.
const TVXColumn::Frame& TVXColumn::CaptionFrame(bool Flat) {
    TVXHTMLGrid* grid = FGrid;
    const TColor color = Flat ? FColor : FCaptionColor;
    Frame& f = FFrame;
    if (f.Made && f.Flat == Flat && f.Color == color && f.Selector == FShowSelector && f.Current == FShowCurrent &&
        f.Glyph == FShowGlyph && f.Images == grid->ImagesURL())
        return f;
    std::string* hex = f.Hex;
    if (Flat) {
        for (int i = 1; i <= 12; ++i) hex[i] = HexRGB(grid->ColorToRGB(color));
    } else {
        const int delta[13] = {0, 47, 32, 32, -32, 47, 0, 0, -80, -32, -80, -80, -80};
        for (int i = 1; i <= 12; ++i) hex[i] = HexRGB(grid->ColorToRGB(grid->AddBrigthness(color, delta[i])));
    }
    std::string spacer;
    MarkupWriter(spacer) << "<IMG SRC=\"" << AsUrl(grid->ImagesURL()) << "Gt.gif\" WIDTH=\"2\" HEIGHT=\"2\">";
    // An edge row: a corner cell, an edge cell under or over each content cell (colours
    // hex[First] .. hex[First + 3]), the other corner cell. The top row has always written two
    // blanks before its right corner's HEIGHT.
    auto edgeRow = [&](std::string& Out, int First, std::string_view CornerGap) {
        Out.clear();
        MarkupWriter w(Out);
        w.Push(Esc::Markup);
        w << "     <TR>" << CRLF;
        w << "       <TD WIDTH=\"2\" HEIGHT=\"2\" BGCOLOR=\"#" << hex[First] << "\">" << spacer << "</TD>" << CRLF;
        if (FShowSelector) w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        if (FShowCurrent) w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        if (FShowGlyph) w << "       <TD WIDTH=\"32\" HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 2] << "\"></TD>" << CRLF;
        w << "       <TD WIDTH=\"2\"" << AsMarkup(CornerGap) << "HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 3] << "\">"
          << spacer << "</TD>" << CRLF;
        w << "     </TR>" << CRLF;
    };
    edgeRow(f.Top, 1, "  ");
    edgeRow(f.Bottom, 9, " ");
    f.Made = true;
    f.Flat = Flat;
    f.Color = color;
    f.Selector = FShowSelector;
    f.Current = FShowCurrent;
    f.Glyph = FShowGlyph;
    f.Images = grid->ImagesURL();
    return f;
}

// The caption is a 3 x n table: a top edge row, the content row between a left and a right edge,
// and a bottom edge row. Each optional content cell (selection box, record button, sort buttons)
// brings its own edge cell above and below, so the three rows always line up.
std::string TVXColumn::Build(const std::string& Caption, bool Flat, bool AsCell) {
    std::string s;
    AppendBuilt(s, Caption, Flat, AsCell);
    return s;
}

void TVXColumn::AppendBuilt(std::string& s, const std::string& Caption, bool Flat, bool AsCell) {
    TVXHTMLGrid* grid = FGrid;
    const Frame& frame = CaptionFrame(Flat);
    const std::string* hex = frame.Hex;

    std::string cls;
    grid->ComposeClass(FCaptionFont.get(), FCaptionFontStyle, FWordWrap, FCaptionHAlign, FAlignmentChar,
                       grid->TextIndent(), cls);
    const std::string glyphs = FShowGlyph && grid->RowCount() != 0 ? FGlyph->GetHTML() : std::string();
    const std::string col = IntToStr(FColNo);
    const std::string caption =
        grid->ProcessLine(EscapeFor(grid->EscapeValues() ? Esc::Text : Esc::Markup, Caption), FWordWrap);

    // Everything below is generated markup or was escaped above: written as it is, line by line.
    s.reserve(s.size() + 1280 + caption.size() + glyphs.size() + FMarkerHTML.size());
    MarkupWriter w(s, Esc::Markup);
    w << "<TD HEIGHT=\"100%\">" << CRLF;
    w << "  <TABLE WIDTH=\"100%\" HEIGHT=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\">" << CRLF;
    s += frame.Top;
    w << "     <TR>" << CRLF;
    w << "       <TD WIDTH=\"2\" BGCOLOR=\"#" << hex[5] << "\"></TD>" << CRLF;
    if (FShowSelector)
        w << "       <TD WIDTH=\"16\" BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << cls
          << "\"><INPUT TYPE=\"CHECKBOX\" NAME=\"" << fields::GSel << "\" VALUE=" << col << " CHECKED></TD>" << CRLF;
    else if (grid->Selectable() && !AsCell)
        // Keeps an unboxed column selected on the next request.
        w << "       <INPUT TYPE=\"HIDDEN\" NAME=\"" << fields::GSel << "\" VALUE=" << col << ">" << CRLF;
    if (FShowCurrent)
        w << "       <TD WIDTH=\"16\" BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << cls << "\">" << FMarkerHTML << "</TD>"
          << CRLF;
    w << "       <TD BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << cls << "\">&nbsp;" << caption << "&nbsp;&nbsp;</TD>"
      << CRLF;
    if (FShowGlyph) w << "       <TD WIDTH=\"34\" BGCOLOR=\"#" << hex[7] << "\">" << glyphs << "</TD>" << CRLF;
    w << "       <TD WIDTH=\"2\" BGCOLOR=\"#" << hex[8] << "\"></TD>" << CRLF;
    w << "     </TR>" << CRLF;
    s += frame.Bottom;
    w << "  </TABLE>" << CRLF;
    w << "</TD>";
}

}  // namespace vx
