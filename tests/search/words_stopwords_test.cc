/*
 * Checks how a stopword list is parsed into a term set, and how a stopword file is loaded from
 * disk. The file fixture writes bytes into a temporary directory of its own and routes message
 * boxes to Record, so each test can see whether the loader showed the user an error. TearDown
 * removes both the hook and the directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/show_message.h"
#include "search/char_values.h"
#include "search/stopwords.h"
#include "search/term_key.h"

namespace search {
namespace {

namespace fs = std::filesystem;

TermSet Parse(std::string_view text) {
  TermSet set;
  EXPECT_TRUE(ParseStopwordList(WesternCharValueTable(), text, 1252, 127, &set));
  return set;
}

TEST(WordsStopwords, ListLinesCommentsAndWords) {
  // Lines beginning with ";" or "#" are comments, and a line can hold several words split by
  // blanks or commas; both CRLF and LF endings are read.
  const TermSet set = Parse(
      "; common words\r\n"
      "# also a comment: skipped\r\n"
      "the a\r\n"
      "\r\n"
      "  of, and\n"
      "caf\xC3\xA9\n");  // UTF-8 text is read as code page bytes
  struct Case {
    std::string_view Body;
    bool Stop;
  };
  // Lookup ignores case; words from the comment lines never become stopwords, and "then" shows a
  // stopword does not match as a prefix.
  const Case cases[] = {
      {"the", true},      {"THE", true},     {"a", true},       {"of", true},
      {"and", true},      {"caf\xE9", true}, {"CAF\xC9", true}, {"cafe", true},
      {"common", false},  {"words", false},  {"also", false},   {"comment", false},
      {"skipped", false}, {"then", false},   {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(c.Stop, IsStopword(set, c.Body));
  }
  // The count is the, a, of, and, plus the single term taken from the last line.
  EXPECT_EQ(5u, CountTerms(set));
}

TEST(WordsStopwords, KeysHaveCodeZeroAndIndexTypeZero) {
  const TermSet set = Parse("the");
  std::string key;
  // Stopword keys carry field code 0 and index type 0, so the same word with code 77 is not found.
  ASSERT_TRUE(JoinTermKey("the", 0, 0, &key));
  EXPECT_TRUE(ContainsTerm(set, key));
  ASSERT_TRUE(JoinTermKey("the", 77, 0, &key));
  EXPECT_FALSE(ContainsTerm(set, key));
}

class WordsStopwordFile : public testing::Test {
 protected:
  void SetUp() override {
    // Naming the directory after the current test keeps tests from sharing or deleting one
    // another's files.
    dir_ = fs::temp_directory_path() /
           ("words_stop_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    // shown_ is static and outlives each test, so it is cleared here.
    app::SetMessageBoxHook(&Record);
    shown_.clear();
  }
  void TearDown() override {
    app::SetMessageBoxHook(nullptr);
    fs::remove_all(dir_);
  }
  // Answering OK lets the loader go on as if the user had dismissed the box.
  static std::uint32_t Record(std::string_view text, std::uint32_t) {
    shown_ = std::string(text);
    return app::kButtonOk;
  }
  std::string Write(std::string_view name, std::string_view bytes) {
    const fs::path path = dir_ / name;
    // Binary mode keeps the CR bytes, so the loader gets the text exactly as written.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  fs::path dir_;
  // Static because the hook is a plain function pointer with no object to reach.
  static inline std::string shown_;
};

TEST_F(WordsStopwordFile, LoadKeepsTheBytesVerbatim) {
  const std::string bytes = "; list\r\nthe\r\nof\r\n";
  const std::string path = Write("stopword.lst", bytes);
  std::string text;
  TermSet set;
  ASSERT_EQ(StopwordFileResult::kLoaded,
            LoadStopwordFile(WesternCharValueTable(), path, 1252, 127, &text, &set));
  // The loader returns the file's text byte for byte, comment line and CRs included, next to the
  // parsed set.
  EXPECT_EQ(bytes, text);
  EXPECT_TRUE(IsStopword(set, "Of"));
  EXPECT_TRUE(shown_.empty());
}

TEST_F(WordsStopwordFile, MissingFileIsReportedToTheCallerWithoutAMessage) {
  std::string text = "unchanged";
  TermSet set;
  // A missing file leaves the text output alone and shows nothing; reporting it is left to the
  // caller.
  EXPECT_EQ(StopwordFileResult::kCannotOpen,
            LoadStopwordFile(WesternCharValueTable(), (dir_ / "none.lst").string(), 1252, 127,
                             &text, &set));
  EXPECT_EQ("unchanged", text);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(WordsStopwordFile, AListThatDoesNotFitATermSetIsTooBigToLoad) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "w" + std::to_string(i) + "\n";
  const std::string path = Write("huge.lst", bytes);
  std::string text = "unchanged";
  TermSet set;
  // Unlike a record's terms, an oversized list is not kept in part: the loader leaves the text
  // alone and shows a message naming the path.
  EXPECT_EQ(StopwordFileResult::kTooBig,
            LoadStopwordFile(WesternCharValueTable(), path, 1252, 127, &text, &set));
  EXPECT_EQ("unchanged", text);
  EXPECT_EQ("File '" + path + "' is too big to load.", shown_);
}

}  // namespace
}  // namespace search
