// Tagged and untagged text enters a database through the program's Import command and an import
// format file, as a user would run it, and comes back out field by field through the natural
// export.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

// Each record type lists its fields in order; Year is the only field typed as Integer, and that is
// why it can be searched by value.
constexpr std::string_view kDefinitions =
    "[records]\n"
    "Book Title Author Year\n"
    "Article Title Author Journal Year\n"
    "Thesis Title Author School Year\n"
    "Mail Sender Subject Body\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Author Type=\"Line of text\"\n"
    "Journal Type=\"Line of text\"\n"
    "School Type=\"Line of text\"\n"
    "Year Type=\"Integer\"\n"
    "Sender Type=\"Line of text\"\n"
    "Subject Type=\"Line of text\"\n"
    "Body Type=\"Text\"\n"
    "Text\n";

class FormatImport : public testing::Test {
 protected:
  void SetUp() override {
    home_.QWin = home_.Work.string();  // the stopword list is found there
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    ui_testing::WriteText(home_.Work / "stopword.lst", "the\n");
  }

  // Imports `source` by `method` (3 tagged, 4 untagged, as the command counts them) with the
  // format file `format` into a new database `name`, and returns its natural export.
  std::string ImportAndExport(const std::string& name, int method, std::string_view format,
                              std::string_view source, RunResult* imported) {
    // The format and the source are written next to the database under its own name, with the .imp
    // and .txt endings.
    ui_testing::WriteText(home_.Work / (name + ".imp"), format);
    ui_testing::WriteText(home_.Work / (name + ".txt"), source);
    *imported = home_.Run({"-e", "FileNew(" + name + ")", "-e",
                           "Import(" + std::to_string(method) + ", \"" + name + ".txt\", \"" +
                               name + ".imp\", \"\", \"\", 0)",
                           "-e", "FileInfo"});
    // The export runs as a separate program run that opens the database by name with the search
    // "*"; its file is read back whatever its status, so a failed export shows up as an empty or
    // stale text compared below.
    const std::string out = (home_.Work / (name + ".nat")).string();
    const RunResult exported =
        home_.Run({"-e", "Export(2, 1, 1000, \"\", \"" + out + "\", 0, 3)", name, "*"});
    EXPECT_EQ(0, exported.Status) << exported.Err;
    return ui_testing::ReadText(out);
  }

  ProgramHome home_;
};

// Each record opens as the format's default type Book and closes at the pattern "^ER  -". @Type
// renames the record from the TY tag, and @Name gives it the ID tag's text, which is why the
// export shows ":Book=herbert1965". The last pattern has no field, so tags such as SN are
// recognised and dropped.
TEST_F(FormatImport, TaggedBibliographyOfThreeRecordKinds) {
  const std::string_view format =
      "; references exported as tagged text, one TY ... ER block each\n"
      ":Book=^ER  -\n"
      "@Type=^TY  - \n"
      "Title=^TI  - \n"
      "Title=^T1  - \n"
      "Author=^AU  - \n"
      "Author[2]=^A2  - \n"
      "Journal=^JO  - \n"
      "School=^PB  - \n"
      "Year=^PY  - \n"
      "@Name=^ID  - \n"
      "=^[A-Z][A-Z0-9]  - \n";  // every other tag: recognised, dropped
  const std::string_view source =
      "TY  - Book\r\n"
      "ID  - herbert1965\r\n"
      "TI  - Dune\r\n"
      "AU  - Herbert, Frank\r\n"
      "PY  - 1965\r\n"
      "SN  - 0-441-17271-7\r\n"
      "ER  - \r\n"
      "\r\n"
      "TY  - Article\r\n"
      "T1  - A Mathematical Theory\r\n"
      "  of Communication\r\n"
      "AU  - Shannon, Claude\r\n"
      "A2  - Weaver, Warren\r\n"
      "JO  - Bell System Technical Journal\r\n"
      "PY  - 1948\r\n"
      "ER  - \r\n"
      "\r\n"
      "TY  - Thesis\r\n"
      "TI  - Symbolic Analysis of Relay Circuits\r\n"
      "AU  - Shannon, Claude\r\n"
      "PB  - Massachusetts Institute of Technology\r\n"
      "PY  - 1940\r\n"
      "ER  - \r\n";
  RunResult imported;
  const std::string exported = ImportAndExport("refs", 3, format, source, &imported);
  ASSERT_EQ(0, imported.Status) << imported.Err;
  // An empty standard error means the import raised no warnings.
  EXPECT_EQ("", imported.Err);
  EXPECT_NE(std::string::npos, imported.Out.find("Records: 3\n"));
  // The indented continuation line is joined to the title: "Theory", one space for the line break
  // and then the two leading spaces give "Theory   of".
  EXPECT_EQ(
      ":Book=herbert1965\r\n"
      "-Title\r\nDune\r\n-Author\r\nHerbert, Frank\r\n-Year\r\n1965\r\n"
      // A record starts with the fields of the format's record type; the type named in the
      // text renames it, and fields it lacks are added in the order they come.
      ":Article\r\n"
      "-Title\r\nA Mathematical Theory   of Communication\r\n-Author\r\nShannon, Claude\r\n"
      "-Year\r\n1948\r\n-Author\r\nWeaver, Warren\r\n"
      "-Journal\r\nBell System Technical Journal\r\n"
      ":Thesis\r\n"
      "-Title\r\nSymbolic Analysis of Relay Circuits\r\n-Author\r\nShannon, Claude\r\n"
      "-Year\r\n1940\r\n-School\r\nMassachusetts Institute of Technology\r\n",
      exported);
  // The typed values are indexed as values.
  const RunResult found = home_.Run({"refs", "Year<1950"});
  // Only 1948 (record 1) and 1940 (record 2) are below 1950; 1965 (record 0) is left out. Each row
  // holds the number, the type and the title.
  EXPECT_EQ(
      "1\tArticle\tA Mathematical Theory   of Communication\n"
      "2\tThesis\tSymbolic Analysis of Relay Circuits\n",
      found.Out);
}

