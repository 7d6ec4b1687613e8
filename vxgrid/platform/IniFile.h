// INI files: named sections of Key=Value lines, read and updated key by key.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace vx {

// An INI file held in memory. The constructor reads the file (a missing file reads as empty);
// the Write methods change the copy in memory, and UpdateFile puts it on disk.
//
// The rules of this implementation:
//  1. Lines: "[Name]" opens a section (blanks around the name dropped, text after "]" ignored);
//     "Key=Value" is a key (first "=" splits, blanks around key and value dropped); a line whose
//     first non-blank character is ";" or "#" is a comment; any other line is kept and ignored.
//     Lines end in LF or CR LF; a UTF-8 byte-order mark at the start is skipped.
//  2. Section and key names are found without regard to letter case (SameText). When a name
//     occurs twice, the first occurrence counts, for reading and for writing.
//  3. Quotes: a value enclosed in one pair of double (or single) quotes is read without them.
//     WriteString adds double quotes when the value would otherwise not read back as written
//     (blanks at either end, or enclosing quotes of its own), so every value without a line
//     break reads back unchanged. A value holding CR or LF cannot be kept on one line:
//     WriteString refuses it with EConvertError rather than write lines the value never had.
//  4. Values have no length limit; they are bytes (UTF-8 text) and are stored as given.
//  5. A file name is used exactly as given: a name without a directory is a file in the
//     process's current directory.
//  6. Updating leaves every line it does not write as it was: other sections, other keys,
//     comments and blank lines. A changed key keeps its place; a new key goes after the last
//     key of its section; a new section goes at the end of the file.
//  7. UpdateFile writes a temporary file in the same directory and renames it over the file, so
//     a reader sees the old file or the new one, never a part. The file keeps its permissions;
//     a new file gets those the process's umask allows. Every line read keeps its own line end
//     (so a value that ends in a CR of its own stays so); lines written end like the file's
//     first line, or in LF in a new file.
class TIniFile {
public:
    // Reads FileName; EFileError when it exists but cannot be read.
    explicit TIniFile(const std::string& FileName);

    const std::string& FileName() const { return FFileName; }

    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Key) const;
    // The value, or Default when the section or the key is missing.
    std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
    // The value as an integer (decimal or "$" hex); Default when missing or not an integer.
    int ReadInteger(const std::string& Section, const std::string& Key, int Default) const;
    // An integer value other than 0 is true; Default when missing or not an integer.
    bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
    // Key names of Section in file order; empty when there is no such section.
    std::vector<std::string> ReadSection(const std::string& Section) const;
    // Section names in file order.
    std::vector<std::string> ReadSections() const;

    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Key, int Value);
    // "1" or "0".
    void WriteBool(const std::string& Section, const std::string& Key, bool Value);

    // Writes the file when a Write changed it; EFileError when it cannot be written (the file on
    // disk is then left as it was).
    void UpdateFile();

    // The file's text as UpdateFile would write it.
    std::string Text() const;

private:
    struct TLine {
        std::string Raw;      // the line as read or written, without its line end
        std::string End;      // its line end as read; empty for a line written (the file's own)
        std::string Section;  // for a section line: its name
        std::string Key;      // for a key line: its name
        std::string Value;    // for a key line: its value, blanks and quotes removed
        std::string Folded;   // the section's or the key's name with its letter case folded
        enum { Other, SectionHead, KeyValue } Kind = Other;
    };
    // A section line and the lines up to the next one. Keys are found within their section and
    // sections through an index, so that writing a configuration of many sections and keys does
    // not scan the whole file for every key.
    struct TSection {
        TLine Head;
        std::vector<TLine> Lines;
    };

    void Parse(const std::string& Text);
    // The first section of that name, or nullptr.
    const TSection* FindSection(const std::string& Section) const;
    TSection* FindSection(const std::string& Section);
    // Index of the key within the section's lines, or -1.
    static int FindKey(const TSection& Section, const std::string& Key);
    const TLine* FindValue(const std::string& Section, const std::string& Key) const;
    TSection& AddSection(TLine Head);

    std::string FFileName;
    std::vector<TLine> FLeading;  // the lines before the first section
    std::vector<TSection> FSections;
    std::unordered_map<std::string, std::size_t> FSectionIndex;  // folded name -> first such section
    std::string FLineEnd = "\n";
    bool FModified = false;
};

}  // namespace vx
