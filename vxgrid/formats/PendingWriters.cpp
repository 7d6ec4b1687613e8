// Writers this build does not have yet. Each refuses with a clear error, so a requested download
// never ends as an empty file. Delete a placeholder here when its writer arrives.
#include "vxgrid/formats/Writers.h"

namespace vx::fmt {

namespace {

class NotAvailableWriter : public TableWriter {
public:
    explicit NotAvailableWriter(const char* Kind) : FKind(Kind) {}
    void Write(const Table&, std::ostream&) override {
        throw EExportError(std::string("Saving as ") + FKind + " is not available in this build");
    }

private:
    const char* FKind;
};

}  // namespace

std::unique_ptr<TableWriter> MakeJetWriter() {
    return std::make_unique<NotAvailableWriter>("an Access database");
}


}  // namespace vx::fmt
