// Composed styles: inline styles of edit controls and the classes of the shared style sheet.
//
// The style sheet holds one line per class, ".GSn   { declarations }", with its use count in the
// line's object slot. A block reuses the first line whose lower-case text contains the block's
// lower-case text. Searching every line for every cell would make a page quadratic in its
// classes, so TVXCSS keeps an index:
//  1. A line with exactly one "{" and one "}" after it can contain a block (which starts with
//     "{" and ends with "}") only as the text between them; IndexSheetLine files that text under
//     the line, keeping the first line for each text.
//  2. A line with several braces might hold a block anywhere; it is kept in FIrregularLines and
//     searched in full on every lookup (composed lines never land there: a brace of a font name
//     or an alignment character is written as an escape).
//  3. FirstLineContaining takes in lines appended since the last lookup (whoever added them) and
//     rebuilds the index when the sheet shrank, its last covered line changed or the line found
//     no longer holds the block (a line still as it was indexed needs no search); a sorted
//     sheet, which inserts anywhere, is searched line by line.
//     Other lines edited in place between two compositions go unnoticed by the index: checking
//     every line would cost the full search the index is there to avoid.
//  4. A composed block remembers the line it was found in (UseClass) together with the sheet's
//     text version and the index version; while both are unchanged, the lookup would give the
//     same line, so it is not repeated.
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/render/Colors.h"
#include "vxgrid/render/HtmlWriter.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

void TVXCSS::IndexSheetLine(int Index) {
    const std::string& line = FCSS->Strings(Index);
    std::size_t open = line.find('{');
    if (open == std::string::npos) return;  // no block can start here
    std::size_t close = line.find('}', open);
    bool oneOpen = line.find('{', open + 1) == std::string::npos;
    bool oneClose = close == std::string::npos || line.find('}', close + 1) == std::string::npos;
    if (oneOpen && oneClose) {
        if (close == std::string::npos) return;  // "{" without a closing brace holds no block
        FBlockIndex.try_emplace(AnsiLowerCase(line.substr(open, close - open + 1)), IndexedLine{Index, line});
        return;
    }
    FIrregularLines.push_back(Index);
    FIrregularLower.push_back(AnsiLowerCase(line));
}

int TVXCSS::FirstLineContaining(const std::string& LowerBlock, const ComposedBlock* Memo) {
    auto contains = [&](int Line) { return AnsiLowerCase(FCSS->Strings(Line)).find(LowerBlock) != std::string::npos; };
    const int count = FCSS->Count();
    if (FCSS->Sorted()) {
        // A sorted sheet inserts lines anywhere, so positions cannot be kept: search it all.
        FIndexedLines = -1;
        for (int i = 0; i < count; ++i)
            if (contains(i)) return i;
        return -1;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool intact = attempt == 0 && FIndexedLines >= 0 && count >= FIndexedLines &&
                      (FIndexedLines == 0 || FCSS->Strings(FIndexedLines - 1) == FLastIndexedLine);
        if (!intact) {
            FBlockIndex.clear();
            FIrregularLines.clear();
            FIrregularLower.clear();
            FIndexedLines = 0;
            ++FIndexVersion;
        }
        if (FIndexedLines < count || !intact) {
            ++FIndexVersion;
            for (; FIndexedLines < count; ++FIndexedLines) IndexSheetLine(FIndexedLines);
            FLastIndexedLine = count > 0 ? FCSS->Strings(count - 1) : std::string();
        }

        int found = -1;
        bool unchanged = false;
        int hitLine = -1;
        const std::string* hitText = nullptr;
        if (Memo && Memo->IndexVersion == FIndexVersion) {
            hitLine = Memo->HitLine;
            hitText = Memo->HitText;
        } else {
            auto hit = FBlockIndex.find(LowerBlock);
            if (hit != FBlockIndex.end()) {
                hitLine = hit->second.Line;
                hitText = &hit->second.Text;
            }
            if (Memo) {
                Memo->IndexVersion = FIndexVersion;
                Memo->HitLine = hitLine;
                Memo->HitText = hitText;
            }
        }
        if (hitText) {
            found = hitLine;
            unchanged = FCSS->Strings(found) == *hitText;
        }
        for (std::size_t i = 0; i < FIrregularLines.size(); ++i) {
            if (found >= 0 && FIrregularLines[i] > found) break;
            if (FIrregularLower[i].find(LowerBlock) != std::string::npos) {
                found = FIrregularLines[i];
                unchanged = false;
                break;
            }
        }
        // A class line edited in place since it was indexed may no longer hold its block.
        if (found < 0 || unchanged || contains(found)) return found;
    }
    return -1;  // not reached: a fresh index never points at a line without the block
}

