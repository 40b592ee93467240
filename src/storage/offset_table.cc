#include "storage/offset_table.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "storage/byte_order.h"
#include "storage/database.h"
#include "storage/shared_locks.h"
#include "storage/file_names.h"

namespace storage {
namespace {

constexpr std::size_t kBlockBytes = kOffsetBlockEntries * 4;
constexpr std::size_t kDirectChunk = 512;  // bytes read at a time when walking the file
constexpr unsigned kDiagWriteBackFull = 47;
constexpr unsigned kDiagEntryNotWritten = 48;  // an entry held in memory did not reach its file
constexpr unsigned kDiagBlockNotRead = 1201;   // a block of the table could not be read

bool InMemory(const Database& db) { return !db.Offsets.Direct; }

// Shared mode makes every change visible to other users at once.
// Inside the index lock the flush waits for its release, which flushes every file of the
// database before another program may write: the write itself reaches the file at once.
bool FlushIfShared(const Database& db) {
  return !IsShared(db) || HoldsIndexLockForWriting(db) || platform::Flush(db.Rot);
}

bool WriteEntry(const Database& db, std::uint64_t number, std::uint32_t offset) {
  std::array<std::uint8_t, 4> bytes{};
  Store32(bytes.data(), offset);
  if (!platform::WriteAt(db.Rot, number * 4, bytes)) return false;
  return FlushIfShared(db);
}

// Calls visit(number, entry) for every whole entry of the file, in order, until it returns false.
template <typename Visit>
bool WalkFile(const platform::File& rot, std::uint64_t first, Visit visit) {
  std::array<std::uint8_t, kDirectChunk> chunk{};
  for (std::uint64_t pos = first * 4;; pos += kDirectChunk) {
    std::size_t got = 0;
    if (!platform::ReadAt(rot, pos, chunk, &got)) return false;
    for (std::size_t i = 0; i + 4 <= got; i += 4) {
      if (!visit((pos + i) / 4, Load32(chunk.data() + i))) return true;
    }
    if (got < kDirectChunk) return true;
  }
}

// Sizes the table held in memory from its file, reading nothing: whole blocks up to
// kMaxOffsetBlocks, a partial last block counting as one. Blocks are read when first needed, so
// that opening a database costs the same whatever its number of records.
bool SizeBlocks(Database* db) {
  db->Offsets.Blocks.clear();
  db->Offsets.FreeHint = 0;
  db->Offsets.SameAsFile = false;
  db->Offsets.ReadFailed = false;
  std::uint64_t size = 0;
  if (!platform::FileSize(db->Rot, &size)) return false;
  const std::uint64_t count =
      std::min<std::uint64_t>((size + kBlockBytes - 1) / kBlockBytes, kMaxOffsetBlocks);
  db->Offsets.Blocks.resize(count);
  db->Offsets.SameAsFile = size == count * kBlockBytes;
  return true;
}

// Reads the blocks from `first` up to `last` that are not held yet, sixteen blocks a read at most
// (a walk over the table costs a system call per 16,384 records, a lookup reads one block). Bytes
// past the end of the file read as 0, so that the stray bytes of a partial last entry are its low
// bytes. A failed read leaves its blocks unread and is told once: the lookups that needed them
// find nothing.
bool LoadBlocks(const Database& db, std::size_t first, std::size_t last) {
  constexpr std::size_t kBlocksPerRead = 16;
  std::vector<std::vector<std::uint32_t>>& blocks = db.Offsets.Blocks;
  last = std::min(last, blocks.size());
  // Kept for the next walk: a buffer made afresh cost its pages again each time.
  thread_local std::vector<std::uint8_t> run_bytes;
  for (std::size_t k = first; k < last;) {
    if (!blocks[k].empty()) {
      ++k;
      continue;
    }
    std::size_t run = 1;
    while (run < kBlocksPerRead && k + run < last && blocks[k + run].empty()) ++run;
    // A block read alone is read into its own entries, which then turn from file order in place.
    std::span<std::uint8_t> bytes;
    if (run == 1) {
      blocks[k].assign(kOffsetBlockEntries, 0);
      bytes = std::span(reinterpret_cast<std::uint8_t*>(blocks[k].data()), kBlockBytes);
    } else {
      run_bytes.assign(run * kBlockBytes, 0);
      bytes = run_bytes;
    }
    std::size_t got = 0;
    if (!platform::ReadAt(db.Rot, std::uint64_t{k} * kBlockBytes, bytes, &got)) {
      if (run == 1) blocks[k].clear();
      if (!db.Offsets.ReadFailed) {
        db.Offsets.ReadFailed = true;
        app::LogDiagnostic(kDiagBlockNotRead, static_cast<std::uint32_t>(k));
        app::ShowMessage(app::kButtonOk, 356, {db.Rot.Path});
      }
      return false;
    }
    for (std::size_t i = 0; i < run; ++i, ++k) {
      std::vector<std::uint32_t>& block = blocks[k];
      block.resize(kOffsetBlockEntries);
      const std::uint8_t* from = bytes.data() + i * kBlockBytes;
      for (std::size_t e = 0; e < kOffsetBlockEntries; ++e) block[e] = Load32(from + e * 4);
    }
  }
  return true;
}

bool LoadAllBlocks(const Database& db) { return LoadBlocks(db, 0, db.Offsets.Blocks.size()); }

// Block `k` for one lookup: that block alone. Hits far apart read only their own blocks; many
// hits close together read each block once, as a walk over the whole table would.
bool LoadBlockFor(const Database& db, std::uint32_t k) {
  return !db.Offsets.Blocks[k].empty() || LoadBlocks(db, k, std::size_t{k} + 1);
}

// A table held in memory also writes each changed entry to its file at once, so that a crash
// loses no saved record; lookups still come from memory. A failed write is logged and left to the
// write-back at close.
void WriteThrough(const Database& db, std::uint32_t number, std::uint32_t offset) {
  std::array<std::uint8_t, 4> bytes{};
  Store32(bytes.data(), offset);
  if (!platform::WriteAt(db.Rot, std::uint64_t{number} * 4, bytes)) {
    app::LogDiagnostic(kDiagEntryNotWritten, number);
  }
}

std::uint32_t* MemoryEntry(Database* db, std::uint32_t number) {
  const std::uint32_t k = number / kOffsetBlockEntries;
  if (k >= db->Offsets.Blocks.size() || !LoadBlockFor(*db, k)) return nullptr;
  return &db->Offsets.Blocks[k][number % kOffsetBlockEntries];
}

}  // namespace

std::uint32_t LookupRecordOffset(const Database& db, std::uint32_t number) {
  if (IsClosed(db) || number == kNone) return kNone;
  std::uint32_t entry = 0;
  if (InMemory(db)) {
    const std::uint32_t k = number / kOffsetBlockEntries;
    if (k >= db.Offsets.Blocks.size() || !LoadBlockFor(db, k)) return kNone;
    entry = db.Offsets.Blocks[k][number % kOffsetBlockEntries];
  } else {
    std::array<std::uint8_t, 4> bytes{};
    if (!platform::ReadExactAt(db.Rot, std::uint64_t{number} * 4, bytes)) return kNone;
    entry = Load32(bytes.data());
  }
  return entry == 0 ? kNone : entry;
}

bool SetRecordOffset(Database* db, std::uint32_t number, std::uint32_t offset) {
  if (IsClosed(*db) || number == kNone) return false;
  if (InMemory(*db)) {
    std::uint32_t* entry = MemoryEntry(db, number);
    if (entry == nullptr) return false;
    *entry = offset;
    db->Offsets.SameAsFile = false;
    if (offset == 0 && number < db->Offsets.FreeHint) db->Offsets.FreeHint = number;
    WriteThrough(*db, number, offset);
    return true;
  }
  return WriteEntry(*db, number, offset);
}

bool ClearRecordNumber(Database* db, std::uint32_t number) {
  return SetRecordOffset(db, number, 0);
}

std::uint32_t AllocateRecordNumber(Database* db, std::uint32_t offset) {
  if (IsClosed(*db) || offset == 0) return kNone;
  if (InMemory(*db)) {
    db->Offsets.SameAsFile = false;
    // The hint spares a walk over the full blocks at the start of the table on every new record.
    std::vector<std::vector<std::uint32_t>>& blocks = db->Offsets.Blocks;
    const std::uint32_t hint = db->Offsets.FreeHint;
    if (!LoadBlocks(*db, hint / kOffsetBlockEntries, blocks.size())) return kNone;
    for (std::uint32_t k = hint / kOffsetBlockEntries; k < blocks.size(); ++k) {
      const std::uint32_t first = k == hint / kOffsetBlockEntries ? hint % kOffsetBlockEntries : 0;
      for (std::uint32_t i = first; i < kOffsetBlockEntries; ++i) {
        if (blocks[k][i] == 0) {
          blocks[k][i] = offset;
          db->Offsets.FreeHint = k * kOffsetBlockEntries + i + 1;
          WriteThrough(*db, k * kOffsetBlockEntries + i, offset);
          return k * kOffsetBlockEntries + i;
        }
      }
    }
    if (blocks.size() >= kMaxOffsetBlocks) return kNone;
    blocks.emplace_back(kOffsetBlockEntries, 0).front() = offset;
    const auto number = static_cast<std::uint32_t>(blocks.size() - 1) * kOffsetBlockEntries;
    db->Offsets.FreeHint = number + 1;
    WriteThrough(*db, number, offset);
    return number;
  }
  std::uint64_t free_number = kNone;
  if (!WalkFile(db->Rot, 0, [&](std::uint64_t n, std::uint32_t entry) {
        if (entry != 0) return true;
        free_number = n;
        return false;
      })) {
    return kNone;
  }
  if (free_number == kNone) {
    std::uint64_t size = 0;
    if (!platform::FileSize(db->Rot, &size) || size > kMaxDirectTableBytes) return kNone;
    // Bytes of a partial last entry belong to no number: the new entry takes their place.
    free_number = size / 4;
    if (!WriteEntry(*db, free_number, offset)) {
      // Never leave part of an entry behind: the next append would be out of step.
      (void)platform::SetFileSize(db->Rot, size);
      return kNone;
    }
    return static_cast<std::uint32_t>(free_number);
  }
  if (!WriteEntry(*db, free_number, offset)) return kNone;
  return static_cast<std::uint32_t>(free_number);
}

std::uint32_t CountRecords(const Database& db) {
  if (IsClosed(db)) return 0;
  std::uint32_t count = 0;
  if (InMemory(db)) {
    (void)LoadAllBlocks(db);  // a block that cannot be read counts no records
    for (const std::vector<std::uint32_t>& block : db.Offsets.Blocks) {
      for (std::uint32_t entry : block) count += entry != 0 ? 1 : 0;
    }
    return count;
  }
  (void)WalkFile(db.Rot, 0, [&](std::uint64_t, std::uint32_t entry) {
    count += entry != 0 ? 1 : 0;
    return true;
  });
  return count;
}

std::vector<std::uint32_t> ListRecordNumbers(const Database& db) {
  std::vector<std::uint32_t> numbers;
  if (IsClosed(db)) return numbers;
  if (InMemory(db)) {
    // Room for every entry at once: growing by doubling copied the list of a large database
    // several times at every open (the initial hit list is all its records).
    numbers.reserve(db.Offsets.Blocks.size() * kOffsetBlockEntries);
    (void)LoadAllBlocks(db);  // a block that cannot be read lists no records
    for (std::uint32_t k = 0; k < db.Offsets.Blocks.size(); ++k) {
      if (db.Offsets.Blocks[k].empty()) continue;
      for (std::uint32_t i = 0; i < kOffsetBlockEntries; ++i) {
        if (db.Offsets.Blocks[k][i] != 0) numbers.push_back(k * kOffsetBlockEntries + i);
      }
    }
    return numbers;
  }
  (void)WalkFile(db.Rot, 0, [&](std::uint64_t n, std::uint32_t entry) {
    if (entry != 0) numbers.push_back(static_cast<std::uint32_t>(n));
    return n + 1 < kNone;
  });
  return numbers;
}

std::uint32_t NextRecordNumber(const platform::File& rot, std::uint32_t number,
                               std::uint32_t* offset) {
  const std::uint64_t first = number == kNone ? 0 : std::uint64_t{number} + 1;
  if (first >= kNone) return kNone;
  std::uint32_t found = kNone;
  std::uint32_t found_offset = 0;
  (void)WalkFile(rot, first, [&](std::uint64_t n, std::uint32_t entry) {
    if (entry == 0 || entry == kNone) return true;
    if (n >= kNone) return false;
    found = static_cast<std::uint32_t>(n);
    found_offset = entry;
    return false;
  });
  if (found != kNone) *offset = found_offset;
  return found;
}

bool ResetOffsetTable(Database* db, std::uint64_t byte_count) {
  if (IsClosed(*db)) return false;
  const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(byte_count, 1 << 16), 0);
  for (std::uint64_t pos = 0; pos < byte_count; pos += zeros.size()) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), byte_count - pos));
    if (!platform::WriteAt(db->Rot, pos, std::span<const std::uint8_t>(zeros.data(), n))) {
      return false;
    }
  }
  if (!FlushIfShared(*db)) return false;
  return InMemory(*db) ? SizeBlocks(db) : true;
}

