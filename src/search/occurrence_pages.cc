// Occurrence file pages held in memory.
#include "search/occurrence_pages.h"

#include <algorithm>
#include <cstring>

namespace search {
namespace {

// The number of a slot that holds no page.
constexpr std::uint64_t kNoPage = ~std::uint64_t{0};

std::uint64_t PageStart(std::uint64_t number) { return number * kOccurrencePageSize; }

// The bytes of the page that lie inside the file.
std::size_t PageLength(const OccurrencePages& pages, std::uint64_t number) {
  const std::uint64_t start = PageStart(number);
  if (start >= pages.Size) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(kOccurrencePageSize, pages.Size - start));
}

int HeldSlot(const OccurrencePages& pages, std::uint64_t number) {
  return number < pages.SlotOf.size() ? pages.SlotOf[number] : -1;
}

bool WritePage(OccurrencePages* pages, const platform::File& file, OccurrencePage* page) {
  if (!page->Dirty) return true;
  const std::size_t length = PageLength(*pages, page->Number);
  if (!platform::WriteAt(file, PageStart(page->Number),
                         std::span<const std::uint8_t>(page->Bytes.data(), length))) {
    return false;
  }
  page->Dirty = false;
  return true;
}

// The slot holding page `number`, read from the file when it is not held; -1 when the read, or
// writing back the page it replaces, fails.
int Page(OccurrencePages* pages, const platform::File& file, std::uint64_t number) {
  if (const int held = HeldSlot(*pages, number); held >= 0) return held;
  std::size_t slot = pages->Pages.size();
  if (slot >= pages->MaxPages) {
    slot = pages->NextVictim++ % pages->Pages.size();
    OccurrencePage& victim = pages->Pages[slot];
    if (!WritePage(pages, file, &victim)) return -1;
    if (victim.Number != kNoPage) pages->SlotOf[victim.Number] = -1;
  } else {
    pages->Pages.push_back(
        OccurrencePage{0, false, std::vector<std::uint8_t>(kOccurrencePageSize)});
  }
  OccurrencePage& page = pages->Pages[slot];
  const std::size_t length = PageLength(*pages, number);
  std::fill(page.Bytes.begin(), page.Bytes.end(), std::uint8_t{0});
  if (!platform::ReadExactAt(file, PageStart(number),
                             std::span<std::uint8_t>(page.Bytes.data(), length))) {
    page.Number = kNoPage;
    page.Dirty = false;
    return -1;
  }
  page.Number = number;
  page.Dirty = false;
  if (pages->SlotOf.size() <= number) pages->SlotOf.resize(number + number / 2 + 1, -1);
  pages->SlotOf[number] = static_cast<std::int32_t>(slot);
  return static_cast<int>(slot);
}

// Copies `bytes` into the held pages they cover, marking them dirty when `dirty`; with `load`,
// pages not held are read first.
bool CopyIntoPages(OccurrencePages* pages, const platform::File& file, std::uint64_t offset,
                   std::span<const std::uint8_t> bytes, bool load, bool dirty) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    const std::uint64_t number = at / kOccurrencePageSize;
    const std::size_t within = static_cast<std::size_t>(at % kOccurrencePageSize);
    const std::size_t n = std::min(bytes.size() - done, kOccurrencePageSize - within);
    int slot = -1;
    if (load) {
      slot = Page(pages, file, number);
      if (slot < 0) return false;
    } else {
      slot = HeldSlot(*pages, number);
    }
    if (slot >= 0) {
      OccurrencePage& page = pages->Pages[static_cast<std::size_t>(slot)];
      std::memcpy(page.Bytes.data() + within, bytes.data() + done, n);
      page.Dirty = page.Dirty || dirty;
    }
    done += n;
  }
  return true;
}

// A long list (a common word's) is read from the file in one piece rather than page by page,
// which would also push out every page held; what is held dirty in its range is written first.
constexpr std::size_t kDirectReadBytes = 8 * kOccurrencePageSize;

bool ReadDirect(OccurrencePages* pages, const platform::File& file, std::uint64_t offset,
                std::span<std::uint8_t> out) {
  const std::uint64_t last = (offset + out.size() - 1) / kOccurrencePageSize;
  for (std::uint64_t number = offset / kOccurrencePageSize; number <= last; ++number) {
    const int slot = HeldSlot(*pages, number);
    if (slot >= 0 && !WritePage(pages, file, &pages->Pages[static_cast<std::size_t>(slot)])) {
      return false;
    }
  }
  return platform::ReadExactAt(file, offset, out);
}

}  // namespace

