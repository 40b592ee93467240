/*
 * Runs MergeBatch on a worker thread while the caller fills the next batch. StartBackgroundMerge
 * first waits for any earlier merge, then moves the batch into the BackgroundMerge and starts the
 * thread. WaitForMerge joins the thread, writes its collected log on the caller's thread and hands
 * back the result. The destructor waits in the same way.
 */
#include "search/background_merge.h"

#include <utility>

#include "search/index_disk_full.h"

namespace search {
namespace {

IndexUpdateResult Sum(IndexUpdateResult a, const IndexUpdateResult& b) {
  a.Added += b.Added;
  a.Removed += b.Removed;
  a.Failed += b.Failed;
  return a;
}

}  // namespace

BackgroundMerge::~BackgroundMerge() { (void)WaitForMerge(this); }

IndexUpdateResult WaitForMerge(BackgroundMerge* merge) {
  if (!merge->Thread.joinable()) return {};
  merge->Thread.join();
  app::WriteLogEntries(merge->Log);
  merge->Log.clear();
  // Resets the result so that a second wait reports nothing.
  return std::exchange(merge->Result, IndexUpdateResult{});
}

IndexUpdateResult StartBackgroundMerge(BackgroundMerge* merge, Index* index, IndexBatch* batch) {
  const IndexUpdateResult before = WaitForMerge(merge);
  // With one core the merge runs here, and its counts are added to the earlier merge's.
  if (std::thread::hardware_concurrency() < 2) return Sum(before, MergeBatch(index, batch));
  const std::size_t max_bytes = batch->MaxBytes;
  merge->Batch = std::move(*batch);
  *batch = IndexBatch{};
  // Keeps the caller's limit on its new empty batch.
  batch->MaxBytes = max_bytes;
  merge->Thread = std::thread([merge, index] {
    app::CollectLogEntries(&merge->Log);
    SetDiskFullQuestions(false);
    merge->Result = MergeBatch(index, &merge->Batch);
  });
  return before;
}

}  // namespace search
