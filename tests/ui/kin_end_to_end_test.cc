// A family of records built, found, renamed and pruned through the program's kin commands, each
// step a separate run of the program on the same database, with the kin lists checked in the
// record file itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using ui_testing::ProgramHome;
using ui_testing::RunResult;

constexpr std::string_view kDefinitions =
    "[records]\n"
    "Person Title\n"
    "\n"
    "[fields]\n"
    "Title Type=\"Line of text\"\n"
    "Text\n";

// What the trailer of a live record holds, read from the record and offset files directly.
struct Trailer {
  std::string Type;
  std::string Name;
  std::string Parents;
  std::string Children;
  bool operator==(const Trailer&) const = default;
};
// Lets googletest print a failing Trailer in the same shape as an export head line, for example
// "Person=Bob Parent(Anna) Children(Dora)", so map diffs read like the hit lists.
void PrintTo(const Trailer& t, std::ostream* os) {
  *os << t.Type << "=" << t.Name << " Parent(" << t.Parents << ") Children(" << t.Children << ")";
}

// Reads a little-endian unsigned value of `size` bytes by folding from the last byte down; bytes
// 0x34 0x12 with size 2 give 0x1234.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The trailers of the live records by name.
std::map<std::string, Trailer> ReadTrailers(const std::filesystem::path& tex,
                                            const std::filesystem::path& rot) {
  const std::string records = ui_testing::ReadText(tex);
  const std::string offsets = ui_testing::ReadText(rot);
  std::map<std::string, Trailer> out;
  // The offset file is read as a packed array of 4-byte offsets into the record file, one slot per
  // record number; a trailing partial slot is ignored.
  for (std::size_t n = 0; n + 4 <= offsets.size(); n += 4) {
    const std::uint32_t offset = Little(offsets, n, 4);
    // Offsets of 0 or all ones, and any whose 8-byte head would run past the record file, are
    // skipped, so only records with a readable head are reported.
    if (offset == 0 || offset == 0xFFFFFFFFu || offset + 8 > records.size()) continue;
    // The head's 2-byte entry count sits at byte 6, and the entries begin right after the 8-byte
    // head.
    const std::uint32_t entries = Little(records, offset + 6, 2);
    std::size_t pos = offset + 8;
    // Each entry has a 6-byte header, with its code at byte 0 and its payload length at byte 4,
    // followed by that many payload bytes.
    for (std::uint32_t e = 0; e < entries && pos + 6 <= records.size(); ++e) {
      const std::uint32_t code = Little(records, pos, 2);
      const std::uint32_t length = Little(records, pos + 4, 2);
      pos += 6;
      if (code == 0) {
        std::vector<std::string> strings;
        std::size_t at = pos;
        // The code 0 payload is a run of NUL-ended strings: type, name, parents, children.
        while (at < pos + length) {
          const std::size_t end = records.find('\0', at);
          strings.push_back(records.substr(at, end - at));
          at = end + 1;
        }
        // Pads a short payload with empty strings, so a record without children still gets
        // Children "", and drops any strings past the fourth.
        strings.resize(4);
        // Keyed by name, so std::map yields them in name order; a later record with the same name
        // replaces an earlier one.
        out[strings[1]] = Trailer{strings[0], strings[1], strings[2], strings[3]};
      }
      pos += length;
    }
  }
  return out;
}

class KinEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ui_testing::WriteText(home_.Work / "Orvalion.def", kDefinitions);
    // Parents are joined with ", " and children with "/"; the upper-case TITLE makes the
    // children's titles print in upper case, as ExportGathersFromParentsAndChildren expects.
    ui_testing::WriteText(home_.Work / "family.exp",
                          ":Person\n{Title}: parents {Title FROM Parents DELIMITER \", \"}; "
                          "children {TITLE FROM CHILDREN DELIMITER \"/\"}\n");
    // Anna begets Bob and Cleo, Bob begets Dora; each child is named as it is made, and the
    // walk back up to Anna goes through the parents.
    const RunResult made =
        home_.Run({"-e", "FileNew(family)", "-e",
                   "RecordCreate(Person) Insert(\"Anna Smith\") RecordName(anna) "
                   "KinBegetChild(Person) Insert(\"Bob Smith\") RecordName(Bob) "
                   "KinBegetChild(Person) Insert(\"Dora Smith\") RecordName(Dora) "
                   "KinFindParent KinFindParent KinBegetChild(Person) Insert(\"Cleo Smith\") "
                   "RecordName(Cleo) Save"});
    // Any later test would meet a missing or half-built family, so a failed build stops the test
    // here.
    ASSERT_EQ(0, made.Status) << made.Err;
  }

  // Each call is a fresh process that opens the family database saved by SetUp or by an earlier
  // step.
  RunResult Run(const std::string& line) { return home_.Run({"-e", line, "family"}); }

  // The record names and kin of the hit list that `line` leaves, by a natural export.
  std::string HitsAfter(const std::string& line) {
    // Removed first so a failed export cannot leave an older hit list to be read.
    std::filesystem::remove(home_.Work / "hits.txt");
    const RunResult result = Run(line + " Export(2, 1, 1000, \"\", \"hits.txt\", 0, 3)");
    EXPECT_EQ(0, result.Status) << result.Err;
    std::string heads;
    const std::string text = ui_testing::ReadText(home_.Work / "hits.txt");
    // Lines end in CRLF; only the head lines starting with ':' are kept, each re-ended with "\n".
    // Stepping `at` past the CRLF, or past the end of the text for the last line, ends the loop.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      if (text[at] == ':') heads += text.substr(at, end - at) + "\n";
      at = end + 2;
    }
    return heads;
  }

  std::map<std::string, Trailer> Trailers() const {
    return ReadTrailers(home_.Work / "family.tex", home_.Work / "family.rot");
  }

  ProgramHome home_;
};

