// The text-file driver: any other readable file, a delimited text file that is one table. The
// grid reads and writes it itself (its FileName), with the file's separator and encoding.
#include <fstream>

#include "vxgrid/sources/Drivers.h"

namespace vx {
namespace {

class TTextSource : public TSource {
public:
    explicit TTextSource(const std::string& File) : TSource("text", File) {}

    std::vector<std::string> Tables() override { return {}; }
    std::unique_ptr<TDataSet> NewTable(const std::string& Name) override {
        throw EDatabaseError("a text file has no tables");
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
