// Shared pieces of the page tests: golden files, and small grids filled in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/Golden.h"
#include "vxgrid/VXHTMLGrid.h"

namespace vx::pagetest {

// Golden files of the page tests: tests/page/golden/<Name>.
inline void ExpectGolden(const std::string& Name, const std::string& Actual) {
    test::ExpectGoldenFile("page/golden/" + Name, Actual);
}

// The list's lines joined with CR LF, as the page gets them.
inline std::string Text(const TStringList* List) {
    return List->Text();
}

// A TVXCSS with a fixed page identifier and a script name from the process environment, which is
// put back afterwards.
class PageEnv {
public:
    PageEnv() {
        const char* old = std::getenv("SCRIPT_NAME");
        FHadScript = old != nullptr;
        if (FHadScript) FOldScript = old;
        setenv("SCRIPT_NAME", "/cgi-bin/app", 1);
        Css = std::make_unique<TVXCSS>();
        Css->SetModuleType(Console);
        Css->SetGUID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    }
    ~PageEnv() {
        if (FHadScript)
            setenv("SCRIPT_NAME", FOldScript.c_str(), 1);
        else
            unsetenv("SCRIPT_NAME");
    }
    PageEnv(const PageEnv&) = delete;
    PageEnv& operator=(const PageEnv&) = delete;

    std::unique_ptr<TVXCSS> Css;

private:
    bool FHadScript = false;
    std::string FOldScript;
};

// A grid named Name with the row-number column and two data columns, Name and City, holding Rows
// records of page 1; record 0 is current.
inline void FillGrid(TVXHTMLGrid& Grid, const std::string& Name, int Rows) {
    // Jones & Sons holds what must be escaped wherever data reaches the page.
    static const char* const names[] = {"Smith", "Jones & <Sons> \"Ltd\" O'Neil", "Brown", "Adams"};
    static const char* const cities[] = {"Leeds", "York", "Bath", "Hull"};
    Grid.SetName(Name);
    Grid.SetShowRowNumber(false);
    Grid.SetColCount(2);
    Grid.SetRowCount(0);
    Grid.SetShowRowNumber(true);  // inserts the numbered column 0
    Grid.Columns(1)->SetCaption("Name");
    Grid.Columns(2)->SetCaption("City");
    Grid.Columns(1)->SetFieldIndex(0);
    Grid.Columns(2)->SetFieldIndex(1);
    for (int r = 0; r < Rows; ++r) {
        Grid.InternalAddRow();
        Grid.Rows(r)->SetRecNo(r);
        Grid.Cells(r, 1)->SetValue(names[r % 4]);
        Grid.Cells(r, 2)->SetValue(cities[r % 4]);
    }
    Grid.SetTotalRowCount(Rows);
}

}  // namespace vx::pagetest
