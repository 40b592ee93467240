// Packed record-number lists.
#include "search/packed_list.h"

#include <utility>

namespace search {
namespace {

constexpr std::uint8_t kRunByte = 1;
constexpr std::uint32_t kMaxRun = 255;
constexpr std::uint32_t kMaxOneByteStep = 127;
constexpr std::uint32_t kMaxTwoByteStep = 32767;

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
      if (out) {
        out->push_back(static_cast<std::uint8_t>((step >> 8) | 0x80));
        out->push_back(static_cast<std::uint8_t>(step & 0xFF));
      }
    } else {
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
  if (!Encode(numbers, &size, nullptr)) return false;
  out->reserve(out->size() + size);
  return Encode(numbers, &size, out);
}

bool UnpackRecordNumbers(std::span<const std::uint8_t> bytes, std::vector<std::uint32_t>* numbers) {
  std::vector<std::uint32_t> result;
  std::size_t at = 0;
  const std::size_t size = bytes.size();
  auto read32 = [&](std::uint32_t* n) {
    if (size - at < 4) return false;
    *n = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    at += 4;
    return true;
  };
  if (size == 0) {
    numbers->clear();
    return true;
  }
  std::uint32_t first = 0;
  if (!read32(&first)) return false;
  result.push_back(first);
  while (at < size) {
    std::uint8_t b = bytes[at];
    std::uint32_t previous = result.back();
    std::uint64_t next = 0;
    if (b == 0) {
      std::uint32_t n = 0;
      if (!read32(&n)) return false;
      next = n;
    } else if (b == kRunByte) {
      if (size - at < 2) return false;
      std::uint32_t count = bytes[at + 1];
      at += 2;
      if (std::uint64_t{previous} + count > 0xFFFFFFFFu) return false;
      for (std::uint32_t k = 1; k <= count; ++k) result.push_back(previous + k);
      continue;
    } else if (b < 0x80) {
      next = std::uint64_t{previous} + b;
      at += 1;
    } else {
      if (size - at < 2) return false;
      next = std::uint64_t{previous} + ((std::uint32_t{b} & 0x7F) << 8) + bytes[at + 1];
      at += 2;
    }
    if (next <= previous || next > 0xFFFFFFFFu) return false;
    result.push_back(static_cast<std::uint32_t>(next));
  }
  *numbers = std::move(result);
  return true;
}

bool ScanPackedTail(std::span<const std::uint8_t> bytes, PackedTail* tail) {
  const std::size_t size = bytes.size();
  if (size < 4) return false;
  std::uint32_t last = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                       (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  std::size_t at = 4;
  std::size_t run_count_at = 0;
  while (at < size) {
    const std::uint8_t b = bytes[at];
    std::uint64_t next = 0;
    run_count_at = 0;
    if (b == 0) {
      if (size - at < 4) return false;
      next = (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
             std::uint32_t{bytes[at + 3]};
      at += 4;
    } else if (b == kRunByte) {
      if (size - at < 2) return false;
      next = std::uint64_t{last} + bytes[at + 1];
      run_count_at = at + 1;
      at += 2;
      if (next == last) continue;  // a run of 0 adds nothing
    } else if (b < 0x80) {
      next = std::uint64_t{last} + b;
      at += 1;
    } else {
      if (size - at < 2) return false;
      next = std::uint64_t{last} + ((std::uint32_t{b} & 0x7F) << 8) + bytes[at + 1];
      at += 2;
    }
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
  if (number - tail.Last == 1 && tail.RunCountAt != 0 && tail.RunCount < kMaxRun) {
    *raise_run = true;
    return true;
  }
  *raise_run = false;
  const std::uint32_t pair[2] = {tail.Last, number};
  std::vector<std::uint8_t> bytes;
  std::size_t size = 0;
  if (!Encode(pair, &size, &bytes)) return false;
  added->assign(bytes.begin() + 4, bytes.end());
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
  if (raise_run) {
    result[tail.RunCountAt] = static_cast<std::uint8_t>(tail.RunCount + 1);
  } else {
    result.insert(result.end(), added.begin(), added.end());
  }
  *out = std::move(result);
  return true;
}

}  // namespace search
