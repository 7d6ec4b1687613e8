// Requests of 400,000 fields, repeated in the ways that made the former parsers quadratic: the
// results are those of a short request, and the time limit of the test (CMakeLists.txt) is what
// tells a linear parser from a quadratic one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/app/GridApp.h"
#include "tests/hosts/HostFixture.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/request/PostedCells.h"

namespace vx {
namespace {

constexpr int kFields = 400000;

std::string Lines(int Count, const std::function<std::string(int)>& Line) {
    std::string text;
    for (int i = 0; i < Count; ++i) text += Line(i) + "\r\n";
    return text;
}

// Each row: the lines of a request for Grid1 (its "GName" line first unless the lines hold it) and
// what the grid holds after it.
TEST(LongRequestTest, RepeatedParameterFields) {
    const std::string own = "GName=Grid1\r\n";
    const struct Case {
        const char* name;
        std::string data;
        std::function<void(TVXHTMLGrid&)> check;
        std::function<void(TVXHTMLGrid&)> setup = nullptr;
    } cases[] = {
        {"column selection",
         own + "GCHECKON.x=0\r\nGCHECKON.y=0\r\n" +
             Lines(kFields, [](int i) { return "GSel=" + std::to_string(i % 3); }),
         [](TVXHTMLGrid& g) {
             EXPECT_TRUE(g.ShowSelectors());
             EXPECT_TRUE(g.Columns(2)->Visible());
             EXPECT_FALSE(g.Columns(3)->Visible());
         }},
        {"record buttons after fields that only look like them",
         own + Lines(kFields / 2, [](int i) { return "GRecNo" + std::to_string(i) + "=1"; }) +
             Lines(kFields / 2, [](int i) { return "GRecNo" + std::to_string(i) + ".x=0"; }),
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.RecNo(), kFields / 2 - 1); }},
        {"sort buttons after fields that only look like them",
         own + Lines(kFields / 2, [](int i) { return "GSortASC" + std::to_string(i) + "=0"; }) +
             Lines(kFields / 2, [](int i) { return "GSortDESC_" + std::to_string(i % 3) + ".x=0"; }),
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Columns((kFields / 2 - 1) % 3)->SortOrder(), soDescending); }},
        {"typed pages after a windowed page box",
         own + Lines(kFields, [](int i) { return "GPage=" + std::to_string(i + 1); }),
         [](TVXHTMLGrid& g) { EXPECT_EQ(g.Page(), kFields); }, [](TVXHTMLGrid& g) { g.SetMaxPageOptions(50); }},
        {"the section between other grids' fields",
         Lines(kFields / 2, [](int) { return "GPage=3"; }) + own + "GPage=2\r\n" +
             Lines(kFields / 2, [](int) { return "GRPP=7"; }) + "GName=Detail\r\nGRPP=9\r\n",
         [](TVXHTMLGrid& g) {
             EXPECT_EQ(g.Page(), 2);
             EXPECT_EQ(g.RowsPerPage(), 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVXHTMLGrid grid;
        grid.SetName("Grid1");
        grid.SetColCount(4);
        if (c.setup) c.setup(grid);
        EXPECT_EQ(grid.ProcessParametersData(c.data), gaNoAction);
        c.check(grid);
    }
}

// Every posted cell with a name of its own: each one's value is found by its name.
TEST(LongRequestTest, PostedCellsOfDistinctNames) {
    TStringList posted;
    for (int i = 0; i < kFields; ++i) posted.Add("GCELL_" + std::to_string(i) + "_1=v" + std::to_string(i));
    const TPostedFields fields(&posted);
    ASSERT_EQ(fields.Cells().size(), static_cast<std::size_t>(kFields));
    EXPECT_EQ(fields.Cells().back().Value, "v" + std::to_string(kFields - 1));
    std::string value;
    EXPECT_TRUE(fields.Value("GCELL_" + std::to_string(kFields / 2) + "_1", value));
    EXPECT_EQ(value, "v" + std::to_string(kFields / 2));
}

// A posted body of repeated state fields through the application of both hosts, with the limit of
// fields switched off: the page, and the state the fields ask for.
TEST(LongRequestTest, HostsTakeALongPostWithoutALimit) {
    const std::string db = host::test::MakeDatabase("long_requests.db");
    for (const TModuleType mode : {WebModule, ASP}) {
        SCOPED_TRACE(mode == ASP ? "asp" : "webmodule");
        host::GridSite site = host::test::MakeSite(db, mode);
        site.MaxFields = 0;
        const host::GridApp app(site, [](const std::string&) {});
        host::NameValues form = {{"GName", "Grid1"}, {"GPage", "2"}, {"GCHECKON.x", "0"}, {"GCHECKON.y", "0"}};
        for (int i = 0; i < kFields / 4; ++i) {
            form.emplace_back("GSel", std::to_string(i % 3));
            form.emplace_back("GRecNo" + std::to_string(5 + i % 5) + ".x", "0");
            form.emplace_back("GSortASC_" + std::to_string(1 + i % 2) + ".x", "0");
            form.emplace_back("GSortASC_" + std::to_string(1 + i % 2) + ".y", "0");
        }
        const host::HostResponse r = host::test::Serve(app, host::test::Post("/", form));
        ASSERT_EQ(r.Status, 200) << r.Body.substr(0, 400);
        // Page 2 of five customers, sorted by the company (column 2) and its first column hidden.
        EXPECT_TRUE(host::test::Contains(r.Body, "NAME=\"GSortASC_2.x\"")) << r.Body.substr(0, 400);
        EXPECT_TRUE(host::test::Contains(r.Body, "NAME=\"GPage\" VALUE=\"2\""));
    }
}

}  // namespace
}  // namespace vx
