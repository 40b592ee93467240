// Rebuilding a database from its record file: the file set moves to a numbered backup name, a new
// database of the same name takes the current stopword list, character values and index page
// size, and every live record of the backup is copied under the number it had and indexed afresh.
// Blocks the backup's offset table lost are brought back under free numbers. The backup is
// deleted only when every step went well; otherwise it stays, named by message 331.
#pragma once

#include <string>
#include <string_view>

namespace storage {

struct Database;

inline constexpr unsigned kMsgReindexSure = 436;
inline constexpr unsigned kMsgRebuilding = 330;
inline constexpr unsigned kMsgReindexAborted = 331;
inline constexpr unsigned kMsgCacheExpanded = 563;

// The backup's tex path: `path` with its file name replaced by the first of 1, 2, 3, ... for which
// no tex file exists beside it.
[[nodiscard]] std::string ReindexBackupPath(std::string_view path);

// Called before each record with the count copied so far; false cancels the reindex (the
// records copied so far stay, and so does the backup). Without a hook nothing cancels.
using ReindexProgressHook = bool (*)(long count);
void SetReindexProgressHook(ReindexProgressHook hook);

// Rebuilds the open database `db` in place (it is closed, then created anew under its path and
// left open in normal mode with every copied record in its hit list). Nothing happens, false,
// for a closed database or one whose password forbids changes. False when the reindex stopped:
// a failed move (the database stays closed), a failed create, a read or offset-table failure,
// or cancel (message 331 names the backup kept). The caller asks message 436 first.
[[nodiscard]] bool ReindexDatabase(Database* db);

}  // namespace storage
