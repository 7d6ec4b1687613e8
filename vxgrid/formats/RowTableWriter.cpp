// A table written through a RowWriter, row by row.
#include "vxgrid/formats/Writers.h"

namespace vx::fmt {

namespace {

class RowTableWriter : public TableWriter {
public:
    explicit RowTableWriter(std::unique_ptr<RowWriter> Rows) : FRows(std::move(Rows)) {}
    void Write(const Table& T, std::ostream& Out) override {
        FRows->Begin(T.Name, T.Columns, Out);
        for (const auto& row : T.Rows) FRows->Add(row);
        FRows->End();
    }

private:
    std::unique_ptr<RowWriter> FRows;
};

}  // namespace

std::unique_ptr<TableWriter> MakeTableWriter(std::unique_ptr<RowWriter> Rows) {
    return std::make_unique<RowTableWriter>(std::move(Rows));
}

}  // namespace vx::fmt
