// Text-file rewrites, INI and configuration saves and exports under a full disk, a failing flush
// and a failing rename: each ends in success or EFileError naming the file, and the files that
// were there before keep every byte, with nothing left beside them. And a rewrite killed at any
// moment leaves the old file or the new one, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tests/faults/FileFaults.h"
#include "vxgrid/VXHTMLExport.h"
#include "vxgrid/VXHTMLGrid.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/IniFile.h"
#include "vxgrid/platform/TempFile.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::FaultPlan;
using test::Faults;

std::string Read(const fs::path& P) {
    std::ifstream in(P, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& P, const std::string& Text) {
    std::ofstream(P, std::ios::binary) << Text;
}

// Every file of Dir with its content.
std::map<std::string, std::string> Snapshot(const fs::path& Dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Dir)) files[e.path().filename().string()] = Read(e.path());
    return files;
}

// Two text columns, Rows records of some length.
void Fill(TVXHTMLGrid& G, int Rows, const std::string& Tag) {
    G.SetColCount(2);
    G.SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r) {
        G.Cells(r, 0)->SetValue(Tag + " " + std::to_string(r));
        G.Cells(r, 1)->SetValue(std::string(40, static_cast<char>('a' + r % 26)));
    }
}

class FileFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(TempDirectory()) / ("faults_" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
};

struct Operation {
    const char* Name;
    // The files there before, written by the test; the operation replaces the first.
    std::vector<std::pair<std::string, std::string>> Before;
    std::function<void(const fs::path& Dir)> Run;
};

std::vector<Operation> Operations() {
    const std::string oldText = "Name\tValue\r\nold 1\tx\r\nold 2\ty\r\n";
    const std::string oldIni = "; kept\n[GRID]\nColCount=2\nHeader=old\n";
    return {
        {"text file rewrite",
         {{"data.txt", oldText}},
         [](const fs::path& D) {
             TVXHTMLGrid g;
             g.SetFileName((D / "data.txt").string());
             Fill(g, 30, "new");
             g.SaveToFile((D / "data.txt").string());
         }},
        {"INI save",
         {{"app.ini", oldIni}},
         [](const fs::path& D) {
             TIniFile ini((D / "app.ini").string());
             ini.WriteString("GRID", "Header", std::string(300, 'h'));
             ini.UpdateFile();
         }},
        {"configuration save",
         {{"grid.ini", oldIni}},
         [](const fs::path& D) {
             TVXHTMLGrid g;
             Fill(g, 3, "cfg");
             g.SaveConfig((D / "grid.ini").string());
         }},
        {"Excel export",
         {{"out.xls", "old workbook"}},
         [](const fs::path& D) {
             TVXHTMLGrid g;
             Fill(g, 20, "xls");
             std::string file = (D / "out.xls").string(), second;
             ExportToFile(file, second, g, Excel);
         }},
        {"dBase export with its memo file",
         {{"out.dbf", "old table"}, {"out.dbt", "old memos"}},
         [](const fs::path& D) {
             TVXHTMLGrid g;
             Fill(g, 5, "dbf");
             g.Columns(1)->SetDataType(ftMemo);
             std::string file = (D / "out.dbf").string(), second;
             ExportToFile(file, second, g, dBase);
         }},
        {"tab-separated export",
         {{"out.txt", oldText}},
         [](const fs::path& D) {
             TVXHTMLGrid g;
             Fill(g, 10, "tab");
             std::string file = (D / "out.txt").string(), second;
             ExportToFile(file, second, g, TabbedText);
         }},
    };
}

TEST_F(FileFaultsTest, FailedWritesLeaveTheOldFiles) {
    struct Fault {
        const char* Name;
        FaultPlan Plan;
    };
    const Fault faults[] = {
        {"disk full at once", {0, false, false}},
        {"disk full after 100 bytes", {100, false, false}},
        {"flush fails", {-1, true, false}},
        {"rename fails", {-1, false, true}},
    };
    for (const Operation& op : Operations()) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(op.Name) + ", " + f.Name);
            fs::remove_all(Dir);
            fs::create_directories(Dir);
            for (const auto& [name, text] : op.Before) Write(Dir / name, text);
            const auto before = Snapshot(Dir);
            const int injected = Faults::Injected();
            try {
                Faults armed(f.Plan);
                op.Run(Dir);
                ADD_FAILURE() << "no error";
            } catch (const EFileError& e) {
                EXPECT_NE(e.Message().find(op.Before.front().first.substr(0, 3)), std::string::npos) << e.Message();
            }
            EXPECT_GT(Faults::Injected(), injected) << "nothing was injected";
            EXPECT_EQ(Snapshot(Dir), before);
        }
        // Without a fault the same operation replaces the file.
        SCOPED_TRACE(op.Name);
        op.Run(Dir);
        EXPECT_NE(Read(Dir / op.Before.front().first), op.Before.front().second);
    }
}

// A child process rewrites a text file over and over, alternating two versions, and is killed
// at a random moment, 200 times: the file is always one version whole.
TEST_F(FileFaultsTest, KilledRewriteLeavesOldOrNew) {
    const fs::path file = Dir / "data.txt";
    TVXHTMLGrid a, b;
    Fill(a, 3000, "first");
    Fill(b, 2000, "second");
    a.SaveToFile(file.string());
    const std::string textA = Read(file);
    b.SaveToFile(file.string());
    const std::string textB = Read(file);
    ASSERT_NE(textA, textB);

    std::mt19937 random(12345);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                a.SaveToFile(file.string());
                b.SaveToFile(file.string());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = Read(file);
        ASSERT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
        (now == textA ? sawA : sawB)++;
        // A temporary file the killed child was writing may stay behind; it is not the file.
        for (const auto& e : fs::directory_iterator(Dir))
            if (e.path() != file) fs::remove(e.path());
    }
    EXPECT_GT(sawA + sawB, 0);
}

}  // namespace
}  // namespace vx
