// Packed record-number lists: ascending record numbers as the first number in 4 big-endian bytes,
// then runs of consecutive numbers as the byte 1 and a count, differences in one or two bytes, and
// larger steps as a 4-byte absolute number whose first byte is 0. The bytes reach the occurrence
// file, stacked hit lists and hit-list files: the encoding must never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace search {

// Numbers after the first are written absolute with a leading 0 byte when the step is large, so
// every number but the first must stay below 2^24 (record numbers stay below 1,024,000).
inline constexpr std::uint32_t kPackedNumberLimit = 0x1000000;

// Bytes the packed form of `numbers` takes; 0 when the list cannot be packed (not strictly
// ascending, or a later number at or above kPackedNumberLimit). An empty list packs to 0 bytes.
[[nodiscard]] std::size_t PackedListSize(std::span<const std::uint32_t> numbers);

// Appends the packed form of `numbers` to *out. False (out unchanged) when the list cannot be
// packed, as PackedListSize says.
[[nodiscard]] bool PackRecordNumbers(std::span<const std::uint32_t> numbers,
                                     std::vector<std::uint8_t>* out);

// Decodes a whole packed list into *numbers (replacing its contents). False, numbers unchanged,
// when the bytes end inside a number, or the numbers they give are not strictly ascending.
[[nodiscard]] bool UnpackRecordNumbers(std::span<const std::uint8_t> bytes,
                                       std::vector<std::uint32_t>* numbers);

// Decodes a whole packed list onto the end of *numbers, which keeps what it held: searches gather
// many lists into one working list this way, without a vector for each. False when the bytes are
// damaged as for UnpackRecordNumbers; *numbers then holds what it held before.
[[nodiscard]] bool AppendUnpackedNumbers(std::span<const std::uint8_t> bytes,
                                         std::vector<std::uint32_t>* numbers);

// The end of a packed list, which is all an append needs: its last number and, when the list ends
// with a run pair, the offset of that pair's count byte (0 otherwise; a count never sits at 0)
// and the count.
struct PackedTail {
  std::uint32_t Last = 0;
  std::uint32_t RunCountAt = 0;  // lists are shorter than 2^32 bytes
  std::uint8_t RunCount = 0;
};

// Walks a whole packed list (not empty) for its tail. False, tail unchanged, when the bytes are
// damaged.
[[nodiscard]] bool ScanPackedTail(std::span<const std::uint8_t> bytes, PackedTail* tail);

// What appending `number` (greater than tail.Last, below kPackedNumberLimit) does to a list with
// this tail: either the count byte at tail.RunCountAt goes up by one (*raise_run true, *added
// empty), or *added receives the bytes to put after the list. False when the number cannot follow.
[[nodiscard]] bool PackedAppendBytes(const PackedTail& tail, std::uint32_t number, bool* raise_run,
                                     std::vector<std::uint8_t>* added);

// Appending to a packed list without unpacking it: `bytes` is a whole packed list (not empty) and
// `number` must be greater than its last number. On success *out receives the list's new bytes
// (the old ones with the last run's count raised, or new bytes added at the end). False, out
// unchanged, when the bytes are damaged or the number is not greater than the last one.
[[nodiscard]] bool AppendToPackedList(std::span<const std::uint8_t> bytes, std::uint32_t number,
                                      std::vector<std::uint8_t>* out);

}  // namespace search
