// Edit generations as rows (lock, generation) of one table of the database.
#include <random>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/postgres/PGDataSet.h"

namespace vx::pg {

namespace {

const std::string kTable = EditGenerationTable;
// Raise's ON CONFLICT (lock) needs the primary key on lock. Explain also shows this text to the
// user as the statement to run.
const std::string kCreate = "CREATE TABLE " + kTable + " (lock text PRIMARY KEY, generation bigint NOT NULL)";

// Reads the decimal digits of Text and skips every other character, so "42" gives 42 and an empty
// text gives 0.
std::uint64_t ToGeneration(const std::string& Text) {
    std::uint64_t value = 0;
    for (char c : Text)
        if (c >= '0' && c <= '9') value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

}  // namespace

// Never returns: it throws either Error or a message with the SQL the table's owner has to run.
// Current and Raise rely on this, having no return after their calls.
void TEditGenerationTable::Explain(TDatabase& Db, const EDatabaseError& Error) const {
    bool missing = false;
    try {
        // to_regclass gives NULL for an unknown table instead of failing, and that reads here as
        // an empty text.
        missing = Db.QueryValue("SELECT to_regclass($1)::text", {TVariant(kTable)}).empty();
    } catch (const EDatabaseError&) {
        throw Error;
    }
    if (!missing) throw Error;
    throw EDatabaseError("The edit lock needs the table " + kTable +
                         " in the database, and this user may not create it. Have its owner run: " + kCreate +
                         "; GRANT SELECT, INSERT, UPDATE ON " + kTable + " TO " + Db.QueryValue("SELECT current_user") +
                         ";");
}

void TEditGenerationTable::Prepare() {
    TDatabase db;
    db.SetDatabaseName(FConnInfo);
    if (!db.QueryValue("SELECT to_regclass($1)::text", {TVariant(kTable)}).empty()) {
        // Raise needs all three rights in its one statement, so a missing grant is reported here,
        // before any lock is used.
        if (db.QueryValue("SELECT has_table_privilege($1, 'SELECT') AND has_table_privilege($1, 'INSERT') AND"
                          " has_table_privilege($1, 'UPDATE')",
                          {TVariant(kTable)}) == "t")
            return;
        throw EDatabaseError("The edit lock needs SELECT, INSERT and UPDATE on the table " + kTable +
                             ". Have its owner run: GRANT SELECT, INSERT, UPDATE ON " + kTable + " TO " +
                             db.QueryValue("SELECT current_user") + ";");
    }
    try {
        // IF NOT EXISTS: several hosts may start at once.
        db.ExecSQL("CREATE TABLE IF NOT EXISTS " + kCreate.substr(std::string("CREATE TABLE ").size()));
    } catch (const EDatabaseError& e) {
        Explain(db, e);
    }
}

std::uint64_t TEditGenerationTable::Current(const std::string& Lock) {
    TDatabase db;
    db.SetDatabaseName(FConnInfo);
    try {
        return ToGeneration(db.QueryValue("SELECT generation FROM " + kTable + " WHERE lock = $1", {TVariant(Lock)}));
    } catch (const EDatabaseError& e) {
        Explain(db, e);
    }
}

std::uint64_t TEditGenerationTable::Raise(const std::string& Lock) {
    TDatabase db;
    db.SetDatabaseName(FConnInfo);
    // A lock's first row starts at a random number (see EditGenerationFiles.cpp).
    std::random_device random;
    // Shifting 64 random bits right by 2 leaves a value below 2^62, which fits a signed bigint
    // with ample room for increments. Setting the lowest bit keeps it from being 0: all zero bits
    // give 1.
    const long long start = static_cast<long long>(((static_cast<std::uint64_t>(random()) << 32) ^ random()) >> 2) | 1;
    try {
        // One statement inserts or increments, so hosts raising the same lock at once get
        // different numbers. With a row at 41 it returns 42 and start goes unused.
        return ToGeneration(db.QueryValue("INSERT INTO " + kTable + " AS g (lock, generation) VALUES ($1, $2)" +
                                              " ON CONFLICT (lock) DO UPDATE SET generation = g.generation + 1" +
                                              " RETURNING generation",
                                          {TVariant(Lock), TVariant(start)}));
    } catch (const EDatabaseError& e) {
        Explain(db, e);
    }
}

}  // namespace vx::pg
