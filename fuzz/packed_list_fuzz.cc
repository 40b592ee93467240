// Packed record-number lists from arbitrary bytes: decoding never reads past the bytes, a decoded
// list packs again to bytes that decode to the same numbers, and appending without unpacking
// agrees with decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/packed_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::vector<std::uint32_t> numbers;
  if (!search::UnpackRecordNumbers(bytes, &numbers)) return 0;
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    if (numbers[i] <= numbers[i - 1]) __builtin_trap();
  }
  std::vector<std::uint8_t> packed;
  if (search::PackRecordNumbers(numbers, &packed)) {
    std::vector<std::uint32_t> again;
    if (!search::UnpackRecordNumbers(packed, &again) || again != numbers) __builtin_trap();
    if (packed.size() != search::PackedListSize(numbers)) __builtin_trap();
  }
  if (!numbers.empty() && numbers.back() + 1 < search::kPackedNumberLimit) {
    const std::uint32_t added = numbers.back() + 1 + (size > 0 ? data[0] : 0u) * 300u;
    std::vector<std::uint8_t> appended;
    if (added < search::kPackedNumberLimit && search::AppendToPackedList(bytes, added, &appended)) {
      std::vector<std::uint32_t> longer;
      if (!search::UnpackRecordNumbers(appended, &longer)) __builtin_trap();
      numbers.push_back(added);
      if (longer != numbers) __builtin_trap();
    }
  }
  return 0;
}
