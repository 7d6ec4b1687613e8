// The grid's property table: Assign copies every value row of it, every field of the grid is in
// it or named as copied by hand or kept, and the configuration file writes and reads back every
// row with a key.
#include "vxgrid/grid/GridProperties.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "vxgrid/grid/ConfigKeys.h"
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {
namespace {

TEST(GridPropertiesTest, AssignCopiesEveryProperty) {
    const TVXHTMLGrid fresh;
    TVXHTMLGrid src;
    for (const TGridProperty& p : GridProperties()) {
        if (p.Assign != TAssignMode::Value) continue;
        p.Change(src);
        EXPECT_FALSE(p.Same(src, fresh)) << p.Name << ": Change kept the default";
    }
    TVXHTMLGrid dst;
    dst.Assign(&src);
    for (const TGridProperty& p : GridProperties()) {
        if (p.Assign == TAssignMode::Value) EXPECT_TRUE(p.Same(dst, src)) << p.Name << " not copied";
    }
}

std::string ReadSource(const std::string& Path) {
    std::ifstream in(std::string(VX_TEST_SOURCE_DIR) + "/../" + Path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The members declared between "\n" + Opening and the next "\n};" of Path whose names match
// Prefix + a capital: a name with an optional initialiser (which may wrap), not a function.
std::set<std::string> DeclaredMembers(const std::string& Path, const std::string& Opening, const std::string& Prefix) {
    const std::string source = ReadSource(Path);
    const std::size_t start = source.find("\n" + Opening);
    EXPECT_NE(start, std::string::npos) << Opening;
    const std::string body = source.substr(start, source.find("\n};", start) - start);
    const std::regex member("\n +(?:mutable +)?[A-Za-z_][\\w:<>, *]*[ *]" + Prefix + "([A-Z]\\w*)(?:\\s*=[^;]*)?;");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The grid's fields by name without the "F", a part of its state (GridState.h) as its members.
std::set<std::string> DeclaredFields() {
    std::set<std::string> names = DeclaredMembers("vxgrid/model/VXHTMLGridClass.h", "class TVXHTMLGrid : ", "F");
    for (const char* part : {"Looks", "Texts", "Access"}) {
        EXPECT_EQ(names.erase(part), 1u) << part;
        names.merge(DeclaredMembers("vxgrid/model/GridState.h", "struct TGrid" + std::string(part) + " {", ""));
    }
    return names;
}

TEST(GridPropertiesTest, EveryFieldIsListed) {
    std::set<std::string> listed;
    for (const TGridProperty& p : GridProperties()) EXPECT_TRUE(listed.insert(p.Name).second) << p.Name << " twice";
    for (const char* name : GridFieldsCopiedByHand()) EXPECT_TRUE(listed.insert(name).second) << name << " twice";
    for (const char* name : GridFieldsNotCopied()) EXPECT_TRUE(listed.insert(name).second) << name << " twice";

    const std::set<std::string> declared = DeclaredFields();
    EXPECT_GT(declared.size(), 100u);  // the header was read and parsed
    // A new field must be a row of the table, or named as copied by hand or kept by each grid.
    for (const std::string& name : declared) EXPECT_TRUE(listed.count(name)) << name << " is in no list";
    for (const std::string& name : listed) EXPECT_TRUE(declared.count(name)) << name << " is no field";
}

// The [GRID] section a grid writes, its keys in the order they stand in the file.
std::vector<std::string> WrittenKeys(const std::string& Path) {
    std::ifstream in(Path);
    std::vector<std::string> keys;
    bool grid = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
            grid = line == "[GRID]";
        else if (grid && line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

// Every configured row is written, in the table's order, and read once (the one LoadConfig
// reads first aside): a row whose ReadBefore names no key would be written and never read.
TEST(GridPropertiesTest, ConfiguredRowsAreWrittenAndRead) {
    std::vector<std::string> configured;
    std::set<std::string> readFirst;
    for (const TGridProperty& p : GridProperties()) {
        if (!p.Configured()) continue;
        configured.push_back(p.Name);
        if (p.ReadFirst()) readFirst.insert(p.Name);
    }
    EXPECT_EQ(readFirst, (std::set<std::string>{"ShowRowNumber"}));

    TVXHTMLGrid grid;
    const std::string path = test::TempPath("grid.ini");
    grid.SaveConfig(path);
    EXPECT_EQ(WrittenKeys(path), configured);
    std::remove(path.c_str());

    std::multiset<std::string> read(readFirst.begin(), readFirst.end());
    for (const int k : GridLoadOrder()) read.insert(GridKeys().at(static_cast<std::size_t>(k)).Name);
    EXPECT_EQ(read, std::multiset<std::string>(configured.begin(), configured.end()));
}

// Each configured value, changed, goes through a file to a fresh grid: a new row with a key
// is in this walk as soon as it is in the table.
TEST(GridPropertiesTest, ConfiguredValuesReadBack) {
    const std::string path = test::TempPath("value.ini");
    int walked = 0;
    for (const TGridProperty& p : GridProperties()) {
        if (!p.Configured() || p.Assign != TAssignMode::Value) continue;
        ++walked;
        TVXHTMLGrid saved;
        p.Change(saved);
        std::remove(path.c_str());
        saved.SaveConfig(path);
        TVXHTMLGrid loaded;
        loaded.LoadConfig(path);
        EXPECT_TRUE(p.Same(loaded, saved)) << p.Name << " did not read back";
    }
    std::remove(path.c_str());
    EXPECT_GT(walked, 70);
}

}  // namespace
}  // namespace vx
