// Reading and writing occurrence blocks, and the free list of the occurrence file.
#include "search/occurrence_file.h"

#include <algorithm>
#include <iterator>
#include <optional>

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

// The table keeps at most three quarters of its slots (24 bytes each) in use: at this many tails
// it has 2^19 slots, 12 MB, and the next doubling would add 24 MB to the peak of an import of a
// million records (36 MB while it moves). Forgetting every tail instead costs a walk of each
// list at its next append, and the file does not change.
constexpr std::size_t kMaxRememberedTails = 3u << 17;

void ForgetTail(OccurrenceFile* occ, std::uint32_t offset) { EraseTail(&occ->Tails, offset); }

// Notes the tail of a packed list just written at `offset`. `known`, when given, is the list's
// tail as its writer already knows it, which saves walking a long list for it again.
void RememberTail(OccurrenceFile* occ, std::uint32_t offset, std::uint32_t capacity,
                  std::span<const std::uint8_t> list, const PackedTail* known = nullptr) {
  PackedTail tail;
  if (known != nullptr) tail = *known;
  if (!occ->Packed || (known == nullptr && !ScanPackedTail(list, &tail))) {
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

// A free block this much larger than a new block is split, the rest staying free; a smaller
// surplus goes with the block, as room for its list to grow.
constexpr std::uint32_t kSmallestSplit = 32;

void AddFree(FreeOccurrences* free, std::uint32_t offset, std::uint32_t capacity) {
  free->ByOffset[offset] = capacity;
  free->BySize.insert({capacity, offset});
}

void DropFree(FreeOccurrences* free, std::map<std::uint32_t, std::uint32_t>::iterator at) {
  free->BySize.erase({at->second, at->first});
  free->ByOffset.erase(at);
}

bool WriteFreeHeader(OccurrenceFile* occ, std::uint32_t offset, std::uint32_t capacity) {
  std::array<std::uint8_t, kOccurrenceHeaderSize> head{};
  EncodeOccurrenceHeader(OccurrenceHeader{capacity, 0, false}, head);
  return PagedWrite(&occ->Pages, occ->File, offset, head);
}

// Places a list in the smallest known free block that holds it.
bool WriteIntoFreeBlock(OccurrenceFile* occ, std::span<const std::uint8_t> list,
                        std::uint32_t capacity, std::uint32_t* offset, bool* placed,
                        const PackedTail* known) {
  *placed = false;
  auto fit = occ->FreeList.BySize.lower_bound({capacity, 0});
  if (fit == occ->FreeList.BySize.end()) return true;
  const std::uint32_t at = fit->second;
  const std::uint32_t whole = fit->first;
  const std::uint32_t taken = whole - capacity >= kSmallestSplit ? capacity : whole;
  // The rest's header goes first: until the block's own header names its smaller capacity, a walk
  // of the file passes over it inside the old free block.
  if (taken < whole && !WriteFreeHeader(occ, at + taken, whole - taken)) {
    return Fail(kDiagOccurrenceWrite, at + taken);
  }
  std::vector<std::uint8_t> image = BlockImage(*occ, taken, list, 0);
  if (!PagedWrite(&occ->Pages, occ->File, at, image)) return Fail(kDiagOccurrenceWrite, at);
  DropFree(&occ->FreeList, occ->FreeList.ByOffset.find(at));
  if (taken < whole) AddFree(&occ->FreeList, at + taken, whole - taken);
  RememberTail(occ, at, taken, list, known);
  *offset = at;
  *placed = true;
  return true;
}

// Writes a list into a free block, or at the end of the file: over a free block that ends there,
// else after the last block.
bool WriteNewBlock(OccurrenceFile* occ, std::span<const std::uint8_t> list, std::uint32_t* offset,
                   const PackedTail* known = nullptr) {
  std::uint32_t used = static_cast<std::uint32_t>(kOccurrenceHeaderSize + list.size());
  std::uint32_t capacity = OccurrenceCapacity(used);
  if (capacity == 0) return Fail(kDiagOccurrenceWrite, 0);
  bool placed = false;
  if (!WriteIntoFreeBlock(occ, list, capacity, offset, &placed, known)) return false;
  if (placed) return true;
  if (occ->ScanBeforeGrowing && !occ->Scanned) {
    (void)ScanOccurrenceFreeSpace(occ, nullptr);
    if (!WriteIntoFreeBlock(occ, list, capacity, offset, &placed, known)) return false;
    if (placed) return true;
  }
  for (;;) {
    std::uint64_t end = 0;
    if (!PagedFileSize(&occ->Pages, occ->File, &end)) return Fail(kDiagOccurrenceWrite, 0);
    std::uint64_t at = end;
    auto last = occ->FreeList.ByOffset.empty() ? occ->FreeList.ByOffset.end()
                                               : std::prev(occ->FreeList.ByOffset.end());
    const bool over_last = last != occ->FreeList.ByOffset.end() &&
                           std::uint64_t{last->first} + last->second == end;
    if (over_last) at = last->first;
    // Offsets share the term value with the single-record bit.
    if (at + capacity > kRecordMask) return Fail(kDiagOccurrenceWrite, 0);
    // The whole capacity is written, not only the list, so that a full disk shows now rather than
    // when a later list grows into a hole.
    std::vector<std::uint8_t> image = BlockImage(*occ, capacity, list, capacity);
    if (PagedWrite(&occ->Pages, occ->File, at, image)) {
      if (over_last) DropFree(&occ->FreeList, last);
      *offset = static_cast<std::uint32_t>(at);
      RememberTail(occ, *offset, capacity, list, known);
      return true;
    }
    (void)platform::SetFileSize(occ->File, end);
    if (over_last) (void)WriteFreeHeader(occ, last->first, last->second);
    if (!AskRetryDiskFull()) return Fail(kDiagOccurrenceWrite, static_cast<std::uint32_t>(end));
  }
}

// Marks a block free, joined with free neighbours so that the space can hold larger lists.
void FreeBlock(OccurrenceFile* occ, std::uint32_t offset, std::uint32_t capacity) {
  ForgetTail(occ, offset);
  FreeOccurrences& free = occ->FreeList;
  std::uint32_t start = offset;
  std::uint32_t joined = capacity;
  auto next = free.ByOffset.find(offset + capacity);
  if (next != free.ByOffset.end()) joined += next->second;
  auto after = free.ByOffset.lower_bound(offset);
  auto before = after == free.ByOffset.begin() ? free.ByOffset.end() : std::prev(after);
  const bool join_before =
      before != free.ByOffset.end() && std::uint64_t{before->first} + before->second == offset;
  if (join_before) {
    start = before->first;
    joined += before->second;
  }
  if (!WriteFreeHeader(occ, start, joined)) {
    // The block stays marked in use; it is only lost space.
    app::LogDiagnostic(kDiagOccurrenceWrite, offset);
    return;
  }
  if (next != free.ByOffset.end()) DropFree(&free, next);
  if (join_before) DropFree(&free, free.ByOffset.find(start));
  AddFree(&free, start, joined);
}

// Stores the new list of a loaded block: in place when it fits, else in a new block, freeing the
// old one only once the new one is written.
bool StoreBytes(OccurrenceFile* occ, const LoadedBlock& block, std::span<const std::uint8_t> list,
                std::uint32_t* new_value, const PackedTail* known = nullptr);

bool StoreList(OccurrenceFile* occ, const LoadedBlock& block,
               std::span<const std::uint32_t> numbers, std::uint32_t* new_value) {
  std::vector<std::uint8_t> list;
  if (!EncodeOccurrenceList(numbers, occ->Packed, &list)) {
    return Fail(kDiagOccurrenceWrite, block.Offset);
  }
  return StoreBytes(occ, block, list, new_value);
}

bool StoreBytes(OccurrenceFile* occ, const LoadedBlock& block, std::span<const std::uint8_t> list,
                std::uint32_t* new_value, const PackedTail* known) {
  if (kOccurrenceHeaderSize + list.size() <= block.Header.Capacity) {
    std::vector<std::uint8_t> image = BlockImage(*occ, block.Header.Capacity, list, 0);
    if (!PagedWrite(&occ->Pages, occ->File, block.Offset, image)) {
      ForgetTail(occ, block.Offset);
      return Fail(kDiagOccurrenceWrite, block.Offset);
    }
    RememberTail(occ, block.Offset, block.Header.Capacity, list, known);
    *new_value = block.Offset;
    return true;
  }
  std::uint32_t offset = 0;
  if (!WriteNewBlock(occ, list, &offset, known)) return false;
  if (occ->Moved != nullptr) {
    ForgetTail(occ, block.Offset);
    occ->Moved->push_back({block.Offset, block.Header.Capacity});
  } else {
    FreeBlock(occ, block.Offset, block.Header.Capacity);
  }
  *new_value = offset;
  return true;
}

}  // namespace

void FreeMovedBlock(OccurrenceFile* occ, const FreeOccurrence& block) {
  FreeBlock(occ, block.Offset, block.Capacity);
}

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

bool AppendOccurrences(const OccurrenceFile& occ, std::uint32_t value,
                       std::vector<std::uint8_t>* buffer, std::vector<std::uint32_t>* numbers,
                       std::span<const std::uint8_t> view) {
  if (IsSingleRecord(value)) {
    numbers->push_back(value & kRecordMask);
    return true;
  }
  // Most lists are short: the header and this much after it come in one read.
  constexpr std::uint64_t kFirstRead = 256;
  const std::uint32_t offset = value;
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ.Pages, occ.File, &size)) return Fail(kDiagOccurrenceRead, offset);
  if (std::uint64_t{offset} + kOccurrenceHeaderSize > size) {
    return Damaged(occ, kDiagOccurrencePastEnd, offset);
  }
  const bool in_view = std::uint64_t{offset} + kOccurrenceHeaderSize <= view.size() &&
                       !HoldsPageIn(occ.Pages, offset, kOccurrenceHeaderSize);
  const std::size_t first = in_view ? kOccurrenceHeaderSize
                                    : static_cast<std::size_t>(std::min(kFirstRead, size - offset));
  if (!in_view) {
    if (buffer->size() < first) buffer->resize(first);
    if (!PagedReadThrough(&occ.Pages, occ.File, offset, std::span(buffer->data(), first))) {
      return Fail(kDiagOccurrenceRead, offset);
    }
  }
  const std::uint8_t* head = in_view ? view.data() + offset : buffer->data();
  const OccurrenceHeader header = DecodeOccurrenceHeader(
      std::span<const std::uint8_t, kOccurrenceHeaderSize>(head, kOccurrenceHeaderSize));
  if (header.Used == 0) return Damaged(occ, kDiagOccurrenceFree, offset);
  if (header.Used < kOccurrenceHeaderSize || header.Capacity < header.Used) {
    return Damaged(occ, kDiagOccurrenceDamaged, offset);
  }
  if (std::uint64_t{offset} + header.Capacity > size) {
    return Damaged(occ, kDiagOccurrencePastEnd, offset);
  }
  std::span<const std::uint8_t> list;
  if (in_view && std::uint64_t{offset} + header.Used <= view.size() &&
      !HoldsPageIn(occ.Pages, offset, header.Used)) {
    list = view.subspan(offset + kOccurrenceHeaderSize, header.Used - kOccurrenceHeaderSize);
  } else {
    // The header came from the view: the whole block is read.
    const std::size_t have = in_view ? 0 : first;
    if (header.Used > have) {
      if (buffer->size() < header.Used) buffer->resize(header.Used);
      if (!PagedReadThrough(&occ.Pages, occ.File, offset + have,
                            std::span(buffer->data() + have, header.Used - have))) {
        return Fail(kDiagOccurrenceRead, offset);
      }
    }
    list = std::span<const std::uint8_t>(buffer->data() + kOccurrenceHeaderSize,
                                         header.Used - kOccurrenceHeaderSize);
  }
  const std::size_t before = numbers->size();
  if (header.Packed) {
    if (!AppendUnpackedNumbers(list, numbers) || numbers->size() == before) {
      return Damaged(occ, kDiagOccurrenceDamaged, offset);
    }
    return true;
  }
  std::vector<std::uint32_t> plain;
  if (!DecodeOccurrenceList(list, false, &plain) || plain.empty()) {
    return Damaged(occ, kDiagOccurrenceDamaged, offset);
  }
  numbers->insert(numbers->end(), plain.begin(), plain.end());
  return true;
}

