// A tiny reader for one value of an INI file.
#include "picserve/IniReader.h"

#include <fstream>

#include "picserve/UpperCase.h"

namespace vx {

namespace {

// Carriage return counts as a blank because the file is read in binary mode, so lines ending in CR
// LF still carry it.
std::string Trimmed(const std::string& S) {
  const std::string::size_type First = S.find_first_not_of(" \t\r");
  if (First == std::string::npos) return "";
  const std::string::size_type Last = S.find_last_not_of(" \t\r");
  return S.substr(First, Last - First + 1);
}

std::string Unquoted(const std::string& S) {
  // The size test keeps a lone quote from serving as both opening and closing mark.
  if (S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front())
    return S.substr(1, S.size() - 2);
  return S;
}

}  // namespace

std::string ReadIniString(const std::string& FileName, const std::string& Section,
                          const std::string& Key, const std::string& Default) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return Default;
  const std::string WantedSection = AnsiUpperCase(Section);
  const std::string WantedKey = AnsiUpperCase(Key);
  bool InSection = false;
  std::string Line;
  while (std::getline(In, Line)) {
    Line = Trimmed(Line);
    if (Line.empty() || Line[0] == ';') continue;
    if (Line[0] == '[') {
      const std::string::size_type Close = Line.find(']');
      // For "[Settings]" Close is 9, so 8 characters are taken from position 1; without a "]" the
      // rest of the line is the name.
      const std::string Name = Line.substr(1, Close == std::string::npos ? std::string::npos : Close - 1);
      InSection = AnsiUpperCase(Trimmed(Name)) == WantedSection;
      continue;
    }
    // The first "=" splits the line, so a value may hold more of them.
    const std::string::size_type Equals = Line.find('=');
    if (!InSection || Equals == std::string::npos) continue;
    // The first match wins, and an empty value is returned as "", not as Default.
    if (AnsiUpperCase(Trimmed(Line.substr(0, Equals))) == WantedKey)
      return Unquoted(Trimmed(Line.substr(Equals + 1)));
  }
  return Default;
}

}  // namespace vx
