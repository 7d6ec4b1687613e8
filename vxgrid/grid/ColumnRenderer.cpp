// Column captions: the small bevelled (or flat) table with the caption text, selection box,
// record button and sort buttons.
#include "vxgrid/model/VXColumn.h"

#include "vxgrid/model/FormFields.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/grid/AccessibleMarkup.h"
#include "vxgrid/render/CaptionMemo.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"

namespace vx {

// A grid without a fixed caption row draws its non-fixed captions flat, in the column colour.
std::string TVXColumn::GetHTML() {
    return GetHTML(CaptionOff{});
}

std::string TVXColumn::GetHTML(const CaptionOff& Off) {
    std::string html;
    if (!FHTML.empty())
        html = FHTML;
    else
        AppendBuilt(html, FCaption, FGrid->FixedRows() < 1 && FColNo >= FGrid->FixedCols(), false,
                    CaptionLook{FShowGlyph && !Off.Glyph, FShowSelector && !Off.Selector, FShowCurrent, &FMarkerHTML});
    if (FGrid->OnGetCaptionCellHTML) FGrid->OnGetCaptionCellHTML(this, FGrid, FColNo, html);
    return html;
}

// The bevel colours and the edge rows depend only on the colour, the images address and which
// content cells there are; a page's captions (one per row where the rows carry a record button)
// share them, so they are made again only when one of those changes.
const TCaptionFrame& TVXColumn::CaptionFrame(TCaptionFrame& F, bool Flat, const CaptionLook& Look) {
    TVXHTMLGrid* grid = FGrid;
    const TColor color = Flat ? FColor : FCaptionColor;
    TCaptionFrame& f = F;
    if (f.Made && f.Flat == Flat && f.Color == color && f.Selector == Look.Selector && f.Current == Look.Current &&
        f.Glyph == Look.Glyph && f.Images == grid->ImagesURL() && f.Access == grid->AccessibleMarkup())
        return f;
    std::string* hex = f.Hex;
    if (Flat) {
        for (int i = 1; i <= 12; ++i) hex[i] = HexRGB(grid->ColorToRGB(color));
    } else {
        const int delta[13] = {0, 47, 32, 32, -32, 47, 0, 0, -80, -32, -80, -80, -80};
        for (int i = 1; i <= 12; ++i) hex[i] = HexRGB(grid->ColorToRGB(grid->AddBrigthness(color, delta[i])));
    }
    std::string spacer;
    MarkupWriter(spacer) << "<IMG SRC=\"" << AsUrl(grid->ImagesURL()) << "Gt.gif\" WIDTH=\"2\" HEIGHT=\"2\""
                         << AsMarkup(access::Decorative(*grid)) << ">";
    // An edge row: a corner cell, an edge cell under or over each content cell (colours
    // hex[First] .. hex[First + 3]), the other corner cell. The top row has always written two
    // blanks before its right corner's HEIGHT.
    auto edgeRow = [&](std::string& Out, int First, std::string_view CornerGap) {
        Out.clear();
        MarkupWriter w(Out);
        w.Push(Esc::Markup);
        w << "     <TR>" << CRLF;
        w << "       <TD WIDTH=\"2\" HEIGHT=\"2\" BGCOLOR=\"#" << hex[First] << "\">" << spacer << "</TD>" << CRLF;
        if (Look.Selector) w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        if (Look.Current) w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        w << "       <TD HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 1] << "\"></TD>" << CRLF;
        if (Look.Glyph) w << "       <TD WIDTH=\"32\" HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 2] << "\"></TD>" << CRLF;
        w << "       <TD WIDTH=\"2\"" << AsMarkup(CornerGap) << "HEIGHT=\"2\" BGCOLOR=\"#" << hex[First + 3] << "\">"
          << spacer << "</TD>" << CRLF;
        w << "     </TR>" << CRLF;
    };
    edgeRow(f.Top, 1, "  ");
    edgeRow(f.Bottom, 9, " ");
    ++f.Version;
    f.Made = true;
    f.Flat = Flat;
    f.Color = color;
    f.Selector = Look.Selector;
    f.Current = Look.Current;
    f.Glyph = Look.Glyph;
    f.Images = grid->ImagesURL();
    f.Access = grid->AccessibleMarkup();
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
    AppendBuilt(s, Caption, Flat, AsCell, CaptionLook{FShowGlyph, FShowSelector, FShowCurrent, &FMarkerHTML});
}

// The frame and pieces are kept for the page being built, else made for this caption alone.
void TVXColumn::AppendBuilt(std::string& s, const std::string& Caption, bool Flat, bool AsCell,
                            const CaptionLook& Look) {
    if (FGrid->FCaptionMemo && FColNo >= 0) {
        TCaptionMemo::Entry& kept = FGrid->FCaptionMemo->For(this, FColNo);
        AppendCaption(s, Caption, Flat, AsCell, Look, kept.Frame, kept.Pieces);
    } else {
        TCaptionMemo::Entry alone;
        AppendCaption(s, Caption, Flat, AsCell, Look, alone.Frame, alone.Pieces);
    }
}

void TVXColumn::AppendCaption(std::string& s, const std::string& Caption, bool Flat, bool AsCell,
                              const CaptionLook& Look, TCaptionFrame& Frame, TCaptionPieces& Pieces) {
    TVXHTMLGrid* grid = FGrid;
    const TCaptionFrame& frame = CaptionFrame(Frame, Flat, Look);

    std::string cls;
    grid->ComposeClass(FCaptionFont.get(), FCaptionFontStyle, FWordWrap, FCaptionHAlign, FAlignmentChar,
                       grid->TextIndent(), cls);
    const std::string glyphs = Look.Glyph && grid->RowCount() != 0 ? FGlyph->GetHTML() : std::string();
    const std::string caption =
        grid->ProcessLine(EscapeFor(grid->EscapeValues() ? Esc::Text : Esc::Markup, Caption), FWordWrap);
    const TCaptionPieces& pieces = CaptionPieces(Pieces, frame, cls, glyphs, AsCell, Look);
    static const std::string noMarker;
    const std::string& marker = Look.Current && Look.Marker ? *Look.Marker : noMarker;

    s.reserve(s.size() + pieces.Before.size() + marker.size() + pieces.Middle.size() + caption.size() +
              pieces.After.size());
    s += pieces.Before;
    s += marker;
    s += pieces.Middle;
    s += caption;
    s += pieces.After;
}

const TCaptionPieces& TVXColumn::CaptionPieces(TCaptionPieces& P, const TCaptionFrame& F, const std::string& Class,
                                               const std::string& Glyphs, bool AsCell, const CaptionLook& Look) {
    TCaptionPieces& p = P;
    const bool selectable = FGrid->Selectable();
    const TCaptionPieces::Key& from = p.From;
    std::string opening = access::CaptionCellOpening(*FGrid, *this, AsCell);
    std::string selectorLabel =
        Look.Selector ? access::Label(*FGrid, FGrid->TextShowColumn() + " " + FCaption) : std::string();
    if (p.Made && from.FrameVersion == F.Version && from.ColNo == FColNo && from.AsCell == AsCell &&
        from.Selectable == selectable && from.Class == Class && from.Glyphs == Glyphs && from.Opening == opening &&
        from.SelectorLabel == selectorLabel)
        return p;
    p.Made = false;  // until all three are made again
    const std::string* hex = F.Hex;
    const std::string col = IntToStr(FColNo);

    // Everything here is generated markup or was escaped before: written as it is, line by line.
    p.Before.clear();
    MarkupWriter w(p.Before, Esc::Markup);
    w << opening << CRLF;
    w << "  <TABLE WIDTH=\"100%\" HEIGHT=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\""
      << AsMarkup(access::LayoutTable(*FGrid)) << ">" << CRLF;
    w << F.Top;
    w << "     <TR>" << CRLF;
    w << "       <TD WIDTH=\"2\" BGCOLOR=\"#" << hex[5] << "\"></TD>" << CRLF;
    if (Look.Selector)
        w << "       <TD WIDTH=\"16\" BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << Class
          << "\"><INPUT TYPE=\"CHECKBOX\" NAME=\"" << fields::GSel << "\" VALUE=" << col << selectorLabel
          << " CHECKED></TD>" << CRLF;
    else if (selectable && !AsCell)
        // Keeps an unboxed column selected on the next request.
        w << "       <INPUT TYPE=\"HIDDEN\" NAME=\"" << fields::GSel << "\" VALUE=" << col << ">" << CRLF;
    if (Look.Current) w << "       <TD WIDTH=\"16\" BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << Class << "\">";

    p.Middle.clear();
    MarkupWriter m(p.Middle, Esc::Markup);
    if (Look.Current) m << "</TD>" << CRLF;
    m << "       <TD BGCOLOR=\"#" << hex[6] << "\" CLASS=\"" << Class << "\">&nbsp;";

    p.After.clear();
    MarkupWriter a(p.After, Esc::Markup);
    a << "&nbsp;&nbsp;</TD>" << CRLF;
    if (Look.Glyph) a << "       <TD WIDTH=\"34\" BGCOLOR=\"#" << hex[7] << "\">" << Glyphs << "</TD>" << CRLF;
    a << "       <TD WIDTH=\"2\" BGCOLOR=\"#" << hex[8] << "\"></TD>" << CRLF;
    a << "     </TR>" << CRLF;
    a << F.Bottom;
    a << "  </TABLE>" << CRLF;
    a << AsMarkup(access::CaptionCellEnd(*FGrid));

    p.From = TCaptionPieces::Key{
        F.Version, FColNo, AsCell, selectable, Class, Glyphs, std::move(opening), std::move(selectorLabel)};
    p.Made = true;
    return p;
}

}  // namespace vx