std::span<const std::uint8_t> MappedOccurrences(const OccurrenceFile& occ) {
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ.Pages, occ.File, &size)) return {};
  std::shared_ptr<platform::FileView>& view = occ.Pages.View;
  if (!view || view->Bytes().size() < size) {
    view = std::make_shared<platform::FileView>();
    if (!view->Map(occ.File)) view.reset();
  }
  return view ? view->Bytes() : std::span<const std::uint8_t>();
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

namespace {

// The tail of a packed list after appending `records` (each greater than the tail's last number)
// one at a time, as AppendRemembered does: *added receives the bytes that follow the `size` list
// bytes, and *raised the new count of the run pair whose count byte lies inside the old bytes
// (0 when that byte stays). False when a number cannot follow.
bool AppendToTail(PackedTail* tail, std::uint32_t size, std::span<const std::uint32_t> records,
                  std::uint8_t* raised, std::vector<std::uint8_t>* added) {
  *raised = 0;
  added->clear();
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t record : records) {
    bool raise_run = false;
    if (!PackedAppendBytes(*tail, record, &raise_run, &bytes)) return false;
    if (raise_run) {
      const auto count = static_cast<std::uint8_t>(tail->RunCount + 1);
      if (tail->RunCountAt < size) {
        *raised = count;
      } else {
        (*added)[tail->RunCountAt - size] = count;
      }
      tail->RunCount = count;
    } else {
      const bool run = record - tail->Last == 1;
      const auto at = static_cast<std::uint32_t>(size + added->size());
      added->insert(added->end(), bytes.begin(), bytes.end());
      tail->RunCountAt = run ? at + 1 : 0;
      tail->RunCount = run ? 1 : 0;
    }
    tail->Last = record;
  }
  return true;
}

