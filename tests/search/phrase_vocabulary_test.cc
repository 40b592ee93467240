// The fast paths of searches against the slow ones they stand in for: the phrase finder (which
// looks for one word and cuts only the words around it) against cutting every word of the text,
// and suffix and infix searches through the vocabulary against a walk over every key of the
// text table, as terms come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "evaluate_fixture.h"
#include "platform/paths.h"
#include "search/evaluate_verify.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/occurrence_file.h"
#include "search/phrase_finder.h"
#include "search/vocabulary.h"

namespace search {
namespace {

using testing::kBody;
using testing::kTitle;
using testing::SearchDb;
using Hits = std::vector<std::uint32_t>;

std::vector<std::string> Words(std::initializer_list<const char*> words) {
  return {words.begin(), words.end()};
}

TEST(PhraseFinder, AnswersAsCuttingEveryWord) {
  const values::CharValueTable table = WesternCharValueTable();
  // A text word is cut at 66 characters: a search word of those 66 finds it.
  const std::string long_word(70, 'q');
  const std::string cut_word(66, 'q');
  struct Case {
    std::string Text;
    std::vector<std::string> Phrase;
    bool Expected;
  };
  const std::vector<Case> cases = {
      {"one of the best", Words({"one", "of", "the"}), true},
      {"One Of THE best", Words({"one", "of", "the"}), true},
      {"someone of the", Words({"one", "of", "the"}), false},
      {"one of them", Words({"one", "of", "the"}), false},
      {"one, of; the.", Words({"one", "of", "the"}), true},
      {"one of.\r\n\r\nThe next paragraph", Words({"one", "of", "the"}), true},
      {"one of. The sentence", Words({"one", "of", "the"}), true},
      {"one one of the", Words({"one", "of", "the"}), true},
      {"of the one of the", Words({"of", "the"}), true},
      {"the of", Words({"of", "the"}), false},
      {"of", Words({"of", "the"}), false},
      {"", Words({"of", "the"}), false},
      {"...the end", Words({"the", "end"}), true},
      {"the end", Words({"the", "end*"}), true},
      {"the ending", Words({"the", "end*"}), true},
      {"the ending", Words({"th*", "ending"}), true},
      {"x the ending", Words({"*", "ending"}), true},
      {"ending", Words({"*", "ending"}), false},
      {"caf\xe9 au lait", Words({"CAF\xc9", "au"}), true},
      {"cafe au lait", Words({"caf\xe9", "au"}), true},
      {"dark night " + long_word + " end", Words({"night", cut_word.c_str()}), true},
      {"dark night " + long_word + " end", Words({"night", long_word.c_str()}), false},
      {"dark night " + cut_word + " end", Words({cut_word.c_str(), "end"}), true},
      {"a \x11object one of\x10 of the", Words({"one", "of", "the"}), false},
      {"a \x11object\x10 one of the", Words({"one", "of", "the"}), true},
      {"one-of-the", Words({"one", "of", "the"}), true},
      {"1.5 of the", Words({"5", "of", "the"}), true},
      {"light and dark", Words({"light", "dark"}), false},
      {"light dark", Words({"light", "dark"}), true},
      {"it's a", Words({"it", "s", "a"}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, FieldHoldsPhrase(table, c.Text, c.Phrase));
    for (std::size_t anchor = 0; anchor <= c.Phrase.size(); ++anchor) {
      const PhraseFinder finder(table, c.Phrase, anchor == c.Phrase.size() ? kNoAnchor : anchor);
      EXPECT_EQ(c.Expected, finder.Holds(c.Text)) << "anchor " << anchor;
    }
  }
}

// Whole searches: a phrase never runs from one field into the next, and a record is found
// whichever of its fields holds the phrase.
TEST(PhraseFinder, SearchesStayInsideOneField) {
  SearchDb db("");
  const std::uint32_t split = db.Add({{kTitle, "one of"}, {kBody, "the split"}});
  const std::uint32_t second = db.Add({{kTitle, "nothing"}, {kBody, "Once ONE of the"}});
  const std::uint32_t first = db.Add({{kTitle, "one of the title"}, {kBody, "of the one"}});
  const std::uint32_t apart = db.Add({{kBody, "one of, the\r\n\r\none of"}});
  db.Add({{kBody, "one two of the"}});
  EXPECT_EQ((Hits{second, first, apart}), db.Search("one of the"));
  EXPECT_EQ((Hits{split, first}), db.Search("title=one of"));
  EXPECT_EQ((Hits{first}), db.Search("title=one of the"));
  EXPECT_EQ((Hits{second, apart}), db.Search("body=one of the"));
}

// The answers of a suffix or infix search as a walk over every key of the text table gives them.
Hits ScannedAnswer(Index* index, std::string_view part, bool ends_with) {
  std::string search;
  search.push_back(static_cast<char>(part.size() + 2));
  search.append(part);
  search.append(2, '\0');
  Hits records;
  IndexEntry entry;
  for (int r = First(index, 0, &entry); r == kIndexFound; r = Next(index, 0, &entry)) {
    if (!KeyMatches(index->Values, 0, ends_with ? KeyMatch::kEndsWith : KeyMatch::kContains,
                    search, entry.Key, false)) {
      continue;
    }
    std::vector<std::uint32_t> numbers;
    EXPECT_TRUE(ReadOccurrences(index->Occurrences, entry.Value, &numbers));
    records.insert(records.end(), numbers.begin(), numbers.end());
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

void ExpectScannedAnswers(SearchDb& db) {
  const struct {
    const char* Search;
    const char* Part;
    bool EndsWith;
  } cases[] = {
      {"*ing", "ing", true},   {"*ght*", "ght", false}, {"*NIGHT", "night", true},
      {"*a*", "a", false},     {"*ight", "ight", true}, {"*\xe9t\xe9", "\xe9t\xe9", true},
      {"*zzz", "zzz", true},   {"*ing*", "ing", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    EXPECT_EQ(ScannedAnswer(&db.Idx, c.Part, c.EndsWith), db.Search(c.Search));
  }
}

TEST(Vocabulary, SuffixAndInfixAnswerAsTheScanAsTermsComeAndGo) {
  SearchDb db("");
  db.Add({{kTitle, "Night light"}, {kBody, "a sing-song evening"}});
  db.Add({{kBody, "bright thinking, \xc9T\xc9 and \xe9t\xe9"}});
  const std::uint32_t gone = db.Add({{kBody, "fighting kings"}});
  ExpectScannedAnswers(db);
  EXPECT_TRUE(platform::FileExists(VocabularyPath(db.Idx)));

  // New words after the vocabulary was built, in this program: found at once.
  db.Add({{kBody, "sightseeing overnight"}});
  EXPECT_FALSE(platform::FileExists(VocabularyPath(db.Idx)));
  ExpectScannedAnswers(db);
  EXPECT_EQ((Hits{3}), db.Search("*seeing"));

  // A word whose records are all gone stays listed and finds nothing.
  db.Delete(gone);
  ExpectScannedAnswers(db);
  EXPECT_EQ(Hits{}, db.Search("*kings"));

  // The next program reads the file; a word added there removes it again.
  EXPECT_TRUE(FlushIndex(&db.Idx));
  const IndexPaths paths = db.Idx.Paths;
  CloseIndex(&db.Idx);
  IndexOptions options;
  options.Values = db.Values;
  ASSERT_TRUE(OpenIndex(paths, options, &db.Idx));
  EXPECT_TRUE(platform::FileExists(VocabularyPath(db.Idx)));
  ExpectScannedAnswers(db);
  db.Add({{kBody, "a gnashing nightingale"}});
  ExpectScannedAnswers(db);
  EXPECT_EQ((Hits{4}), db.Search("*gnashing"));
}

TEST(Vocabulary, UnreadableFileIsRebuilt) {
  SearchDb db("");
  db.Add({{kBody, "walking talking"}});
  EXPECT_EQ((Hits{0}), db.Search("*king"));
  const std::string path = VocabularyPath(db.Idx);
  const IndexPaths paths = db.Idx.Paths;
  IndexOptions options;
  options.Values = db.Values;
  // The term file it was made for, as it stores it.
  std::array<std::uint64_t, 4> identity{};
  ASSERT_TRUE(platform::FileIdentity(paths.Term, &identity));
  std::string term_file;
  for (std::size_t n = 0; n < 2; ++n) {
    for (std::size_t i = 0; i < 8; ++i) term_file.push_back(static_cast<char>(identity[n] >> (8 * i)));
  }
  const std::string other_file(16, '\x7f');
  // Cut short, not ours, a word list without its separators, one longer than it says, and a
  // good one made for another term file.
  for (const std::string& bytes :
       {std::string("OrvVcb04\x05"), std::string("garbage"),
        "OrvVcb04" + term_file + std::string("\x02\0\0\0abcd", 8),
        "OrvVcb04" + term_file + std::string("\x01\0\0\0ab\xff", 7),
        "OrvVcb04" + other_file + std::string("\x06\0\0\0\xffwalk\xff\xffwalk\xff", 16)}) {
    CloseIndex(&db.Idx);
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    ASSERT_TRUE(OpenIndex(paths, options, &db.Idx));
    EXPECT_EQ((Hits{0}), db.Search("*king"));
    EXPECT_EQ((Hits{0}), db.Search("*alk*"));
  }
  // A database made anew under the same name does not take the vocabulary of the old one.
  db.Add({{kBody, "stalking"}});
  EXPECT_EQ((Hits{0, 1}), db.Search("*king"));
  CloseIndex(&db.Idx);
  ASSERT_TRUE(CreateIndex(paths, options, &db.Idx));
  EXPECT_FALSE(platform::FileExists(path));
}

}  // namespace
}  // namespace search