// The block for these inputs: composed on first use, then taken from FComposed. Its text
// depends on nothing else (the units and wrapping are the component's at the time of the call).
const TVXCSS::ComposedBlock& TVXCSS::Composed(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign,
                                              const std::string& AlignChar, int Indent) {
    const TFontStyles style = Font->Style();
    for (const ComposedBlock& b : FComposed)
        if (b.FontHeight == Font->Height() && b.FontColor == Font->Color() && b.Style == style &&
            b.Family == FontStyle && b.HAlign == HAlign && b.Indent == Indent && b.WordWrap == FWordWrap &&
            b.Units == FCSSUnits && b.FontName == Font->Name() && (HAlign != alChar || b.AlignChar == AlignChar))
            return b;

    const bool pixels = FCSSUnits == cuPixels;
    // The font's name and the alignment character go into CSS strings, escaped for them: a
    // name from a configuration file or a program cannot end the declaration or the sheet.
    std::string s = "{";
    s += " font-family: \"";
    MarkupWriter::Append(s, Esc::Css, Font->Name());
    s += "\",";
    s += FontStyle == fsSerif ? " serif;" : " sans-serif;";
    if (pixels)
        s += " font-size: " + IntToStr(std::abs(Font->Height())) + "px;";
    else
        s += " font-size: " + IntToStr(Font->Size()) + "pt;";
    s += style.Contains(fsItalic) ? " font-style: italic;" : " font-style: normal;";
    s += style.Contains(fsBold) ? " font-weight: bold;" : " font-weight: normal;";
    switch (HAlign) {
        case alLeft:
            s += " text-align: left;";
            break;
        case alCenter:
            s += " text-align: center;";
            break;
        case alRight:
            s += " text-align: right;";
            break;
        case alJustify:
            s += " text-align: justify;";
            break;
        case alChar:
            s += " text-align: \"";
            MarkupWriter::Append(s, Esc::Css, AlignChar);
            s += "\";";
            break;
    }
    if (!FWordWrap) s += " white-space: nowrap;";
    if (style.Contains(fsUnderline)) s += " text-decoration: underline;";
    if (style.Contains(fsStrikeOut)) s += " text-decoration: line-through;";
    s += " color: #" + ColorHex(ColorToRGBValue(Font->Color())) + ";";
    if (Indent > -1) {
        const char* unit = pixels ? "px;" : "pt;";
        s += " padding-left: " + IntToStr(Indent) + unit;
        s += " padding-right: " + IntToStr(Indent) + unit;
    }
    s += " }";

    // A page that composes many different blocks starts the list again rather than search a long one.
    if (FComposed.size() >= 64) FComposed.clear();
    std::string lower = AnsiLowerCase(s);
    FComposed.push_back(ComposedBlock{Font->Name(), Font->Height(), Font->Color(), style, FontStyle, HAlign,
                                      HAlign == alChar ? AlignChar : std::string(), Indent, FWordWrap, FCSSUnits,
                                      std::move(s), std::move(lower)});
    return FComposed.back();
}

