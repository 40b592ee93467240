/*
 * Tests the platform file layer against a temporary directory per test. It covers Windows-style
 * sharing between two opens of one file and creation that refuses a file held open elsewhere. It
 * also covers short and exact positioned reads, one-byte locks owned by each open, and whole-file
 * writes that leave no temporary behind.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include "platform/lock.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace {

using platform::Access;
using platform::Share;

// One row opens the file twice, and the second open succeeds only if each open's share mode allows
// the other's access.
struct ShareCase {
  const char* Name;
  Access FirstAccess;
  Share FirstShare;
  Access SecondAccess;
  Share SecondShare;
  bool SecondOpens;
};

// A database open in normal mode lets others only read; read-only and shared opens let others
// read and write. These are the combinations the database opens meet.
constexpr ShareCase kShareCases[] = {
    {"normal then normal", Access::kReadWrite, Share::kRead, Access::kReadWrite, Share::kRead, false},
    {"normal then shared", Access::kReadWrite, Share::kRead, Access::kReadWrite, Share::kAll, false},
    {"normal then read-only", Access::kReadWrite, Share::kRead, Access::kRead, Share::kAll, true},
    {"shared then shared", Access::kReadWrite, Share::kAll, Access::kReadWrite, Share::kAll, true},
    {"shared then normal", Access::kReadWrite, Share::kAll, Access::kReadWrite, Share::kRead, false},
    {"read-only then normal", Access::kRead, Share::kAll, Access::kReadWrite, Share::kRead, true},
    {"read-only then read-only", Access::kRead, Share::kAll, Access::kRead, Share::kAll, true},
    {"exclusive then read-only", Access::kReadWrite, Share::kExclusive, Access::kRead, Share::kAll, false},
};

// For shared then normal, the second open shares only reading while the first already writes, so
// it is refused; read-only then normal opens because the first only reads and shares all.
TEST(File, SharingModesRefuseWhatWindowsRefuses) {
  testing_support::TempDir dir;
  const std::string path = dir.File("a.tex");
  {
    platform::File f;
    // The file is created once, with all sharing allowed, before the cases open it.
    ASSERT_TRUE(platform::CreateFile(path, Share::kAll, &f));
  }
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(c.Name);
    platform::File first, second;
    ASSERT_TRUE(platform::OpenFile(path, c.FirstAccess, c.FirstShare, &first));
    EXPECT_EQ(c.SecondOpens, platform::OpenFile(path, c.SecondAccess, c.SecondShare, &second));
    // A refused open leaves its File not open.
    EXPECT_EQ(c.SecondOpens, platform::IsOpen(second));
  }
}

TEST(File, SharingEndsWithTheOpen) {
  testing_support::TempDir dir;
  const std::string path = dir.File("a.tex");
  platform::File first, second;
  ASSERT_TRUE(platform::CreateFile(path, Share::kRead, &first));
  EXPECT_FALSE(platform::OpenFile(path, Access::kReadWrite, Share::kRead, &second));
  // Closing the first open lifts its share restriction, so the same second open now succeeds.
  ASSERT_TRUE(platform::Close(&first));
  EXPECT_TRUE(platform::OpenFile(path, Access::kReadWrite, Share::kRead, &second));
}

TEST(File, CreateDoesNotEmptyAFileHeldElsewhere) {
  testing_support::TempDir dir;
  const std::string path = dir.File("a.tex");
  platform::File held, again;
  ASSERT_TRUE(platform::CreateFile(path, Share::kRead, &held));
  ASSERT_TRUE(platform::WriteAt(held, 0, std::string_view("data")));
  // A second create of a held file fails instead of truncating it, so the 4 written bytes stay.
  EXPECT_FALSE(platform::CreateFile(path, Share::kRead, &again));
  std::uint64_t size = 0;
  ASSERT_TRUE(platform::FileSize(held, &size));
  EXPECT_EQ(4u, size);
}

TEST(File, ReadsShortAtTheEndAndExactReadsFail) {
  testing_support::TempDir dir;
  platform::File f;
  ASSERT_TRUE(platform::CreateFile(dir.File("x"), Share::kAll, &f));
  ASSERT_TRUE(platform::WriteAt(f, 0, std::string_view("hello")));
  std::uint8_t buffer[8] = {};
  std::size_t got = 99;
  // Reading at offset 3 of "hello" returns the 2 bytes left and still succeeds.
  ASSERT_TRUE(platform::ReadAt(f, 3, buffer, &got));
  EXPECT_EQ(2u, got);
  // ReadExactAt needs the whole span, 8 bytes here, so it fails where ReadAt gave a short count.
  EXPECT_FALSE(platform::ReadExactAt(f, 3, buffer));
  EXPECT_TRUE(platform::ReadExactAt(f, 0, std::span<std::uint8_t>(buffer, 5)));
  ASSERT_TRUE(platform::SetFileSize(f, 2));
  // After truncation to 2 bytes the same 5-byte exact read fails.
  EXPECT_FALSE(platform::ReadExactAt(f, 0, std::span<std::uint8_t>(buffer, 5)));
}

TEST(File, OneByteLocksAreHeldPerOpen) {
  testing_support::TempDir dir;
  const std::string path = dir.File("a.net");
  platform::File a, b;
  ASSERT_TRUE(platform::CreateFile(path, Share::kAll, &a));
  ASSERT_TRUE(platform::OpenFile(path, Access::kReadWrite, Share::kAll, &b));
  ASSERT_TRUE(platform::LockByte(a, 7));
  // Locks belong to each open, not to the process, so b cannot take byte 7 while a holds it.
  EXPECT_FALSE(platform::LockByte(b, 7));
  EXPECT_TRUE(platform::IsByteLocked(b, 7));
  EXPECT_FALSE(platform::IsByteLocked(a, 7));  // one's own lock does not count
  EXPECT_TRUE(platform::LockByte(b, 8));
  ASSERT_TRUE(platform::UnlockByte(a, 7));
  EXPECT_TRUE(platform::LockByte(b, 7));
  ASSERT_TRUE(platform::Close(&b));
  // b's lock on byte 8 was released when b closed, so a can take it.
  EXPECT_TRUE(platform::LockByte(a, 8));  // closing released b's locks
}

TEST(File, WholeFileWriteReplacesAtOnce) {
  testing_support::TempDir dir;
  const std::string path = dir.File("settings.ini");
  ASSERT_TRUE(platform::WriteWholeFile(path, "one"));
  ASSERT_TRUE(platform::WriteWholeFile(path, "two!"));
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, &bytes));
  EXPECT_EQ("two!", bytes);
  // The listing finds only settings.ini.
  EXPECT_EQ(1u, platform::ListMatchingFiles(dir.File("*")).size());  // no temporary left behind
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("missing"), &bytes));
  // A failed read leaves the output string as it was.
  EXPECT_EQ("two!", bytes);
}

}  // namespace
