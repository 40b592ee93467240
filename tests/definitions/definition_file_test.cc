/*
 * Checks how a definition set is parsed from text with [records] and [fields] sections, read from
 * a file and written back. ReadDefinitionFile stores a checksum, and DefinitionsChanged compares
 * the set as it now stands against that checksum. WriteDefinitionFile writes DefinitionText to
 * set.Path, with record types before field types. In every parse case here the result holds a Text
 * field type, which is appended when the text has none.
 */
#include "definitions/definition_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/attribute_line.h"
#include "platform/paths.h"

namespace definitions {
namespace {

class DefinitionFileTest : public definitions_testing::DefinitionFilesTest {
 protected:
  static std::vector<std::string> Names(const DefinitionSet& set) {
    std::vector<std::string> names;
    for (const FieldType& type : set.FieldTypes) names.push_back(type.Name);
    return names;
  }
};

// A file as this program writes it, with a character above 127 (in UTF-8) in a record type, a
// field type name and a default.
constexpr std::string_view kCanonical =
    "[records]\r\n"
    "Book Title Author \xC3\x9C"
    "bersetzer\r\n"
    "B\xC3\xBC"
    "cher Title\r\n"
    "Default Text\r\n"
    "\r\n"
    "[fields]\r\n"
    "Title Bold Font=\"Times\" Mandatory Points=12 Type=\"Line of text\"\r\n"
    "Author Font=\"Courier\" Points=10 Type=\"Name\"\r\n"
    "\xC3\x9C"
    "bersetzer Default=\"n\xC3\xA9"
    "ant\" Font=\"Courier\" Points=10 Type=\"Text\"\r\n"
    "Price Font=\"Courier\" MaxChars=12 Points=10 Type=\"Currency\" Unindexed\r\n"
    "Text Font=\"Courier\" Points=10 Type=\"Text\"\r\n";

// Characters above 127 are converted from UTF-8 into the code page on reading and back on writing.
// The copy can equal the original only if both conversions are exact and each line's attributes
// come out in the same alphabetical order as kCanonical. DefinitionsChanged is false straight
// after reading.
TEST_F(DefinitionFileTest, FileReadsAndWritesBackByteForByte) {
  const std::string path = Write("books.def", kCanonical);
  DefinitionSet set;
  ASSERT_TRUE(ReadDefinitionFile(path, &set));
  EXPECT_EQ((std::vector<std::string>{"Title", "Author",
                                      "\xDC"
                                      "bersetzer",
                                      "Price", "Text"}),
            Names(set));
  EXPECT_EQ(
      "B\xFC"
      "cher Title",
      set.RecordTypes[1]);  // held in the code page
  EXPECT_EQ(
      "n\xE9"
      "ant",
      set.FieldTypes[2].Default);
  EXPECT_FALSE(DefinitionsChanged(set));

  set.Path = Dir.File("copy.def");
  ASSERT_TRUE(WriteDefinitionFile(&set));
  EXPECT_EQ(std::string(kCanonical), Read(set.Path));
  EXPECT_TRUE(Shown().empty());
}

// The set is built without parsing, and InitialFieldType is written as Text with the same Font,
// Points and Type as the other new types. A blank line separates the two sections.
TEST_F(DefinitionFileTest, RecordsAreWrittenBeforeFields) {
  DefinitionSet set;
  set.FieldTypes = {NewFieldTypeFromTemplate({}, "Title"), NewFieldTypeFromTemplate({}, "Author"),
                    InitialFieldType()};
  set.RecordTypes = {"Book Title Author"};
  EXPECT_EQ(
      "[records]\r\nBook Title Author\r\n\r\n[fields]\r\n"
      "Title Font=\"Courier\" Points=10 Type=\"Text\"\r\n"
      "Author Font=\"Courier\" Points=10 Type=\"Text\"\r\n"
      "Text Font=\"Courier\" Points=10 Type=\"Text\"\r\n",
      DefinitionText(set));
}

// Label names the case, and the two vectors give the field type names and record type lines
// expected from Text.
struct ParseCase {
  std::string_view Label;
  std::string_view Text;
  std::vector<std::string> FieldTypes;
  std::vector<std::string> RecordTypes;
};

// Section headers match by their start, whatever their case. Line ends may be CRLF, CR or LF, and
// lines starting with ; or # are comments. A repeated code keeps its first definition, and a Text
// already in the file keeps its place. An unknown section ends the current one, a second [records]
// adds nothing, and lines outside any section are dropped.
const ParseCase kParseCases[] = {
    {"sections in capitals and with text after the name",
     "[RECORDS of the library\r\nBook Title\r\n[Fields]xyz\r\nTitle\r\n",
     {"Title", "Text"},
     {"Book Title"}},
    {"fields first, comments and blank lines dropped, bare line ends",
     "[fields]\n; note\n\n# note\nTitle\r[records]\rBook Title\n;Memo Text\n",
     {"Title", "Text"},
     {"Book Title"}},
    {"the same code twice keeps the first definition",
     "[fields]\r\nTitle Points=12\r\nTITLE Points=14\r\ntitle\r\n",
     {"Title", "Text"},
     {}},
    {"an empty fields section still gives Text",
     "[records]\r\nBook\r\n[fields]\r\n",
     {"Text"},
     {"Book"}},
    {"no sections at all", "Book Title\r\nTitle Points=12\r\n", {"Text"}, {}},
    {"a Text of the file keeps its place",
     "[fields]\r\ntext Points=9\r\nTitle\r\n",
     {"Text", "Title"},
     {}},
    {"a section ends at the next bracket line; only the first of a name counts",
     "[records]\r\nBook Title\r\n[other]\r\nMemo Text\r\n[records]\r\nLetter Text\r\n",
     {"Text"},
     {"Book Title"}},
    {"record type lines are kept as they stand",
     "[records]\r\n  Book, Title ,Author\r\n",
     {"Text"},
     {"  Book, Title ,Author"}},
};

TEST_F(DefinitionFileTest, Sections) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.Label);
    DefinitionSet set;
    ParseDefinitionText(c.Text, &set);
    EXPECT_EQ(c.FieldTypes, Names(set));
    EXPECT_EQ(c.RecordTypes, set.RecordTypes);
  }
  DefinitionSet set;
  // The first definition's attributes survive as well as its name: its points stay 12, not 14.
  ParseDefinitionText("[fields]\r\nTitle Points=12\r\nTITLE Points=14\r\n", &set);
  EXPECT_EQ(12, set.FieldTypes[0].Points);
}

