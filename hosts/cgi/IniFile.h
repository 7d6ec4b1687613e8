// A small reader of INI files: [Section] headers and Key=Value lines.
#pragma once

#include <map>
#include <string>

namespace vx::host {

// Section and key names ignore letter case; blanks around names and values are dropped; lines
// starting with ";" or "#" are comments; a key given twice keeps its last value.
class IniFile {
public:
    // Reads Path; false when it cannot be opened.
    bool Load(const std::string& Path);
    void LoadText(const std::string& Text);

    bool Has(const std::string& Section, const std::string& Key) const;
    std::string Get(const std::string& Section, const std::string& Key, const std::string& Default = "") const;

private:
    std::map<std::string, std::string> FValues;  // "section\nkey" in lower case -> value
};

}  // namespace vx::host