bool CreateOffsetTable(Database* db) {
  const std::string path = DatabaseFilePath(db->Path, app::kExtRot);
  platform::File created;
  if (!platform::CreateFile(path, ShareFor(db->Mode), &created)) {
    app::ShowMessage(app::kButtonOk, 328, {path});
    return false;
  }
  db->Rot = std::move(created);
  db->Offsets.Direct = IsReadOnly(*db) || IsShared(*db);
  db->Offsets.Blocks.clear();
  db->Offsets.FreeHint = 0;
  db->Offsets.SameAsFile = false;
  if (!db->Offsets.Direct) db->Offsets.Blocks.emplace_back(kOffsetBlockEntries, 0);
  return true;
}

bool OpenOffsetTable(Database* db) {
  const std::string path = DatabaseFilePath(db->Path, app::kExtRot);
  platform::File opened;
  if (!platform::OpenFile(path, AccessFor(db->Mode), ShareFor(db->Mode), &opened)) {
    app::ShowMessage(app::kButtonOk, 300, {path});
    return false;
  }
  db->Rot = std::move(opened);
  db->Offsets.Direct = IsReadOnly(*db) || IsShared(*db);
  db->Offsets.Blocks.clear();
  if (!db->Offsets.Direct && !SizeBlocks(db)) {
    app::ShowMessage(app::kButtonOk, 356, {path});
    platform::Close(&db->Rot);
    return false;
  }
  return true;
}

