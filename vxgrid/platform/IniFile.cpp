// INI files held in memory and written back atomically; the rules are in the header.
#include "vxgrid/platform/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FileReplace.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Parses an INI text into lines grouped by section, answers reads from them and writes them back.
// Each line keeps its raw text and line end beside the parsed key and value, and Text joins the
// raw parts, so lines that were not changed come out as they were read. Lookups go through the
// section index and then search the section's lines. WriteString changes only memory and sets
// FModified; the file changes when UpdateFile is called.
const char* const kBlanks = " \t";

std::string Trimmed(const std::string& S) {
    const std::size_t first = S.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "";
    return S.substr(first, S.find_last_not_of(kBlanks) - first + 1);
}

// The length check matters for a value that is a single quote character, which would otherwise
// count as both its opening and closing quote.
bool Enclosed(const std::string& S) {
    return S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front();
}

// One pair is removed, no more, so ""x"" read from the file gives "x" with its own quotes.
std::string Unquoted(const std::string& S) {
    return Enclosed(S) ? S.substr(1, S.size() - 2) : S;
}

// The text to put after "=" so that reading it gives Value back (rule 3).
std::string Quoted(const std::string& Value) {
    // Besides needing no quotes, an empty value must leave here because front() and back() require
    // a character.
    if (Value.empty()) return Value;
    const bool blankAtEnd = std::strchr(kBlanks, Value.front()) || std::strchr(kBlanks, Value.back());
    // A value that already has quotes around it gets a second pair, since reading strips one.
    return blankAtEnd || Enclosed(Value) ? "\"" + Value + "\"" : Value;
}

// The message takes its reason from errno, so callers must have it set to the failure they report.
[[noreturn]] void FileError(const std::string& What, const std::string& FileName) {
    throw EFileError(What + " " + FileName + ": " + std::strerror(errno));
}

}  // namespace

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName) {
    struct stat info;
    // A file that does not exist gives an empty object. Other stat failures go on to the open
    // below, which reports them.
    if (::stat(FileName.c_str(), &info) != 0 && errno == ENOENT) return;
    errno = 0;
    std::ifstream in(FileName, std::ios::binary);
    if (!in) FileError("Cannot read the file", FileName);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) FileError("Cannot read the file", FileName);
    Parse(text.str());
}

void TIniFile::Parse(const std::string& Text) {
    // The byte-order mark is skipped while parsing, since it would otherwise become part of the
    // first key or hide the "[" of the first section.
    std::size_t start = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::size_t firstEnd = Text.find('\n');
    // The first line decides the line end for lines that have none of their own, such as those
    // added later.
    if (firstEnd != std::string::npos && firstEnd > 0 && Text[firstEnd - 1] == '\r') FLineEnd = "\r\n";
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        TLine line;
        line.Raw = Text.substr(start, end - start);
        // A last line without a line break keeps an empty End, and Text then gives it the file's
        // usual one. A key added after it thus starts on its own line.
        if (end < Text.size()) line.End = "\n";
        if (!line.Raw.empty() && line.Raw.back() == '\r') {
            line.Raw.pop_back();
            // A CR that ends the file ends its last line too; that line is written back with CR LF,
            // since the file's own line end may be LF, and a CR of the value before it would then
            // be read as the line end and lost.
            line.End = "\r\n";
        }
        start = end + 1;
        const std::string body = Trimmed(line.Raw);
        if (body.empty() || body[0] == ';' || body[0] == '#') {
            // comment or blank line
        } else if (body[0] == '[') {
            line.Kind = TLine::SectionHead;
            // The name ends at the first "]" and what follows is ignored; without a "]" it runs to
            // the end of the line. "[ Main ] x" and "[Main" both give Main.
            line.Section =
                Trimmed(body.substr(1, body.find(']') == std::string::npos ? std::string::npos : body.find(']') - 1));
            line.Folded = FoldCase(line.Section);
            AddSection(std::move(line));
            continue;
        } else if (const std::size_t eq = body.find('='); eq != std::string::npos) {
            line.Kind = TLine::KeyValue;
            // The line is split at the first "=", so "a=b=c" gives the key a and the value b=c.
            line.Key = Trimmed(body.substr(0, eq));
            line.Value = Unquoted(Trimmed(body.substr(eq + 1)));
            line.Folded = FoldCase(line.Key);
        }
        (FSections.empty() ? FLeading : FSections.back().Lines).push_back(std::move(line));
    }
    // The byte-order mark stays with the first line, so an updated file keeps it.
    if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (!FLeading.empty())
            FLeading.front().Raw.insert(0, "\xEF\xBB\xBF");
        else if (!FSections.empty())
            FSections.front().Head.Raw.insert(0, "\xEF\xBB\xBF");
    }
}

TIniFile::TSection& TIniFile::AddSection(TLine Head) {
    // The position is taken before push_back, when the size is still the index of the new section.
    // Sections are only appended, so stored positions stay right.
    FSectionIndex.emplace(Head.Folded, FSections.size());
    FSections.push_back(TSection{std::move(Head), {}});
    return FSections.back();
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& Section) const {
    const auto found = FSectionIndex.find(FoldCase(Section));
    return found == FSectionIndex.end() ? nullptr : &FSections[found->second];
}

