// Writes the demo SQLite database: customers, their orders and a table of order states.
//
// The content is the same on every run (a fixed pseudo-random sequence), so pages, sorts and
// sums can be checked against known values. Texts are UTF-8, as in every SQLite file, with
// letters from several scripts (Latin with accents, Greek, Japanese). Usage:
//   vxgrid-demo-db OUT.db [CUSTOMERS]      writes OUT.db
//   vxgrid-demo-db --update OUT.db         writes OUT.db only when it is missing or was written
//                                          by an older version of this program (kSchemaVersion)
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small linear congruential generator: fixed, portable, good enough for sample data.
class Sequence {
public:
    explicit Sequence(std::uint64_t Seed) : FState(Seed) {}
    std::uint32_t Next() {
        FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(FState >> 33);
    }
    int Below(int N) { return static_cast<int>(Next() % static_cast<std::uint32_t>(N)); }
    int Between(int Low, int High) { return Low + Below(High - Low + 1); }

private:
    std::uint64_t FState;
};

const std::vector<std::string> kAdjectives = {"Alpine",  "Baltic",   "Coastal", "Danube",   "Eastern", "Golden",
                                              "Harbour", "Highland", "Island",  "Lakeside", "Meadow",  "Northern",
                                              "Oak",     "Pacific",  "Quarry",  "River",    "Silver",  "Southern",
                                              "Summit",  "Valley",   "Western", "Windmill", "Yellow",  "Zenith"};
const std::vector<std::string> kNouns = {"Bakery",   "Books",    "Cycles",    "Dairy",         "Electrics",
                                         "Farms",    "Foods",    "Furniture", "Garden Supply", "Hardware",
                                         "Imports",  "Kitchens", "Logistics", "Motors",        "Optics",
                                         "Pharmacy", "Printing", "Textiles",  "Tools",         "Traders"};
// The version of the content, kept in the file's user_version: 2 is the first with UTF-8 text
// (version 1, unmarked, held Windows-1252 bytes).
constexpr int kSchemaVersion = 2;

const std::vector<std::string> kFirstNames = {"Anna", "Bjørn", "Carlos", "Dora",  "Emil",  "Françoise", "Greta",
                                              "Hugo", "Ines",  "José",   "Karin", "Lars",  "Marta",     "Nils",
                                              "Olga", "Pablo", "Rita",   "Sven",  "Tomás", "Ute"};
const std::vector<std::string> kLastNames = {
    "Berg",   "Costa",  "Dubois", "Eriksson", "Fischer", "García", "Hansen",  "Ibáñez", "Jensen", "Keller",
    "Larsen", "Müller", "Nowak",  "Ångström", "Peters",  "Rossi",  "Schmidt", "Torres", "Weber",  "Zimmermann"};
struct City {
    const char* Name;
    const char* Country;
};
const std::vector<City> kCities = {{"Aarhus", "Denmark"},      {"Barcelona", "Spain"},   {"Bergen", "Norway"},
                                   {"Bordeaux", "France"},     {"Bremen", "Germany"},    {"Gdańsk", "Poland"},
                                   {"Graz", "Austria"},        {"Lyon", "France"},       {"Malmö", "Sweden"},
                                   {"München", "Germany"},     {"Αθήνα", "Greece"},      {"東京", "Japan"},
                                   {"Utrecht", "Netherlands"}, {"Zürich", "Switzerland"}};
const std::vector<std::string> kNotes = {
    "Prefers delivery in the morning.",
    "Pays by bank transfer; invoices to the R&D department.",
    "Call before delivery. Loading bay at the back of the building.",
    "Long-standing customer; ask about the annual catalogue.",
    "Seasonal business: most orders arrive in spring.",
    "Wants paper invoices, two copies.",
};
struct Status {
    const char* Code;
    const char* Description;
};
const std::vector<Status> kStatuses = {{"NEW", "New order"},
                                       {"PACKED", "Packed, waiting for pick-up"},
                                       {"SHIPPED", "Shipped"},
                                       {"DELIVERED", "Delivered"},
                                       {"CANCELLED", "Cancelled"}};

