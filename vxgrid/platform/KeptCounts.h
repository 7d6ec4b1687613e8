// Record counts kept across processes in a private directory, so that a process that answers one
// request (a CGI program) need not count a large table every time.
//
// 1. The directory is the one SetKeptCountDirectory names (DataSet.h). It is made with mode 0700
//    when missing and used only while it is a real directory (no symbolic link) of this process's
//    user that nobody else may enter: another local user can neither read the counts nor plant
//    one (FindKeptCount, StoreKeptCount check it every time).
// 2. One count is one small file, named by a hash of its key (the database file's identity and the
//    counting statement). It holds the whole key, the change stamp the count belongs to and the
//    count; a file whose key or stamp differs is no answer (a hash collision, or data changed).
// 3. Files are opened with O_NOFOLLOW and written whole to a fresh file that is then renamed over
//    the old one, so that a reader sees the old count or the new one, never a torn one.
// 4. A stamp comes from the database: it must change with every commit (the SQLite file header's
//    change counter in rollback-journal mode, PostgreSQL's snapshot and server start time). A count is stored only when the stamp read before
//    counting equals the one read after: no commit fell between.
#pragma once

#include <string>

namespace vx {

// The count kept for Key under Stamp, into Count; false when none is kept (or no directory set).
bool FindKeptCount(const std::string& Key, const std::string& Stamp, long long& Count);
// Whether a count of Key is kept at all, under whichever stamp.
bool KnowsKeptCount(const std::string& Key);
// A key that names a thing by a hash of Parts (each may hold anything, line breaks included):
// Prefix, a blank and 32 hex digits. For keys built from what should not sit in a file as text.
std::string HashedCountKey(const std::string& Prefix, const std::string& Parts);
// Keeps Count for Key under Stamp; failures are ignored (the next request counts again).
void StoreKeptCount(const std::string& Key, const std::string& Stamp, long long Count);

}  // namespace vx
