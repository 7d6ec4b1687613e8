// Where the edit lock keeps its generations: one number per lock (a data source and a table),
// raised by every addition and deletion (vxgrid/grid/EditLock.cpp). Making a page only reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

class TEditGenerationStore {
public:
    virtual ~TEditGenerationStore() = default;
    // The generation of Lock now; 0 for a lock never raised. Writes nothing.
    virtual std::uint64_t Current(const std::string& Lock) = 0;
    // Raises the generation of Lock and returns the new one, which differs from every one read
    // before; raises EFileError or EDatabaseError when it cannot be stored.
    virtual std::uint64_t Raise(const std::string& Lock) = 0;
};

// Generations as files, one small file per lock (EditGenerationFileName), in Directory: a
// directory named by the program's settings, or "" for OwnTempDirectory(), which is made
// private (mode 0700) on first use and refused when it is not (PrivateFiles.h). Files are
// opened without following links; a link in a file's place is refused, never written through.
std::shared_ptr<TEditGenerationStore> MakeEditGenerationFiles(const std::string& Directory);

// The name of Lock's file in such a directory: "gen-", the lock's letters, digits, "." and "-"
// (other bytes as "_", at most its last 48), "-" and 16 hexadecimal digits of a hash of the
// whole lock. A plain file name whatever the lock holds.
std::string EditGenerationFileName(const std::string& Lock);

}  // namespace vx