bool WriteBackOffsetTable(Database* db) {
  if (IsClosed(*db) || !platform::IsOpen(db->Rot) || db->Offsets.Direct) return true;
  if (db->Offsets.SameAsFile) return true;
  std::array<std::uint8_t, kBlockBytes> bytes{};
  for (std::size_t k = 0; k < db->Offsets.Blocks.size(); ++k) {
    // A block never read is the file's own bytes: there is nothing of it to write back.
    if (db->Offsets.Blocks[k].empty()) continue;
    for (std::uint32_t i = 0; i < kOffsetBlockEntries; ++i) {
      Store32(&bytes[i * 4], db->Offsets.Blocks[k][i]);
    }
    const std::uint64_t at = std::uint64_t{k} * kBlockBytes;
    std::uint64_t former = 0;
    const bool sized = platform::FileSize(db->Rot, &former);
    while (!platform::WriteAt(db->Rot, at, bytes)) {
      app::LogDiagnostic(kDiagWriteBackFull);
      if (sized) (void)platform::SetFileSize(db->Rot, former);
      // Cancel is the default so that a run without a user never loops on a full disk.
      const std::uint32_t style = app::kButtonRetry | app::kButtonCancel | app::kDefaultSecond;
      if (app::ShowMessage(style, 329) != app::kButtonRetry) return false;
    }
  }
  return true;
}

bool CloseOffsetTable(Database* db) {
  bool ok = WriteBackOffsetTable(db);
  db->Offsets.Blocks.clear();
  if (platform::IsOpen(db->Rot) && !platform::Close(&db->Rot)) ok = false;
  return ok;
}

}  // namespace storage
