// The SQLite driver: a database file, known by its header.
#include <unistd.h>

#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"
#include "vxgrid/sources/sqlite/SQLiteInt.h"

namespace vx {
namespace {

class TSQLiteSource : public TSource {
public:
    explicit TSQLiteSource(const std::string& File) : TSource("sqlite", File) { FDb.SetDatabaseName(File); }

    // One statement on the connection (a CGI program lists the tables on every request): a
    // query dataset would prepare it twice, once to describe it and once wrapped for its windows.
    std::vector<std::string> Tables() override {
        TSQLiteStatement st(FDb.Connection()->Handle(),
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                            "ESCAPE '\\' ORDER BY rowid");
        std::vector<std::string> tables;
        while (st.Step()) tables.push_back(st.Column(0).S);
        return tables;
    }

    std::unique_ptr<TDataSet> NewTable(const std::string& Name) override {
        auto table = std::make_unique<TTable>();
        table->SetDatabase(&FDb);
        table->SetTableName(Name);
        table->SetTextOrder(TextOrder());
        return table;
    }

    void SetForeignKeys(bool Value) override { FDb.SetForeignKeys(Value); }

    // From the schema: no table is opened.
    std::vector<std::string> FieldNames(const std::string& Name) override { return FDb.FieldNames(Name); }

    bool Answers() override {
        try {
            // A kept connection still reads a file that was removed or replaced: the name is
            // looked at first.
            if (::access(Location().c_str(), R_OK) != 0) return false;
            FDb.Open();
            TQuery query;
            query.SetDatabase(&FDb);
            query.SetSQL("SELECT count(*) FROM sqlite_master");
            query.Open();
            return !query.Eof();
        } catch (...) {
            return false;
        }
    }

private:
    TDatabase FDb;
};

}  // namespace

namespace drivers {

TDriver sqlite() {
    return {
        "sqlite",
        1,
        [](const std::string&, const std::string& Head) {
            return Head.size() == 16 && Head == std::string("SQLite format 3\0", 16);
        },
        [](const std::string& Source) -> std::unique_ptr<TSource> { return std::make_unique<TSQLiteSource>(Source); },
        nullptr,
    };
}

}  // namespace drivers
}  // namespace vx
