// The export engine over a small database: each method's exact bytes, which records are chosen,
// copies and collation, the output file rules and the clipboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "app/show_message.h"
#include "definition_test_support.h"
#include "definitions/data_type.h"
#include "definitions/definition_set.h"
#include "definitions/export_driver.h"
#include "definitions/field_type.h"
#include "definitions/import_convert.h"
#include "search/hit_list.h"
#include "storage/database.h"
#include "storage/database_open.h"
#include "storage/offset_table.h"
#include "storage/record_blocks.h"
#include "storage/record_codec.h"

namespace definitions {
namespace {

using definitions_testing::DefinitionFilesTest;

// A field type name, turned into a code by FieldTypeCode, and the field's text.
struct FieldSpec {
  std::string_view Type;
  std::string_view Text;
};

// An empty Name means the record has no name.
struct RecordSpec {
  std::string_view Type;
  std::string_view Name;
  std::vector<FieldSpec> Fields;
};

// Each test gets a new database, books.tex, in the temp directory, and global field types Title,
// Author and Note so that field codes map back to names. The global set is saved first and
// restored in TearDown.
class ExportTest : public DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    saved_globals_ = GlobalDefinitions();
    for (std::string_view name : {"Title", "Author", "Note"}) {
      FieldType type;
      type.Name = std::string(name);
      type.Code = FieldTypeCode(name);
      GlobalDefinitions().FieldTypes.push_back(type);
    }
    // Points the stopword setting at an empty file in the temp directory.
    app::Settings().Stopwords = Write("stopword.lst", "");
    ASSERT_TRUE(storage::CreateDatabase(&db_, Dir.File("books.tex")));
    // Any message shown during setup fails the test, because the tests count the messages in
    // Shown.
    for (const std::string& t : Shown()) ADD_FAILURE() << t;
  }
  void TearDown() override {
    (void)storage::CloseDatabase(&db_);
    GlobalDefinitions() = saved_globals_;
    DefinitionFilesTest::TearDown();
  }

  // Writes the record and appends its number to the hit list.
  std::uint32_t Add(const RecordSpec& wanted) {
    // Every field is stored as text, so each export writes the text exactly as given.
    storage::StoredRecord record;
    record.RecordType = std::string(wanted.Type);
    record.RecordName = std::string(wanted.Name);
    for (const FieldSpec& field : wanted.Fields) {
      storage::StoredField stored;
      stored.TypeCode = FieldTypeCode(field.Type);
      stored.DataType = kTextWord;
      stored.Text = std::string(field.Text);
      record.Fields.push_back(stored);
    }
    const std::uint32_t offset = storage::WriteNewRecord(&db_, record);
    EXPECT_NE(storage::kNone, offset);
    // Numbers follow the order of adding, starting at 0: AddBooks numbers Alpha 0, Beta 1 and
    // Gamma 2.
    const std::uint32_t number = storage::AllocateRecordNumber(&db_, offset);
    EXPECT_NE(storage::kNone, number);
    db_.Hits.Entries.push_back(number);
    return number;
  }

  // Three books; the hit list holds them in the order added.
  void AddBooks() {
    Add({"Book", "", {{"Title", "Alpha"}, {"Author", "Ann"}}});
    Add({"Book", "", {{"Title", "Beta"}, {"Author", "Bob"}}});
    Add({"Book", "", {{"Title", "Gamma"}, {"Author", "Cy"}}});
  }

  ExportSettings Settings(ExportMethod method, std::string_view output) const {
    ExportSettings settings;
    settings.Method = method;
    settings.OutputPath = std::string(output);
    return settings;
  }

  // Reads the output file whatever the outcome, so a failed export yields what was written before
  // it stopped, or an empty string when no file exists.
  std::string Export(const ExportSettings& settings, bool* ok = nullptr) {
    const bool done = RunExport(&db_, settings, ExportHooks{});
    if (ok != nullptr) *ok = done;
    return Read(settings.OutputPath);
  }

  storage::Database db_;
  DefinitionSet saved_globals_;
};

