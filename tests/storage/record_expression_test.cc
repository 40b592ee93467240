// Formulas and @-variables against the shown record of an open database: calculated fields
// evaluated on load, field references and symbols, and the @-variables of the record and its
// hit list.
#include "storage/record_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "record_test_fixture.h"

namespace storage {
namespace {

// Before each test, two records are created, typed "Note" and then "Paper". The fields "Title" and
// "Score" are edited on the shown "Paper" record, which is then saved and reloaded, so each case
// reads a record fresh from storage.
class RecordExpressionTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_NE(kNone, Create("Note"));
    ASSERT_NE(kNone, Create("Paper"));
    Edit("Title", "Waves");
    Edit("Score", "21");
    // The reload is what evaluates the calculated "Total" against Score 21, giving the 42 checked
    // below.
    SaveAndReload();
  }
};

TEST_F(RecordExpressionTest, CalculatedFieldsShowTheirResultOnLoad) {
  EXPECT_EQ("42", Text("Total"));
  const FieldSlot& total = db_.Record.Fields[Field("Total")];
  ASSERT_TRUE(total.Raw.has_value());
  EXPECT_EQ("Score * 2", *total.Raw);
  // In batch mode the formulas themselves are shown.
  db_.Flags |= kDbBatch;
  ASSERT_TRUE(LoadRecord(&db_));
  EXPECT_EQ("Score * 2", Text("Total"));
}

TEST_F(RecordExpressionTest, FormulasReadTheShownRecord) {
  struct Case {
    std::string_view Formula, Result;
  };
  // The "Waves #1" case shows that '#' is replaced by the record number. The IsField case adds 1
  // and 0, because the record has only one Score. The last case shows that @-variables expand
  // inside a formula before it is evaluated.
  const Case cases[] = {
      {"Title + \" #\" + #", "Waves #1"},
      {":", "Paper"},
      {"Total", "42"},
      {"Notes", "none yet"},
      {"Hidden", ""},  // defined, not in the record
      {"Nonesuch", "Error! Unknown symbol!"},
      {"IsField(\"Score\") + IsField(\"Score[2]\")", "1"},
      {"{@Recno} + 1", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Formula);
    EXPECT_EQ(c.Result, EvaluateExpression(&db_, c.Formula));
  }
  EXPECT_EQ(db_.Path, EvaluateExpression(&db_, "@"));
  // With no database, any field name is reported as an unknown symbol.
  EXPECT_EQ("Error! Unknown symbol!", EvaluateExpression(nullptr, "Title"));
}

TEST_F(RecordExpressionTest, AtVariablesOfTheRecordAndItsHitList) {
  // Position 1 is the second of the two hits, which yields "2nd of 2" for {@Position}.
  db_.Hits.Position = 1;
  db_.Record.Current = Field("Score");
  struct Case {
    std::string_view Reference, Value;
  };
  const Case cases[] = {
      {"{@Recno}", "1"},
      {"{@Hits}", "2"},
      {"{@Position}", "2nd of 2"},
      {"{@Type}", "Paper"},
      {"{@TYPE}", "PAPER"},
      {"{:}", "Paper"},
      {"{@Fieldname}", "Score"},
      {"{@Fieldtype}", "Number"},
      {"{@Fields}", "Title Notes Score Created RecNo Secret Total "},
      {"{@Count}", "7"},
      {"{~}", "3"},
      {"{@Children}", ""},
      {"{@Nothing}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reference);
    // The extra arguments 7 and 3 are what {@Count} and {~} return.
    EXPECT_EQ(c.Value, ExpandAtVariable(&db_, c.Reference, 7, 3));
  }
  const std::string checksum = ExpandAtVariable(&db_, "{@CheckSum}");
  EXPECT_NE("", checksum);
  Edit("Title", "Other");
  // The checksum follows the record's contents: changing one title gives a different value.
  EXPECT_NE(checksum, ExpandAtVariable(&db_, "{@CheckSum}"));
  EXPECT_EQ("", ExpandAtVariable(nullptr, "{@Recno}"));
}

}  // namespace
}  // namespace storage
