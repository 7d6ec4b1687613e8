// Placeholders for the editing operations that this build does not have yet. Each one refuses
// with a clear error, so that no posted edit is ever reported as saved when it was not. Replace a
// placeholder by deleting it here when its real definition arrives.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx {

namespace {

[[noreturn]] void NotAvailable(const char* What) {
    throw Exception(std::string(What) + " is not available in this build");
}

}  // namespace

std::string TVXHTMLGrid::GetOwnTempFileName() {
    NotAvailable("Creating a temporary file");
}

bool TVXHTMLGrid::CanUpdate() {
    NotAvailable("Updating data");
}

// The edit lock's page marker: nothing is recorded yet, so nothing is written. Returns false
// ("no marker written"); a host may call it after every page without harm.
bool TVXHTMLGrid::Done() {
    return false;
}

bool TVXHTMLGrid::UpdateDatabase() {
    NotAvailable("Updating data");
}

bool TVXHTMLGrid::AddDBRecord() {
    NotAvailable("Adding a record");
}

bool TVXHTMLGrid::DeleteDBRecord() {
    NotAvailable("Deleting a record");
}

void TVXHTMLGrid::AddNew() {
    NotAvailable("Adding a record");
}

bool TVXHTMLGrid::UpdateTextFile() {
    NotAvailable("Updating data");
}

bool TVXHTMLGrid::AddTextRecord() {
    NotAvailable("Adding a record");
}

bool TVXHTMLGrid::DeleteTextRecord() {
    NotAvailable("Deleting a record");
}

}  // namespace vx
