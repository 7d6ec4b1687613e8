// The in-memory driver: sources "memory:NAME".
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/memory/MemoryDataSet.h"

namespace vx {
namespace {

// Offers the tables of an in-process store as a grid source: the driver entry below matches the
// scheme and builds the source, whose datasets are all given a pointer to its one FDb. The source
// therefore has to outlive them.
class TMemorySource : public TSource {
public:
    explicit TMemorySource(const std::string& Name) : TSource("memory", Name) { FDb.SetDatabaseName(Name); }

    // Connection looks the store up by name on each call, so naming a new store creates it and
    // lists no tables.
    std::vector<std::string> Tables() override { return FDb.Connection()->Order; }
    std::unique_ptr<TDataSet> NewTable(const std::string& Name) override {
        auto table = std::make_unique<memory::TTable>();
        table->SetDatabase(&FDb);
        table->SetTableName(Name);
        table->SetTextOrder(TextOrder());
        return table;
    }
    bool Answers() override { return true; }

private:
    memory::TDatabase FDb;
};

}  // namespace

namespace drivers {

TDriver memory() {
    return {
        "memory",
        0,
        [](const std::string& Source, const std::string&) { return SourceScheme(Source) == "memory"; },
        [](const std::string& Source) -> std::unique_ptr<TSource> { return std::make_unique<TMemorySource>(Source); },
        nullptr,
    };
}

}  // namespace drivers
}  // namespace vx
