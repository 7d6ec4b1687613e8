// INI file reading for the CGI program's settings.
#include "hosts/cgi/IniFile.h"

#include <fstream>
#include <sstream>

namespace vx::host {

// Parses INI text into one flat map and answers lookups from it. Load reads the file whole and
// hands it to LoadText, which stores each pair under its section and key, lower-cased and joined;
// Has and Get build the same joined key, so all three must lower and join alike.
static std::string Trim(const std::string& S) {
    const std::size_t first = S.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return S.substr(first, S.find_last_not_of(" \t\r\n") - first + 1);
}

static std::string Lower(std::string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S;
}

bool IniFile::Load(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str());
    return true;
}

void IniFile::LoadText(const std::string& Text) {
    std::istringstream in(Text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Split at the first "=": "Detail = A:B=C" gives the key "detail" and the value "A:B=C".
        // No line holds a line break, so the joined key stays unambiguous.
        FValues[section + "\n" + Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
}

bool IniFile::Has(const std::string& Section, const std::string& Key) const {
    return FValues.count(Lower(Section) + "\n" + Lower(Key)) != 0;
}

std::string IniFile::Get(const std::string& Section, const std::string& Key, const std::string& Default) const {
    const auto it = FValues.find(Lower(Section) + "\n" + Lower(Key));
    return it == FValues.end() ? Default : it->second;
}

}  // namespace vx::host
