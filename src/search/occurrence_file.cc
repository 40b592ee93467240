// Reading and writing occurrence blocks, and the free list of the occurrence file.
#include "search/occurrence_file.h"

#include <algorithm>

#include "app/activity_log.h"
#include "search/index_bytes.h"
#include "search/index_damage.h"
#include "search/index_diagnostics.h"
#include "search/index_disk_full.h"
#include "search/occurrence_block.h"
#include "search/packed_list.h"

namespace search {
namespace {

// The list bytes with `record` added at the end, when it is greater than every number there;
// false otherwise, and for lists that do not decode (the full decode then reports them).
bool AppendToList(std::span<const std::uint8_t> list, bool packed, std::uint32_t record,
                  std::vector<std::uint8_t>* out) {
  if (packed) return AppendToPackedList(list, record, out);
  if (list.size() < 4 || list.size() % 4 != 0) return false;
  const std::size_t n = list.size() / 4;
  for (std::size_t i = 1; i < n; ++i) {
    if (Load32(list.data() + 4 * i) <= Load32(list.data() + 4 * (i - 1))) return false;
  }
  if (record <= Load32(list.data() + list.size() - 4)) return false;
  out->assign(list.begin(), list.end());
  out->resize(list.size() + 4);
  Store32(out->data() + list.size(), record);
  return true;
}

struct LoadedBlock {
  std::uint32_t Offset = 0;
  OccurrenceHeader Header;
  std::vector<std::uint32_t> Numbers;
};

bool Fail(unsigned code, std::uint32_t offset) {
  app::LogDiagnostic(code, offset);
  return false;
}

// A block in use that fails its checks: the index is damaged, not merely unreadable.
bool Damaged(const OccurrenceFile& occ, unsigned code, std::uint32_t offset) {
  NoteIndexDamage(occ.File);
  return Fail(code, offset);
}

// Reads and checks a block in use. With `append` (a record number), a list whose numbers all lie
// below it is not decoded: *appended receives the list bytes with the number added, and
// block->Numbers stays empty. Records are mostly indexed in ascending order, so this keeps adding
// to a long list from costing a decode and an encode of the whole list.
bool LoadBlock(const OccurrenceFile& occ, std::uint32_t offset, LoadedBlock* block,
               std::uint32_t append = kNoRecords, std::vector<std::uint8_t>* appended = nullptr) {
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ.Pages, occ.File, &size)) return Fail(kDiagOccurrenceRead, offset);
  if (std::uint64_t{offset} + kOccurrenceHeaderSize > size) {
    return Damaged(occ, kDiagOccurrencePastEnd, offset);
  }
  std::array<std::uint8_t, kOccurrenceHeaderSize> head{};
  if (!PagedRead(&occ.Pages, occ.File, offset, head)) return Fail(kDiagOccurrenceRead, offset);
  OccurrenceHeader header = DecodeOccurrenceHeader(head);
  if (header.Used == 0) return Damaged(occ, kDiagOccurrenceFree, offset);
  if (header.Used < kOccurrenceHeaderSize || header.Capacity < header.Used) {
    return Damaged(occ, kDiagOccurrenceDamaged, offset);
  }
  if (std::uint64_t{offset} + header.Capacity > size) {
    return Damaged(occ, kDiagOccurrencePastEnd, offset);
  }
  std::vector<std::uint8_t> list(header.Used - kOccurrenceHeaderSize);
  if (!PagedRead(&occ.Pages, occ.File, offset + kOccurrenceHeaderSize, list)) {
    return Fail(kDiagOccurrenceRead, offset);
  }
  if (appended != nullptr && append != kNoRecords && header.Packed == occ.Packed &&
      AppendToList(list, header.Packed, append, appended)) {
    block->Offset = offset;
    block->Header = header;
    return true;
  }
  std::vector<std::uint32_t> numbers;
  if (!DecodeOccurrenceList(list, header.Packed, &numbers) || numbers.empty()) {
    return Damaged(occ, kDiagOccurrenceDamaged, offset);
  }
  block->Offset = offset;
  block->Header = header;
  block->Numbers = std::move(numbers);
  return true;
}

