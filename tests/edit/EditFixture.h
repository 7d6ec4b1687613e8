// A grid in edit mode on a real SQLite table or text file, with its own marker directory, and
// posts made as a browser makes them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TempPath.h"
#include "tests/data/DataFixture.h"
#include "vxgrid/VXHTMLGrid.h"

namespace vx::test {

inline std::string ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
}

// A directory of its own for one test, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& Name) : Path(TempPath(Name)) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TempFolder() { std::filesystem::remove_all(Path); }
    std::string Path;
};

// The request of one grid: its TVXCSS (markers in a folder of the test's own) and a grid bound
// to it. Post sets the posted entries as a host hands them over, one "name=value" each.
class EditRequest {
public:
    explicit EditRequest(const std::string& Markers) {
        Css.SetModuleType(WebModule);
        Css.SetMarkerDirectory(Markers);
        Grid.SetName("Grid1");
        Grid.SetCSS(&Css);
    }
    void Post(const std::vector<std::string>& Entries) {
        TStringList lines;
        for (const std::string& e : Entries) lines.Add(e);
        Css.SetPostData(&lines);
        Css.SetPostDataRead(true);
    }
    // Binds the table, reads it and switches edit mode on.
    void Bind(TDataSet* Table) {
        Grid.SetDataset(Table);
        Grid.ReadValues();
        Grid.SetEditMode(true);
        Grid.ReadValues();
    }
    // The key field the page carries for record RecNo ("" when the page has none).
    std::string KeyField(int RecNo) {
        for (int r = 0; r < Grid.RowCount(); ++r)
            if (Grid.Rows(r)->RecNo() == RecNo)
                return "GRecKey" + std::to_string(RecNo) + "=" + Grid.Rows(r)->Identity();
        return "";
    }
    TVXCSS Css;
    TVXHTMLGrid Grid;
};

}  // namespace vx::test