// "From: " header lines do not match "^From " because a colon comes before the space. The quoted
// ">From" line in the body does not match either, so it stays in Body. To and Message-ID fall to
// the fieldless pattern, and the folded " Friday" joins Subject with two spaces.
TEST_F(FormatImport, TaggedMailFolder) {
  const std::string_view format =
      "# a mail folder: each message begins with a \"From \" line\n"
      ":Mail=^From \n"
      "Sender=^From: \n"
      "Subject=^Subject: \n"
      "=^[A-Z][-A-Za-z]*: \n"  // the other header lines
      "Body=^$\n";             // the blank line that ends the header
  const std::string_view source =
      "From alice@example.org Mon Jan  5 09:12:00 2026\n"
      "From: Alice <alice@example.org>\n"
      "To: bob@example.org\n"
      "Subject: Lunch on\n"
      " Friday\n"
      "Message-ID: <1@example.org>\n"
      "\n"
      "Shall we meet at noon?\n"
      ">From the office, Alice\n"
      "\n"
      "From bob@example.org Mon Jan  5 10:40:00 2026\n"
      "From: Bob <bob@example.org>\n"
      "Subject: Re: Lunch\n"
      "\n"
      "Yes.\n";
  RunResult imported;
  const std::string exported = ImportAndExport("mail", 3, format, source, &imported);
  ASSERT_EQ(0, imported.Status) << imported.Err;
  EXPECT_EQ(
      ":Mail\r\n"
      "-Sender\r\nAlice <alice@example.org>\r\n-Subject\r\nLunch on  Friday\r\n"
      "-Body\r\nShall we meet at noon?\r\n>From the office, Alice\r\n"
      ":Mail\r\n"
      "-Sender\r\nBob <bob@example.org>\r\n-Subject\r\nRe: Lunch\r\n-Body\r\nYes.\r\n",
      exported);
}

// The two FieldDown steps move the caret from Title past Author to Journal, so the saved template
// holds Journal=Nature and an empty Year.
TEST_F(FormatImport, RecordsStartFromASavedTemplate) {
  const RunResult saved = home_.Run(
      {"-e", "FileNew(tpl)", "-e",
       "RecordCreate(Article) FieldDown FieldDown Insert(Nature) RecordSaveAsTemplate(journal)"});
  ASSERT_EQ(0, saved.Status) << saved.Err;
  // ":journal.tem" names the template rather than a record type: every imported record starts as a
  // copy of it, so Journal=Nature and the empty Year appear in both records, and the second record
  // keeps an empty Author because it has no AU line.
  const std::string_view format =
      ":journal.tem=^ER  -\n"
      "Title=^TI  - \n"
      "Author=^AU  - \n";
  RunResult imported;
  const std::string exported =
      ImportAndExport("letters", 3, format,
                      "TI  - Letter one\nAU  - Crick\nER  -\nTI  - Letter two\nER  -\n", &imported);
  ASSERT_EQ(0, imported.Status) << imported.Err;
  EXPECT_EQ(
      ":Article\r\n-Title\r\nLetter one\r\n-Author\r\nCrick\r\n-Journal\r\nNature\r\n"
      "-Year\r\n\r\n"
      ":Article\r\n-Title\r\nLetter two\r\n-Author\r\n\r\n-Journal\r\nNature\r\n"
      "-Year\r\n\r\n",
      exported);
}

// Patterns given to an untagged import mark where each field ends. Title stops at " / ", Author
// stops at " (", and Year runs up to the ")" at the end of the line.
TEST_F(FormatImport, UntaggedFieldsInAFixedOrder) {
  const std::string_view format =
      ":Book\n"
      "Title=\\s/\\s\n"
      "Author=\\s(\n"
      "Year=)$\n";
  const std::string_view source =
      "Emma / Austen, Jane (1815)\n"
      "Ulysses / Joyce,\n"
      "James (1922)\n";
  RunResult imported;
  const std::string exported = ImportAndExport("plain", 4, format, source, &imported);
  ASSERT_EQ(0, imported.Status) << imported.Err;
  EXPECT_NE(std::string::npos, imported.Out.find("Records: 2\n"));
  // Ulysses spans two source lines; the break after "Joyce," becomes a space, which gives "Joyce,
  // James".
  EXPECT_EQ(
      ":Book\r\n-Title\r\nEmma\r\n-Author\r\nAusten, Jane\r\n-Year\r\n1815\r\n"
      ":Book\r\n-Title\r\nUlysses\r\n-Author\r\nJoyce, James\r\n-Year\r\n1922\r\n",
      exported);
}

TEST_F(FormatImport, ABadPatternIsReportedAndNothingIsImported) {
  const std::string_view format =
      ":Book=^ER  -\n"
      "Title=^TI  - \n"
      "Author=^AU  - [\n"
      "Year=*PY\n";
  RunResult imported;
  const std::string exported =
      ImportAndExport("bad", 3, format, "TI  - Dune\nPY  - 1965\nER  -\n", &imported);
  // The format is rejected before any source text is read, so the only output is this one message,
  // the count stays 0 and the export is empty.
  EXPECT_EQ("'*PY' is not a legal regular expression.\n", imported.Err);
  EXPECT_NE(std::string::npos, imported.Out.find("Records: 0\n"));
  EXPECT_EQ("", exported);
}

}  // namespace
