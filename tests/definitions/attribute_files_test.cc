/*
 * Tests the per-field attribute files kept in a definitions folder. It builds their paths, loads
 * pick lists and vocabularies into zero-separated string lists, loads comment text, and loads and
 * releases a whole set of field types. Each test writes its files into a temporary folder, runs a
 * loader, and then checks the result and the messages collected by the DefinitionsTest fixture in
 * Shown(). A load that fails leaves its output string untouched, and only comment files and
 * too-big files report a message.
 */
#include "definitions/attribute_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "definitions_fixture.h"
#include "support/temp_dir.h"

namespace definitions {
namespace {

class AttributeFilesTest : public definitions_testing::DefinitionsTest {
 protected:
  // Returns the path so that it can go straight into a loader. Binary mode keeps the bytes exactly
  // as given.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = Dir.File(name);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The entries come back without the final empty entry that ends a list, so {"red", "green"}
  // holds two items.
  static std::vector<std::string> Entries(const std::string& list) {
    std::vector<std::string> out;
    for (std::string_view entry : StringListEntries(list)) out.emplace_back(entry);
    return out;
  }
  // Starts from InitialFieldType so that every field not set here keeps its initial value, and the
  // code is derived from the name.
  static FieldType Type(std::string_view name, std::uint16_t flags) {
    FieldType type = InitialFieldType();
    type.Name = std::string(name);
    type.Code = FieldTypeCode(name);
    type.Flags = flags;
    return type;
  }

