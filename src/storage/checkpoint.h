// Checkpoints: the moments at which what a database has written reaches the disk (fdatasync),
// so that a power cut loses at most what was saved since the last one. They come at the end of
// every command line and, during a long run such as an import, every few thousand records or
// seconds. Between checkpoints every saved record and its offset-table entry are already in the
// files (a killed program loses nothing); only the disk may not hold them yet.
#pragma once

#include <cstdint>

namespace storage {

struct Database;

inline constexpr std::uint32_t kCheckpointRecords = 50000;
inline constexpr std::uint32_t kCheckpointMillis = 5000;

// Writes back the index's cached blocks and flushes the tex, rot and index files to the disk.
// Nothing for a read-only or closed database. False when a write or flush failed (diagnostic
// code logged).
bool Checkpoint(Database* db);

// Counts records during a long run; a checkpoint falls due after kCheckpointRecords records or
// kCheckpointMillis milliseconds since the last.
struct CheckpointTicker {
  std::uint32_t Records = 0;
  std::uint32_t Since = 0;  // tick count of the last checkpoint
  bool Started = false;
};
// Called after each record; runs the checkpoint when it is due.
void CheckpointWhenDue(Database* db, CheckpointTicker* ticker);
// The same in two steps, for a run that must finish some work before the sync: counts the record
// and says whether a checkpoint is due; RunCheckpoint then runs it and starts counting again.
[[nodiscard]] bool CountForCheckpoint(CheckpointTicker* ticker);
void RunCheckpoint(Database* db, CheckpointTicker* ticker);

// Whether the reading code found the index damaged since the last call. The first time, message
// 339 names the database and the remedy, the index and the database become read-only and the
// header carries the damaged mark (so that the next open says so too). True whenever damage was
// found, so that the command that found it fails.
bool ReportIndexDamage(Database* db);

}  // namespace storage
