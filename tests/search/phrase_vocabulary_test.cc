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
using testing::ScannedAnswer;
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

// The anchor is tested sixteen bytes at a time: a phrase is found at every place a block can put
// it, across a block's end and at the very end of the text, and a near miss at those places is
// not taken for it.
TEST(PhraseFinder, FindsThePhraseAtEveryPlaceOfABlock) {
  const values::CharValueTable table = WesternCharValueTable();
  struct Case {
    std::string Tail;  // follows a run of padding that moves it through a block
    std::vector<std::string> Phrase;
  };
  const std::vector<Case> cases = {
      {" one of the", Words({"one", "of", "the"})},
      {" one of the end", Words({"one", "of", "the"})},
      {" someone of the", Words({"one", "of", "the"})},
      {" one of them", Words({"one", "of", "the"})},
      {" ONE OF THE", Words({"one", "of", "the"})},
      {" 0ne 0f the", Words({"one", "of", "the"})},
      {" \xd2ne of th\xc8", Words({"one", "of", "the"})},
      {" o1e of the", Words({"one", "of", "the"})},
      {" ome of the one", Words({"one", "of", "the"})},
      {" o\xf1" "e of the", Words({"one", "of", "the"})},
      {" caf\xe9 au lait", Words({"caf\xc9", "au"})},
      {" cafe au", Words({"caf\xe9", "au"})},
      {" a b", Words({"a", "b"})},
      {" a", Words({"a", "b"})},
      {" x y z", Words({"y"})},
      {" x yz", Words({"y"})},
      {"\xe9t\xe9 \xe9t\xe9", Words({"\xe9t\xe9", "\xe9t\xe9"})},
      // Object references, passed over whole by the cutting, before and inside the phrase.
      {" one \x11obj\x10 of the", Words({"one", "of", "the"})},
      {" \x11obj\x10 one of the", Words({"one", "of", "the"})},
      {" \x11one of the\x10 one of", Words({"one", "of", "the"})},
      {" one of \x11" "a\x10the", Words({"one", "of", "the"})},
      {" one of \x11the", Words({"one", "of", "the"})},
      {" one \x11" "a b", Words({"one", "of", "the"})},
  };
  // A table where "o" has three ASCII spellings ("0" spells it too) takes the search by shifts;
  // one where "n" has three ("1" spells it too) leaves the second character out of the test.
  values::CharValueTable changed = table;
  changed.Values['0'] = changed.Values['o'];
  const values::CharValueTable& zero_is_o = changed;
  values::CharValueTable changed_n = table;
  changed_n.Values['1'] = changed_n.Values['n'];
  const values::CharValueTable& one_is_n = changed_n;
  for (const Case& c : cases) {
    for (std::size_t pad = 0; pad <= 40; ++pad) {
      for (const char* after : {"", " more", ".\r\n\r\nmore words to fill a block or two"}) {
        const std::string text = std::string(pad, 'w') + c.Tail + after;
        SCOPED_TRACE(text);
        for (const values::CharValueTable* values : {&table, &zero_is_o, &one_is_n}) {
          const bool expected = FieldHoldsPhrase(*values, text, c.Phrase);
          for (std::size_t anchor = 0; anchor <= c.Phrase.size(); ++anchor) {
            const PhraseFinder finder(*values, c.Phrase,
                                      anchor == c.Phrase.size() ? kNoAnchor : anchor);
            EXPECT_EQ(expected, finder.Holds(text)) << "anchor " << anchor;
          }
        }
      }
    }
  }
}

// The in-place proximity test against cutting every word: sentences, paragraphs and lines of
// each data type, the same word twice, distances counted across many words, words at a block's
// end, and the texts and words that keep the word-by-word test.
TEST(ProximityFinder, AnswersAsCuttingEveryWord) {
  const values::CharValueTable table = WesternCharValueTable();
  using testing::kLineWord;
  using testing::kTextWord;
  using testing::kWrappedWord;
  const std::string filler = "w w w w w w w w w w w w w w w w w w w w w w ";
  struct Case {
    std::string Text;
    std::uint16_t DataType;
    Connector Link;
    std::uint32_t Distance;
    const char* First;
    const char* Second;
    bool Expected;
  };
  const std::vector<Case> cases = {
      {"light and dark", kTextWord, Connector::kNear, 0, "light", "dark", true},
      {"dark and light", kTextWord, Connector::kNear, 0, "light", "dark", true},
      {"light.\r\n\r\ndark", kTextWord, Connector::kNear, 0, "light", "dark", false},
      {"light.\r\n\r\ndark", kLineWord, Connector::kNear, 0, "light", "dark", true},
      {"light\r\ndark", kWrappedWord, Connector::kNear, 0, "light", "dark", false},
      {"light dark\r\ndark", kWrappedWord, Connector::kNear, 0, "light", "dark", true},
      {"dark\r\n\r\nlight\r\n\r\ndark light", kTextWord, Connector::kNear, 0, "light",
       "dark", true},
      {"light. Dark", kTextWord, Connector::kSentence, 0, "light", "dark", false},
      {"light 3.5 dark", kTextWord, Connector::kSentence, 0, "light", "dark", true},
      {"dark! light? dark", kTextWord, Connector::kSentence, 0, "light", "dark", false},
      {"dark! light dark.", kTextWord, Connector::kSentence, 0, "light", "dark", true},
      {"light a b c dark", kTextWord, Connector::kWithin, 3, "light", "dark", true},
      {"light a b c d dark", kTextWord, Connector::kWithin, 3, "light", "dark", false},
      {"dark a, b; c light", kTextWord, Connector::kWithin, 3, "light", "dark", true},
      {"light dark", kTextWord, Connector::kWithin, 1, "light", "dark", true},
      {"light " + filler + "dark", kTextWord, Connector::kWithin, 22, "light", "dark", true},
      {"light " + filler + "dark", kTextWord, Connector::kWithin, 21, "light", "dark", false},
      {"light", kTextWord, Connector::kNear, 0, "light", "light", false},
      {"light light", kTextWord, Connector::kWithin, 1, "light", "light", true},
      {"light. light", kTextWord, Connector::kSentence, 0, "light", "light", false},
      {"lights and darkness", kTextWord, Connector::kNear, 0, "light", "dark", false},
      {"LIGHT and D\xc0RK", kTextWord, Connector::kNear, 0, "light", "dark", true},
      {"light \x11" "dark\x10 dark", kTextWord, Connector::kWithin, 1, "light", "dark", true},
      {"light \x11" "a b c\x10 dark", kTextWord, Connector::kWithin, 1, "light", "dark", true},
      {"light \x11" "a\x10 b c dark", kTextWord, Connector::kWithin, 1, "light", "dark", false},
      {"lights and dark", kTextWord, Connector::kNear, 0, "light*", "dark", true},
      {filler + filler + "light. dark", kTextWord, Connector::kSentence, 0, "light", "dark",
       false},
      {filler + "x light dark", kTextWord, Connector::kWithin, 1, "light", "dark", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SearchClause clause;
    clause.Link = c.Link;
    clause.Distance = c.Distance;
    clause.Words = Words({c.First, c.Second});
    EXPECT_EQ(c.Expected, ProximityHolds(table, c.Text, c.DataType, c.Link, c.Distance, c.First,
                                         c.Second));
    const ProximityFinder finder(table, clause);
    for (std::size_t pad = 0; pad <= 17; ++pad) {
      // Padding in front moves every place through a block without changing the answer.
      const std::string text = std::string(pad, ' ') + c.Text;
      EXPECT_EQ(c.Expected, finder.Holds(text, c.DataType)) << "pad " << pad;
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
