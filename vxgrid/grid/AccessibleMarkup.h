// The pieces of markup that the grid's AccessibleMarkup and PhoneLayout switches add or change,
// each in one small function, so that the renderers write the grid's own markup unchanged while
// both switches are off (every function then answers "" or the classic text).
#pragma once

#include <string>
#include <string_view>

namespace vx {

class TVXColumn;
class TVXHTMLGrid;

namespace access {

// " ROLE=\"presentation\"" for a table that only lays out, with the accessible markup on.
const char* LayoutTable(const TVXHTMLGrid& Grid);
// The attributes the table of a caption's sort buttons takes after its own.
const char* GlyphTable(const TVXHTMLGrid& Grid);
// The attributes of a picture that carries no meaning: " ALT=\"\"" and the class that keeps it
// out of a line box, as the lenient layout did (Block), with the accessible markup on.
const char* Decorative(const TVXHTMLGrid& Grid, bool Block = true);
// A length the grid's markup writes as a bare number ("30"); a page in standards mode takes it
// only with a unit ("30px").
std::string Length(const TVXHTMLGrid& Grid, std::string_view Number);
// " ARIA-LABEL=\"Text\"" (escaped) with the accessible markup on.
std::string Label(const TVXHTMLGrid& Grid, std::string_view Text);
// The attributes that end an invisible image button (one the browser takes as the form's default
// when Enter is pressed): Classic, or with the accessible markup a name and no place in the Tab
// order, since it cannot be seen.
std::string HiddenButton(const TVXHTMLGrid& Grid, std::string_view Classic);
// A visible label as a control's name: without its colon and outer blanks ("Page:" -> "Page").
std::string LabelOf(std::string_view Visible);

// The outer table's attributes after its size: the class the style rules hang on, and its role.
std::string OuterTable(const TVXHTMLGrid& Grid);
// The opening and the end of a caption cell: "<TD HEIGHT=\"100%\">" and "</TD>" classic; a
// column header with its sort (or, AsCell, a row's header) with the accessible markup; the
// classes that keep captions and the record-button column in view with the phone layout.
std::string CaptionCellOpening(const TVXHTMLGrid& Grid, const TVXColumn& Column, bool AsCell);
const char* CaptionCellEnd(const TVXHTMLGrid& Grid);
// The text of a sort button: the column's caption before the grid's button text.
std::string SortButtonText(const TVXHTMLGrid& Grid, const TVXColumn& Column, const std::string& Alt);
// The table caption line of the data table (the table, its sort, its page), or "".
std::string TableCaption(TVXHTMLGrid& Grid);
// The id of the first record's button, the target of the skip link.
std::string FirstRecordId(const TVXHTMLGrid& Grid);
// The class a toolbar's table takes besides its font class, with either switch.
const char* ToolbarClass(const TVXHTMLGrid& Grid);
// The opening and end of the box the grid table scrolls in, with the phone layout; "" otherwise.
const char* ScrollBoxOpening(const TVXHTMLGrid& Grid);
const char* ScrollBoxEnd(const TVXHTMLGrid& Grid);
// Appends the style rules of both switches to the grid's style sheet, once per sheet, and the
// rule that keeps the text of each class at 12 px or more on a narrow screen.
void AddStyleRules(TVXHTMLGrid& Grid);

}  // namespace access
}  // namespace vx