TEST_F(ExportTest, CommaAndTabSeparatedBytes) {
  Add({"Book", "", {{"Title", "Plain"}, {"Author", "a,b \"q\""}, {"Note", "x\r\ny"}}});
  Add({"Book", "", {{"Title", "\"lead"}, {"Author", "back\\slash"}, {"Note", "t\tab"}}});
  struct Case {
    ExportMethod Method;
    std::uint32_t Flags;
    std::string_view Expected;
  };
  // Without the standard flag, the comma form quotes a field holding a comma, a quotation mark or
  // a line break, writing \" and \r\n inside it. The tab form leaves a,b "q" bare but still quotes
  // a field that starts with a quotation mark or holds a tab or a line break. A lone backslash is
  // never quoted.
  const Case cases[] = {
      {ExportMethod::kCommaSeparated, 0,
       "Plain,\"a,b \\\"q\\\"\",\"x\\r\\ny\"\r\n"
       "\"\\\"lead\",back\\slash,t\tab\r\n"},
      {ExportMethod::kTabSeparated, 0,
       "Plain\ta,b \"q\"\t\"x\\r\\ny\"\r\n"
       "\"\\\"lead\"\tback\\slash\t\"t\tab\"\r\n"},
      // The standard form doubles quotation marks and keeps line breaks and backslashes.
      {ExportMethod::kCommaSeparated, kExportStandardSeparated,
       "Plain,\"a,b \"\"q\"\"\",\"x\r\ny\"\r\n"
       "\"\"\"lead\",back\\slash,t\tab\r\n"},
      {ExportMethod::kTabSeparated, kExportStandardSeparated,
       "Plain\t\"a,b \"\"q\"\"\"\t\"x\r\ny\"\r\n"
       "\"\"\"lead\"\tback\\slash\t\"t\tab\"\r\n"},
  };
  for (const Case& c : cases) {
    // Method plus flags only labels the case in a failure message.
    SCOPED_TRACE(static_cast<int>(c.Method) + c.Flags);
    bool ok = false;
    ExportSettings settings = Settings(c.Method, Dir.File("out.txt"));
    settings.Flags = c.Flags;
    EXPECT_EQ(c.Expected, Export(settings, &ok));
    EXPECT_TRUE(ok);
  }
}

// The natural writer escapes field lines that the import would take for record or field lines,
// and drops 0x0E.
TEST_F(ExportTest, NaturalBytes) {
  // The first two Note lines start with characters that begin record and field lines; the third
  // has a mid-line dash and a trailing 0x0E.
  Add({"Book", "", {{"Title", "One"}, {"Note", "-dash\r\n:colon\r\nin-line\x0E"}}});
  Add({"Book", "B2", {{"Author", ""}}});
  // The dash and colon lines gain a leading space, "in-line" is left alone, and an empty field
  // still writes an empty line after its header.
  EXPECT_EQ(
      ":Book\r\n-Title\r\nOne\r\n-Note\r\n -dash\r\n :colon\r\nin-line\r\n"
      ":Book=B2\r\n-Author\r\n\r\n",
      Export(Settings(ExportMethod::kNatural, Dir.File("out.nat"))));
}

TEST_F(ExportTest, NaturalWritesKinOnlyAfterAName) {
  storage::StoredRecord record;
  record.RecordType = "Book";
  record.RecordName = "Kid";
  // Parents and Children come out after the name as Parent(...) and Children(...); the second,
  // unnamed copy writes only its type.
  record.Parents = "Mum Dad";
  record.Children = "Tot";
  const std::uint32_t offset = storage::WriteNewRecord(&db_, record);
  db_.Hits.Entries.push_back(storage::AllocateRecordNumber(&db_, offset));
  // Writes the same record again without its name, keeping the kin fields.
  record.RecordName.clear();
  db_.Hits.Entries.push_back(
      storage::AllocateRecordNumber(&db_, storage::WriteNewRecord(&db_, record)));
  EXPECT_EQ(":Book=Kid Parent(Mum Dad) Children(Tot)\r\n:Book\r\n",
            Export(Settings(ExportMethod::kNatural, Dir.File("out.nat"))));
}