bool PagedFileSize(OccurrencePages* pages, const platform::File& file, std::uint64_t* size) {
  if (!pages->SizeKnown) {
    if (!platform::FileSize(file, &pages->Size)) return false;
    pages->SizeKnown = true;
  }
  *size = pages->Size;
  return true;
}

bool PagedRead(OccurrencePages* pages, const platform::File& file, std::uint64_t offset,
               std::span<std::uint8_t> out) {
  std::uint64_t size = 0;
  if (!PagedFileSize(pages, file, &size) || offset > size || out.size() > size - offset) {
    return false;
  }
  if (out.size() >= kDirectReadBytes) return ReadDirect(pages, file, offset, out);
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    const int slot = Page(pages, file, at / kOccurrencePageSize);
    if (slot < 0) return false;
    const std::size_t within = static_cast<std::size_t>(at % kOccurrencePageSize);
    const std::size_t n = std::min(out.size() - done, kOccurrencePageSize - within);
    std::memcpy(out.data() + done,
                pages->Pages[static_cast<std::size_t>(slot)].Bytes.data() + within, n);
    done += n;
  }
  return true;
}

bool PagedReadThrough(OccurrencePages* pages, const platform::File& file, std::uint64_t offset,
                      std::span<std::uint8_t> out) {
  std::uint64_t size = 0;
  if (!PagedFileSize(pages, file, &size) || offset > size || out.size() > size - offset) {
    return false;
  }
  std::size_t done = 0;
  std::size_t unheld_from = 0;  // start (in out) of a stretch of pages not held
  bool in_unheld = false;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    const std::size_t within = static_cast<std::size_t>(at % kOccurrencePageSize);
    const std::size_t n = std::min(out.size() - done, kOccurrencePageSize - within);
    const int slot = HeldSlot(*pages, at / kOccurrencePageSize);
    if (slot < 0) {
      if (!in_unheld) unheld_from = done;
      in_unheld = true;
    } else {
      if (in_unheld && !platform::ReadExactAt(file, offset + unheld_from,
                                              out.subspan(unheld_from, done - unheld_from))) {
        return false;
      }
      in_unheld = false;
      std::memcpy(out.data() + done,
                  pages->Pages[static_cast<std::size_t>(slot)].Bytes.data() + within, n);
    }
    done += n;
  }
  return !in_unheld || platform::ReadExactAt(file, offset + unheld_from, out.subspan(unheld_from));
}

bool HoldsPageIn(const OccurrencePages& pages, std::uint64_t offset, std::size_t length) {
  if (length == 0) return false;
  const std::uint64_t last = (offset + length - 1) / kOccurrencePageSize;
  for (std::uint64_t number = offset / kOccurrencePageSize; number <= last; ++number) {
    if (HeldSlot(pages, number) >= 0) return true;
  }
  return false;
}

bool PagedWrite(OccurrencePages* pages, const platform::File& file, std::uint64_t offset,
                std::span<const std::uint8_t> bytes) {
  std::uint64_t size = 0;
  if (!PagedFileSize(pages, file, &size)) return false;
  if (offset + bytes.size() <= size) {
    return CopyIntoPages(pages, file, offset, bytes, true, true);
  }
  // Held pages may be dirty below `offset`: only the new bytes go to the file, and the pages
  // that cover them take them too, so that a later write-back does not undo them.
  if (!platform::WriteAt(file, offset, bytes)) return false;
  pages->Size = offset + bytes.size();
  return CopyIntoPages(pages, file, offset, bytes, false, false);
}

bool WriteBackPages(OccurrencePages* pages, const platform::File& file) {
  bool ok = true;
  for (OccurrencePage& page : pages->Pages) {
    if (page.Number != kNoPage && !WritePage(pages, file, &page)) ok = false;
  }
  return ok;
}

bool SetPageCount(OccurrencePages* pages, const platform::File& file, std::size_t count) {
  if (!WriteBackPages(pages, file)) return false;
  pages->Pages.clear();
  pages->SlotOf.clear();
  pages->NextVictim = 0;
  pages->MaxPages = std::max<std::size_t>(count, 1);
  return true;
}

}  // namespace search
