/*
 * Tests path helpers: wildcard listing that ignores case, moves that refuse to overwrite and
 * copies that do, and the read-only mark. It also covers the XDG-based configuration and state
 * directories, and the conversion of code-page file names to UTF-8 when they reach the system.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "support/temp_dir.h"

namespace {

// Creates or replaces a one-byte file, failing the test if the write fails.
void Touch(const std::string& path) { ASSERT_TRUE(platform::WriteWholeFile(path, "x")); }

TEST(Paths, WildcardsMatchWithoutCase) {
  testing_support::TempDir dir;
  for (const char* name : {"Letters.TEX", "letters.rot", "notes.tex", "a.txt"}) Touch(dir.File(name));
  // Both .tex names match despite their case, returned as full paths with Letters.TEX first.
  const auto found = platform::ListMatchingFiles(dir.File("*.tex"));
  ASSERT_EQ(2u, found.size());
  EXPECT_EQ(dir.File("Letters.TEX"), found[0]);
  EXPECT_EQ(dir.File("notes.tex"), found[1]);
  // A question mark matches one character, so only a.txt is found.
  EXPECT_EQ(1u, platform::ListMatchingFiles(dir.File("?.txt")).size());
  // A pattern inside a directory that does not exist yields an empty list.
  EXPECT_TRUE(platform::ListMatchingFiles(dir.File("nothing/*")).empty());
}

TEST(Paths, MoveRefusesAnExistingTarget) {
  testing_support::TempDir dir;
  Touch(dir.File("a"));
  Touch(dir.File("b"));
  // The existing b is not replaced, and a stays where it was.
  EXPECT_FALSE(platform::MoveFile(dir.File("a"), dir.File("b")));
  EXPECT_TRUE(platform::FileExists(dir.File("a")));
  EXPECT_TRUE(platform::MoveFile(dir.File("a"), dir.File("c")));
  EXPECT_FALSE(platform::FileExists(dir.File("a")));
  EXPECT_TRUE(platform::FileExists(dir.File("c")));
}

TEST(Paths, CopyOverwritesAndReadOnlyMarkRoundTrips) {
  testing_support::TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir.File("a"), "new"));
  Touch(dir.File("b"));
  ASSERT_TRUE(platform::CopyFile(dir.File("a"), dir.File("b")));
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(dir.File("b"), &bytes));
  EXPECT_EQ("new", bytes);
  EXPECT_FALSE(platform::IsReadOnlyFile(dir.File("b")));
  ASSERT_TRUE(platform::SetReadOnlyFile(dir.File("b"), true));
  EXPECT_TRUE(platform::IsReadOnlyFile(dir.File("b")));
  ASSERT_TRUE(platform::SetReadOnlyFile(dir.File("b"), false));
  EXPECT_FALSE(platform::IsReadOnlyFile(dir.File("b")));
  EXPECT_FALSE(platform::CopyFile(dir.File("missing"), dir.File("b")));
}

TEST(Paths, DirectoriesFollowTheXdgVariables) {
  testing_support::TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.File("cfg").c_str(), 1);
  setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  EXPECT_EQ(dir.File("cfg") + "/orvalion", platform::ConfigDirectory());
  EXPECT_EQ(dir.File("state") + "/orvalion", platform::StateDirectory());
  EXPECT_TRUE(platform::MakeDirectories(platform::StateDirectory()));
  EXPECT_TRUE(platform::DirectoryExists(platform::StateDirectory()));
  // A relative value is ignored, and the directory falls back to one under .config.
  setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
  EXPECT_NE(std::string::npos, platform::ConfigDirectory().find("/.config/orvalion"));
  // The variables are removed so later tests run without them.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_STATE_HOME");
}

}  // namespace

namespace {

TEST(Paths, NamesReachTheSystemInUtf8) {
  testing_support::TempDir dir;
  // The name holds code-page bytes; on disk it must appear as UTF-8, and listing maps it back to
  // the same internal bytes while the wildcard still matches without case.
  const std::string internal = dir.File("r\xE9sum\xE9.tex");  // code-page bytes
  ASSERT_TRUE(platform::WriteWholeFile(internal, "x"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path / "r\xC3\xA9sum\xC3\xA9.tex"));
  const auto found = platform::ListMatchingFiles(dir.File("R*.TEX"));
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(internal, found[0]);
  EXPECT_TRUE(platform::FileExists(internal));
}

}  // namespace
