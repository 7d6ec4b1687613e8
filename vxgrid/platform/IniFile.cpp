// INI files held in memory and written back atomically; the rules are in the header.
#include "vxgrid/platform/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FileReplace.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

const char* const kBlanks = " \t";

std::string Trimmed(const std::string& S) {
    const std::size_t first = S.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "";
    return S.substr(first, S.find_last_not_of(kBlanks) - first + 1);
}

bool Enclosed(const std::string& S) {
    return S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front();
}

std::string Unquoted(const std::string& S) {
    return Enclosed(S) ? S.substr(1, S.size() - 2) : S;
}

// The text to put after "=" so that reading it gives Value back (rule 3).
std::string Quoted(const std::string& Value) {
    if (Value.empty()) return Value;
    const bool blankAtEnd = std::strchr(kBlanks, Value.front()) || std::strchr(kBlanks, Value.back());
    return blankAtEnd || Enclosed(Value) ? "\"" + Value + "\"" : Value;
}

[[noreturn]] void FileError(const std::string& What, const std::string& FileName) {
    throw EFileError(What + " " + FileName + ": " + std::strerror(errno));
}

}  // namespace

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName) {
    struct stat info;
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
    std::size_t start = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::size_t firstEnd = Text.find('\n');
    if (firstEnd != std::string::npos && firstEnd > 0 && Text[firstEnd - 1] == '\r') FLineEnd = "\r\n";
    std::string section;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        TLine line;
        line.Raw = Text.substr(start, end - start);
        if (!line.Raw.empty() && line.Raw.back() == '\r') line.Raw.pop_back();
        start = end + 1;
        const std::string body = Trimmed(line.Raw);
        if (body.empty() || body[0] == ';' || body[0] == '#') {
            // comment or blank line
        } else if (body[0] == '[') {
            line.Kind = TLine::SectionHead;
            line.Section =
                Trimmed(body.substr(1, body.find(']') == std::string::npos ? std::string::npos : body.find(']') - 1));
        } else if (const std::size_t eq = body.find('='); eq != std::string::npos) {
            line.Kind = TLine::KeyValue;
            line.Key = Trimmed(body.substr(0, eq));
            line.Value = Unquoted(Trimmed(body.substr(eq + 1)));
        }
        FLines.push_back(std::move(line));
    }
    // The byte-order mark stays with the first line, so an updated file keeps it.
    if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0 && !FLines.empty()) FLines.front().Raw.insert(0, "\xEF\xBB\xBF");
}

int TIniFile::FindSection(const std::string& Section) const {
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Kind == TLine::SectionHead && SameText(FLines[i].Section, Section)) return static_cast<int>(i);
    return -1;
}

int TIniFile::FindKey(int SectionLine, const std::string& Key) const {
    for (std::size_t i = static_cast<std::size_t>(SectionLine) + 1; i < FLines.size(); ++i) {
        if (FLines[i].Kind == TLine::SectionHead) break;
        if (FLines[i].Kind == TLine::KeyValue && SameText(FLines[i].Key, Key)) return static_cast<int>(i);
    }
    return -1;
}

const TIniFile::TLine* TIniFile::FindValue(const std::string& Section, const std::string& Key) const {
    const int section = FindSection(Section);
    if (section < 0) return nullptr;
    const int key = FindKey(section, Key);
    return key < 0 ? nullptr : &FLines[static_cast<std::size_t>(key)];
}

bool TIniFile::SectionExists(const std::string& Section) const {
    return FindSection(Section) >= 0;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
    return FindValue(Section, Key) != nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const {
    const TLine* line = FindValue(Section, Key);
    return line ? line->Value : Default;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
    const TLine* line = FindValue(Section, Key);
    return line ? StrToIntDef(line->Value, Default) : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    std::vector<std::string> keys;
    const int section = FindSection(Section);
    if (section < 0) return keys;
    for (std::size_t i = static_cast<std::size_t>(section) + 1; i < FLines.size(); ++i) {
        if (FLines[i].Kind == TLine::SectionHead) break;
        if (FLines[i].Kind == TLine::KeyValue) keys.push_back(FLines[i].Key);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> sections;
    for (const TLine& line : FLines)
        if (line.Kind == TLine::SectionHead) sections.push_back(line.Section);
    return sections;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
    if (Value.find_first_of("\r\n") != std::string::npos)
        throw EConvertError("The value of " + Key + " in [" + Section + "] holds a line break");
    TLine line;
    line.Kind = TLine::KeyValue;
    line.Key = Key;
    line.Value = Value;
    line.Raw = Key + "=" + Quoted(Value);
    int section = FindSection(Section);
    if (section >= 0) {
        const int existing = FindKey(section, Key);
        if (existing >= 0) {
            TLine& old = FLines[static_cast<std::size_t>(existing)];
            if (old.Value == Value) return;
            // The key keeps its spelling in the file.
            line.Key = old.Key;
            line.Raw = old.Key + "=" + Quoted(Value);
            old = std::move(line);
            FModified = true;
            return;
        }
    } else {
        if (!FLines.empty() && !Trimmed(FLines.back().Raw).empty()) FLines.push_back(TLine());
        TLine head;
        head.Kind = TLine::SectionHead;
        head.Section = Section;
        head.Raw = "[" + Section + "]";
        FLines.push_back(std::move(head));
        section = static_cast<int>(FLines.size()) - 1;
    }
    // After the section's last key (or its head), before the blank lines and comments that
    // lead to the next section.
    std::size_t at = static_cast<std::size_t>(section) + 1;
    for (std::size_t i = at; i < FLines.size() && FLines[i].Kind != TLine::SectionHead; ++i)
        if (FLines[i].Kind == TLine::KeyValue) at = i + 1;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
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
    for (const TLine& line : FLines) text += line.Raw + FLineEnd;
    return text;
}

void TIniFile::UpdateFile() {
    if (!FModified) return;
    const int error = ReplaceFileContent(FFileName, Text());
    if (error != 0) {
        errno = error;
        FileError("Cannot write the file", FFileName);
    }
    FModified = false;
}

}  // namespace vx
