// Creating, opening, flushing and closing a database, with every check and message of each
// step. A step that fails leaves the Database closed (kDbFailed) with every file closed.
#pragma once

#include <string_view>

#include "storage/database.h"

namespace storage {

// Makes a new file set at `path` (its extension becomes "tex") and opens it in `mode`
// (normal or shared). Messages 328, 300, 357, 302 and those of the offset table.
[[nodiscard]] bool CreateDatabase(Database* db, std::string_view path,
                                  OpenMode mode = OpenMode::kNormal);
// Opens an existing file set. Messages 300, 356, 460 and 326; a wrong password or a cancelled
// prompt fails silently; a stopword list changed since creation (formats before 9304) shows
// message 402 and opens read-only.
[[nodiscard]] bool OpenDatabase(Database* db, std::string_view path, OpenMode mode);
// Writes back what the mode allows (the header and offset table in normal mode only) and
// closes every file. Nothing happens for a closed database. False when a write-back failed: the
// shown record (307), the hit file (328, 357), the header, the tex or offset file, the index
// (357 with the file's path) or the local definitions; every step is tried all the same.
[[nodiscard]] bool CloseDatabase(Database* db);
// Saves the current record and, unless read-only, flushes the database's files to disk. False
// when the save (its message shown) or a flush failed.
[[nodiscard]] bool FlushDatabase(Database* db);

}  // namespace storage
