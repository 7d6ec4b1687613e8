// The few lines of script a grid page carries (GridSite::PageScript, a host default).
#pragma once

#include <string>

namespace vx::host {

// The script element written at the end of a grid page's body. It adds to what the page does
// without it and takes nothing away: every button and field works as before with scripts off.
//  - The page box, the typed page and the rows field apply on change, as their GO button does.
//  - j and k make the next or the previous record of the first grid's page the current one, and
//    Enter moves into the current record's first edit control; these keys act while nothing
//    or a record button has the focus, never while a field is being typed in.
// Buttons are pressed as a mouse presses them (a click at 1,1): to the grid a click at 0,0 is
// the Enter key, which on an edit page would save the row.
const std::string& PageScript();

}  // namespace vx::host
