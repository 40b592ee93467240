/*
 * Tests parsing and lookup of record-type lines, and the checks made before a new record or a
 * field is created. The fixture parses two Book lines differing in case, a Letter line naming an
 * undefined field, a record type with no fields, and three field types carrying a point size, a
 * name type and a hidden flag. Table-driven tests run PlanNewRecord and CheckInsertFieldType. Each
 * case first clears the shown messages, so only its own message is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "definition_test_support.h"
#include "definitions/definition_file.h"
#include "definitions/record_type.h"

namespace definitions {
namespace {

class RecordTypeTest : public definitions_testing::DefinitionFilesTest {
 protected:
  void SetUp() override {
    DefinitionFilesTest::SetUp();
    ParseDefinitionText(
        "[records]\r\nBook Title Author\r\nbook Memo\r\nLetter, Title, Undefined ,Author\r\n"
        "Empty\r\n[fields]\r\nTitle Points=12\r\nAuthor Type=Name\r\nMemo Hidden\r\n",
        &Set);
  }
  // Collects the field type names in order, so results can be compared by name.
  static std::vector<std::string> Names(const std::vector<FieldType>& types) {
    std::vector<std::string> names;
    for (const FieldType& type : types) names.push_back(type.Name);
    return names;
  }
  DefinitionSet Set;
};

TEST_F(RecordTypeTest, CommasAndBlanksSeparateNamesAlike) {
  const RecordType spaces = ParseRecordTypeLine("Book Title Author");
  // Commas, blanks, tabs, colons and semicolons all separate names, leading and trailing
  // separators are dropped, and a run such as ",," counts as one break.
  for (std::string_view line : {"Book,Title,Author", "Book, Title ,Author",
                                "  Book\tTitle,,Author ", "Book: Title; Author"}) {
    SCOPED_TRACE(line);
    const RecordType type = ParseRecordTypeLine(line);
    EXPECT_EQ(spaces.Name, type.Name);
    EXPECT_EQ(spaces.FieldNames, type.FieldNames);
  }
  // Written back, a record type is its name and fields joined by single spaces.
  EXPECT_EQ("Book Title Author", RecordTypeLine(ParseRecordTypeLine("Book,Title,Author")));
  EXPECT_TRUE(ParseRecordTypeLine(" , ").Name.empty());
}

TEST_F(RecordTypeTest, TheFirstLineOfANameWins) {
  // Lookup ignores case and returns the first matching line, so the second Book line with Memo is
  // never found; Memo is only a field type.
  EXPECT_EQ(0u, FindRecordType(Set, "BOOK"));
  EXPECT_EQ(2u, FindRecordType(Set, "letter"));
  EXPECT_EQ(kNoRecordType, FindRecordType(Set, "Memo"));
  EXPECT_EQ(kNoRecordType, FindRecordType(Set, ""));
  RecordType type;
  ASSERT_TRUE(FindRecordType(Set, "book", &type));
  EXPECT_EQ((std::vector<std::string>{"Title", "Author"}), type.FieldNames);
}

TEST_F(RecordTypeTest, NewRecordGetsItsTypesInOrderAndTextForUndefinedNames) {
  RecordType letter;
  ASSERT_TRUE(FindRecordType(Set, "Letter", &letter));
  const std::vector<FieldType> fields = NewRecordFieldTypes(Set, letter);
  // Undefined is replaced in place by a Text field, while defined names keep their attributes,
  // such as Points=12 for Title.
  EXPECT_EQ((std::vector<std::string>{"Title", "Text", "Author"}), Names(fields));
  EXPECT_EQ(12, fields[0].Points);
  EXPECT_EQ(kTextCode, fields[1].Code);
  EXPECT_TRUE(IsName(fields[2].Type));

  // Five names too many are cut back to kMaxFields field types.
  RecordType many{"Many", std::vector<std::string>(kMaxFields + 5, "Title")};
  EXPECT_EQ(kMaxFields, NewRecordFieldTypes(Set, many).size());
}

struct PlanCase {
  std::string_view Chosen;
  std::uint32_t RecordCount;
  NewRecordSource Source;
  std::string_view TypeName;
  unsigned Message;  // 0: none
  std::string_view MessageArg;
};

// Each row gives the choice, the record count, and the expected source, type name and message. The
// .tem path is kept verbatim as a template file, and 10 records against a limit of 10 refuses even
// a known type.
const PlanCase kPlanCases[] = {
    {"letter", 0, NewRecordSource::kRecordType, "Letter", 0, ""},
    {"invoices/overdue.tem", 0, NewRecordSource::kTemplateFile, "invoices/overdue.tem", 0, ""},
    {"9lives", 0, NewRecordSource::kRefused, "", 323, "9lives"},
    {"Memo", 0, NewRecordSource::kRefused, "", 340, "Memo"},
    {"Book", 10, NewRecordSource::kRefused, "", 326, ""},
};

TEST_F(RecordTypeTest, PlanningANewRecord) {
  for (const PlanCase& c : kPlanCases) {
    SCOPED_TRACE(c.Chosen);
    definitions_testing::ShownTexts().clear();
    NewRecordPlan plan;
    // A stale value shows that the plan's type name is always overwritten, left empty on refusal.
    plan.TypeName = "old";
    EXPECT_EQ(c.Source, PlanNewRecord(Set, c.Chosen, c.RecordCount, 10, &plan));
    EXPECT_EQ(c.Source, plan.Source);
    EXPECT_EQ(c.TypeName, plan.TypeName);
    if (c.Message == 0) {
      EXPECT_TRUE(Shown().empty());
    } else {
      ASSERT_EQ(1u, Shown().size());
      EXPECT_EQ(app::FormatMessage(c.Message, {c.MessageArg}), Shown()[0]);
    }
  }
  NewRecordPlan plan;
  ASSERT_EQ(NewRecordSource::kRecordType, PlanNewRecord(Set, "book", 0, 10, &plan));
  EXPECT_EQ((std::vector<std::string>{"Title", "Author"}), Names(plan.Fields));
  // An empty choice suggests Default, and any other choice is returned as given.
  EXPECT_EQ("Default", SuggestedRecordType(""));
  EXPECT_EQ("Letter", SuggestedRecordType("Letter"));
}

struct InsertCase {
  std::string_view Name;
  std::size_t FieldCount;
  unsigned Message;  // 0: allowed
};

// A refused check shows one message naming the type and leaves the output type untouched; Memo
// passes although hidden.
const InsertCase kInsertCases[] = {
    {"author", 3, 0},
    {"Memo", kMaxFields - 1, 0},  // hidden types may still be inserted by name
    {"_2nd", 3, 308},
    {"2nd", 3, 323},
    {"Title", kMaxFields, 314},
};

TEST_F(RecordTypeTest, FieldInsertChecks) {
  for (const InsertCase& c : kInsertCases) {
    SCOPED_TRACE(c.Name);
    definitions_testing::ShownTexts().clear();
    FieldType type;
    type.Name = "untouched";
    EXPECT_EQ(c.Message == 0, CheckInsertFieldType(Set, c.Name, c.FieldCount, &type));
    if (c.Message == 0) {
      EXPECT_TRUE(Shown().empty());
      EXPECT_NE("untouched", type.Name);
    } else {
      ASSERT_EQ(1u, Shown().size());
      EXPECT_EQ(app::FormatMessage(c.Message, {c.Name}), Shown()[0]);
      EXPECT_EQ("untouched", type.Name);
    }
  }
}

}  // namespace
}  // namespace definitions
