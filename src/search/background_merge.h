// Merging a full batch on a second thread while the next one is gathered. An import then spends
// its merging time beside its reading, cutting and writing of records rather than after them.
//
// Contract: from StartBackgroundMerge until WaitForMerge returns, the merge's thread alone touches
// the index; the caller must not read, write, flush or close it (a checkpoint, a search and the
// end of an import wait first). The merge asks no questions on that thread: a disk that fills
// fails the writes at once (the caller reports the failed terms), and the entries it logs are
// written by WaitForMerge on the caller's thread, in order.
#pragma once

#include <thread>
#include <vector>

#include "app/activity_log.h"
#include "search/index_batch.h"
#include "search/index_files.h"
#include "search/index_maintenance.h"

namespace search {

struct BackgroundMerge {
  std::thread Thread;
  IndexBatch Batch;  // the batch being merged, moved out of the caller's
  IndexUpdateResult Result;
  std::vector<app::LogEntry> Log;  // entries logged by the merge, written at the wait
  BackgroundMerge() = default;
  BackgroundMerge(const BackgroundMerge&) = delete;
  BackgroundMerge& operator=(const BackgroundMerge&) = delete;
  ~BackgroundMerge();  // waits for a merge still running
};

// Waits for the merge before (whose result it returns), then merges *batch into *index, on another
// thread when the machine has more than one core and here otherwise; *batch is left empty with
// its MaxBytes. *merge must stay where it is until the wait.
IndexUpdateResult StartBackgroundMerge(BackgroundMerge* merge, Index* index, IndexBatch* batch);

// Waits for the merge running, if any, and returns its result (nothing added or failed when none
// ran).
IndexUpdateResult WaitForMerge(BackgroundMerge* merge);

}  // namespace search
