// What the column captions of one build of a grid's fragment share, so that a page's captions
// (one per row where the rows are drawn as captions) are not made whole each time. It lives for one
// build: nothing made for one page is taken for a later one, whatever changed in between.
#pragma once

#include <string>
#include <vector>

#include "vxgrid/platform/Color.h"

namespace vx {

// The parts of a caption that the captions of a column share (its bevel colours and its top and
// bottom edge rows), with what they were made from.
struct TCaptionFrame {
    bool Made = false;
    unsigned long Version = 0;  // goes up each time the frame is made again
    bool Flat = false;
    TColor Color = clNone;
    bool Selector = false;
    bool Current = false;
    bool Glyph = false;
    std::string Images;
    bool Access = false;  // the grid's AccessibleMarkup
    std::string Hex[13];  // Hex[1] .. Hex[12]
    std::string Top;
    std::string Bottom;
};

// The text of a caption before its record button, between the button and the caption text, and
// after that text, with what it was made from: the captions of a page's rows differ only in their
// button and text.
struct TCaptionPieces {
    // The frame's version stands for the switches the frame was made for as well.
    struct Key {
        unsigned long FrameVersion = 0;
        int ColNo = 0;
        bool AsCell = false;
        bool Selectable = false;
        std::string Class;
        std::string Glyphs;
        std::string Opening;        // the caption cell's opening tag
        std::string SelectorLabel;  // the selection box's name, with the accessible markup
    };
    bool Made = false;
    Key From;
    std::string Before;
    std::string Middle;
    std::string After;
};

class TCaptionMemo {
public:
    struct Entry {
        const void* Column = nullptr;
        TCaptionFrame Frame;
        TCaptionPieces Pieces;
    };
    // Room for the captions of Columns columns.
    explicit TCaptionMemo(int Columns) { FEntries.reserve(Columns > 0 ? static_cast<std::size_t>(Columns) : 0); }
    // The entry of Column, which stands at ColNo (0 or more); made anew where another column
    // stood there before. The reference holds until the next call.
    Entry& For(const void* Column, int ColNo) {
        const std::size_t at = static_cast<std::size_t>(ColNo);
        if (at >= FEntries.size()) FEntries.resize(at + 1);
        Entry& e = FEntries[at];
        if (e.Column != Column) {
            if (e.Column) e = Entry{};  // another column stood there: nothing of it is taken
            e.Column = Column;
        }
        return e;
    }

private:
    std::vector<Entry> FEntries;
};

}  // namespace vx
