// The end of a command line: a checkpoint of every open database (their writes reach the disk),
// and the report of an index that the line found damaged.
#pragma once

namespace commands {

// False when an open database's index was found damaged (the line that found it fails).
[[nodiscard]] bool CheckpointOpenDatabases();

}  // namespace commands
