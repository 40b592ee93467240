#include "search/occurrence_pages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "index_test_fixture.h"
#include "platform/file.h"
#include "support/temp_dir.h"

namespace search {
namespace {

using testing::ReadBytes;

// Random reads and writes through two pages, against a plain copy of what the file should hold:
// pages are evicted and read back all the time, writes straddle pages and extend the file.
TEST(OccurrencePages, AgreeWithThePlainFileThroughEvictionsAndGrowth) {
  testing_support::TempDir dir;
  const std::string path = dir.File("x.occ");
  platform::File file;
  ASSERT_TRUE(platform::CreateFile(path, platform::Share::kRead, &file));
  OccurrencePages pages;
  ASSERT_TRUE(SetPageCount(&pages, file, 2));
  std::string model;
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    // Some reads are long enough to go to the file directly, past dirty pages.
    const std::size_t length = 1 + random() % (step % 7 == 0 ? 60000 : 5000);
    // Mostly inside the file, sometimes reaching past its end.
    const std::size_t offset = random() % (model.size() + 2000);
    if (random() % 3 == 0 && offset + length <= model.size()) {
      std::vector<std::uint8_t> out(length);
      ASSERT_TRUE(PagedRead(&pages, file, offset, out));
      ASSERT_EQ(model.substr(offset, length), std::string(out.begin(), out.end()));
      continue;
    }
    std::vector<std::uint8_t> bytes(length, static_cast<std::uint8_t>('a' + step % 26));
    ASSERT_TRUE(PagedWrite(&pages, file, offset, bytes));
    if (model.size() < offset + length) model.resize(offset + length, '\0');
    model.replace(offset, length, std::string(bytes.begin(), bytes.end()));
    std::uint64_t size = 0;
    ASSERT_TRUE(PagedFileSize(&pages, file, &size));
    ASSERT_EQ(model.size(), size);
  }
  std::vector<std::uint8_t> past(1);
  EXPECT_FALSE(PagedRead(&pages, file, model.size(), past));
  ASSERT_TRUE(WriteBackPages(&pages, file));
  EXPECT_TRUE(model == ReadBytes(path));
  platform::Close(&file);
}

}  // namespace
}  // namespace search
