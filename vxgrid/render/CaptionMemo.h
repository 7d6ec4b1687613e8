// What the column captions of one build of a grid's fragment share, so that a page's captions
// (one per row where the rows are drawn as captions) are not made whole each time. It lives for one
// build: nothing made for one page is taken for a later one, whatever changed in between.
#pragma once

#include <deque>
#include <string>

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
    // The entry of Column, which stands at ColNo (0 or more); made anew where another column
    // stood there before. References stay valid for the memo's life.
    Entry& For(const void* Column, int ColNo) {
        if (static_cast<std::size_t>(ColNo) >= FEntries.size()) FEntries.resize(static_cast<std::size_t>(ColNo) + 1);
        Entry& e = FEntries[static_cast<std::size_t>(ColNo)];
        if (e.Column != Column) {
            e = Entry{};
            e.Column = Column;
        }
        return e;
    }

private:
    std::deque<Entry> FEntries;
};

}  // namespace vx
