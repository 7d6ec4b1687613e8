// The grid's own part of the hidden state block: one row a form field, in the order they are
// written (the masters' and details' parts come before it, GetSettingsHV).
#pragma once

#include <span>

#include "vxgrid/render/HtmlWriter.h"

namespace vx {

class TVXHTMLGrid;

// One field of the block.
//  - Field: its form field's name, which the exclusions of GetSettingsHV name to leave it out.
//  - Property: the row of the grid's property table (GridProperties.cpp) whose value it
//    carries; nullptr for the grid's other state (its name, page identifier, columns' sort and
//    visibility, the page's keys).
//  - Write: writes it, or nothing while the grid's switches leave it out.
struct TStateField {
    const char* Field;
    const char* Property;
    void (*Write)(MarkupWriter& W, TVXHTMLGrid& Grid);
};

std::span<const TStateField> StateFields();

}  // namespace vx
