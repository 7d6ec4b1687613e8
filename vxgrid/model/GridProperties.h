// The grid's table of value properties: each row names one stored property, and Assign and the
// checks of the configuration keys walk the table instead of listing the properties again.
#pragma once

#include <span>

namespace vx {

class TVXHTMLGrid;

// One property held in a field of TVXHTMLGrid ("F" + Name) and copied by Assign as a value.
//  - Configured: the configuration file's [GRID] section has a key of the same name for it.
//  - Copy, Same: what Assign does with it, and whether two grids hold the same value.
//  - Change: gives the grid a value other than the one it holds (for the checks that Assign
//    misses none of the table).
struct TGridProperty {
    const char* Name;
    bool Configured;
    void (*Copy)(TVXHTMLGrid& To, const TVXHTMLGrid& From);
    bool (*Same)(const TVXHTMLGrid& A, const TVXHTMLGrid& B);
    void (*Change)(TVXHTMLGrid& Grid);
};

// Every value property, in the order Assign copies them.
std::span<const TGridProperty> GridProperties();

// The grid's other fields, by name without the "F", so that a check can tell every field of the
// class from one it does not know yet:
//  - GridFieldsCopiedByHand: what Assign copies itself (references that ask for free
//    notification, the shape, the fonts' content, columns and cells).
//  - GridFieldsNotCopied: what each grid keeps for itself (its HTML, the state of one request,
//    the texts the copy leaves as they were).
std::span<const char* const> GridFieldsCopiedByHand();
std::span<const char* const> GridFieldsNotCopied();

}  // namespace vx