// Appends to a remembered list in place: the added bytes past the list first, then the raised
// count byte and the header's used count, so that a failure before those leaves the old list
// whole. 1 when done, 0 when the bytes do not fit the block, -1 on a write failure.
int AppendManyRemembered(OccurrenceFile* occ, std::uint32_t offset, OccurrenceTail* known,
                         std::span<const std::uint32_t> records) {
  PackedTail tail = known->Tail;
  const std::uint32_t size = known->Used - kOccurrenceHeaderSize;
  std::uint8_t raised = 0;
  std::vector<std::uint8_t> added;
  if (!AppendToTail(&tail, size, records, &raised, &added)) return 0;
  if (std::uint64_t{known->Used} + added.size() > known->Capacity) return 0;
  const std::uint32_t used = known->Used + static_cast<std::uint32_t>(added.size());
  if (!added.empty() &&
      !PagedWrite(&occ->Pages, occ->File, std::uint64_t{offset} + known->Used, added)) {
    return -1;
  }
  if (raised != 0 &&
      !PagedWrite(&occ->Pages, occ->File,
                  std::uint64_t{offset} + kOccurrenceHeaderSize + known->Tail.RunCountAt,
                  std::span<const std::uint8_t>(&raised, 1))) {
    return -1;
  }
  if (!added.empty()) {
    std::array<std::uint8_t, 4> used_field{};
    Store32(used_field.data(), used | kOccurrencePackedBit);
    if (!PagedWrite(&occ->Pages, occ->File, std::uint64_t{offset} + 4, used_field)) return -1;
  }
  known->Used = used;
  known->Tail = tail;
  return 1;
}

