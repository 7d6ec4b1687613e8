// The text-file driver: any other readable file, a delimited text file that is one table. Its
// table (TTextTable) reads the file with the separator its name suggests: ";" or "," for a .csv
// file (whichever the caption line holds more of outside quotes, "," on a tie), TAB otherwise.
#include <strings.h>

#include <fstream>

#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/text/TextDataSet.h"

namespace vx {
namespace {

char SeparatorOf(const std::string& File) {
    if (File.size() < 4 || strcasecmp(File.c_str() + File.size() - 4, ".csv") != 0) return '\t';
    std::ifstream in(File, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    int commas = 0;
    int semicolons = 0;
    char quote = 0;
    for (char c : caption) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else {
            commas += c == ',';
            semicolons += c == ';';
        }
    }
    return semicolons > commas ? ';' : ',';
}

class TTextSource : public TSource {
public:
    explicit TTextSource(const std::string& File) : TSource("text", File) {}

    // The file is one table without a name of its own: no list of tables.
    std::vector<std::string> Tables() override { return {}; }
    // The file's table, whatever Name says.
    std::unique_ptr<TDataSet> NewTable(const std::string& Name) override {
        auto table = std::make_unique<text::TTextTable>();
        table->SetDatabaseName(Location());
        table->SetTableName(Name);
        table->SetSeparator(SeparatorOf(Location()));
        table->SetTextOrder(TextOrder());
        return table;
    }
    bool Answers() override { return std::ifstream(Location(), std::ios::binary).good(); }
};

}  // namespace

namespace drivers {

TDriver text() {
    return {
        "text",
        2,
        [](const std::string&, const std::string&) { return true; },
        [](const std::string& Source) -> std::unique_ptr<TSource> { return std::make_unique<TTextSource>(Source); },
        nullptr,
    };
}

}  // namespace drivers
}  // namespace vx