  testing_support::TempDir Dir;
};

TEST_F(AttributeFilesTest, PathsTakeEightLetterNamesInLowerCase) {
  // "Publication_Date" keeps its first eight characters in lower case, giving "publicat". A
  // trailing slash on the folder isn't doubled, and an empty folder gives the bare file name.
  // Lower-casing also works on code-page letters above 127.
  EXPECT_EQ("/Data/Books/publicat.pck",
            AttributeFilePath("/Data/Books", "Publication_Date", AttributeFile::kPickList));
  EXPECT_EQ("/Data/Books/author.cmt",
            AttributeFilePath("/Data/Books/", "Author", AttributeFile::kComment));
  EXPECT_EQ("\xE9tude.vcb", AttributeFilePath("", "\xC9tude", AttributeFile::kVocabulary));
}

struct ListCase {
  std::string_view Name;
  std::string_view Bytes;
  std::vector<std::string> Entries;
};

TEST_F(AttributeFilesTest, WordListsLoad) {
  // These cases show that \r, \n, \n\r and \r\r each end a line. Empty lines and lines starting
  // with ';' or '#' are dropped, while blanks inside a line are kept. The zero-byte row gives an
  // explicit length of 8, so the \0 is part of the file rather than the end of the literal.
  const ListCase cases[] = {
      {"crlf", "red\r\ngreen\r\n", {"red", "green"}},
      {"comments", "; colours\r\n#old\r\n\r\nred\n\nblue", {"red", "blue"}},
      {"mixed ends", "a\rb\n\rc\r\rd", {"a", "b", "c", "d"}},
      {"inner blanks kept", " light red \t\n", {" light red \t"}},
      {"zero byte ends a line", std::string_view("one\0two\n", 8), {"one", "two"}},
      {"empty", "", {}},
      {"only comments", ";a\n#b\n", {}},
      // Valid UTF-8 with letters above 127 is decoded into the code page.
      {"utf8", "Caf\xC3\xA9\n\xC3\x89tude\n", {"Caf\xE9", "\xC9tude"}},
      // Anything else is taken as code-page bytes.
      {"cp1252", "Caf\xE9\n", {"Caf\xE9"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name));
    const std::string path = Write("list.pck", c.Bytes);
    std::string list;
    ASSERT_TRUE(LoadWordList(path, &list));
    EXPECT_EQ(c.Entries, Entries(list));
    // Even an empty file yields a one-byte list: the lone terminator.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ('\0', list.back());  // one empty entry ends the list
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(AttributeFilesTest, StringListLayout) {
  // Each entry is followed by \0, and one more \0 ends the list: "red\0green\0\0" is 11 bytes.
  EXPECT_EQ(std::string("red\0green\0\0", 11), MakeStringList("red\ngreen\n"));
  EXPECT_EQ(std::string("\0", 1), MakeStringList(""));
}

TEST_F(AttributeFilesTest, LongLinesComeInPieces) {
  // With MaxLine at 5, each piece holds at most four characters, so "abcdefghij" gives "abcd",
  // "efgh" and "ij".
  app::Settings().MaxLine = 5;
  std::string list;
  ASSERT_TRUE(LoadWordList(Write("long.pck", "abcdefghij\nxy\n"), &list));
  EXPECT_EQ((std::vector<std::string>{"abcd", "efgh", "ij", "xy"}), Entries(list));
}

TEST_F(AttributeFilesTest, MissingWordListLeavesNoList) {
  std::string list = "untouched";
  // A missing word list returns false without a message, unlike a missing comment file.
  EXPECT_FALSE(LoadWordList(Dir.File("absent.pck"), &list));
  EXPECT_EQ("untouched", list);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(AttributeFilesTest, CommentKeepsTextLinesWithLineEnds) {
  const std::string path = Write(
      "note.cmt", "; note.cmt\nEnter the title\r\n\r\n# old\n  as printed.\n\xC3\xA0 la carte");
  std::string text;
  ASSERT_TRUE(LoadCommentText(path, &text));
  // Comment and empty lines are dropped and leading blanks are kept. Every kept line, including
  // the last one that had no line end, ends in \r\n, and the UTF-8 à becomes one code-page byte.
  EXPECT_EQ("Enter the title\r\n  as printed.\r\n\xE0 la carte\r\n", text);
}

TEST_F(AttributeFilesTest, MissingCommentIsReported) {
  const std::string path = Dir.File("absent.cmt");
  std::string text = "untouched";
  EXPECT_FALSE(LoadCommentText(path, &text));
  EXPECT_EQ("untouched", text);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(300, {path}), Shown()[0]);
}

TEST_F(AttributeFilesTest, TooBigFilesAreRefused) {
  const std::string path = Write("huge.cmt", "");
  // The file is grown to one byte past the limit. Both loaders refuse it, and each shows message
  // 324 once.
  std::filesystem::resize_file(path, kMaxAttributeFileBytes + 1);
  std::string text;
  EXPECT_FALSE(LoadCommentText(path, &text));
  EXPECT_FALSE(LoadWordList(path, &text));
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(2u, Shown().size());
  EXPECT_EQ(app::FormatMessage(324, {path}), Shown()[0]);
  EXPECT_EQ(app::FormatMessage(324, {path}), Shown()[1]);
}

TEST_F(AttributeFilesTest, LoadingASet) {
  const std::string dir = Dir.Path.string();
  Write("colour.pck", "red\ngreen\n");
  // Colour has both flags and both files, but only the pick list is loaded.
  Write("colour.vcb", "never read: the pick list wins\n");
  Write("keywords.vcb", "alpha\n");
  Write("notes.cmt", "Free text.\n");
  std::vector<FieldType> set = {
      Type("Colour", kFlagPickList | kFlagVocabulary),
      Type("Keywords", kFlagVocabulary),
      Type("Notes", kFlagComment | kFlagMandatory),
      Type("Lost", kFlagComment | kFlagPickList),  // neither file exists
      Type("Plain", 0),
  };
  // The stale list of a type with no attribute flags is cleared by the load.
  set[4].WordList = "stale";
  LoadAttributeFiles(dir, set);

  EXPECT_EQ((std::vector<std::string>{"red", "green"}), Entries(set[0].WordList));
  EXPECT_EQ((std::vector<std::string>{"alpha"}), Entries(set[1].WordList));
  EXPECT_EQ("Free text.\r\n", set[2].CommentText);
  EXPECT_EQ(kFlagComment | kFlagMandatory, set[2].Flags);
  // The comment file that cannot be opened is reported and its flag dropped; the missing pick
  // list leaves the type without a list, silently.
  EXPECT_EQ(kFlagPickList, set[3].Flags);
  EXPECT_TRUE(set[3].WordList.empty());
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(300, {AttributeFilePath(dir, "Lost", AttributeFile::kComment)}),
            Shown()[0]);
  EXPECT_TRUE(set[4].WordList.empty());

  // Releasing empties both the word lists and the comment text of the set.
  ReleaseAttributeFiles(set);
  EXPECT_TRUE(set[0].WordList.empty());
  EXPECT_TRUE(set[2].CommentText.empty());
}

TEST_F(AttributeFilesTest, EnsureCreatesACommentLineOnce) {
  const std::string path = AttributeFilePath(Dir.Path.string(), "Author", AttributeFile::kComment);
  // A missing file is created holding one comment line that names its path. The second call finds
  // the file and leaves its content as it is.
  ASSERT_TRUE(EnsureAttributeFile(path));
  EXPECT_EQ("; " + path + "\r\n", Read(path));
  Write("author.cmt", "kept\n");
  ASSERT_TRUE(EnsureAttributeFile(path));
  EXPECT_EQ("kept\n", Read(path));
}

}  // namespace
}  // namespace definitions
