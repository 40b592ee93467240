// Suffix and infix searches find their words' terms through the block the vocabulary names for
// each word: against a walk over every key, with words spread over many small blocks, after terms
// are removed from under the named blocks, with the names all wrong, and with a vocabulary file
// of an earlier layout left beside the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "evaluate_fixture.h"
#include "platform/file.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/occurrence_file.h"
#include "search/vocabulary.h"
#include "values/value_key.h"

namespace search {
namespace {

using testing::kBody;
using testing::kTitle;
using testing::ScannedAnswer;
using testing::SearchDb;
using Hits = std::vector<std::uint32_t>;

// A word of letters only for each number: "b", "c", ... "ba", "bb", ...
std::string Letters(std::uint32_t n) {
  std::string word;
  do {
    word.insert(word.begin(), static_cast<char>('b' + n % 20));
    n /= 20;
  } while (n != 0);
  return word;
}

void ExpectScannedAnswers(SearchDb& db) {
  const struct {
    const char* Search;
    const char* Part;
    bool EndsWith;
    std::uint16_t Code;
  } cases[] = {
      {"*ing", "ing", true, 0},
      {"*ght*", "ght", false, 0},
      {"title=*ing", "ing", true, kTitle},
      {"body=*ings", "ings", true, kBody},
      {"*b*", "b", false, 0},
      {"*bing", "bing", true, 0},
      {"*zzz", "zzz", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    const Hits expected = ScannedAnswer(&db.Idx, c.Part, c.EndsWith, c.Code);
    EXPECT_EQ(expected, db.Search(c.Search));
  }
}

// Rewrites every block named in the vocabulary file as `block`.
void RenameBlocks(const std::string& path, std::uint16_t block) {
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, &bytes));
  constexpr std::size_t kHeader = 8 + 16 + 4;
  ASSERT_GT(bytes.size(), kHeader);
  std::size_t size = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    size |= std::size_t{static_cast<unsigned char>(bytes[kHeader - 4 + i])} << (8 * i);
  }
  const std::string_view values = std::string_view(bytes).substr(kHeader + size, size);
  const char separator = static_cast<char>(values::kSeparator);
  std::size_t renamed = 0;
  // A word's block bytes stand where its values hold two separators after the one before it.
  for (std::size_t i = 0; i + 2 < size; ++i) {
    if (values[i] == separator && values[i + 1] == separator && values[i + 2] == separator) {
      bytes[kHeader + i + 1] = static_cast<char>(block & 0xFF);
      bytes[kHeader + i + 2] = static_cast<char>(block >> 8);
      ++renamed;
      i += 2;
    }
  }
  EXPECT_GT(renamed, 100u);
  ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
}

TEST(VocabularyWalk, WordsOverManyBlocksAnswerAsTheScan) {
  SearchDb db("");
  // The same words under both fields, so that many a word's keys straddle two blocks.
  for (std::uint32_t n = 0; n < 600; ++n) {
    const std::string w = Letters(n * 7);
    db.Add({{kTitle, w + "ing " + w + "ght"}, {kBody, w + "ing " + w + "ings " + w + "ghts"}});
  }
  ASSERT_GT(db.Idx.Terms.BlockCount, 50u);
  ExpectScannedAnswers(db);

  // Terms removed from the blocks the vocabulary names: a word may now start elsewhere, or be
  // gone. No term is added, so the vocabulary stays.
  for (std::uint32_t n = 0; n < 600; n += 3) db.Delete(n);
  ExpectScannedAnswers(db);

  // The next program maps the file with its block names.
  EXPECT_TRUE(FlushIndex(&db.Idx));
  const IndexPaths paths = db.Idx.Paths;
  IndexOptions options;
  options.Values = db.Values;
  CloseIndex(&db.Idx);
  ASSERT_TRUE(OpenIndex(paths, options, &db.Idx));
  ExpectScannedAnswers(db);

  // Names that are all wrong (a block of other words, a block past the end) only cost seeks.
  const std::string path = VocabularyPath(db.Idx);
  for (const std::uint16_t block : {std::uint16_t{1}, std::uint16_t{0xFFFF}}) {
    SCOPED_TRACE(block);
    CloseIndex(&db.Idx);
    RenameBlocks(path, block);
    ASSERT_TRUE(OpenIndex(paths, options, &db.Idx));
    ExpectScannedAnswers(db);
  }
}

TEST(VocabularyWalk, FileOfTheEarlierLayoutIsRebuilt) {
  SearchDb db("");
  db.Add({{kBody, "walking talking"}});
  EXPECT_EQ((Hits{0}), db.Search("*king"));
  const std::string path = VocabularyPath(db.Idx);
  const IndexPaths paths = db.Idx.Paths;
  IndexOptions options;
  options.Values = db.Values;
  std::string current;
  ASSERT_TRUE(platform::ReadWholeFile(path, &current));
  // The earlier layout: the words without block names, here made for this very term file and
  // listing one word only. Taken as it stands, it would find nothing for "*king".
  const char separator = static_cast<char>(values::kSeparator);
  const std::string words = std::string(1, separator) + "walk" + separator;
  std::string spelt(1, separator);
  for (const char c : std::string("walk")) {
    spelt.push_back(static_cast<char>(db.Values.Values[static_cast<unsigned char>(c)]));
  }
  spelt.push_back(separator);
  // Version 03 had the block names but not the words' order by their ends.
  for (const char* magic : {"OrvVcb02", "OrvVcb03"}) {
    SCOPED_TRACE(magic);
    const std::string old = magic + current.substr(8, 16) +
                            std::string(1, static_cast<char>(words.size())) + std::string(3, '\0') +
                            words + spelt;
    CloseIndex(&db.Idx);
    ASSERT_TRUE(platform::WriteWholeFile(path, old));
    ASSERT_TRUE(OpenIndex(paths, options, &db.Idx));
    EXPECT_EQ((Hits{0}), db.Search("*king"));
    EXPECT_EQ((Hits{0}), db.Search("*alki*"));
    std::string rebuilt;
    ASSERT_TRUE(platform::ReadWholeFile(path, &rebuilt));
    EXPECT_EQ(current, rebuilt);
  }
}

}  // namespace
}  // namespace search
