// The occurrence file's bytes as the index sees them: pages of the file held in memory, read once
// and written back when a page is evicted or the index is flushed. An import adds a record to
// millions of lists a few bytes at a time; written straight to the file, every append was a
// system call, and those calls took two fifths of an import.
//
// Writes that extend the file go to the disk at once, so that a full disk still shows where the
// user can be asked; every other write waits in its page. The file's size is kept here, not asked
// of the system on every read. Only one program writes the file while it is open (others read it
// in normal mode; shared mode reopens the index under the lock), so what is held stays true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file.h"
#include "platform/file_view.h"

namespace search {

inline constexpr std::size_t kOccurrencePageSize = 4096;
inline constexpr std::size_t kDefaultOccurrencePages = 64;

struct OccurrencePage {
  std::uint64_t Number = 0;  // the page's offset divided by kOccurrencePageSize
  bool Dirty = false;
  std::vector<std::uint8_t> Bytes;  // kOccurrencePageSize bytes; zeros past the end of the file
};

struct OccurrencePages {
  std::vector<OccurrencePage> Pages;
  // The slot of each page by page number, -1 when not held; grown as the file is.
  std::vector<std::int32_t> SlotOf;
  std::size_t MaxPages = kDefaultOccurrencePages;
  std::size_t NextVictim = 0;  // eviction takes the slots in turn
  std::uint64_t Size = 0;      // of the file, with every write counted
  bool SizeKnown = false;
  // The file mapped for searches that read many lists (MappedOccurrences); it goes with the rest
  // when the index is closed.
  std::shared_ptr<platform::FileView> View;
};

// The file's size, asked of the system only the first time.
[[nodiscard]] bool PagedFileSize(OccurrencePages* pages, const platform::File& file,
                                 std::uint64_t* size);

// Exactly out.size() bytes from `offset`; false when they run past the end or a read fails.
[[nodiscard]] bool PagedRead(OccurrencePages* pages, const platform::File& file,
                             std::uint64_t offset, std::span<std::uint8_t> out);

// The same bytes as PagedRead, but pages not held are read straight from the file, each stretch
// of them in one read, and not kept: a search reads thousands of short lists once, and a 4 KB
// page copied in for each would cost more than the list and push out the pages an import holds.
[[nodiscard]] bool PagedReadThrough(OccurrencePages* pages, const platform::File& file,
                                    std::uint64_t offset, std::span<std::uint8_t> out);

// Whether any page that the bytes from `offset` on touch is held (and so may differ from the file).
[[nodiscard]] bool HoldsPageIn(const OccurrencePages& pages, std::uint64_t offset,
                               std::size_t length);

// Writes `bytes` at `offset`. A write that reaches past the end goes to the file first and counts
// only once it succeeded; false when a write or a read of a page fails (nothing held changes).
[[nodiscard]] bool PagedWrite(OccurrencePages* pages, const platform::File& file,
                              std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Writes every dirty page; false when one could not be written (it stays dirty).
[[nodiscard]] bool WriteBackPages(OccurrencePages* pages, const platform::File& file);

// Writes back and then holds at most `count` pages (at least one).
[[nodiscard]] bool SetPageCount(OccurrencePages* pages, const platform::File& file,
                                std::size_t count);

}  // namespace search
