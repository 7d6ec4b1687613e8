// Writing a delimited text file: the lock an edit holds from its read of the file to the
// replacement, and the replacement itself in the file's encoding. Used by the text-file
// driver's table, which rewrites the whole file on every edit (TTextFileTable::Rewrite).
#pragma once

#include <string>

#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/TextCodec.h"

namespace vx {

// An advisory lock held from the read of the file to the rename of its new version, so that
// two edits of one file run one after the other and both land. The lock is taken on a file
// beside the data file ("." + name + ".lock"), not on the data file itself: the rename gives
// the data file a new inode, and a lock on the old one would no longer keep others out.
// EFileError when the lock file cannot be made or locked.
class TTextFileLock {
public:
    explicit TTextFileLock(const std::string& FileName);
    ~TTextFileLock();
    TTextFileLock(const TTextFileLock&) = delete;
    TTextFileLock& operator=(const TTextFileLock&) = delete;

private:
    int FFd = -1;
};

// Replaces FileName as a whole with Lines (UTF-8 text) in Codec's encoding: written beside it and
// renamed over it (the string list's SaveToFile), so a reader never sees half a file. A character
// the encoding cannot hold stops the write before anything is written (EEncodingError), rather
// than turning into "?" in the file. A codec that writes a byte-order mark puts it first.
void WriteTextFile(const std::string& FileName, const TStringList& Lines, const TTextCodec& Codec);

}  // namespace vx
