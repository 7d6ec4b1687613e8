// Edit markers as rows (module, page identifier) of one table of the database.
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/postgres/PGDataSet.h"

namespace vx::pg {

namespace {

class TEditMarkerTable : public TEditMarkerStore {
public:
    explicit TEditMarkerTable(std::string ConnInfo) : FConnInfo(std::move(ConnInfo)) {}

    bool Has(const std::string& Module, const std::string& Guid) override {
        return Run([&](TDatabase& Db) {
                   return Db.QueryValue(
                       std::string("SELECT 1 FROM ") + EditMarkerTable + " WHERE module = $1 AND page = $2",
                       {TVariant(Module), TVariant(Guid)});
               }) == "1";
    }

    void Put(const std::string& Module, const std::string& Guid) override {
        Run([&](TDatabase& Db) {
            Db.ExecSQL(std::string("INSERT INTO ") + EditMarkerTable +
                           " (module, page) VALUES ($1, $2) ON CONFLICT (module, page) DO NOTHING",
                       {TVariant(Module), TVariant(Guid)});
            return std::string();
        });
    }

    void RemoveModule(const std::string& Module) override {
        Run([&](TDatabase& Db) {
            Db.ExecSQL(std::string("DELETE FROM ") + EditMarkerTable + " WHERE module = $1", {TVariant(Module)});
            return std::string();
        });
    }

private:
    // Runs Operation on the thread's connection, creating the table first when it is missing.
    // Several hosts may start at once: a CREATE that loses the race to another one fails, and
    // the operation then finds the table the other one made.
    template <typename TOperation>
    std::string Run(TOperation Operation) {
        TDatabase db;
        db.SetDatabaseName(FConnInfo);
        try {
            return Operation(db);
        } catch (const EDatabaseError&) {
            if (db.QueryValue("SELECT to_regclass($1)::text", {TVariant(std::string(EditMarkerTable))}) != "") throw;
        }
        try {
            db.ExecSQL(std::string("CREATE TABLE IF NOT EXISTS ") + EditMarkerTable +
                       " (module text NOT NULL, page text NOT NULL, made timestamp NOT NULL DEFAULT now(),"
                       " PRIMARY KEY (module, page))");
        } catch (const EDatabaseError&) {
        }
        return Operation(db);
    }

    std::string FConnInfo;
};

}  // namespace

std::shared_ptr<TEditMarkerStore> MakeEditMarkerStore(const std::string& ConnInfo) {
    return std::make_shared<TEditMarkerTable>(ConnInfo);
}

}  // namespace vx::pg