TIniFile::TSection* TIniFile::FindSection(const std::string& Section) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(Section));
}

// Returns the position of the first line whose folded key matches, or -1. When a section repeats a
// key, reads and writes both use the first one.
int TIniFile::FindKey(const TSection& Section, const std::string& Key) {
    const std::string folded = FoldCase(Key);
    for (std::size_t i = 0; i < Section.Lines.size(); ++i)
        if (Section.Lines[i].Kind == TLine::KeyValue && Section.Lines[i].Folded == folded) return static_cast<int>(i);
    return -1;
}

// Only lines under a section head can be found; keys before the first head are kept in FLeading,
// which is not searched.
const TIniFile::TLine* TIniFile::FindValue(const std::string& Section, const std::string& Key) const {
    const TSection* section = FindSection(Section);
    if (!section) return nullptr;
    const int key = FindKey(*section, Key);
    return key < 0 ? nullptr : &section->Lines[static_cast<std::size_t>(key)];
}

bool TIniFile::SectionExists(const std::string& Section) const {
    return FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
    return FindValue(Section, Key) != nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const {
    const TLine* line = FindValue(Section, Key);
    // A key that is present with an empty value returns that empty text, not Default.
    return line ? line->Value : Default;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
    const TLine* line = FindValue(Section, Key);
    return line ? StrToIntDef(line->Value, Default) : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
    // Default travels through ReadInteger as 1 or 0, and a nonzero number such as 5 reads as true.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    std::vector<std::string> keys;
    if (const TSection* section = FindSection(Section))
        for (const TLine& line : section->Lines)
            if (line.Kind == TLine::KeyValue) keys.push_back(line.Key);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> sections;
    for (const TSection& section : FSections) sections.push_back(section.Head.Section);
    return sections;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
    // A line break would split the value over two lines on the next read, so it is refused before
    // anything is changed.
    if (Value.find_first_of("\r\n") != std::string::npos)
        throw EConvertError("The value of " + Key + " in [" + Section + "] holds a line break");
    TLine line;
    line.Kind = TLine::KeyValue;
    line.Key = Key;
    line.Value = Value;
    line.Folded = FoldCase(Key);
    line.Raw = Key + "=" + Quoted(Value);
    TSection* section = FindSection(Section);
    if (section) {
        const int existing = FindKey(*section, Key);
        if (existing >= 0) {
            TLine& old = section->Lines[static_cast<std::size_t>(existing)];
            // An equal value leaves the line with its original spacing and quotes, and does not
            // mark the file as modified.
            if (old.Value == Value) return;
            // The key keeps its spelling in the file.
            line.Key = old.Key;
            line.Raw = old.Key + "=" + Quoted(Value);
            line.End = old.End;
            old = std::move(line);
            FModified = true;
            return;
        }
    } else {
        // A blank line before the new section unless the file is empty or already ends in one.
        std::vector<TLine>& tail = FSections.empty() ? FLeading : FSections.back().Lines;
        // The last line so far is the end of the last section, or that section's head if it has no
        // lines; null means there are no lines at all.
        const TLine* last = !tail.empty() ? &tail.back() : !FSections.empty() ? &FSections.back().Head : nullptr;
        // This has to come before AddSection, while the section that receives the blank line is
        // still the last one.
        if (last && !Trimmed(last->Raw).empty()) tail.push_back(TLine());
        TLine head;
        head.Kind = TLine::SectionHead;
        head.Section = Section;
        head.Folded = FoldCase(Section);
        head.Raw = "[" + Section + "]";
        section = &AddSection(std::move(head));
    }
    // After the section's last key (or its head), before the blank lines and comments that
    // lead to the next section.
    std::size_t at = 0;
    // With the lines key, comment, key, blank, at ends as 3, and the new key goes in before the
    // blank line.
    for (std::size_t i = 0; i < section->Lines.size(); ++i)
        if (section->Lines[i].Kind == TLine::KeyValue) at = i + 1;
    section->Lines.insert(section->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    FModified = true;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int Value) {
    WriteString(Section, Key, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
    WriteString(Section, Key, Value ? "1" : "0");
}

std::string TIniFile::Text() const {
    std::string text;
    const auto add = [&](const TLine& Line) { text.append(Line.Raw).append(Line.End.empty() ? FLineEnd : Line.End); };
    for (const TLine& line : FLeading) add(line);
    for (const TSection& section : FSections) {
        add(section.Head);
        for (const TLine& line : section.Lines) add(line);
    }
    return text;
}

void TIniFile::UpdateFile() {
    if (!FModified) return;
    const int error = ReplaceFileContent(FFileName, Text());
    if (error != 0) {
        // FileError reads errno, so the code returned by ReplaceFileContent is put there first.
        errno = error;
        FileError("Cannot write the file", FFileName);
    }
    // Reached only after a successful write; after a failure the flag stays set, and a later call
    // tries again.
    FModified = false;
}

}  // namespace vx
