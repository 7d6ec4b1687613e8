// Random access to the lines of a text file that may be far too long to hold as a string list
// (the text-file driver's, through TTextFileView).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vx {

// The lines of one file, split as a string list splits text: CR LF, a lone CR or a lone LF ends
// a line, and a final line break starts no further line.
//  1. The constructor reads the file once in large blocks and only counts line breaks; at each
//     block it notes how many breaks lie before it (Marks).
//  2. Line(i) starts from the last mark before line i and scans forward to it, so a page costs
//     at most one block of scanning plus its own lines.
//  3. Lines asked for in ascending order continue from where the previous one ended.
//  4. With CheckUtf8 the counting pass also tells whether the whole file is valid UTF-8, so
//     that the reader can choose the encoding without a second pass.
// The file stays open until destruction, so a file replaced by rename meanwhile is read as the
// one that was counted.
class TTextFileLines {
public:
    static constexpr std::size_t DefaultBlockSize = 256 * 1024;

    // EFileError when the file cannot be opened or read, or has more lines than an int holds.
    // BlockSize is the size of a read and the distance between marks (smaller in the fuzz target,
    // so that short inputs cross many block boundaries).
    explicit TTextFileLines(const std::string& FileName, bool CheckUtf8 = false,
                            std::size_t BlockSize = DefaultBlockSize);
    ~TTextFileLines();
    TTextFileLines(const TTextFileLines&) = delete;
    TTextFileLines& operator=(const TTextFileLines&) = delete;

    int Count() const { return FCount; }
    bool StartsWithBOM() const { return FStartsWithBOM; }
    // Only meaningful with CheckUtf8.
    bool IsUtf8() const { return FIsUtf8; }
    // Line Index without its line break; "" outside 0 .. Count - 1.
    std::string Line(int Index);

private:
    struct TMark {
        long long Offset;        // a block's first byte
        long long BreaksBefore;  // line breaks that end before it
    };

    void CountLines(bool CheckUtf8);
    // The next byte at FPos, or -1 at the end of the file.
    int Peek();
    // Moves the read position; the next Peek reads from there.
    void Seek(long long Offset);

    std::string FFileName;
    std::size_t FBlockSize;
    int FFd = -1;
    long long FSize = 0;
    int FCount = 0;
    bool FStartsWithBOM = false;
    bool FIsUtf8 = false;
    std::vector<TMark> FMarks;

    // Sequential access: the line that starts at FNextOffset.
    int FNextLine = 0;
    long long FNextOffset = 0;

    // Read buffer over [FBufStart, FBufStart + FBuf.size()); FPos is the read position.
    std::vector<char> FBuf;
    long long FBufStart = 0;
    long long FPos = 0;
};

}  // namespace vx
