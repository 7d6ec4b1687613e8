// The grid's property table: Assign copies every row of it, every field of the grid is in it or
// named as copied by hand or kept, and its configured rows are the configuration file's keys.
#include "vxgrid/model/GridProperties.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/grid/ConfigKeys.h"

namespace vx {
namespace {

TEST(GridPropertiesTest, AssignCopiesEveryProperty) {
    const TVXHTMLGrid fresh;
    TVXHTMLGrid src;
    for (const TGridProperty& p : GridProperties()) {
        p.Change(src);
        EXPECT_FALSE(p.Same(src, fresh)) << p.Name << ": Change kept the default";
    }
    TVXHTMLGrid dst;
    dst.Assign(&src);
    for (const TGridProperty& p : GridProperties()) EXPECT_TRUE(p.Same(dst, src)) << p.Name << " not copied";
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

TEST(GridPropertiesTest, ConfiguredRowsAreTheConfigurationKeys) {
    std::set<std::string> keys;
    for (const auto& key : GridKeys()) keys.insert(key.Name);
    for (const TGridProperty& p : GridProperties()) {
        EXPECT_EQ(keys.count(p.Name) == 1, p.Configured) << p.Name;
        keys.erase(p.Name);
    }
    // The keys left are held by fields Assign copies by hand or each grid keeps.
    EXPECT_EQ(keys, (std::set<std::string>{"ColCount", "HeaderFont", "MaxCols", "RowCount", "TextAverage",
                                           "TextConfirmDelete", "TextSum", "ToolbarFont"}));
}

}  // namespace
}  // namespace vx