bool TVXCSS::UseClass(const ComposedBlock& Block, std::string& ClassName, std::string* AddedLine) {
    const bool indexed = !FCSS->Sorted();
    const bool same = indexed && Block.SheetLine >= 0 && Block.SheetVersion == FCSS->TextVersion() &&
                      Block.SheetIndexVersion == FIndexVersion;
    const int line = same ? Block.SheetLine : FirstLineContaining(Block.Lower, &Block);
    if (line >= 0) {
        if (same) {
            ClassName = Block.SheetClass;
        } else {
            const std::string& text = FCSS->Strings(line);
            // The name without its leading dot.
            const std::size_t gap = text.find("   ");
            if (gap == std::string::npos)
                ClassName.assign(text, text.empty() ? 0 : 1);
            else
                ClassName.assign(text, gap == 0 ? 0 : 1, gap == 0 ? 0 : gap - 1);
            if (indexed) {
                Block.SheetVersion = FCSS->TextVersion();
                Block.SheetIndexVersion = FIndexVersion;
                Block.SheetLine = line;
                Block.SheetClass = ClassName;
            }
        }
        FCSS->SetObjects(line, FCSS->Objects(line) + 1);
        return false;
    }
    const std::string name = "GS" + IntToStr(FCSS->Count());
    std::string added = "." + name + "   " + Block.Block;
    FCSS->AddObject(added, 1);
    ClassName = name;
    if (AddedLine) *AddedLine = std::move(added);
    return true;
}

std::string TVXCSS::ComposeCSS(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign, VAlignment VAlign,
                               const std::string& AlignChar, int Indent, std::string& ClassName) {
    (void)VAlign;  // accepted for symmetry with the cell attributes; CSS gets no vertical alignment
    const ComposedBlock& block = Composed(Font, FontStyle, HAlign, AlignChar, Indent);
    std::string added;
    return UseClass(block, ClassName, &added) ? added : block.Block;
}

void TVXCSS::ComposeClass(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign, const std::string& AlignChar,
                          int Indent, std::string& ClassName) {
    UseClass(Composed(Font, FontStyle, HAlign, AlignChar, Indent), ClassName, nullptr);
}

// The memo holds what UseClass's own shortcut (a block's remembered line) would take: the line
// and class found while the sheet's text and index were at the versions kept with them.
const std::string& TVXCSS::ComposeClass(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign,
                                        const std::string& AlignChar, int Indent, std::string& ClassName,
                                        ClassMemo* Memo) {
    if (Memo == nullptr) {
        ComposeClass(Font, FontStyle, HAlign, AlignChar, Indent, ClassName);
        return ClassName;
    }
    const TFontStyles style = Font->Style();
    const bool sameInputs = Memo->FontHeight == Font->Height() && Memo->FontColor == Font->Color() &&
                            Memo->Style == style && Memo->Family == FontStyle && Memo->HAlign == HAlign &&
                            Memo->Indent == Indent && Memo->WordWrap == FWordWrap && Memo->Units == FCSSUnits &&
                            Memo->FontName == Font->Name() && (HAlign != alChar || Memo->AlignChar == AlignChar);
    if (sameInputs && Memo->Line >= 0 && !FCSS->Sorted() && Memo->SheetVersion == FCSS->TextVersion() &&
        Memo->IndexVersion == FIndexVersion) {
        FCSS->SetObjects(Memo->Line, FCSS->Objects(Memo->Line) + 1);
        return Memo->ClassName;
    }
    const ComposedBlock& block = Composed(Font, FontStyle, HAlign, AlignChar, Indent);
    UseClass(block, ClassName, nullptr);
    *Memo = ClassMemo{Font->Name(),
                      Font->Height(),
                      Font->Color(),
                      style,
                      FontStyle,
                      HAlign,
                      HAlign == alChar ? AlignChar : std::string(),
                      Indent,
                      FWordWrap,
                      FCSSUnits,
                      block.SheetVersion,
                      block.SheetIndexVersion,
                      block.SheetLine,
                      ClassName};
    // Only a line found in the sheet as it stands now may be taken again.
    if (FCSS->Sorted() || block.SheetVersion != FCSS->TextVersion() || block.SheetIndexVersion != FIndexVersion)
        Memo->Line = -1;
    return ClassName;
}

}  // namespace vx
