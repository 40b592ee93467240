// Shared fixture pieces of the storage tests: a temporary directory, a message box that records
// what it was asked and answers from a script, the diagnostic codes logged, and file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "storage/database_open.h"

namespace storage_test {

struct MessageLog {
  std::vector<std::string> Texts;
  std::deque<std::uint32_t> Replies;  // answers in order; when empty, the style's default
};

inline MessageLog& Messages() {
  static MessageLog log;
  return log;
}

inline std::uint32_t RecordMessage(std::string_view text, std::uint32_t style) {
  Messages().Texts.emplace_back(text);
  if (!Messages().Replies.empty()) {
    const std::uint32_t reply = Messages().Replies.front();
    Messages().Replies.pop_front();
    return reply;
  }
  return app::DefaultButton(style);
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records messages and diagnostic codes for the life of a test.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Messages() = MessageLog{};
    app::SetMessageBoxHook(RecordMessage);
    app::StartWindowLog();
    app::LogClear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("orvalion_storage_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    app::SetMessageBoxHook(nullptr);
    app::LogOff();
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(std::string_view name) const { return (dir_ / name).string(); }

  // A new database "name.tex" with the given stopword text (none when empty), closed again.
  std::string MakeDatabase(std::string_view name, std::string_view stopwords = "") {
    const std::string list = Path("stopword.lst");
    if (!stopwords.empty()) WriteFileBytes(list, stopwords);
    app::Settings().Stopwords = stopwords.empty() ? Path("no-such-list.lst") : list;
    storage::Database db;
    const std::string tex = Path(std::string(name) + ".tex");
    EXPECT_TRUE(storage::CreateDatabase(&db, tex));
    EXPECT_TRUE(storage::CloseDatabase(&db));
    Messages() = MessageLog{};
    app::LogClear();
    return tex;
  }

  static const std::vector<std::string>& Shown() { return Messages().Texts; }
  static void Reply(std::uint32_t button) { Messages().Replies.push_back(button); }

  // True when "Extended Message %04u." was logged for `code`.
  static bool Logged(unsigned code) {
    char wanted[40];
    std::snprintf(wanted, sizeof wanted, "Extended Message %04u", code);
    for (const std::string& line : app::ActivityLog().WindowLines) {
      if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path dir_;
};

}  // namespace storage_test