// Each set starts as a copy of the one just read, so exactly one change separates it from the
// stored checksum.
TEST_F(DefinitionFileTest, ChecksumSeesEveryChange) {
  const std::string path = Write("books.def", kCanonical);
  DefinitionSet read;
  ASSERT_TRUE(ReadDefinitionFile(path, &read));

  DefinitionSet set = read;
  set.FieldTypes[0].Points = 11;
  EXPECT_TRUE(DefinitionsChanged(set));

  set = read;
  std::swap(set.FieldTypes[0], set.FieldTypes[1]);
  EXPECT_TRUE(DefinitionsChanged(set));

  // A change in the top bit of a character alone (0xE9 to 0x69) must count as a change too.
  set = read;
  set.FieldTypes[2].Default = "niant";
  EXPECT_TRUE(DefinitionsChanged(set));

  set = read;
  set.RecordTypes.push_back("Memo Text");
  EXPECT_TRUE(DefinitionsChanged(set));

  // What is loaded at run time is not part of the definitions.
  set = read;
  set.FieldTypes[0].CommentText = "a comment\r\n";
  // The length is given explicitly so that both zero bytes stay in the string.
  set.FieldTypes[0].WordList = std::string("a\0\0", 3);
  EXPECT_FALSE(DefinitionsChanged(set));
}

// A read-only file marks the set ReadOnly. Writing then reports success without touching the file
// or showing a message, although RecordTypes was cleared.
TEST_F(DefinitionFileTest, ReadOnlyFileIsUsedButNeverWritten) {
  const std::string path = Write("books.def", kCanonical);
  ASSERT_TRUE(platform::SetReadOnlyFile(path, true));
  DefinitionSet set;
  ASSERT_TRUE(ReadDefinitionFile(path, &set));
  EXPECT_TRUE(set.ReadOnly);
  set.RecordTypes.clear();
  EXPECT_TRUE(WriteDefinitionFile(&set));
  EXPECT_EQ(std::string(kCanonical), Read(path));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DefinitionFileTest, FailuresLeaveEverythingAsItWas) {
  DefinitionSet set;
  set.RecordTypes = {"Kept"};
  // A failed read leaves the set's contents as they were.
  EXPECT_FALSE(ReadDefinitionFile(Dir.File("missing.def"), &set));
  EXPECT_EQ(std::vector<std::string>{"Kept"}, set.RecordTypes);
  EXPECT_TRUE(Shown().empty());  // the callers decide whether a missing file is worth a word

  set.Path = Dir.File("no/such/folder/books.def");
  set.Checksum = 7;
  // A failed write keeps the old checksum and shows exactly one message, which carries the path.
  EXPECT_FALSE(WriteDefinitionFile(&set));
  EXPECT_EQ(7u, set.Checksum);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(328, {set.Path}), Shown()[0]);
}

TEST_F(DefinitionFileTest, CommentLostAtRunTimeIsStillWritten) {
  DefinitionSet set;
  ParseDefinitionText("[fields]\r\nNotes Comment\r\n", &set);
  const std::string text = DefinitionText(set);
  set.FieldTypes[0].Flags = 0;  // the comment file could not be loaded
  // Listing the field's code in CommentsUnavailable makes DefinitionText still write the Comment
  // attribute, even though Flags no longer carries it.
  set.CommentsUnavailable = {set.FieldTypes[0].Code};
  EXPECT_EQ(text, DefinitionText(set));
}

}  // namespace
}  // namespace definitions