// A reader of the long natural form, as simple as the import's rules allow: the natural output
// gives back every record's type, name and field texts (a field line escaped with a space keeps
// it).
TEST_F(ExportTest, NaturalOutputReadsBackFieldForField) {
  // Includes multi-line texts, a blank paragraph, a text that ends in a line break, and an empty
  // field, to test how lines are joined back.
  const std::vector<RecordSpec> records = {
      {"Book", "First", {{"Title", "Alpha"}, {"Author", "Ann\r\nand Al"}}},
      {"Book", "", {{"Note", ""}, {"Title", "multi\r\n\r\nparagraph\r\n"}}},
      {"Paper", "", {{"Author", "x"}}},
  };
  for (const RecordSpec& r : records) Add(r);
  const std::string text = Export(Settings(ExportMethod::kNatural, Dir.File("out.nat")));

  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  // The output must end with CRLF, leaving no partial last line.
  EXPECT_EQ(start, text.size());
  std::vector<RecordSpec> read;
  std::vector<std::vector<std::string>> texts;
  std::vector<std::string> names, types, field_types;
  std::vector<std::vector<std::string>> read_types;
  // A lone ":" or "-" counts as text, not as the start of an entry.
  const auto starts_entry = [](const std::string& line) {
    return line.size() > 1 && (line[0] == ':' || line[0] == '-');
  };
  for (std::size_t i = 0; i < lines.size();) {
    ASSERT_EQ(':', lines[i][0]);
    const std::size_t eq = lines[i].find('=');
    // The type runs from after ':' to '=' or the end of the line, and the name is whatever follows
    // '='.
    types.push_back(lines[i].substr(1, eq == std::string::npos ? std::string::npos : eq - 1));
    names.push_back(eq == std::string::npos ? "" : lines[i].substr(eq + 1));
    texts.emplace_back();
    read_types.emplace_back();
    ++i;
    while (i < lines.size() && lines[i][0] == '-') {
      read_types.back().push_back(lines[i].substr(1));
      ++i;
      std::string field;
      bool first = true;
      // Text lines up to the next entry are joined with CRLF. "multi", "", "paragraph", ""
      // therefore rebuild "multi\r\n\r\nparagraph\r\n", and the single empty line after "-Note"
      // gives "".
      while (i < lines.size() && !starts_entry(lines[i])) {
        if (!first) field += "\r\n";
        field += lines[i++];
        first = false;
      }
      texts.back().push_back(field);
    }
  }
  ASSERT_EQ(records.size(), texts.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(records[r].Type, types[r]);
    EXPECT_EQ(records[r].Name, names[r]);
    ASSERT_EQ(records[r].Fields.size(), texts[r].size());
    for (std::size_t f = 0; f < texts[r].size(); ++f) {
      EXPECT_EQ(records[r].Fields[f].Type, read_types[r][f]);
      EXPECT_EQ(records[r].Fields[f].Text, texts[r][f]);
    }
  }
}

// What is exported, in hit-list order; a marked entry is the record it names, and a range is
// clamped (From 5 To 2 gives position 2 alone).
TEST_F(ExportTest, RecordsChosen) {
  AddBooks();
  // Hit order is Gamma, Alpha, Beta; the mark bit is cleared to find record 0.
  db_.Hits.Entries = {2, 0 | search::kHitMarkBit, 1};
  // Position is a zero-based index, so the current record is the marked entry, Alpha.
  db_.Hits.Position = 1;
  struct Case {
    ExportWhat What;
    std::uint32_t From, To;
    std::string_view Expected;
  };
  // From and To are 1-based positions in the hit list: 2 to 3 gives Alpha and Beta, and 0 to 99 is
  // clamped to all three.
  const Case cases[] = {
      {ExportWhat::kCurrentRecord, 0, 0, "Alpha\r\n"},
      {ExportWhat::kHitList, 0, 0, "Gamma\r\nAlpha\r\nBeta\r\n"},
      {ExportWhat::kAllRecords, 0, 0, "Alpha\r\nBeta\r\nGamma\r\n"},
      {ExportWhat::kRange, 2, 3, "Alpha\r\nBeta\r\n"},
      {ExportWhat::kRange, 5, 2, "Alpha\r\n"},
      {ExportWhat::kRange, 0, 99, "Gamma\r\nAlpha\r\nBeta\r\n"},
  };
  // The "\\r\\n" escape in the format's text produces each CRLF.
  const std::string format = Write("titles.exp", ":Book\n{Title}\\r\\n\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.What));
    SCOPED_TRACE(c.From);
    ExportSettings settings = Settings(ExportMethod::kFormatted, Dir.File("out.txt"));
    settings.FormatPath = format;
    settings.What = c.What;
    settings.From = c.From;
    settings.To = c.To;
    EXPECT_EQ(c.Expected, Export(settings));
  }
  // Exporting neither reorders the hit list nor clears a mark.
  EXPECT_EQ((std::vector<std::uint32_t>{2, 0 | search::kHitMarkBit, 1}), db_.Hits.Entries);
}

