// Operations on a database's whole file set by path, used by the file commands and reindexing.
// The core files (tex, rot, occ, trm, dir) must all be there to copy or rename a database.
#pragma once

#include <string_view>

namespace storage {

// Copies the set to a new base name, overwriting existing targets: dir, occ, rot and trm must
// all copy; hit, bar and def are copied when they can be; tex last, and its copy is the result.
[[nodiscard]] bool CopyDatabaseFiles(std::string_view from, std::string_view to);
// Renames dir, occ, rot and trm (stopping at the first failure and moving back those already
// renamed), then hit and net when they can be, then tex. A failure is diagnostic code 121.
[[nodiscard]] bool RenameDatabaseFiles(std::string_view from, std::string_view to);
// Deletes dir, occ, rot, trm, hit, net and tex. Message 469 asks about each read-only file
// first; a No deletes nothing (false). A file that cannot be deleted shows message 905; the
// others still go, except the tex file, which is kept then. True when every file is gone.
inline constexpr unsigned kMsgCannotDelete = 905;
[[nodiscard]] bool DeleteDatabaseFiles(std::string_view path);

}  // namespace storage
