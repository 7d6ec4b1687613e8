// The edit lock: one marker file per open edit page, so that edits posted from a page made
// before a record was added or deleted are refused instead of landing on a moved record.
//
// A marker stands for one chain of pages in one browser window, named by the page identifier
// (GUID) that every form of the chain carries back:
//
//   directory   the TVXCSS's MarkerDirectory, or else the directory of a fresh temporary file
//               (GetOwnTempFileName), which is the system's temporary directory;
//   name        module file name + "." + GUID + ".upd" (module: the file name part of the
//               TVXCSS's ModuleFileName, so every grid served by one module shares the markers);
//   content     the GUID and CR LF; only the file's existence is ever tested.
// A host may keep the markers elsewhere instead (TVXCSS::MarkerStore, a table of a database that
// several web servers share); the three operations keep their meaning.
//
// The life of an edit page:
//   1. The host has the grid produce a page with edit controls, then calls Done: the marker
//      of the page's GUID is written (an existing one is overwritten).
//   2. The user posts edits from that page. DoDefaultAction asks CanUpdate: with the marker
//      present the edits are applied and the marker stays; without it nothing is written, the
//      data is read again and the page answers with TextUpdateError in its error box.
//   3. Adding or deleting a dataset record (AddDBRecord, DeleteDBRecord) calls CleanupEdits:
//      every marker of the module goes, that of the user who made the change included. Every
//      edit page made before that moment is refused once; the page sent in answer is followed
//      by Done again, so its user can retry.
// Updates of existing records and every change of a text file leave the markers alone; a
// marker is never removed for its age. All three operations do nothing (and return false)
// without a TVXCSS or without a column in edit mode.
//
// The markers are tested and removed without locks: an addition that lands between CanUpdate
// and the write that follows it is not seen. The record keys and fingerprints of
// ProtectRecords are what keeps such a write off the wrong record.
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/TempFile.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vx {

namespace {

std::string DirectoryPart(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? "" : Path.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// A page identifier becomes part of a file name: one that could name another directory is
// never used (ProcessParametersData only takes identifiers of the GUID form from a request).
bool UsableInFileName(const std::string& S) {
    return !S.empty() && S.find('/') == std::string::npos && S != "." && S != "..";
}

}  // namespace

std::string TVXHTMLGrid::GetOwnTempFileName() {
    char buffer[4096];
    std::string result = ::getcwd(buffer, sizeof buffer) ? buffer : "";
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    const std::string made = CreateTempFile(TempDirectory(), "");
    return made.empty() ? result : made;
}

// Marker files in one directory: module + "." + GUID + ".upd", holding the GUID and CR LF.
class TDirectoryMarkerStore : public TEditMarkerStore {
public:
    explicit TDirectoryMarkerStore(std::string Directory) : FDirectory(std::move(Directory)) {}

    bool Has(const std::string& Module, const std::string& Guid) override {
        return ::access(Path(Module, Guid).c_str(), F_OK) == 0;
    }

    void Put(const std::string& Module, const std::string& Guid) override {
        const std::string path = Path(Module, Guid);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Guid << "\r\n";
        out.close();
        if (!out) throw EFileError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    }

    void RemoveModule(const std::string& Module) override {
        DIR* d = ::opendir(FDirectory.empty() ? "." : FDirectory.c_str());
        if (!d) return;
        const std::string suffix = ".upd";
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() < Module.size() + suffix.size() || name.compare(0, Module.size(), Module) != 0 ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            ::unlink((FDirectory + name).c_str());  // a marker that cannot go stays; the others still go
        }
        ::closedir(d);
    }

private:
    std::string Path(const std::string& Module, const std::string& Guid) const {
        return FDirectory + Module + "." + Guid + ".upd";
    }

    std::string FDirectory;  // ending in "/", or "" for the working directory
};

// The store of the grid's markers and the module's name; false when the preconditions of the
// edit lock do not hold. Without a store from the host: the files of the marker directory
// (MarkerDirectory, or else the directory of a fresh temporary file).
static bool MarkerPlace(TVXHTMLGrid& Grid, std::shared_ptr<TEditMarkerStore>& Store, std::string& Module) {
    TVXCSS* css = Grid.CSSComponent();
    if (!css || !Grid.GetEditMode()) return false;
    Module = FileNamePart(css->ModuleFileName());
    Store = css->MarkerStore();
    if (Store) return true;
    std::string directory = css->MarkerDirectory();
    if (directory.empty()) {
        const std::string probe = Grid.GetOwnTempFileName();
        ::unlink(probe.c_str());
        directory = DirectoryPart(probe);
    } else if (directory.back() != '/') {
        directory += '/';
    }
    Store = std::make_shared<TDirectoryMarkerStore>(directory);
    return true;
}

bool TVXHTMLGrid::CanUpdate() {
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module) || !UsableInFileName(GUID())) return false;
    const bool present = store->Has(module, GUID());
    if (!present && !FMasterGrid) FCSS->SetErrorText(FTextUpdateError);
    return present;
}

bool TVXHTMLGrid::Done() {
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module) || !UsableInFileName(GUID())) return false;
    store->Put(module, GUID());
    return true;
}

bool TVXHTMLGrid::CleanupEdits() {
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module)) return false;
    store->RemoveModule(module);
    return false;
}

}  // namespace vx