// A record that cannot be read (its block cut off the end of the file) is reported once; the
// others still go out, and the export fails.
TEST_F(ExportTest, AnUnreadableRecordFailsTheExport) {
  AddBooks();
  // Record 2 is Gamma; cutting the file 4 bytes past its start leaves its block incomplete.
  const std::uint32_t last = storage::LookupRecordOffset(db_, 2);
  ASSERT_NE(storage::kNone, last);
  std::filesystem::resize_file(db_.Path, last + 4);
  bool ok = true;
  const std::string text =
      Export(Settings(ExportMethod::kCommaSeparated, Dir.File("out.csv")), &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(std::string::npos, text.find("Alpha"));
  EXPECT_NE(std::string::npos, text.find("Beta"));
  EXPECT_EQ(std::string::npos, text.find("Gamma"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("Cannot read record.", Shown()[0]);
  // The log entry carries the number of the record that failed.
  EXPECT_TRUE(Logged("Extended Message 4401, 2."));
  definitions_testing::ShownTexts().clear();
}

TEST_F(ExportTest, CopiesAndCollation) {
  Add({"Book", "", {{"Title", "A"}}});
  Add({"Book", "", {{"Title", "B"}}});
  struct Case {
    ExportMethod Method;
    std::uint32_t Copies;
    std::uint32_t Flags;
    std::string_view Expected;
  };
  // Three copies repeat the whole list when collated, or each record three times when not; zero
  // copies writes one. The natural method writes each record once, whatever the copies or
  // collation.
  const Case cases[] = {
      {ExportMethod::kCommaSeparated, 3, 0, "A\r\nB\r\nA\r\nB\r\nA\r\nB\r\n"},
      {ExportMethod::kCommaSeparated, 3, kExportNoCollate, "A\r\nA\r\nA\r\nB\r\nB\r\nB\r\n"},
      {ExportMethod::kCommaSeparated, 0, 0, "A\r\nB\r\n"},
      {ExportMethod::kNatural, 2, 0, ":Book\r\n-Title\r\nA\r\n:Book\r\n-Title\r\nB\r\n"},
      {ExportMethod::kNatural, 2, kExportNoCollate,
       ":Book\r\n-Title\r\nA\r\n:Book\r\n-Title\r\nB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    ExportSettings settings = Settings(c.Method, Dir.File("out.txt"));
    settings.Copies = c.Copies;
    settings.Flags = c.Flags;
    EXPECT_EQ(c.Expected, Export(settings));
  }
}

TEST_F(ExportTest, ExistingOutputOverwriteAppendCancel) {
  Add({"Book", "", {{"Title", "New"}}});
  struct Case {
    std::uint32_t Answer;
    bool Ok;
    std::string_view Expected;
  };
  const Case cases[] = {
      {app::kButtonOverwrite, true, "New\r\n"},
      {app::kButtonAppend, true, "old\nNew\r\n"},
      {app::kButtonCancel, false, "old\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    // Each case starts from the same existing "old\n" file, and the scripted answer picks what
    // happens to it.
    const std::string out = Write("out.csv", "old\n");
    Answer({c.Answer});
    // Starts opposite to the expected value, so the check proves Export set it.
    bool ok = !c.Ok;
    EXPECT_EQ(c.Expected, Export(Settings(ExportMethod::kCommaSeparated, out), &ok));
    EXPECT_EQ(c.Ok, ok);
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ(app::FormatMessage(kMsgExportFileExists, {out}), Asked().back());
  }
}

TEST_F(ExportTest, OutputThatCannotBeOpenedShows300) {
  Add({"Book", "", {{"Title", "x"}}});
  // The folder does not exist, so opening fails; with no scripted hook the message goes to Shown.
  const std::string out = Dir.File("missing-dir/out.txt");
  bool ok = true;
  (void)Export(Settings(ExportMethod::kNatural, out), &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgExportCannotOpen, {out}), Shown()[0]);
}

// Characters above 127 are written in UTF-8 unless a conversion was chosen, which writes the
// converted bytes.
TEST_F(ExportTest, OutputCharacters) {
  Add({"Book", "", {{"Title", "caf\xE9"}}});
  struct Case {
    std::uint32_t Flags;
    std::string_view Expected;
  };
  // The single byte 0xE9 becomes two bytes by default and one converted byte under each conversion
  // flag.
  const Case cases[] = {
      {0, "caf\xC3\xA9\r\n"},
      {kExportToDos, "caf\x82\r\n"},
      {kExportToMacintosh, "caf\x8E\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    ExportSettings settings = Settings(ExportMethod::kCommaSeparated, Dir.File("out.txt"));
    settings.Flags = c.Flags;
    EXPECT_EQ(c.Expected, Export(settings));
  }
}

TEST_F(ExportTest, ScrambledNaturalOutputUnscramblesToThePlainOne) {
  Add({"Book", "N", {{"Title", "Hello, world"}, {"Note", "two\r\nlines"}}});
  const std::string plain = Export(Settings(ExportMethod::kNatural, Dir.File("plain.nat")));
  ExportSettings settings = Settings(ExportMethod::kNatural, Dir.File("scrambled.nat"));
  settings.Flags = kExportScramble;
  std::string scrambled = Export(settings);
  EXPECT_NE(plain, scrambled);
  // Scrambling keeps the length, and NaturalScramble turns the scrambled bytes back into the plain
  // output.
  EXPECT_EQ(plain.size(), scrambled.size());
  NaturalScramble(&scrambled);
  EXPECT_EQ(plain, scrambled);
}

TEST_F(ExportTest, FormattedExport) {
  Add({"Book", "", {{"Title", "Dune"}, {"Author", "Frank Herbert"}, {"Author", "Brian"}}});
  Add({"Paper", "", {{"Title", "On Sand"}}});
  // LeftMargin indents each line by two spaces and the unknown Other setting is ignored. Section
  // and field names match regardless of case, and an upper-case {AUTHOR} upper-cases its text. [2]
  // picks the second Author, while a missing occurrence or field gives nothing. \: writes a colon
  // at the start of a line, and @Recno gives 0 for the first record.
  const std::string format = Write("books.exp",
                                   "LeftMargin=2\r\n"
                                   "Other=9\r\n"
                                   ":Book\r\n"
                                   "{Title} by {AUTHOR} and {Author[2]}{Author[3]}\r\n"
                                   "\\:{title}\\t{Nothing}{@Recno}\r\n"
                                   "\r\n"
                                   ":paper\r\n"
                                   "Paper: {Title}\r\n"
                                   "\r\n");
  ExportSettings settings = Settings(ExportMethod::kFormatted, Dir.File("out.txt"));
  settings.FormatPath = format;
  EXPECT_EQ(
      "  Dune by FRANK HERBERT and Brian\r\n"
      "  :Dune\t0\r\n"
      "  Paper: On Sand\r\n",
      Export(settings));
}

TEST_F(ExportTest, FormattedExportRemovesBlankLines) {
  Add({"Book", "", {{"Title", "T"}}});
  // With the flag set, the line of a space, the line of tab and space, and the line left empty by
  // the missing Note are all dropped.
  const std::string format = Write("f.exp", ":Book\n \n{Title}\n\t \n{Note}\nend\n\n");
  ExportSettings settings = Settings(ExportMethod::kFormatted, Dir.File("out.txt"));
  settings.FormatPath = format;
  settings.Flags = kExportNoBlankLines;
  EXPECT_EQ("T\r\nend\r\n", Export(settings));
}

TEST_F(ExportTest, FormattedExportStopsAtARecordTypeWithoutFormat) {
  Add({"Book", "", {{"Title", "kept"}}});
  Add({"Paper", "", {{"Title", "lost"}}});
  Add({"Book", "", {{"Title", "never"}}});
  // The Paper section has no lines, so the export stops at the second record without writing the
  // third, shows the message with the type name, and fails.
  const std::string format = Write("f.exp", ":Book\n{Title}\\n\n:Paper\n");
  ExportSettings settings = Settings(ExportMethod::kFormatted, Dir.File("out.txt"));
  settings.FormatPath = format;
  bool ok = true;
  EXPECT_EQ("kept\n", Export(settings, &ok));
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgNoFormatForType, {"Paper"}), Shown()[0]);
}

TEST_F(ExportTest, BadFormatFileWritesNothing) {
  Add({"Book", "", {{"Title", "x"}}});
  struct Case {
    std::string_view Name;
    bool Create;
    unsigned Message;
  };
  // A missing format file and a file with no section each show their own message with the format
  // path; in both cases the output file is never created.
  const Case cases[] = {{"none.exp", false, 300}, {"nosection.exp", true, 334}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    definitions_testing::ShownTexts().clear();
    const std::string path = Dir.File(c.Name);
    if (c.Create) (void)Write(c.Name, "LeftMargin=3\nno sections here\n");
    ExportSettings settings = Settings(ExportMethod::kFormatted, Dir.File("never.txt"));
    settings.FormatPath = path;
    bool ok = true;
    (void)Export(settings, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(settings.OutputPath));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(app::FormatMessage(c.Message, {path}), Shown()[0]);
  }
}

TEST_F(ExportTest, ClipboardReceivesTheText) {
  Add({"Book", "", {{"Title", "clip\xE9"}}});
  // Static, so that a lambda without captures can reach it.
  static std::string clipboard;
  clipboard.clear();
  ExportHooks hooks;
  hooks.PutClipboard = [](std::string_view text) {
    clipboard = std::string(text);
    return true;
  };
  ExportSettings settings = Settings(ExportMethod::kCommaSeparated, "");
  EXPECT_TRUE(RunExport(&db_, settings, hooks));
  // Clipboard text is passed without the UTF-8 conversion that file output gets.
  EXPECT_EQ("clip\xE9\r\n", clipboard);

  ExportHooks none;
  definitions_testing::ShownTexts().clear();
  // With no clipboard hook the export fails and shows kMsgClipboardBusy.
  EXPECT_FALSE(RunExport(&db_, settings, none));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(app::FormatMessage(kMsgClipboardBusy, {}), Shown()[0]);
}

TEST_F(ExportTest, StopRequestEndsAfterTheCurrentRecord) {
  AddBooks();
  static int calls = 0;
  calls = 0;
  ExportHooks hooks;
  // Called once per record with a running count; returning false after the second record stops the
  // export.
  hooks.Progress = [](std::string_view text) {
    ++calls;
    EXPECT_EQ(app::FormatMessage(kMsgExporting, {static_cast<long>(calls)}), text);
    return calls < 2;
  };
  ExportSettings settings = Settings(ExportMethod::kCommaSeparated, Dir.File("out.txt"));
  std::uint32_t written = 0;
  // A requested stop still counts as success: two records are written and counted.
  EXPECT_TRUE(RunExport(&db_, settings, hooks, &written));
  EXPECT_EQ(2u, written);
  EXPECT_EQ("Alpha,Ann\r\nBeta,Bob\r\n", Read(settings.OutputPath));
}

}  // namespace
}  // namespace definitions
