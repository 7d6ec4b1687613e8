// The writer of one page of the grid: the page's text, its list entries and its line ends, kept
// as it is written, so that nothing splits the page again afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vxgrid/render/HtmlWriter.h"

namespace vx {

class TStringList;

// The page is written once, into one buffer that holds exactly the text the HTML list would hold
// (each entry followed by CR LF); the list is made from it once, at the end of the build (or for
// an event handler that takes it). The list's shape is kept as the page is written:
//  1. Add / EndEntry: what was written since the previous entry becomes one entry, however many
//     lines it holds (the list's Add).
//  2. AppendLines: text appended the way the list's text property appends (the whole list is
//     split again at every line break): every entry before it, and its own lines, become one
//     entry per line, line breaks there becoming CR LF. Nothing is split then: the writer only
//     moves its split point, before which the text is one entry per line.
//  3. ToList makes the list: one entry per line up to the split point, then the entries as
//     written; FromList takes a list back after an event handler changed it.
// A lone CR or LF (one that is not part of a CR LF pair) is what AppendLines has to change, so it
// looks for one only where the writer does not know there is none: the text before the split
// point holds none, and of a page appended with the part of it known to hold none (another grid's
// page, up to its own split point) only the rest is looked at.
class PageWriter {
public:
    // The text, for the renderers that append to it; EndEntry ends what they wrote.
    std::string& Out() { return FText; }
    const std::string& Text() const { return FText; }
    void EndEntry() {
        FText += HtmlLineEnd;
        FEntryEnds.push_back(FText.size());
    }
    void Add(std::string_view Entry) {
        FText += Entry;
        EndEntry();
    }
    // Appends Text split into lines as described above. Its first Clean bytes are known to hold
    // no lone line break (0 when nothing is known of it).
    void AppendLines(std::string_view Text, std::size_t Clean = 0);
    // Room for More bytes beyond the text, so that the text is not copied again as it grows.
    void Reserve(std::size_t More) { FText.reserve(FText.size() + More); }

    void ToList(TStringList& List) const { FillList(List, FText, FSplitTo, FEntryEnds); }
    void FromList(const TStringList& List);
    // Runs an event handler that takes the page as List after the entries written so far: the
    // list is made from the page before, and the page taken back from the list after, so the
    // handler sees and changes the page as it stands.
    template <typename Handler>
    void Hook(TStringList& List, Handler Call) {
        ToList(List);
        Call();
        FromList(List);
    }
    // Hands the text and its entries over, leaving the page empty. SplitTo is also how far the
    // text is known to hold no lone line break.
    void MoveTo(std::string& Text, std::vector<std::size_t>& EntryEnds, std::size_t& SplitTo);
    // The list of a page's text: one entry per line up to SplitTo, then one per entry end.
    static void FillList(TStringList& List, const std::string& Text, std::size_t SplitTo,
                         const std::vector<std::size_t>& EntryEnds);

private:
    std::string FText;
    std::vector<std::size_t> FEntryEnds;  // just after the CR LF of each entry past FSplitTo
    std::size_t FSplitTo = 0;             // the text before it is one entry per line
};

// The first CR or LF in Text at or after From (the start of a line) that is not part of a CR LF
// pair, or Text.size().
std::size_t FirstLoneBreak(std::string_view Text, std::size_t From);

}  // namespace vx
