// Replacing a file's content as a whole, so that no reader and no crash ever sees a part of it.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Writes Data to a new file beside FileName (".NAME.XXXXXX.tmp", created exclusively), flushes it
// to disk and renames it over FileName; then flushes the directory. Through a symbolic link the
// file it points to is replaced, not the link. The file keeps its permissions; a new file gets
// those the process's umask allows.
// Returns 0, or the errno of the step that failed (a full disk, a failed flush or rename); the
// temporary file is then removed and FileName is as it was.
int ReplaceFileContent(const std::string& FileName, std::string_view Data);

}  // namespace vx