// Header and list bytes of a block in use, padded with zeros to `padded` bytes when larger.
std::vector<std::uint8_t> BlockImage(const OccurrenceFile& occ, std::uint32_t capacity,
                                     std::span<const std::uint8_t> list, std::size_t padded) {
  std::vector<std::uint8_t> image(
      std::max<std::size_t>(kOccurrenceHeaderSize + list.size(), padded));
  OccurrenceHeader header{capacity, static_cast<std::uint32_t>(kOccurrenceHeaderSize + list.size()),
                          occ.Packed};
  EncodeOccurrenceHeader(header, std::span<std::uint8_t, 8>(image.data(), 8));
  std::copy(list.begin(), list.end(), image.begin() + kOccurrenceHeaderSize);
  return image;
}

constexpr std::size_t kMaxRememberedTails = 1u << 20;

void ForgetTail(OccurrenceFile* occ, std::uint32_t offset) { EraseTail(&occ->Tails, offset); }

// Notes the tail of a packed list just written at `offset`.
void RememberTail(OccurrenceFile* occ, std::uint32_t offset, std::uint32_t capacity,
                  std::span<const std::uint8_t> list) {
  PackedTail tail;
  if (!occ->Packed || !ScanPackedTail(list, &tail)) {
    ForgetTail(occ, offset);
    return;
  }
  if (occ->Tails.Count >= kMaxRememberedTails) ClearTails(&occ->Tails);
  SetTail(&occ->Tails, offset,
          OccurrenceTail{capacity, static_cast<std::uint32_t>(kOccurrenceHeaderSize + list.size()),
                         tail});
}

// Appends `record` to a remembered block without reading it: raises the final run's count, or
// writes the new bytes after the list and then the header's used count, so that a failure between
// the two writes leaves the old list whole. Returns 1 when done, 0 when the bytes do not fit the
// block (the caller moves the list), -1 on a write failure.
int AppendRemembered(OccurrenceFile* occ, std::uint32_t offset, OccurrenceTail* known,
                     std::uint32_t record) {
  bool raise_run = false;
  std::vector<std::uint8_t> added;
  if (!PackedAppendBytes(known->Tail, record, &raise_run, &added)) return 0;
  if (raise_run) {
    const std::uint8_t count = static_cast<std::uint8_t>(known->Tail.RunCount + 1);
    const std::uint64_t at = std::uint64_t{offset} + kOccurrenceHeaderSize + known->Tail.RunCountAt;
    if (!PagedWrite(&occ->Pages, occ->File, at, std::span<const std::uint8_t>(&count, 1)))
      return -1;
    known->Tail.RunCount = count;
    known->Tail.Last = record;
    return 1;
  }
  if (std::uint64_t{known->Used} + added.size() > known->Capacity) return 0;
  const std::uint32_t used = known->Used + static_cast<std::uint32_t>(added.size());
  std::array<std::uint8_t, 4> used_field{};
  Store32(used_field.data(), used | kOccurrencePackedBit);
  if (!PagedWrite(&occ->Pages, occ->File, std::uint64_t{offset} + known->Used, added) ||
      !PagedWrite(&occ->Pages, occ->File, std::uint64_t{offset} + 4, used_field)) {
    return -1;
  }
  const bool run = record - known->Tail.Last == 1;
  known->Tail.RunCountAt =
      run ? known->Used - static_cast<std::uint32_t>(kOccurrenceHeaderSize) + 1 : 0;
  known->Tail.RunCount = run ? 1 : 0;
  known->Tail.Last = record;
  known->Used = used;
  return 1;
}

