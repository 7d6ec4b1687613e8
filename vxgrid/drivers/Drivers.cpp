// The choice of a driver for a source.
#include "vxgrid/sources/Drivers.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace vx {

// Made by the build from the driver folders (vxgrid/CMakeLists.txt).
std::vector<TDriver> BuiltinDrivers();

const std::vector<TDriver>& Drivers() {
    static const std::vector<TDriver> drivers = [] {
        std::vector<TDriver> all = BuiltinDrivers();
        std::stable_sort(all.begin(), all.end(), [](const TDriver& A, const TDriver& B) { return A.Rank < B.Rank; });
        return all;
    }();
    return drivers;
}

const TDriver* FindDriver(const std::string& Name) {
    for (const TDriver& driver : Drivers())
        if (Name == driver.Name) return &driver;
    return nullptr;
}

namespace {

// Kinds of sources that a build may come without, and what to say then.
struct TMissingKind {
    const char* Scheme;
    const char* Message;
};
constexpr TMissingKind MissingKinds[] = {
    {"postgresql", "this build of vxgrid has no PostgreSQL support (libpq was not found)"},
    {"postgres", "this build of vxgrid has no PostgreSQL support (libpq was not found)"},
};

// How many bytes of a file the drivers look at.
constexpr std::size_t HeadSize = 16;

}  // namespace

const TDriver& ChooseDriver(const std::string& Source, const std::string& Shown) {
    const std::vector<TDriver>& drivers = Drivers();
    for (const TDriver& driver : drivers)
        if (driver.Rank == 0 && driver.Takes(Source, "")) return driver;
    const std::string scheme = SourceScheme(Source);
    for (const TMissingKind& kind : MissingKinds)
        if (scheme == kind.Scheme) throw ESourceError(kind.Message);
    std::ifstream in(Source, std::ios::binary);
    if (!in) {
        // A URI of a kind no driver knows is no file either.
        if (!scheme.empty() && Source.compare(scheme.size(), 3, "://") == 0)
            throw ESourceError("No driver of this build takes " + scheme + ": sources (" + Shown + ")");
        throw ESourceError("Cannot open the data source " + Shown);
    }
    char head[HeadSize] = {};
    in.read(head, sizeof head);
    const std::string bytes(head, static_cast<std::size_t>(in.gcount()));
    for (const TDriver& driver : drivers)
        if (driver.Rank > 0 && driver.Takes(Source, bytes)) return driver;
    throw ESourceError("No driver of this build takes the data source " + Shown);
}

std::unique_ptr<TSource> OpenSource(const std::string& Source) {
    return ChooseDriver(Source).Open(Source);
}

std::unique_ptr<TSource> OpenSource(const std::string& Driver, const std::string& Source) {
    const TDriver* driver = FindDriver(Driver);
    if (!driver) throw ESourceError("this build of vxgrid has no driver " + Driver);
    return driver->Open(Source);
}

TSourceTable& SourceTable(TDataSet& DataSet) {
    auto* table = dynamic_cast<TSourceTable*>(&DataSet);
    if (!table) throw EDatabaseError(DataSet.ClassName() + " is not a table of a data source");
    return *table;
}

}  // namespace vx