TEST_F(KinEndToEnd, EachFindCommandFindsItsRelatives) {
  const std::string anna = ":Person=Anna Children(Bob Cleo)\n";
  const std::string bob = ":Person=Bob Parent(Anna) Children(Dora)\n";
  const std::string cleo = ":Person=Cleo Parent(Anna)\n";
  const std::string dora = ":Person=Dora Parent(Bob)\n";
  struct Case {
    std::string Line;
    std::string Hits;
  };
  const Case cases[] = {
      {"Find(anna) KinFindChildren", bob + cleo},
      {"Find(dora) KinFindParent", bob},
      {"Find(dora) KinFindParents", bob},
      {"Find(smith) KinFindAllChildren", bob + dora + cleo},  // in record-number order
      {"Find(smith) KinFindAllParents", anna + bob},
      {"Find(bob) KinFindChildren KinFindParent KinFindParent", anna},
      {"Find(cleo) KinFindChildren", cleo},  // no children: the list stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(c.Hits, HitsAfter(c.Line));
  }
}

TEST_F(KinEndToEnd, RenameAndDeleteKeepTheRecordFileConsistent) {
  using Map = std::map<std::string, Trailer>;
  EXPECT_EQ((Map{{"Anna", {"Person", "Anna", "", "Bob Cleo"}},
                 {"Bob", {"Person", "Bob", "Anna", "Dora"}},
                 {"Cleo", {"Person", "Cleo", "Anna", ""}},
                 {"Dora", {"Person", "Dora", "Bob", ""}}}),
            Trailers());

  RunResult result = Run("Find(bob) RecordName(Robert)");
  ASSERT_EQ(0, result.Status) << result.Err;
  // Renaming rewrites the kin lists of Anna and Dora as well; Anna's children now read "Cleo
  // Robert", sorted by name.
  EXPECT_EQ((Map{{"Anna", {"Person", "Anna", "", "Cleo Robert"}},
                 {"Robert", {"Person", "Robert", "Anna", "Dora"}},
                 {"Cleo", {"Person", "Cleo", "Anna", ""}},
                 {"Dora", {"Person", "Dora", "Robert", ""}}}),
            Trailers());
  EXPECT_EQ(":Person=Robert Parent(Anna) Children(Dora)\n", HitsAfter("Find(!Robert)"));

  result = Run("Find(robert) RecordDelete");
  ASSERT_EQ(0, result.Status) << result.Err;
  // Deleting Robert removes him from Anna's children and leaves Dora with no parent, while Dora
  // herself stays.
  EXPECT_EQ((Map{{"Anna", {"Person", "Anna", "", "Cleo"}},
                 {"Cleo", {"Person", "Cleo", "Anna", ""}},
                 {"Dora", {"Person", "Dora", "", ""}}}),
            Trailers());
}

TEST_F(KinEndToEnd, BadNamesAndLoopsAreRefusedWithRecordsUnchanged) {
  // Every refused command must leave the record file byte for byte as SetUp saved it.
  const std::string before = ui_testing::ReadText(home_.Work / "family.tex");
  struct Case {
    std::string Line;
    std::string Message;
  };
  const Case cases[] = {
      {"Find(anna) RecordName(9lives)", "'9lives' is not a legal name."},
      {"Find(anna) RecordName(dora)", "'Dora' is already the name of another record."},
      {"Find(anna) ModifyKin(Dora, \"Bob Cleo\")",
       "'Dora' cannot be a parent of 'Anna': it is already one of its descendants."},
      {"Find(dora) ModifyKin(Bob, Anna)",
       "'Dora' cannot be a parent of 'Anna': it is already one of its descendants."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const RunResult result = Run(c.Line);
    EXPECT_NE(std::string::npos, result.Err.find(c.Message)) << result.Err;
    EXPECT_EQ(before, ui_testing::ReadText(home_.Work / "family.tex"));
  }
  // Children that no longer exist.
  ASSERT_EQ(0, Run("Find(cleo) ModifyKin(Anna, Ghost) Save").Status);
  const RunResult result = Run("Find(cleo) KinAbandonChild(1)");
  EXPECT_NE(std::string::npos, result.Err.find("Cannot find the children of this record."));
  EXPECT_EQ("Ghost", Trailers()["Cleo"].Children);
}

TEST_F(KinEndToEnd, ExportGathersFromParentsAndChildren) {
  const RunResult result = Run("Export(3, 1, 1000, \"family.exp\", \"family.txt\", 0, 0)");
  ASSERT_EQ(0, result.Status) << result.Err;
  // The four records appear in record-number order, and Anna's parents part is empty.
  EXPECT_EQ(
      "Anna Smith: parents ; children BOB SMITH/CLEO SMITH"
      "Bob Smith: parents Anna Smith; children DORA SMITH"
      "Dora Smith: parents Bob Smith; children "
      "Cleo Smith: parents Anna Smith; children ",
      ui_testing::ReadText(home_.Work / "family.txt"));
}

}  // namespace
