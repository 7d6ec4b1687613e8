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
#include "vxgrid/persist/ConfigKeys.h"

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

// The fields declared in the grid's class, by name without the "F": a member declared with a
// name and an optional initialiser, not a function.
std::set<std::string> DeclaredFields() {
    std::ifstream in(std::string(VX_TEST_SOURCE_DIR) + "/../vxgrid/model/VXHTMLGridClass.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    const std::size_t start = header.find("\nclass TVXHTMLGrid : ");
    const std::size_t end = header.find("\n};", start);
    EXPECT_NE(start, std::string::npos);
    const std::string body = header.substr(start, end - start);
    const std::regex field(R"(\n +(?:mutable +)?[A-Za-z_][\w:<>, *]*[ *]F([A-Z]\w*)(?: *=[^;\n]*)?;)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), field); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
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
    for (const std::string& name : declared) EXPECT_TRUE(listed.count(name)) << "F" << name << " is in no list";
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
