// Files of the database file set and every other file the system reads or writes.
// Windows sharing modes are emulated with open-file-description locks on bytes far past any real
// data, so that what Windows refuses (a second normal open of a database, a shared open of a file
// held in normal mode) is refused here too. One-byte locks for shared mode live in lock.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class Access { kRead, kReadWrite };

// What other opens of the same file may do while this one is open.
enum class Share {
  kAll,        // others may read and write
  kRead,       // others may only read
  kExclusive,  // others may not open the file
};

// Passed once, before the first write or cut through any file that holds it: a set of files
// that must mark itself as being written before its first byte changes does so only when
// something is written, so that an open that only reads writes nothing.
struct WriteGate {
  void (*BeforeFirstWrite)(void* context) = nullptr;
  void* Context = nullptr;
  bool Passed = true;  // nothing to do until armed
};

struct File {  // owns one descriptor; move-only
  int Fd = -1;
  std::string Path;  // as given to the open, for messages
  // Something was written or cut through this descriptor since it was opened or last flushed.
  mutable bool Unflushed = false;
  WriteGate* Gate = nullptr;  // not owned; passed before the first write or cut
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept
      : Fd(std::exchange(other.Fd, -1)),
        Path(std::move(other.Path)),
        Unflushed(std::exchange(other.Unflushed, false)),
        Gate(std::exchange(other.Gate, nullptr)) {}
  File& operator=(File&& other) noexcept {
    std::swap(Fd, other.Fd);
    std::swap(Path, other.Path);
    std::swap(Unflushed, other.Unflushed);
    std::swap(Gate, other.Gate);
    return *this;
  }
  ~File();
};

[[nodiscard]] inline bool IsOpen(const File& file) { return file.Fd >= 0; }

// Opens an existing file. Fails (file untouched) when it does not exist, cannot be opened with the
// access asked for, or another open's sharing mode forbids this one.
[[nodiscard]] bool OpenFile(std::string_view path, Access access, Share share, File* file);

// Creates the file empty (truncating an existing one) and opens it for reading and writing.
[[nodiscard]] bool CreateFile(std::string_view path, Share share, File* file);

// Reads up to out.size() bytes at offset; *got holds the count read (short at the end of file).
// Returns false only on an error of the system.
[[nodiscard]] bool ReadAt(const File& file, std::uint64_t offset, std::span<std::uint8_t> out,
                          std::size_t* got);
// Reads exactly out.size() bytes at offset; false on a short read or an error.
[[nodiscard]] bool ReadExactAt(const File& file, std::uint64_t offset,
                               std::span<std::uint8_t> out);
// Writes every byte at offset; false when not all of them were written (disk full, error).
[[nodiscard]] bool WriteAt(const File& file, std::uint64_t offset,
                           std::span<const std::uint8_t> bytes);
[[nodiscard]] bool WriteAt(const File& file, std::uint64_t offset, std::string_view bytes);

// Size of the open file; false on error.
[[nodiscard]] bool FileSize(const File& file, std::uint64_t* size);
// Sets the end of file (cuts or extends with zeros).
[[nodiscard]] bool SetFileSize(const File& file, std::uint64_t size);
// Asks the system to put the file's data on the disk.
[[nodiscard]] bool Flush(const File& file);
// Flush, but only when something was written or cut through `file` since it was opened or last
// flushed: a checkpoint after a command that only read costs no disk write.
[[nodiscard]] bool FlushIfWritten(const File& file);
// True when another open of the file holds it with write access (another program writing it).
[[nodiscard]] bool IsOpenForWritingElsewhere(const File& file);
// Closes the file; true when the descriptor closed cleanly. A closed File is no longer open.
bool Close(File* file);

// Reads a whole file into *bytes; false (bytes unchanged) when it cannot be opened or read.
[[nodiscard]] bool ReadWholeFile(std::string_view path, std::string* bytes);
// Writes a whole file through a temporary name and a rename, so that a failed write never leaves
// a half-written file in place of the old one.
[[nodiscard]] bool WriteWholeFile(std::string_view path, std::string_view bytes);

}  // namespace platform
