// A fresh directory under the system's temporary directory, removed with everything in it when the
// test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

struct TempDir {
  std::filesystem::path Path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] std::string File(std::string_view name) const { return (Path / name).string(); }
};

inline TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalion-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) Path = pattern;
}

inline TempDir::~TempDir() {
  std::error_code ignored;
  if (!Path.empty()) {
    // A test may leave a file read-only; removal needs the directory writable only.
    std::filesystem::remove_all(Path, ignored);
  }
}

}  // namespace testing_support
