// The PostgreSQL driver: a database named by a "postgresql://" or "postgres://" URI.
#include <strings.h>

#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/postgres/PGDataSet.h"

namespace vx::pg {
namespace {

class TPGSource : public TSource {
public:
    explicit TPGSource(const std::string& ConnInfo) : TSource("postgres", ConnInfo) { FDb.SetDatabaseName(ConnInfo); }

    // The tables and views the search path shows, in the order they were made, then those of
    // the other schemas whose tables the user may read, as "schema.name"; the edit lock's own
    // tables are not data. A table of the search path hidden by one of the same name earlier
    // on it is one of the others.
    std::vector<std::string> Tables() override {
        TQuery query;
        query.SetDatabase(&FDb);
        query.SetSQL(
            "SELECT CASE WHEN pg_table_is_visible(c.oid) THEN c.relname ELSE n.nspname || '.' || c.relname END"
            " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relkind IN ('r', 'p', 'v', 'm') AND c.relname <> :markers AND c.relname <> :generations"
            " AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'"
            " AND (pg_table_is_visible(c.oid) OR (has_schema_privilege(n.oid, 'USAGE')"
            " AND has_table_privilege(c.oid, 'SELECT')))"
            " ORDER BY NOT pg_table_is_visible(c.oid), c.oid");
        query.SetParam("markers", TVariant(std::string(EditMarkerTable)));
        query.SetParam("generations", TVariant(std::string(EditGenerationTable)));
        query.Open();
        std::vector<std::string> tables;
        for (; !query.Eof(); query.Next()) tables.push_back(query.Fields(0)->AsString());
        return tables;
    }

    std::unique_ptr<TDataSet> NewTable(const std::string& Name) override {
        auto table = std::make_unique<TTable>();
        table->SetDatabase(&FDb);
        table->SetTableName(Name);
        return table;
    }

    bool Answers() override {
        try {
            return FDb.QueryValue("SELECT 1") == "1";
        } catch (...) {
            return false;
        }
    }

    std::shared_ptr<TEditMarkerStore> EditMarkers() override { return MakeEditMarkerStore(Location()); }
    std::shared_ptr<TEditGenerationStore> EditGenerations() override {
        auto table = std::make_shared<TEditGenerationTable>(Location());
        table->Prepare();
        return table;
    }

private:
    TDatabase FDb;
};

}  // namespace
}  // namespace vx::pg

namespace vx::drivers {

TDriver postgres() {
    return {
        "postgres",
        0,
        [](const std::string& Source, const std::string&) {
            return strncasecmp(Source.c_str(), "postgresql://", 13) == 0 ||
                   strncasecmp(Source.c_str(), "postgres://", 11) == 0;
        },
        [](const std::string& Source) -> std::unique_ptr<TSource> { return std::make_unique<pg::TPGSource>(Source); },
        [](const TSourceLimits& Limits) {
            pg::SetSessionLimits({Limits.ConnectTimeout, Limits.StatementTimeout, Limits.LockTimeout});
        },
    };
}

}  // namespace vx::drivers
