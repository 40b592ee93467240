// Hit-list files from arbitrary bytes: the reader never reads past the bytes, refuses without
// touching the list it was given, and a list it accepts is well formed (record order ascends
// without repeats, the position lies inside the list, every mark is a listed record) and writes
// back to a file that reads again to the same list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "search/char_values.h"
#include "search/hit_list.h"
#include "storage/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kTex = "/data/items.tex";
  const values::CharValueTable& table = search::WesternCharValueTable();
  // Half the inputs get the right database path, so that the rest of the file is reached.
  std::string bytes;
  if (size > 0 && (data[0] & 1) != 0) {
    bytes.assign(kTex);
    bytes.resize(search::kHitFilePathBytes, '\0');
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  search::HitList hits;
  hits.Entries = {1, 2, 3};
  if (!search::DecodeHitFile(bytes, kTex, table, &hits)) {
    if (hits.Entries != std::vector<std::uint32_t>{1, 2, 3}) __builtin_trap();
    return 0;
  }
  if (hits.Entries.size() > storage::kMaxRecords) __builtin_trap();
  if (!hits.Entries.empty() && hits.Position >= hits.Entries.size()) __builtin_trap();
  if ((hits.Flags & search::kHitsByContents) == 0 &&
      std::adjacent_find(hits.Entries.begin(), hits.Entries.end(),
                         [](std::uint32_t a, std::uint32_t b) { return a >= b; }) !=
          hits.Entries.end()) {
    __builtin_trap();
  }
  for (const std::uint32_t mark : hits.Marks) {
    if (std::find(hits.Entries.begin(), hits.Entries.end(), mark) == hits.Entries.end()) {
      __builtin_trap();
    }
  }
  search::HitList again;
  if (!search::DecodeHitFile(search::EncodeHitFile(kTex, hits), kTex, table, &again) ||
      again.Entries != hits.Entries || again.Marks != hits.Marks) {
    __builtin_trap();
  }
  return 0;
}
