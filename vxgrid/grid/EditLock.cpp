// The edit lock: edits posted from a page made before a record was added or deleted are
// refused instead of landing on a moved record. It works in one of two ways.
//
// Markers (the default): one marker file per open edit page, named by the page identifier
// (GUID) that every form of a chain of pages in one browser window carries back:
//
//   directory   the TVXCSS's MarkerDirectory, or else the program's own directory under the
//               temporary directory (OwnTempDirectory: mode 0700, refused when it is a link or
//               not this user's);
//   name        module file name + "." + GUID + ".upd" (module: the file name part of the
//               TVXCSS's ModuleFileName, so every grid served by one module shares the markers);
//   content     the GUID and CR LF; only the file's existence is ever tested.
// A host may keep the markers elsewhere instead (TVXCSS::MarkerStore, a table of a database that
// several web servers share); the three operations keep their meaning.
//
// The life of an edit page:
//   1. The host has the grid produce a page with edit controls, then calls Done: the marker
//      of the page's GUID is written (one that exists stays).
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
// A marker's name holds the GUID of a request, so the files are opened relative to the opened
// directory and never through a link: a marker is made with O_CREAT | O_EXCL | O_NOFOLLOW, a
// link or anything but a plain file in its place counts as no marker and is never written to.
//
// Generations (a grid with an EditLockName, the TVXCSS holding a GenerationStore; the hosts):
// producing a page stores nothing. The store keeps one number per lock (the hosts name a lock
// by the data source, its file's real path or the PostgreSQL database, and the table), which
// every addition and deletion raises:
//   1. Before the rows of a page are read (DoDefaultAction), the grid reads its lock's
//      generation (EditGeneration); the page carries it in the hidden field "GEditGen" of the
//      grid's own section, so the two grids of a master/detail page carry one each, and Done
//      writes nothing.
//   2. CanUpdate reads the generation again: the post lands when it carried the current one;
//      otherwise (older, or none) it is refused once as above, and the page sent in answer
//      carries the current one, so posting from it lands.
//   3. CleanupEdits raises the lock's generation: every page of that table made before is
//      refused once, whatever process or host made it; pages of other tables are not.
// Storage is one number per table, a view only reads (a read replica can serve it), and
// nothing needs cleaning.
//
// Neither way is atomic with the write that follows CanUpdate: an addition that lands between
// them is not seen. The record keys and fingerprints of ProtectRecords are what keeps such a
// write off the wrong record.
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/PrivateFiles.h"
#include "vxgrid/platform/TempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

std::string FileNamePart(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// A page identifier becomes part of a file name: one that could name another directory is
// never used (ProcessParametersData only takes identifiers of the GUID form from a request).
bool UsableInFileName(const std::string& S) {
    return IsPlainFileName(S);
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
    // Directory "" is the program's own, private one.
    explicit TDirectoryMarkerStore(std::string Directory)
        : FPrivate(Directory.empty()), FDirectory(Directory.empty() ? OwnTempDirectory() : std::move(Directory)) {
        if (FDirectory.back() != '/') FDirectory += '/';
    }

    bool Has(const std::string& Module, const std::string& Guid) override {
        const std::string name = Name(Module, Guid);
        std::string error;
        const TDirectoryHandle dir = OpenFileDirectory(FDirectory, FPrivate, false, error);
        struct stat st {};
        // A link in a marker's place is no marker.
        return dir && IsPlainFileName(name) && ::fstatat(dir.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(st.st_mode);
    }

    void Put(const std::string& Module, const std::string& Guid) override {
        const std::string name = Name(Module, Guid);
        if (!IsPlainFileName(name)) throw EFileError("Cannot create the marker \"" + name + "\": not a file name");
        std::string error;
        const TDirectoryHandle dir = OpenFileDirectory(FDirectory, FPrivate, true, error);
        if (!dir) throw EFileError(error);
        const int fd = ::openat(dir.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int made = errno;
            struct stat st {};
            // The marker of this page is there already (its content is the same GUID).
            if (made == EEXIST && ::fstatat(dir.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode))
                return;
            throw EFileError(
                "Cannot create file \"" + FDirectory + name + "\". " +
                (made == EEXIST ? "Something that is not a marker (a link?) is in its place" : std::strerror(made)));
        }
        const std::string content = Guid + "\r\n";
        const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        const int failure = errno;
        ::close(fd);
        if (!written) {
            ::unlinkat(dir.Fd(), name.c_str(), 0);
            throw EFileError("Cannot create file \"" + FDirectory + name + "\". " + std::strerror(failure));
        }
    }

    void RemoveModule(const std::string& Module) override {
        std::string error;
        TDirectoryHandle dir = OpenFileDirectory(FDirectory, FPrivate, false, error);
        if (!dir) return;
        const int listing = ::dup(dir.Fd());
        DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!d) {
            if (listing >= 0) ::close(listing);
            return;
        }
        const std::string suffix = ".upd";
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() < Module.size() + suffix.size() || name.compare(0, Module.size(), Module) != 0 ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // Removes the entry itself (a link, not what it points to); a marker that cannot go
            // stays, the others still go.
            ::unlinkat(dir.Fd(), name.c_str(), 0);
        }
        ::closedir(d);
    }

private:
    static std::string Name(const std::string& Module, const std::string& Guid) { return Module + "." + Guid + ".upd"; }

    bool FPrivate;
    std::string FDirectory;  // ending in "/"
};

// The store of the grid's markers and the module's name; false when the preconditions of the
// edit lock do not hold. Without a store from the host: the files of the marker directory
// (MarkerDirectory, or else the program's own directory).
static bool MarkerPlace(TVXHTMLGrid& Grid, std::shared_ptr<TEditMarkerStore>& Store, std::string& Module) {
    TVXCSS* css = Grid.CSSComponent();
    if (!css || !Grid.GetEditMode()) return false;
    Module = FileNamePart(css->ModuleFileName());
    Store = css->MarkerStore();
    if (!Store) Store = std::make_shared<TDirectoryMarkerStore>(css->MarkerDirectory());
    return true;
}

bool TVXHTMLGrid::CanUpdate() {
    if (UsesEditGenerations()) {
        FEditGeneration = FCSS->GenerationStore()->Current(FEditLockName);
        FEditGenerationRead = true;
        const bool current = FPostedEditGeneration == std::to_string(FEditGeneration);
        if (!current && !FMasterGrid) FCSS->SetErrorText(FTexts.TextUpdateError);
        return current;
    }
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module) || !UsableInFileName(GUID())) return false;
    const bool present = store->Has(module, GUID());
    if (!present && !FMasterGrid) FCSS->SetErrorText(FTexts.TextUpdateError);
    return present;
}

bool TVXHTMLGrid::Done() {
    if (UsesEditGenerations()) return true;  // the page carries its generation itself
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module) || !UsableInFileName(GUID())) return false;
    store->Put(module, GUID());
    return true;
}

bool TVXHTMLGrid::CleanupEdits() {
    if (UsesEditGenerations()) {
        FEditGeneration = FCSS->GenerationStore()->Raise(FEditLockName);
        FEditGenerationRead = true;
        return false;
    }
    std::shared_ptr<TEditMarkerStore> store;
    std::string module;
    if (!MarkerPlace(*this, store, module)) return false;
    store->RemoveModule(module);
    return false;
}

}  // namespace vx