// The list bytes of a block in use, checked as LoadBlock checks them, without decoding them.
bool LoadListBytes(const OccurrenceFile& occ, std::uint32_t offset, LoadedBlock* block,
                   std::vector<std::uint8_t>* list) {
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ.Pages, occ.File, &size)) return Fail(kDiagOccurrenceRead, offset);
  if (std::uint64_t{offset} + kOccurrenceHeaderSize > size) {
    return Damaged(occ, kDiagOccurrencePastEnd, offset);
  }
  std::array<std::uint8_t, kOccurrenceHeaderSize> head{};
  if (!PagedRead(&occ.Pages, occ.File, offset, head)) return Fail(kDiagOccurrenceRead, offset);
  const OccurrenceHeader header = DecodeOccurrenceHeader(head);
  if (header.Used == 0) return Damaged(occ, kDiagOccurrenceFree, offset);
  if (header.Used < kOccurrenceHeaderSize || header.Capacity < header.Used ||
      std::uint64_t{offset} + header.Capacity > size) {
    return Damaged(occ, kDiagOccurrenceDamaged, offset);
  }
  list->resize(header.Used - kOccurrenceHeaderSize);
  if (!PagedRead(&occ.Pages, occ.File, offset + kOccurrenceHeaderSize, *list)) {
    return Fail(kDiagOccurrenceRead, offset);
  }
  block->Offset = offset;
  block->Header = header;
  return true;
}

}  // namespace

