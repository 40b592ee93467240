// Time, the user, the environment and memory: the small services of the operating system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalTime {
  int Year = 0;       // e.g. 2026
  int Month = 0;      // 1 to 12
  int Day = 0;        // 1 to 31
  int Hour = 0;       // 0 to 23
  int Minute = 0;
  int Second = 0;
  int WeekDay = 0;    // 0 Sunday to 6 Saturday
  int Millisecond = 0;
};

[[nodiscard]] LocalTime Now();
// Milliseconds of a monotonic clock; wraps like the Windows tick count.
[[nodiscard]] std::uint32_t TickCount();
// Seconds since 1970-01-01 UTC (the calendar time).
[[nodiscard]] std::int64_t CalendarSeconds();
// Gives up the processor for about `milliseconds` (while another program holds a lock).
void Pause(unsigned milliseconds);

// The account name of the real user, cut to 15 characters; "" when unknown.
[[nodiscard]] std::string UserName();

[[nodiscard]] std::optional<std::string> GetEnvironment(std::string_view name);

// Bytes of physical memory available; 0 when unknown.
[[nodiscard]] std::uint64_t AvailableMemory();
// From now on, blocks of 256 KB and more come from the system and go back to it when freed: a
// bulk run's peak memory is then what it holds, not what the allocator kept of earlier sizes.
void ReturnLargeBlocksToSystem();

// The process id, for names that must differ between programs.
[[nodiscard]] std::uint32_t ProcessId();

// The operating system's version, major and minor (the kernel release on Linux); 0.0 when
// unknown.
void SystemVersion(unsigned* major, unsigned* minor);

}  // namespace platform