// Days from 1899-12-30 are not needed here: dates are written as ISO text from a day count
// since 2000-01-01.
std::string IsoDate(int DaysSince2000) {
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2000;
    int days = DaysSince2000;
    for (;;) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int length = leap ? 366 : 365;
        if (days < length) break;
        days -= length;
        ++year;
    }
    int month = 0;
    for (;; ++month) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int length = kMonthDays[month] + (month == 1 && leap ? 1 : 0);
        if (days < length) break;
        days -= length;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month + 1, days + 1);
    return text;
}

void Check(int Rc, sqlite3* Db, const char* What) {
    if (Rc == SQLITE_OK || Rc == SQLITE_DONE || Rc == SQLITE_ROW) return;
    std::fprintf(stderr, "vxgrid-demo-db: %s: %s\n", What, Db ? sqlite3_errmsg(Db) : sqlite3_errstr(Rc));
    std::exit(1);
}

void Exec(sqlite3* Db, const char* Sql) {
    Check(sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr), Db, Sql);
}

// One prepared INSERT, bound column by column; "" binds NULL for the Null marker below.
class Insert {
public:
    Insert(sqlite3* Db, const char* Sql) : FDb(Db) { Check(sqlite3_prepare_v2(Db, Sql, -1, &FSt, nullptr), Db, Sql); }
    ~Insert() { sqlite3_finalize(FSt); }
    Insert& Text(const std::string& V) {
        sqlite3_bind_text(FSt, ++FIndex, V.c_str(), static_cast<int>(V.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& Int(long long V) {
        sqlite3_bind_int64(FSt, ++FIndex, V);
        return *this;
    }
    Insert& Real(double V) {
        sqlite3_bind_double(FSt, ++FIndex, V);
        return *this;
    }
    Insert& Null() {
        sqlite3_bind_null(FSt, ++FIndex);
        return *this;
    }
    void Run() {
        Check(sqlite3_step(FSt), FDb, "insert");
        sqlite3_reset(FSt);
        sqlite3_clear_bindings(FSt);
        FIndex = 0;
    }

private:
    sqlite3* FDb;
    sqlite3_stmt* FSt = nullptr;
    int FIndex = 0;
};

}  // namespace

namespace {

// The rows of the three tables.
void Fill(sqlite3* db, int customers) {
    Insert status(db, "INSERT INTO statuses VALUES (?, ?)");
    for (const Status& s : kStatuses) status.Text(s.Code).Text(s.Description).Run();

    Sequence seq(20240601);
    // Company names: a shuffled walk through every adjective-noun pair, so none repeats.
    std::vector<int> pairs(kAdjectives.size() * kNouns.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<int>(i);
    for (std::size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[seq.Below(static_cast<int>(i) + 1)]);

    Insert customer(db, "INSERT INTO customers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert order(db, "INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    long long orderId = 0;
    for (int id = 1; id <= customers; ++id) {
        const int pair = pairs[static_cast<std::size_t>(id - 1)];
        // Each draw in its own statement, so the sequence does not depend on evaluation order.
        const City& city = kCities[static_cast<std::size_t>(seq.Below(static_cast<int>(kCities.size())))];
        const std::string& first = kFirstNames[static_cast<std::size_t>(seq.Below(20))];
        const std::string& last = kLastNames[static_cast<std::size_t>(seq.Below(20))];
        const int since = seq.Between(5 * 365, 24 * 365);
        const int limit = seq.Between(2, 100);
        const int discount = seq.Below(5);
        const bool active = seq.Below(100) < 85;
        const int note = seq.Below(3) == 0 ? -1 : seq.Below(static_cast<int>(kNotes.size()));
        customer.Int(id)
            .Text(kAdjectives[static_cast<std::size_t>(pair) / kNouns.size()] + " " +
                  kNouns[static_cast<std::size_t>(pair) % kNouns.size()])
            .Text(first + " " + last)
            .Text(city.Name)
            .Text(city.Country)
            .Text(IsoDate(since))
            .Real(500.0 * limit)
            .Real(2.5 * discount)
            .Int(active ? 1 : 0);
        if (note < 0)
            customer.Null();
        else
            customer.Text(kNotes[static_cast<std::size_t>(note)]);
        customer.Run();

        const int count = seq.Below(16);
        for (int k = 0; k < count; ++k) {
            const int day = seq.Between(19 * 365, 24 * 365 + 150);
            const Status& s = kStatuses[static_cast<std::size_t>(seq.Below(static_cast<int>(kStatuses.size())))];
            const int quantity = seq.Between(1, 60);
            const int cents = seq.Between(150, 25000);
            std::string shipped;
            const std::string code = s.Code;
            if (code == "SHIPPED" || code == "DELIVERED") {
                const int after = seq.Between(1, 10);
                const int hour = seq.Between(7, 18);
                const int minute = seq.Below(60);
                char time[40];
                std::snprintf(time, sizeof time, " %02d:%02d:00", hour, minute);
                shipped = IsoDate(day + after) + time;
            }
            const bool paid = code == "DELIVERED" || seq.Below(4) == 0;
            order.Int(++orderId).Int(id).Text(IsoDate(day));
            if (shipped.empty())
                order.Null();
            else
                order.Text(shipped);
            order.Text(code).Int(quantity).Real(cents / 100.0).Real(quantity * cents / 100.0).Int(paid ? 1 : 0);
            order.Run();
        }
    }
}

}  // namespace

// The user_version of an existing database file; -1 when there is none or it cannot be read.
int FileVersion(const std::string& Path) {
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return version;
}

int main(int argc, char** argv) {
    const bool update = argc == 3 && std::string(argv[1]) == "--update";
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vxgrid-demo-db OUT.db [CUSTOMERS] | vxgrid-demo-db --update OUT.db\n");
        return 2;
    }
    const std::string out = update ? argv[2] : argv[1];
    // A current file is kept, so that edits made in the browser survive.
    if (update && FileVersion(out) == kSchemaVersion) return 0;
    const int customers = argc == 3 && !update ? std::atoi(argv[2]) : 400;
    if (customers < 1 || customers > static_cast<int>(kAdjectives.size() * kNouns.size())) {
        std::fprintf(stderr, "vxgrid-demo-db: CUSTOMERS must be 1 to %zu\n", kAdjectives.size() * kNouns.size());
        return 2;
    }

    // Written beside the target and renamed over it, so a reader never sees half a database.
    const std::string temp = out + ".tmp";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    Check(sqlite3_open(temp.c_str(), &db), db, temp.c_str());
    Exec(db, "PRAGMA journal_mode = OFF");
    Exec(db, "BEGIN");
    Exec(db,
         "CREATE TABLE customers ("
         " Id INTEGER PRIMARY KEY, Company VARCHAR(40) NOT NULL, Contact VARCHAR(30), City VARCHAR(24),"
         " Country VARCHAR(16), CustomerSince DATE, CreditLimit CURRENCY, Discount REAL, Active BOOLEAN,"
         " Notes MEMO)");
    Exec(db,
         "CREATE TABLE orders ("
         " Id INTEGER PRIMARY KEY, CustomerId INTEGER NOT NULL REFERENCES customers(Id), OrderDate DATE,"
         " ShippedAt DATETIME, Status VARCHAR(12), Quantity INTEGER, UnitPrice CURRENCY, Amount CURRENCY,"
         " Paid BOOLEAN)");
    Exec(db, "CREATE INDEX orders_customer ON orders (CustomerId)");
    Exec(db, "CREATE TABLE statuses (Code VARCHAR(12) PRIMARY KEY, Description VARCHAR(30))");

    Fill(db, customers);
    Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    Exec(db, "COMMIT");
    Check(sqlite3_close(db), nullptr, "close");
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::perror("vxgrid-demo-db: rename");
        return 1;
    }
    std::printf("%s: %d customers\n", out.c_str(), customers);
    return 0;
}