bool AddOccurrences(OccurrenceFile* occ, std::uint32_t value,
                    std::span<const std::uint32_t> records, std::uint32_t* new_value) {
  if (records.empty()) {
    *new_value = value;
    return true;
  }
  if (occ->ReadOnly || records.back() >= kPackedNumberLimit) return false;
  if (records.size() == 1) return AddOccurrence(occ, value, records.front(), new_value);
  if (IsSingleRecord(value)) {
    const std::uint32_t single = value & kRecordMask;
    std::vector<std::uint32_t> numbers(records.begin(), records.end());
    auto at = std::lower_bound(numbers.begin(), numbers.end(), single);
    if (at == numbers.end() || *at != single) numbers.insert(at, single);
    return CreateOccurrences(occ, numbers, new_value);
  }
  // The tail of a remembered list that has no room left: the move below needs no walk for it.
  std::optional<OccurrenceTail> remembered;
  if (OccurrenceTail* known = FindTail(&occ->Tails, value);
      known != nullptr && records.front() > known->Tail.Last) {
    const int done = AppendManyRemembered(occ, value, known, records);
    if (done < 0) {
      ForgetTail(occ, value);
      return Fail(kDiagOccurrenceWrite, value);
    }
    if (done > 0) {
      *new_value = value;
      return true;
    }
    remembered = *known;
  }
  LoadedBlock block;
  std::vector<std::uint8_t> list;
  if (!LoadListBytes(*occ, value, &block, &list)) return false;
  PackedTail tail;
  if (remembered && (!block.Header.Packed || remembered->Used != block.Header.Used)) {
    remembered.reset();
  }
  if (remembered) tail = remembered->Tail;
  if (block.Header.Packed && occ->Packed && !list.empty() &&
      (remembered || ScanPackedTail(list, &tail)) && records.front() > tail.Last) {
    std::uint8_t raised = 0;
    const std::uint32_t old_size = static_cast<std::uint32_t>(list.size());
    const std::uint32_t run_count_at = tail.RunCountAt;
    std::vector<std::uint8_t> added;
    if (AppendToTail(&tail, old_size, records, &raised, &added)) {
      if (raised != 0) list[run_count_at] = raised;
      list.insert(list.end(), added.begin(), added.end());
      return StoreBytes(occ, block, list, new_value, &tail);
    }
  }
  std::vector<std::uint32_t> numbers;
  if (!DecodeOccurrenceList(list, block.Header.Packed, &numbers) || numbers.empty()) {
    return Damaged(*occ, kDiagOccurrenceDamaged, value);
  }
  std::vector<std::uint32_t> merged;
  merged.reserve(numbers.size() + records.size());
  std::set_union(numbers.begin(), numbers.end(), records.begin(), records.end(),
                 std::back_inserter(merged));
  if (merged.size() == numbers.size()) {
    *new_value = value;
    return true;
  }
  return StoreList(occ, block, merged, new_value);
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

std::vector<FreeOccurrence> FreeBlocks(const FreeOccurrences& free) {
  std::vector<FreeOccurrence> blocks;
  blocks.reserve(free.ByOffset.size());
  for (const auto& [offset, capacity] : free.ByOffset) blocks.push_back({offset, capacity});
  return blocks;
}

void ClearFreeBlocks(FreeOccurrences* free) {
  free->ByOffset.clear();
  free->BySize.clear();
}

bool ScanOccurrenceFreeSpace(OccurrenceFile* occ, const std::function<bool(unsigned)>& progress) {
  if (occ->ReadOnly) return true;
  occ->Scanned = true;
  ClearFreeBlocks(&occ->FreeList);
  std::uint64_t size = 0;
  if (!PagedFileSize(&occ->Pages, occ->File, &size)) return Fail(kDiagOccurrenceRead, 0);
  std::uint64_t offset = 0;
  // The free block just before the one read, when there is one: a free neighbour joins it.
  std::optional<FreeOccurrence> open;
  while (offset < size) {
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
    if (header.Used != 0) {
      open.reset();
    } else if (open && WriteFreeHeader(occ, open->Offset, open->Capacity + header.Capacity)) {
      occ->FreeList.BySize.erase({open->Capacity, open->Offset});
      open->Capacity += header.Capacity;
      AddFree(&occ->FreeList, open->Offset, open->Capacity);
    } else {
      open = FreeOccurrence{static_cast<std::uint32_t>(offset), header.Capacity};
      AddFree(&occ->FreeList, open->Offset, open->Capacity);
    }
    offset += header.Capacity;
  }
  if (progress) (void)progress(100);
  return true;
}

}  // namespace search
