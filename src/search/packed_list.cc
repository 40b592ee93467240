// Packed record-number lists.
#include "search/packed_list.h"

#include <algorithm>
#include <utility>

namespace search {
namespace {

// The byte 1 opens a run pair, so a step of one is always written as a run and one-byte steps are
// 2 through 127.
constexpr std::uint8_t kRunByte = 1;
constexpr std::uint32_t kMaxRun = 255;
// One-byte steps keep the high bit clear; two-byte steps set it on their first byte and carry 15
// bits, hence 32767.
constexpr std::uint32_t kMaxOneByteStep = 127;
constexpr std::uint32_t kMaxTwoByteStep = 32767;

// For a later number below 2^24 the first byte written is 0, and that zero is what marks the
// absolute form.
void PutBigEndian32(std::uint32_t n, std::vector<std::uint8_t>* out) {
  out->push_back(static_cast<std::uint8_t>(n >> 24));
  out->push_back(static_cast<std::uint8_t>(n >> 16));
  out->push_back(static_cast<std::uint8_t>(n >> 8));
  out->push_back(static_cast<std::uint8_t>(n));
}

// Walks the list once, either counting bytes or writing them; false when the list cannot be
// packed.
bool Encode(std::span<const std::uint32_t> numbers, std::size_t* size,
            std::vector<std::uint8_t>* out) {
  // With out null nothing is written and only the byte count is summed; both passes follow the
  // same branches, so the count matches what the writing pass appends.
  std::size_t bytes = 0;
  if (numbers.empty()) {
    *size = 0;
    return true;
  }
  bytes += 4;
  if (out) PutBigEndian32(numbers[0], out);
  std::size_t i = 1;
  while (i < numbers.size()) {
    std::uint32_t previous = numbers[i - 1];
    std::uint32_t n = numbers[i];
    if (n <= previous || n >= kPackedNumberLimit) return false;
    std::uint32_t step = n - previous;
    // A run counts the consecutive numbers from numbers[i] on, up to 255; for 10, 11, 12, 13 the
    // first number takes 4 bytes and the run pair 1, 3 takes 2, 6 in all.
    if (step == 1) {
      std::uint32_t run = 1;
      while (run < kMaxRun && i + run < numbers.size() &&
             numbers[i + run] == numbers[i + run - 1] + 1) {
        ++run;
      }
      bytes += 2;
      if (out) {
        out->push_back(kRunByte);
        out->push_back(static_cast<std::uint8_t>(run));
      }
      i += run;
      continue;
    }
    if (step <= kMaxOneByteStep) {
      bytes += 1;
      if (out) out->push_back(static_cast<std::uint8_t>(step));
    } else if (step <= kMaxTwoByteStep) {
      bytes += 2;
      // Step 300 (0x12C) becomes 0x81, 0x2C.
      if (out) {
        out->push_back(static_cast<std::uint8_t>((step >> 8) | 0x80));
        out->push_back(static_cast<std::uint8_t>(step & 0xFF));
      }
    } else {
      // Steps above 32767 store the number itself, not the step.
      bytes += 4;
      if (out) PutBigEndian32(n, out);
    }
    ++i;
  }
  *size = bytes;
  return true;
}

}  // namespace

std::size_t PackedListSize(std::span<const std::uint32_t> numbers) {
  std::size_t size = 0;
  if (!Encode(numbers, &size, nullptr)) return 0;
  return size;
}

bool PackRecordNumbers(std::span<const std::uint32_t> numbers, std::vector<std::uint8_t>* out) {
  std::size_t size = 0;
  // The counting pass rejects a bad list before anything is appended, so the writing pass cannot
  // stop partway and leave *out half extended.
  if (!Encode(numbers, &size, nullptr)) return false;
  out->reserve(out->size() + size);
  return Encode(numbers, &size, out);
}

bool UnpackRecordNumbers(std::span<const std::uint8_t> bytes, std::vector<std::uint32_t>* numbers) {
  // Decoding into a fresh vector leaves *numbers untouched when the bytes are damaged.
  std::vector<std::uint32_t> result;
  if (!AppendUnpackedNumbers(bytes, &result)) return false;
  *numbers = std::move(result);
  return true;
}

bool AppendUnpackedNumbers(std::span<const std::uint8_t> bytes,
                           std::vector<std::uint32_t>* numbers) {
  if (bytes.empty()) return true;
  // Fewer than four bytes cannot hold the first number.
  if (bytes.size() < 4) return false;
  const std::size_t start = numbers->size();
  // Every number but a run's takes a byte at least; the vector still grows by doubling, so that
  // many short lists appended one after another do not each reallocate it.
  const std::size_t wanted = start + bytes.size();
  if (numbers->capacity() < wanted) numbers->reserve(std::max(wanted, 2 * numbers->capacity()));
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* const end = at + bytes.size();
  const auto read32 = [](const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
  };
  std::uint32_t last = read32(at);
  at += 4;
  numbers->push_back(last);
  constexpr std::uint32_t kMax = 0xFFFFFFFFu;
  // Trims *numbers back to its length on entry, dropping whatever this call had pushed before the
  // damage was found.
  const auto fail = [numbers, start] {
    numbers->resize(start);
    return false;
  };
  while (at < end) {
    const std::uint8_t b = *at;
    std::uint32_t step = 0;
    // Bytes 2 through 127 are whole one-byte steps.
    if (b > kRunByte && b < 0x80) {
      // The common case: a step of one byte.
      step = b;
      at += 1;
    } else if (b == kRunByte) {
      if (end - at < 2) return fail();
      const std::uint32_t count = at[1];
      at += 2;
      // The run would add last+1 through last+count; a count of 0 adds nothing.
      if (last > kMax - count) return fail();
      for (std::uint32_t k = 1; k <= count; ++k) numbers->push_back(last + k);
      last += count;
      continue;
    } else if (b == 0) {
      // The absolute form is read as all four bytes, its leading 0 included, so the number is
      // always below 2^24.
      if (end - at < 4) return fail();
      const std::uint32_t n = read32(at);
      at += 4;
      if (n <= last) return fail();
      last = n;
      numbers->push_back(last);
      continue;
    } else {
      // Bytes 0x80 through 0xFF start a two-byte step.
      if (end - at < 2) return fail();
      step = ((std::uint32_t{b} & 0x7F) << 8) + at[1];
      at += 2;
    }
    // A two-byte step of 0 (0x80, 0x00) or one that overflows is rejected.
    if (step == 0 || last > kMax - step) return fail();
    last += step;
    numbers->push_back(last);
  }
  return true;
}

bool ScanPackedTail(std::span<const std::uint8_t> bytes, PackedTail* tail) {
  const std::size_t size = bytes.size();
  if (size < 4) return false;
  std::uint32_t last = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                       (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  std::size_t at = 4;
  // Reset for every pair, so it stays nonzero only when the last pair is a run; the first four
  // bytes are the first number, so a count byte sits at 5 or later.
  std::size_t run_count_at = 0;
  while (at < size) {
    const std::uint8_t b = bytes[at];
    std::uint64_t next = 0;
    run_count_at = 0;
    if (b == 0) {
      if (size - at < 4) return false;
      // The leading 0 byte is skipped and the remaining three bytes give the number.
      next = (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
             std::uint32_t{bytes[at + 3]};
      at += 4;
    } else if (b == kRunByte) {
      if (size - at < 2) return false;
      next = std::uint64_t{last} + bytes[at + 1];
      run_count_at = at + 1;
      at += 2;
      // A zero-count run still leaves run_count_at set, so an append can raise that count.
      if (next == last) continue;  // a run of 0 adds nothing
    } else if (b < 0x80) {
      next = std::uint64_t{last} + b;
      at += 1;
    } else {
      if (size - at < 2) return false;
      next = std::uint64_t{last} + ((std::uint32_t{b} & 0x7F) << 8) + bytes[at + 1];
      at += 2;
    }
    // Sums are taken in 64 bits, so a step that would pass 2^32 is caught here rather than
    // wrapping.
    if (next <= last || next > 0xFFFFFFFFu) return false;
    last = static_cast<std::uint32_t>(next);
  }
  tail->Last = last;
  tail->RunCountAt = static_cast<std::uint32_t>(run_count_at);
  tail->RunCount = run_count_at != 0 ? bytes[run_count_at] : std::uint8_t{0};
  return true;
}

bool PackedAppendBytes(const PackedTail& tail, std::uint32_t number, bool* raise_run,
                       std::vector<std::uint8_t>* added) {
  if (number <= tail.Last || number >= kPackedNumberLimit) return false;
  added->clear();
  // With list 10, 11, 12 (bytes ending 1, 2, count at offset 5) appending 13 raises that count to
  // 3 and adds no bytes.
  if (number - tail.Last == 1 && tail.RunCountAt != 0 && tail.RunCount < kMaxRun) {
    *raise_run = true;
    return true;
  }
  *raise_run = false;
  // What Encode writes after the first number of the pair {tail.Last, number}, written here
  // directly: an import appends this way once for every term of every record.
  const std::uint32_t step = number - tail.Last;
  // A step of one whose list does not end with a run, or ends with a full run of 255, starts a new
  // run pair with count 1.
  if (step == 1) {
    added->push_back(kRunByte);
    added->push_back(1);
  } else if (step <= kMaxOneByteStep) {
    added->push_back(static_cast<std::uint8_t>(step));
  } else if (step <= kMaxTwoByteStep) {
    added->push_back(static_cast<std::uint8_t>((step >> 8) | 0x80));
    added->push_back(static_cast<std::uint8_t>(step & 0xFF));
  } else {
    PutBigEndian32(number, added);
  }
  return true;
}

bool AppendToPackedList(std::span<const std::uint8_t> bytes, std::uint32_t number,
                        std::vector<std::uint8_t>* out) {
  PackedTail tail;
  if (!ScanPackedTail(bytes, &tail)) return false;
  bool raise_run = false;
  std::vector<std::uint8_t> added;
  if (!PackedAppendBytes(tail, number, &raise_run, &added)) return false;
  std::vector<std::uint8_t> result(bytes.begin(), bytes.end());
  // Raising the count changes one byte in the copy and leaves the list's length as it was.
  if (raise_run) {
    result[tail.RunCountAt] = static_cast<std::uint8_t>(tail.RunCount + 1);
  } else {
    result.insert(result.end(), added.begin(), added.end());
  }
  *out = std::move(result);
  return true;
}

}  // namespace search
