// INI files and the grid's configuration file read from them. The input is the file.
// Checks: every key read, written into a new file, reads back the same; changing one key changes
// nothing else; the file on disk after UpdateFile is what Text() said; a configuration that loads
// (or stops with the named error) saves to a file that loads and saves to the same text again
// (apart from the glyphs' image names, which a sort order sets).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/persist/ConfigError.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/IniFile.h"
#include "vxgrid/platform/SysUtils.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

namespace {

struct Entry {
    std::string Section, Key, Value;
};

// The first occurrence of every key of every section, as a reader sees it.
std::vector<Entry> Entries(const TIniFile& Ini) {
    std::vector<Entry> out;
    for (const std::string& s : Ini.ReadSections()) {
        for (const std::string& k : Ini.ReadSection(s)) out.push_back({s, k, Ini.ReadString(s, k, "\x01")});
    }
    return out;
}

void ExpectValues(const TIniFile& Ini, const std::vector<Entry>& Expected, const char* What) {
    std::vector<std::vector<std::string>> want, got;
    for (const Entry& e : Expected) {
        want.push_back({e.Section, e.Key, e.Value});
        got.push_back({e.Section, e.Key, Ini.ReadString(e.Section, e.Key, "\x01")});
    }
    vx::fuzz::RequireSame(vx::fuzz::TableText(want), vx::fuzz::TableText(got), What);
}

std::string ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Small grids only: a grid of 8 x 8 reaches every path of loading and saving, and every further
// column or row only repeats them (the fuzzer, left to it, grows them to the limit and spends its
// time there).
bool SmallGrid(const TIniFile& Ini) {
    for (const char* key : {"ColCount", "RowCount", "FixedCols", "FixedRows"}) {
        const int n = Ini.ReadInteger("GRID", key, 0);
        if (n < -8 || n > 8) return false;
    }
    return true;
}

// Loading a column's sort order gives its glyph the image names of that order, over those just
// read from "CaptionGlyph", so a saved file's image names need not come back; the glyph's sizes,
// borders and alignments must. The file's text with every glyph read by the grid and written again
// without its image names.
std::string WithoutGlyphNames(TVXHTMLGrid& Grid, const std::string& Path) {
    TIniFile ini(Path);
    TVXGlyph glyph(&Grid, nullptr);
    for (const std::string& s : ini.ReadSections()) {
        if (!ini.ValueExists(s, "CaptionGlyph")) continue;
        Grid.StringToGlyph(ini.ReadString(s, "CaptionGlyph", ""), &glyph);
        glyph.SetURLASC("*");
        glyph.SetURLDSC("*");
        ini.WriteString(s, "CaptionGlyph", Grid.GlyphToString(&glyph));
    }
    return ini.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    const std::string path = vx::fuzz::ScratchFile("config.ini", text);
    const TIniFile ini(path);
    const std::vector<Entry> entries = Entries(ini);

    // Every value (without a line break, which no file line holds) written anew reads back.
    const std::string copyPath = vx::fuzz::ScratchPath("copy.ini");
    std::remove(copyPath.c_str());
    TIniFile copy(copyPath);
    std::vector<Entry> kept;
    for (const Entry& e : entries) {
        if (copy.ValueExists(e.Section, e.Key)) continue;  // the same key under another letter case
        // A lone CR does not end a line of the file, but no value can be written holding one.
        if (e.Value.find_first_of("\r\n") != std::string::npos) continue;
        copy.WriteString(e.Section, e.Key, e.Value);
        kept.push_back(e);
    }
    ExpectValues(copy, kept, "a written value reads back");
    copy.UpdateFile();
    Require(ReadFile(copyPath) == copy.Text(), "the file holds the text");
    ExpectValues(TIniFile(copyPath), kept, "a value read from the written file");

    // One key changed in place (the first) leaves the others as they were.
    if (!entries.empty()) {
        TIniFile changed(path);
        const std::string value = " \"quoted\" and 'single' ";
        changed.WriteString(entries[0].Section, entries[0].Key, value);
        changed.UpdateFile();
        const TIniFile reread(path);
        Require(reread.ReadString(entries[0].Section, entries[0].Key, "") == value, "the changed key");
        std::vector<Entry> others;
        for (const Entry& e : entries)
            if (!(SameText(e.Section, entries[0].Section) && SameText(e.Key, entries[0].Key))) others.push_back(e);
        ExpectValues(reread, others, "the keys not changed");
    }

    if (!SmallGrid(ini)) return 0;
    TVXHTMLGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(2);
    try {
        grid.LoadConfig(vx::fuzz::ScratchFile("config.ini", text));
    } catch (const EConfigError&) {
        // Stopped at a value that does not convert; what was read stays.
    }
    const std::string saved = vx::fuzz::ScratchPath("saved.ini");
    const std::string again = vx::fuzz::ScratchPath("again.ini");
    std::remove(saved.c_str());
    std::remove(again.c_str());
    try {
        grid.SaveConfig(saved);
    } catch (const EConvertError&) {
        return 0;  // a value holding a line break (a lone CR in the file) is refused, named
    }
    TVXHTMLGrid other;
    other.LoadConfig(saved);
    other.SaveConfig(again);
    vx::fuzz::RequireSame(WithoutGlyphNames(other, saved), WithoutGlyphNames(other, again),
                          "a saved configuration loads and saves to the same text");
    return 0;
}