// Writes a list into a block taken from the free list or appended at the end of the file.
bool WriteNewBlock(OccurrenceFile* occ, std::span<const std::uint8_t> list, std::uint32_t* offset) {
  std::uint32_t used = static_cast<std::uint32_t>(kOccurrenceHeaderSize + list.size());
  std::uint32_t capacity = OccurrenceCapacity(used);
  if (capacity == 0) return Fail(kDiagOccurrenceWrite, 0);
  for (FreeOccurrence& pair : occ->FreeList) {
    if (pair.Capacity < capacity) continue;
    std::vector<std::uint8_t> image = BlockImage(*occ, pair.Capacity, list, 0);
    if (!PagedWrite(&occ->Pages, occ->File, pair.Offset, image)) {
      return Fail(kDiagOccurrenceWrite, pair.Offset);
    }
    *offset = pair.Offset;
    RememberTail(occ, pair.Offset, pair.Capacity, list);
    pair = FreeOccurrence{};
    return true;
  }
  for (;;) {
    std::uint64_t end = 0;
    if (!PagedFileSize(&occ->Pages, occ->File, &end)) return Fail(kDiagOccurrenceWrite, 0);
    // Offsets share the term value with the single-record bit.
    if (end + capacity > kRecordMask) return Fail(kDiagOccurrenceWrite, 0);
    // The whole capacity is written, not only the list, so that a full disk shows now rather than
    // when a later list grows into a hole.
    std::vector<std::uint8_t> image = BlockImage(*occ, capacity, list, capacity);
    if (PagedWrite(&occ->Pages, occ->File, end, image)) {
      *offset = static_cast<std::uint32_t>(end);
      RememberTail(occ, *offset, capacity, list);
      return true;
    }
    (void)platform::SetFileSize(occ->File, end);
    if (!AskRetryDiskFull()) return Fail(kDiagOccurrenceWrite, static_cast<std::uint32_t>(end));
  }
}

void FreeBlock(OccurrenceFile* occ, std::uint32_t offset, std::uint32_t capacity) {
  ForgetTail(occ, offset);
  std::array<std::uint8_t, kOccurrenceHeaderSize> head{};
  EncodeOccurrenceHeader(OccurrenceHeader{capacity, 0, false}, head);
  if (!PagedWrite(&occ->Pages, occ->File, offset, head)) {
    // The block stays marked in use; it is only lost space.
    app::LogDiagnostic(kDiagOccurrenceWrite, offset);
    return;
  }
  for (FreeOccurrence& pair : occ->FreeList) {
    if (pair.Capacity == 0) {
      pair = FreeOccurrence{offset, capacity};
      return;
    }
  }
}

// Stores the new list of a loaded block: in place when it fits, else in a new block, freeing the
// old one only once the new one is written.
bool StoreBytes(OccurrenceFile* occ, const LoadedBlock& block, std::span<const std::uint8_t> list,
                std::uint32_t* new_value);

bool StoreList(OccurrenceFile* occ, const LoadedBlock& block,
               std::span<const std::uint32_t> numbers, std::uint32_t* new_value) {
  std::vector<std::uint8_t> list;
  if (!EncodeOccurrenceList(numbers, occ->Packed, &list)) {
    return Fail(kDiagOccurrenceWrite, block.Offset);
  }
  return StoreBytes(occ, block, list, new_value);
}

bool StoreBytes(OccurrenceFile* occ, const LoadedBlock& block, std::span<const std::uint8_t> list,
                std::uint32_t* new_value) {
  if (kOccurrenceHeaderSize + list.size() <= block.Header.Capacity) {
    std::vector<std::uint8_t> image = BlockImage(*occ, block.Header.Capacity, list, 0);
    if (!PagedWrite(&occ->Pages, occ->File, block.Offset, image)) {
      ForgetTail(occ, block.Offset);
      return Fail(kDiagOccurrenceWrite, block.Offset);
    }
    RememberTail(occ, block.Offset, block.Header.Capacity, list);
    *new_value = block.Offset;
    return true;
  }
  std::uint32_t offset = 0;
  if (!WriteNewBlock(occ, list, &offset)) return false;
  FreeBlock(occ, block.Offset, block.Header.Capacity);
  *new_value = offset;
  return true;
}

}  // namespace

bool ReadOccurrences(const OccurrenceFile& occ, std::uint32_t value,
                     std::vector<std::uint32_t>* numbers) {
  if (IsSingleRecord(value)) {
    *numbers = {value & kRecordMask};
    return true;
  }
  LoadedBlock block;
  if (!LoadBlock(occ, value, &block)) return false;
  *numbers = std::move(block.Numbers);
  return true;
}

bool CreateOccurrences(OccurrenceFile* occ, std::span<const std::uint32_t> numbers,
                       std::uint32_t* offset) {
  if (occ->ReadOnly || numbers.empty()) return false;
  std::vector<std::uint8_t> list;
  if (!EncodeOccurrenceList(numbers, occ->Packed, &list)) return Fail(kDiagOccurrenceWrite, 0);
  return WriteNewBlock(occ, list, offset);
}

