// Several processes post updates and additions to one SQLite table and to one text file at the
// same time: afterwards no record is lost, duplicated or half-written, and every post that did
// not land was reported to its page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "tests/edit/EditFixture.h"

namespace vx {
namespace {

using test::EditRequest;
using test::TempFolder;

constexpr int kWorkers = 4;
constexpr int kRounds = 6;

// What one post did: "add NAME REPORTED" or "update RECORD VALUE REPORTED".
struct Outcome {
    std::string Kind, Name;
    int Record = 0;
    bool Reported = false;
};

std::vector<Outcome> ReadOutcomes(const std::string& File) {
    std::vector<Outcome> out;
    std::ifstream in(File);
    Outcome o;
    while (in >> o.Kind) {
        if (o.Kind == "update") in >> o.Record;
        in >> o.Name >> o.Reported;
        out.push_back(o);
    }
    return out;
}

// Worker W: each round makes its page (Done), then posts an update of its own record W and,
// on the next page, one new record; the values go into field Field. Bind sets up a fresh grid on the shared source.
template <typename BindFn>
void Work(int W, int Field, const std::string& Markers, const std::string& Log, BindFn Bind) {
    std::ofstream log(Log);
    const std::string guid = "00000000-0000-0000-0000-00000000000" + std::to_string(W);
    for (int k = 0; k < kRounds; ++k) {
        for (bool add : {false, true}) {
            EditRequest r(Markers);
            Bind(r);
            r.Grid.SetGUID(guid);
            r.Grid.Done();
            const std::string value = "w" + std::to_string(W) + (add ? "-new-" : "-upd-") + std::to_string(k);
            const std::string field = "_" + std::to_string(Field) + "=";
            r.Post({"GName=Grid1", (add ? "GCELL_-1" : "GCELL_" + std::to_string(W)) + field + value});
            r.Grid.SetNewRecordUpdate(add);
            r.Grid.DoDefaultAction(gaUpdateData);
            if (add)
                log << "add " << value << " " << r.Grid.ShowErrorBox() << "\n";
            else
                log << "update " << W << " " << value << " " << r.Grid.ShowErrorBox() << "\n";
        }
    }
}

// Runs the workers as processes and checks the final records against what each page was told.
template <typename BindFn>
void RunWorkers(const std::string& Dir, int Field, BindFn Bind,
                const std::function<std::vector<std::string>()>& Names) {
    std::vector<pid_t> pids;
    for (int w = 0; w < kWorkers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 0;
            try {
                Work(w, Field, Dir, Dir + "/log" + std::to_string(w), Bind);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker %d: %s\n", w, e.what());
                code = 1;
            }
            std::fflush(nullptr);
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::map<std::string, int> count;
    const std::vector<std::string> names = Names();
    for (const std::string& n : names) ++count[n];
    int landed = 0;
    for (int w = 0; w < kWorkers; ++w) {
        std::string last = "r" + std::to_string(w);
        for (const Outcome& o : ReadOutcomes(Dir + "/log" + std::to_string(w))) {
            if (o.Kind == "add") {
                EXPECT_EQ(count[o.Name], o.Reported ? 0 : 1) << o.Name;
                landed += !o.Reported;
            } else if (!o.Reported) {
                last = o.Name;
            }
        }
        ASSERT_GT(static_cast<int>(names.size()), w);
        EXPECT_EQ(names[w], last) << "worker " << w;
    }
    EXPECT_EQ(static_cast<int>(names.size()), kWorkers + landed);
    EXPECT_GT(landed, 0);
}

TEST(ConcurrentEditsTest, SQLiteTable) {
    TempFolder dir("concurrent_db");
    const std::string path = dir.Path + "/data.db";
    {
        TDatabase db;
        db.SetDatabaseName(path);
        db.SetCreateIfMissing(true);
        db.ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
        for (int w = 0; w < kWorkers; ++w)
            db.ExecSQL("INSERT INTO t (name) VALUES (?)", {TVariant("r" + std::to_string(w))});
    }
    // Each worker's own connection, opened after the fork.
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TTable> table;
    RunWorkers(
        dir.Path, 1,
        [&](EditRequest& R) {
            if (!table) {
                db = std::make_unique<TDatabase>();
                db->SetDatabaseName(path);
                table = std::make_unique<TTable>();
                table->SetDatabase(db.get());
                table->SetTableName("t");
                table->Open();
            }
            R.Bind(table.get());
        },
        [&] {
            TDatabase check;
            check.SetDatabaseName(path);
            TTable t;
            t.SetDatabase(&check);
            t.SetTableName("t");
            t.Open();
            std::vector<std::string> names;
            for (; !t.Eof(); t.Next()) names.push_back(t.Fields(1)->AsString());
            return names;
        });
}

TEST(ConcurrentEditsTest, TextFile) {
    TempFolder dir("concurrent_text");
    const std::string path = dir.Path + "/data.txt";
    std::string text = "Name\r\n";
    for (int w = 0; w < kWorkers; ++w) text += "r" + std::to_string(w) + "\r\n";
    test::WriteFile(path, text);
    RunWorkers(
        dir.Path, 0,
        [&](EditRequest& R) {
            R.Grid.SetFileName(path);
            R.Grid.SetEditMode(true);
        },
        [&] {
            TStringList lines;
            lines.SetText(test::ReadFile(path));
            std::vector<std::string> names;
            for (int i = 1; i < lines.Count(); ++i) {
                const std::string& l = lines.Strings(i);
                EXPECT_TRUE(l.size() >= 2 && l.front() == '"' && l.back() == '"') << "half-written: " << l;
                names.push_back(l.substr(1, l.size() - 2));
            }
            return names;
        });
}

}  // namespace
}  // namespace vx
