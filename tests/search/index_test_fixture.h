// A fresh index in a temporary directory, keys built from text, and the messages shown meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/show_message.h"
#include "search/char_values.h"
#include "search/index_files.h"
#include "support/temp_dir.h"

namespace search::testing {

// A stored key (no index type byte) for `body` and field code `code`.
inline std::string StoredKey(std::string_view body, std::uint16_t code = 0) {
  // The first byte counts the body plus the two code bytes, and the code is written low byte
  // first. For example, StoredKey("ab", 3) gives the bytes 4, 'a', 'b', 3, 0.
  std::string key;
  key.push_back(static_cast<char>(body.size() + 2));
  key.append(body);
  key.push_back(static_cast<char>(code & 0xFF));
  key.push_back(static_cast<char>(code >> 8));
  return key;
}

inline std::vector<std::string>& ShownMessages() {
  // One list is shared by all fixtures in the process; each fixture's constructor empties it.
  static std::vector<std::string> shown;
  return shown;
}

inline std::uint32_t RecordMessage(std::string_view text, std::uint32_t style) {
  ShownMessages().emplace_back(text);
  // Answers every message box with its default button, so a prompt behaves as if the user accepted
  // the default.
  return app::DefaultButton(style);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files of this process may not grow past `bytes` while it lives: a real write failure, as on a
// full disk.
struct FileSizeLimit {
  rlimit Saved{};
  explicit FileSizeLimit(rlim_t bytes) {
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit limit = Saved;
    // Only the soft limit is lowered; the saved limits are put back by the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Saved); }
  // Copying is deleted so that the saved limits are restored exactly once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

struct IndexFixture {
  testing_support::TempDir Dir;
  IndexPaths Paths;
  IndexOptions Options;
  Index Idx;

  explicit IndexFixture(std::uint16_t block_size = kMinBlockSize) {
    Paths = IndexPathsFor(Dir.File("db.tex"));
    Options.BlockSize = block_size;
    Options.Values = WesternCharValueTable();
    ShownMessages().clear();
    app::SetMessageBoxHook(RecordMessage);
  }
  ~IndexFixture() {
    if (IsIndexOpen(Idx)) CloseIndex(&Idx);
    app::SetMessageBoxHook(nullptr);
  }
  [[nodiscard]] bool Create() { return CreateIndex(Paths, Options, &Idx); }
  // The mode is set on a copy, so a read-only reopen does not change Options for later Create or
  // Reopen calls.
  [[nodiscard]] bool Reopen(IndexMode mode = IndexMode::kNormal) {
    if (IsIndexOpen(Idx)) CloseIndex(&Idx);
    IndexOptions options = Options;
    options.Mode = mode;
    return OpenIndex(Paths, options, &Idx);
  }
  // The three files are joined with a separator, so a before-and-after comparison catches a write
  // to any of them.
  [[nodiscard]] std::string FileBytes() const {
    return ReadBytes(Paths.Term) + "|" + ReadBytes(Paths.Directory) + "|" +
           ReadBytes(Paths.Occurrence);
  }
};

}  // namespace search::testing
