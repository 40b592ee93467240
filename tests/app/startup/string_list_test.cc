/*
 * Checks the string list. Text is parsed into a block of zero-ended entries, turned back into text
 * with CR LF line ends, and read from and written to UTF-8 files, with code page 1252 bytes held
 * inside. The parsing cases need no fixture. The file tests use the start-up fixture so that the
 * messages for oversized files or unusable folders are recorded.
 */
#include "app/startup/string_list.h"

#include "startup_fixture.h"

namespace {

using startup::StringList;
using startup_testing::Messages;
using startup_testing::StartupTest;

// Collects the entries as strings so that a list can be compared with a plain vector.
std::vector<std::string> Entries(const StringList& list) {
  std::vector<std::string> out;
  for (std::string_view e : startup::StringListEntries(list)) out.emplace_back(e);
  return out;
}

struct ParseCase {
  std::string_view Name;
  std::string_view Text;
  std::vector<std::string> Entries;
};

// Every case uses a longest line of 5, so "abcdefgh" is cut to "abcde". Lines starting with ';' or
// '#' and empty lines are dropped, while a line of one blank is kept. A zero byte inside an entry
// becomes a blank, so it cannot end the list early.
TEST(StringListFromText, Cases) {
  const ParseCase cases[] = {
      {"empty", "", {}},
      {"line ends of every kind", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"comments and empty lines", "; c\n\n#x\nword\n \n", {"word", " "}},
      {"a comment sign later in the line", "a;b#c\n", {"a;b#c"}},
      {"a zero byte cannot end the entry", std::string_view("a\0b\nc", 5), {"a b", "c"}},
      {"cut at the longest line", "abcdefgh\nxy\n", {"abcde", "xy"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const StringList list = startup::StringListFromText(c.Text, 5);
    EXPECT_EQ(c.Entries, Entries(list));
    ASSERT_FALSE(list.Block.empty());
    EXPECT_EQ('\0', list.Block.back());  // ended by an empty entry
  }
}

// Line breaks inside an added entry are held as the bytes 0x0E 0x0F and come back as CR LF in the
// text. An empty entry is refused because it would mark the list's end. An empty list gives empty
// text.
TEST(StringListText, HeldLineBreaksGoBackAndEntriesEndInCrLf) {
  StringList list = startup::StringListFromText("one\ntwo\n", 100);
  startup::AddStringListEntry("three\r\nlines", &list);
  startup::AddStringListEntry("", &list);  // would end the list: not added
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three\x0E\x0Flines"}), Entries(list));
  EXPECT_EQ("one\r\ntwo\r\nthree\r\nlines\r\n", startup::StringListText(list));
  EXPECT_EQ("", startup::StringListText(StringList{}));
}

// A block that lacks its final empty entry is still read up to its last byte.
TEST(StringListEntries, BlockWithoutItsEndIsReadToItsEnd) {
  StringList list;
  list.Block = std::string("a\0b", 3);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Entries(list));
}

class StringListFileTest : public StartupTest {};

// An absent file leaves the list as it was. The UTF-8 file is decoded into 1252 bytes. A file one
// byte over the limit shows one message and keeps the earlier contents.
TEST_F(StringListFileTest, ReadDecodesUtf8AndReportsTooBigFiles) {
  StringList list = startup::StringListFromText("keep\n", 100);
  EXPECT_EQ(startup::ListRead::kAbsent, startup::ReadStringListFile(Work() + "/none.lst", &list));
  EXPECT_TRUE(Messages().Shown.empty());

  WriteText(Work() + "/words.lst", "caf\xC3\xA9\r\n");
  ASSERT_EQ(startup::ListRead::kLoaded, startup::ReadStringListFile(Work() + "/words.lst", &list));
  EXPECT_EQ((std::vector<std::string>{"caf\xE9"}), Entries(list));  // code page 1252 inside

  const std::string big = Work() + "/big.lst";
  WriteText(big, "x\n");
  std::filesystem::resize_file(big, startup::kMaxStringListBytes + 1);
  EXPECT_EQ(startup::ListRead::kTooBig, startup::ReadStringListFile(big, &list));
  EXPECT_EQ((std::vector<std::string>{"File '" + big + "' is too big to load."}), Messages().Shown);
  EXPECT_EQ((std::vector<std::string>{"caf\xE9"}), Entries(list));  // unchanged
}

// Writing encodes back to UTF-8 with CR LF and leaves only the target file in the folder. A
// missing folder fails with a single "Cannot open" message.
TEST_F(StringListFileTest, WriteIsUtf8AndReportsAFolderItCannotUse) {
  StringList list = startup::StringListFromText("caf\xE9\n", 100);
  ASSERT_TRUE(startup::WriteStringListFile(Work() + "/out.lst", list));
  EXPECT_EQ("caf\xC3\xA9\r\n", ReadText(Work() + "/out.lst"));
  EXPECT_TRUE(Messages().Shown.empty());
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(Work()),
                              std::filesystem::directory_iterator()))
      << "no probe or temporary file is left";

  const std::string nowhere = Work() + "/missing/out.lst";
  EXPECT_FALSE(startup::WriteStringListFile(nowhere, list));
  EXPECT_EQ((std::vector<std::string>{"Cannot open '" + nowhere + "'."}), Messages().Shown);
}

}  // namespace
