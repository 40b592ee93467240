/*
 * Wraps POSIX and Linux calls for wall and monotonic time, sleeping, the user's name, the
 * environment, memory and the kernel release. Each call stands alone, with no shared state.
 */
#include "platform/system.h"

#include <malloc.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"

namespace platform {

LocalTime Now() {
  struct timespec ts = {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t = {};
  localtime_r(&ts.tv_sec, &t);
  LocalTime out;
  out.Year = t.tm_year + 1900;
  out.Month = t.tm_mon + 1;
  out.Day = t.tm_mday;
  out.Hour = t.tm_hour;
  out.Minute = t.tm_min;
  out.Second = t.tm_sec;
  out.WeekDay = t.tm_wday;
  // Nanoseconds are truncated to whole milliseconds, from 0 to 999.
  out.Millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return out;
}

std::uint32_t TickCount() {
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
  // Truncation to 32 bits wraps the count after 4294967295 ms, about 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

std::int64_t CalendarSeconds() { return static_cast<std::int64_t>(time(nullptr)); }

void Pause(unsigned milliseconds) {
  struct timespec wait = {};
  wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
  // For example, 1500 becomes 1 s and 500000000 ns.
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // After an interruption nanosleep stores the time still left in wait, so the loop sleeps only
  // the remainder.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

std::string UserName() {
  struct passwd pw = {};
  struct passwd* found = nullptr;
  char buffer[4096];
  std::string name;
  // Falls back to $USER when the password entry cannot be read into the 4096-byte buffer, and
  // gives "" when neither is found.
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    name = found->pw_name;
  } else if (const char* user = getenv("USER")) {
    name = user;
  }
  name = FromOsText(name);
  // Cuts the converted text to 15 bytes.
  if (name.size() > 15) name.resize(15);
  return name;
}

std::optional<std::string> GetEnvironment(std::string_view name) {
  const char* value = getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return FromOsText(value);
}

void ReturnLargeBlocksToSystem() {
  // A fixed threshold also stops the allocator raising it after each large free, which left
  // freed batches in the heap.
  (void)mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

std::uint64_t AvailableMemory() {
  struct sysinfo info = {};
  if (sysinfo(&info) != 0) return 0;
  // Adds free and buffer memory and scales the sum by mem_unit; gives 0 when sysinfo fails.
  return static_cast<std::uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(getpid()); }

void SystemVersion(unsigned* major, unsigned* minor) {
  *major = 0;
  *minor = 0;
  struct utsname names {};
  if (uname(&names) != 0) return;
  const char* p = names.release;
  // Reads the leading numbers of the release: "6.8.0-31-generic" gives 6 and 8, and "5" gives 5
  // and 0. Digits past 100000 are skipped but not added, which keeps the value from overflowing.
  for (unsigned* part : {major, minor}) {
    unsigned value = 0;
    while (*p >= '0' && *p <= '9') {
      if (value < 100000) value = value * 10 + static_cast<unsigned>(*p - '0');
      ++p;
    }
    *part = value;
    if (*p != '.') break;
    ++p;
  }
}

}  // namespace platform
