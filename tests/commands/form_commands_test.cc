// The form's Save..., Recall... and Delete over the settings file of a temporary configuration
// directory.
#include "commands/form_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "command_fixture.h"
#include "support/temp_dir.h"

namespace commands {
namespace {

using testing::CommandTest;
using testing::Recorded;

// XDG_CONFIG_HOME points at the temporary directory, so the settings file is written there. Its
// earlier value is kept and restored in TearDown, or the variable is unset if it had none.
class FormCommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    const char* before = getenv("XDG_CONFIG_HOME");
    had_before_ = before != nullptr;
    if (had_before_) before_ = before;
    setenv("XDG_CONFIG_HOME", dir_.Path.c_str(), 1);
  }
  void TearDown() override {
    if (had_before_) {
      setenv("XDG_CONFIG_HOME", before_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    CommandTest::TearDown();
  }

  // Builds a two-row form of Title and Year.
  static search::QueryForm Form(std::string_view title, std::string_view year) {
    search::QueryForm form;
    form.Rows.resize(2);
    form.Rows[0].Field = "Title";
    form.Rows[0].Text = std::string(title);
    form.Rows[1].Field = "Year";
    form.Rows[1].Text = std::string(year);
    return form;
  }

  testing_support::TempDir dir_;
  bool had_before_ = false;
  std::string before_;
};

// Names match regardless of case, so saving as "pets" collides with "Pets". Until the recorded
// answer is Yes, the overwrite question is refused, the save returns false and the message is
// recorded. A recall overwrites every row of the form it is given.
TEST_F(FormCommandsTest, SavedFormsAskBeforeTheyAreReplaced) {
  ASSERT_TRUE(SaveNamedForm(Form("cat", ""), "Pets"));
  EXPECT_TRUE(Messages().empty());
  // The question's default is No: the old form stays.
  EXPECT_FALSE(SaveNamedForm(Form("dog", ">1990"), "pets"));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("'pets' already exists.\n\nDo you want to overwrite this with a new search?",
            Messages()[0].Text);
  search::QueryForm form = Form("", "2000");
  ASSERT_TRUE(RecallNamedForm("Pets", &form));
  EXPECT_EQ("cat", form.Rows[0].Text);
  EXPECT_EQ("", form.Rows[1].Text);
  Recorded().Answer = app::kButtonYes;
  ASSERT_TRUE(SaveNamedForm(Form("dog", ">1990"), "Pets"));
  ASSERT_TRUE(RecallNamedForm("Pets", &form));
  EXPECT_EQ("dog", form.Rows[0].Text);
  EXPECT_EQ(">1990", form.Rows[1].Text);
  // An empty form removes the name.
  ASSERT_TRUE(SaveNamedForm(Form("", ""), "Pets"));
  EXPECT_FALSE(RecallNamedForm("Pets", &form));
  EXPECT_EQ("dog", form.Rows[0].Text);  // unchanged when nothing is recalled
}

// Chosen names also match regardless of case, so "one" removes "One".
TEST_F(FormCommandsTest, DeleteRemovesTheChosenNames) {
  ASSERT_TRUE(SaveNamedForm(Form("a", ""), "One"));
  ASSERT_TRUE(SaveNamedForm(Form("b", ""), "Two"));
  ASSERT_TRUE(SaveNamedForm(Form("c", ""), "Three"));
  const std::string chosen[] = {"one", "Three"};
  DeleteNamedForms(chosen);
  EXPECT_EQ(std::vector<std::string>{"Two"}, search::SavedFormNames());
}

}  // namespace
}  // namespace commands
