// The grid's table of properties: each row names one stored property, and Assign, the
// configuration file's [GRID] section and the checks of both walk the table instead of listing
// the properties again.
#pragma once

#include <span>

#include "vxgrid/grid/ConfigKeys.h"

namespace vx {

class TVXHTMLGrid;

// What Assign does with a property's field.
enum class TAssignMode {
    Value,   // copies it as a value (Copy)
    ByHand,  // copies it itself (the shape, the fonts' content)
    Kept,    // leaves it as each grid has it
};

// One property held in a field of TVXHTMLGrid ("F" + Name, or a member of a part of its state).
//  - Assign; Copy, Same, Change (Value rows only): what Assign does with it, whether two grids
//    hold the same value, and a change to a value other than the one the grid holds (for the
//    checks that Assign and the configuration file miss none of the table).
//  - Key: the [GRID] key of the same name that holds it (no Save and Load: the file has none).
//    The keys are written in the table's order and read in it too, except that a row with
//    ReadBefore is read just before the key it names; kReadFirst: LoadConfig reads it before
//    all others, outside the walk.
struct TGridProperty {
    const char* Name;
    TAssignMode Assign;
    void (*Copy)(TVXHTMLGrid& To, const TVXHTMLGrid& From);
    bool (*Same)(const TVXHTMLGrid& A, const TVXHTMLGrid& B);
    void (*Change)(TVXHTMLGrid& Grid);
    TConfigKey<TVXHTMLGrid> Key;
    const char* ReadBefore = nullptr;

    bool Configured() const { return static_cast<bool>(Key.Save); }
    bool ReadFirst() const { return ReadBefore && *ReadBefore == '\0'; }
};

// ReadBefore for a row LoadConfig reads first (any empty text: literals need not share an address).
inline constexpr const char* kReadFirst = "";

// Every property, the configured ones in the order their keys are written.
std::span<const TGridProperty> GridProperties();

// The grid's other fields, by name without the "F", so that a check can tell every field of the
// class from one it does not know yet:
//  - GridFieldsCopiedByHand: what Assign copies itself (references that ask for free
//    notification, the columns and cells).
//  - GridFieldsNotCopied: what each grid keeps for itself (its HTML, the state of one request,
//    the link to its detail).
std::span<const char* const> GridFieldsCopiedByHand();
std::span<const char* const> GridFieldsNotCopied();

}  // namespace vx
