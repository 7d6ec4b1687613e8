// A table written through a RowWriter, row by row; a TableWriter's rows gathered into a table.
#include "vxgrid/formats/Writers.h"

namespace vx::fmt {

namespace {

// Adapts between row-wise and table-wise writing: RowTableWriter replays a finished table into a
// RowWriter as Begin, Add per row, End, while WriteRows gathers a RowSource into a table for
// Write.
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

// Holds every row in memory before any output starts; the result is true only when Companion was
// written to.
bool TableWriter::WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Rows,
                            std::ostream& Out, std::ostream* Companion, const ScratchStreams&) {
    Table table;
    table.Name = Name;
    table.Columns = Columns;
    Rows.Rewind();
    while (const std::vector<Value>* row = Rows.Next()) table.Rows.push_back(*row);
    // Without a Companion stream, NeedsCompanion is not asked and the table goes through plain
    // Write.
    if (Companion && NeedsCompanion(table)) {
        WriteWithCompanion(table, Out, *Companion);
        return true;
    }
    Write(table, Out);
    return false;
}

std::unique_ptr<TableWriter> MakeTableWriter(std::unique_ptr<RowWriter> Rows) {
    return std::make_unique<RowTableWriter>(std::move(Rows));
}

}  // namespace vx::fmt
