// The host defaults: the classic switch turns them off, and a default set by name keeps its value
// wherever it stands; vxgrid.cgi.ini's keys do the same.
#include "hosts/app/HostDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "HostFixture.h"
#include "vxgrid/platform/IniFile.h"

namespace vx::host::test {
namespace {

// KeepSort, AddressableViews, MaxPageOptions and EnterSaves as one text: "1 1 50 1".
std::string Defaults(const GridSite& Site) {
    return std::to_string(Site.KeepSort) + " " + std::to_string(Site.AddressableViews) + " " +
           std::to_string(Site.MaxPageOptions) + " " + std::to_string(Site.EnterSaves);
}

GridSite FromOptions(const std::vector<std::string>& Args) {
    HostDefaultChoices choices;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const bool taken = choices.TakeOption(Args[i], [&] { return Args.at(++i); });
        EXPECT_TRUE(taken) << Args[i];
    }
    GridSite site;
    choices.ApplyTo(site);
    return site;
}

GridSite FromIni(const std::string& Keys) {
    const std::string path = TempPath("host_defaults.ini");
    std::ofstream(path, std::ios::trunc) << "[Grid]\r\n" << Keys;
    HostDefaultChoices choices;
    choices.ReadIni(TIniFile(path), "Grid");
    GridSite site;
    choices.ApplyTo(site);
    return site;
}

TEST(HostDefaults, ClassicTurnsThemOffAndNamedOnesWinInAnyOrder) {
    struct Case {
        std::vector<std::string> Args;
        const char* Ini;
        const char* Want;
    };
    const std::vector<Case> cases = {
        {{}, "", "1 1 50 1"},
        {{"--classic"}, "Classic=true\r\n", "0 0 0 0"},
        {{"--classic", "--page-options", "20"}, "Classic=yes\r\nMaxPageOptions=20\r\n", "0 0 20 0"},
        {{"--page-options", "20", "--classic"}, "MaxPageOptions=20\r\nClassic=1\r\n", "0 0 20 0"},
        {{"--keep-sort", "--classic", "--enter-saves"},
         "KeepSort=true\r\nClassic=on\r\nEnterSaves=TRUE\r\n",
         "1 0 0 1"},
        {{"--classic", "--get-forms"}, "Classic=true\r\nAddressableViews=true\r\n", "0 1 0 0"},
        {{"--no-keep-sort", "--post-forms", "--page-options", "0", "--no-enter-saves"},
         "KeepSort=false\r\nAddressableViews=no\r\nMaxPageOptions=0\r\nEnterSaves=0\r\n",
         "0 0 0 0"},
        // The last of two settings counts; a switch off that is turned off again stays off.
        {{"--no-keep-sort", "--keep-sort", "--classic", "--classic"}, "Classic=false\r\nKeepSort=off\r\n", "1 0 0 0"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.Args) args += a + " ";
        SCOPED_TRACE(args);
        EXPECT_EQ(Defaults(FromOptions(c.Args)), c.Want);
    }
    // The INI file: the same, except that Classic=false and KeepSort=off of the last row leave
    // KeepSort off and the others on.
    for (std::size_t i = 0; i + 1 < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Ini);
        EXPECT_EQ(Defaults(FromIni(cases[i].Ini)), cases[i].Want);
    }
    EXPECT_EQ(Defaults(FromIni(cases.back().Ini)), "0 1 50 1");
}

TEST(HostDefaults, RefusesValuesOutOfTheirKind) {
    for (const char* keys : {"Classic=maybe\r\n", "KeepSort=2\r\n", "MaxPageOptions=-1\r\n", "MaxPageOptions=5x\r\n",
                             "MaxPageOptions=100001\r\n"})
        EXPECT_THROW(FromIni(keys), SiteError) << keys;
    HostDefaultChoices choices;
    for (const char* value : {"-1", "many", "", "20 "})
        EXPECT_THROW(choices.TakeOption("--page-options", [&] { return std::string(value); }), SiteError) << value;
    EXPECT_FALSE(choices.TakeOption("--page-sort", [] { return std::string(); }));
}

// Each entry of the table is a switch with two options or a number with one, and no option or
// key is used twice: what a later entry must get right for the parsers and --help to take it.
TEST(HostDefaults, EveryEntryIsOneSwitchOrNumber) {
    std::set<std::string> names{"--classic", "Classic"};
    const GridSite defaults;
    for (const HostDefault& entry : HostDefaults()) {
        SCOPED_TRACE(entry.IniKey);
        ASSERT_TRUE(entry.IniKey && entry.OnOption && entry.Description);
        EXPECT_NE(entry.Flag == nullptr, entry.Number == nullptr);
        if (entry.Flag) {
            ASSERT_TRUE(entry.OffOption);
            EXPECT_TRUE(defaults.*entry.Flag) << "a host default starts on";
            EXPECT_TRUE(names.insert(entry.OffOption).second);
        } else {
            EXPECT_FALSE(entry.OffOption);
            EXPECT_TRUE(entry.Min <= entry.Off && entry.Off <= entry.Max);
            EXPECT_NE(defaults.*entry.Number, entry.Off) << "a host default starts on";
        }
        EXPECT_TRUE(names.insert(entry.IniKey).second);
        EXPECT_TRUE(names.insert(entry.OnOption).second);
        EXPECT_NE(HostDefaultsUsage().find(entry.OnOption), std::string::npos);
    }
}

}  // namespace
}  // namespace vx::host::test