bool AddOccurrence(OccurrenceFile* occ, std::uint32_t value, std::uint32_t record,
                   std::uint32_t* new_value) {
  if (occ->ReadOnly || record >= kPackedNumberLimit) return false;
  if (IsSingleRecord(value)) {
    std::uint32_t single = value & kRecordMask;
    if (single == record) {
      *new_value = value;
      return true;
    }
    std::uint32_t pair[2] = {std::min(single, record), std::max(single, record)};
    return CreateOccurrences(occ, pair, new_value);
  }
  if (OccurrenceTail* known = FindTail(&occ->Tails, value);
      known != nullptr && record > known->Tail.Last) {
    const int done = AppendRemembered(occ, value, known, record);
    if (done < 0) {
      ForgetTail(occ, value);
      return Fail(kDiagOccurrenceWrite, value);
    }
    if (done > 0) {
      *new_value = value;
      return true;
    }
  }
  LoadedBlock block;
  std::vector<std::uint8_t> appended;
  if (!LoadBlock(*occ, value, &block, record, &appended)) return false;
  if (!appended.empty()) return StoreBytes(occ, block, appended, new_value);
  auto at = std::lower_bound(block.Numbers.begin(), block.Numbers.end(), record);
  if (at != block.Numbers.end() && *at == record) {
    *new_value = value;
    return true;
  }
  block.Numbers.insert(at, record);
  return StoreList(occ, block, block.Numbers, new_value);
}

bool RemoveOccurrence(OccurrenceFile* occ, std::uint32_t value, std::uint32_t record,
                      std::uint32_t* new_value, bool* removed) {
  if (occ->ReadOnly) return false;
  if (IsSingleRecord(value)) {
    const bool present = (value & kRecordMask) == record;
    *new_value = present ? kNoRecords : value;
    if (removed) *removed = present;
    return true;
  }
  LoadedBlock block;
  if (!LoadBlock(*occ, value, &block)) return false;
  auto at = std::lower_bound(block.Numbers.begin(), block.Numbers.end(), record);
  if (at == block.Numbers.end() || *at != record) {
    *new_value = value;
    if (removed) *removed = false;
    return true;
  }
  block.Numbers.erase(at);
  if (block.Numbers.size() <= 1) {
    std::uint32_t result =
        block.Numbers.empty() ? kNoRecords : SingleRecordValue(block.Numbers.front());
    FreeBlock(occ, block.Offset, block.Header.Capacity);
    *new_value = result;
    if (removed) *removed = true;
    return true;
  }
  if (!StoreList(occ, block, block.Numbers, new_value)) return false;
  if (removed) *removed = true;
  return true;
}

bool ScanOccurrenceFreeSpace(OccurrenceFile* occ, const std::function<bool(unsigned)>& progress) {
  if (occ->ReadOnly) return true;
  occ->FreeList.fill(FreeOccurrence{});
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ->Pages, occ->File, &size)) return Fail(kDiagOccurrenceRead, 0);
  std::size_t found = 0;
  std::uint64_t offset = 0;
  while (offset < size && found < kFreeListSlots) {
    if (progress && !progress(static_cast<unsigned>(50 + offset * 50 / size))) return true;
    std::array<std::uint8_t, kOccurrenceHeaderSize> head{};
    if (size - offset < kOccurrenceHeaderSize || !PagedRead(&occ->Pages, occ->File, offset, head)) {
      return Fail(kDiagOccurrenceDamaged, static_cast<std::uint32_t>(offset));
    }
    OccurrenceHeader header = DecodeOccurrenceHeader(head);
    // A capacity below the header size would never advance the walk.
    if (header.Capacity < kOccurrenceHeaderSize || header.Capacity > size - offset) {
      return Fail(kDiagOccurrenceDamaged, static_cast<std::uint32_t>(offset));
    }
    if (header.Used == 0) {
      occ->FreeList[found++] = FreeOccurrence{static_cast<std::uint32_t>(offset), header.Capacity};
    }
    offset += header.Capacity;
  }
  if (progress) (void)progress(100);
  return true;
}

}  // namespace search
