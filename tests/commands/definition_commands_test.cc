// FieldDefine, RecordDefine and PrinterSetup's dialog as the core runs them: the dialog hooks
// stand where the shell's dialogs are and act as a user would; the checks are on the sets and
// the settings file the commands leave.
#include "commands/definition_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_fixture.h"
#include "definitions/definition_file.h"
#include "definitions/definition_lifecycle.h"
#include "definitions/definition_set.h"
#include "definitions/record_type.h"
#include "definitions/record_type_editor.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace commands {
namespace {

using testing::CommandTest;

// What the dialogs saw, and what they do.
struct DialogScript {
  // The frame passed to the last dialog shown, kept for checks on its title, directory and
  // read-only state.
  EditorFrame Seen;
  std::vector<std::string> Offered;
  bool Press = true;  // OK, else Cancel
  // A name added as a new field type and then marked mandatory; when it is empty, nothing is
  // added.
  std::string AddType;
  std::string NumberType;  // a listed type whose data type becomes Number
  std::string AppendTo, AppendField;
  // Written into the printer settings by EditPrinter, which also always turns landscape on.
  std::string Paper;
};
// A function-local static lets the plain-function hooks, which carry no context, share one script.
// SetUp resets it for each test.
DialogScript& Script() {
  static DialogScript script;
  return script;
}

// Stands in for the field types dialog. The mandatory flag is set only when AddFieldTypeDraft
// succeeds, through the index it reports. The return value is what tells the command whether to
// apply the draft.
bool EditFieldTypes(const EditorFrame& frame, definitions::FieldTypeDraft* draft) {
  Script().Seen = frame;
  std::size_t index = 0;
  if (!Script().AddType.empty() && definitions::AddFieldTypeDraft(Script().AddType, draft, &index))
    draft->Listed[index].Flags |= definitions::kFlagMandatory;
  // Turns a listed type into Number; the value-kind test relies on this to make the command ask
  // before applying.
  for (definitions::FieldType& type : draft->Listed) {
    if (type.Name == Script().NumberType) {
      type.Type = definitions::DataTypeByName("Number");
    }
  }
  return Script().Press;
}

// The third span is ignored. Offered is copied so a test can check which field names the dialog
// was offered.
bool EditRecordTypes(const EditorFrame& frame, std::span<const std::string> offered,
                     std::span<const std::string>, std::vector<definitions::RecordType>* drafts) {
  Script().Seen = frame;
  Script().Offered.assign(offered.begin(), offered.end());
  for (definitions::RecordType& draft : *drafts) {
    if (draft.Name == Script().AppendTo) {
      // A failed append is reported to the test, but the dialog still returns Press.
      EXPECT_TRUE(definitions::AppendDraftField(Script().AppendField, &draft));
    }
  }
  return Script().Press;
}

bool EditPrinter(app::PrinterSettings* settings) {
  settings->Paper = Script().Paper;
  settings->Landscape = true;
  return Script().Press;
}

class DefinitionCommandsTest : public CommandTest {
 protected:
  // The base reset runs first. Then the script and the editor hooks are cleared, so no dialog from
  // an earlier test remains installed. The global set gets one record type, Book (Title, Author),
  // and three field types. Its path lies in this test's own temporary directory, so the existence
  // check later cannot see a leftover file.
  void SetUp() override {
    CommandTest::SetUp();
    Script() = DialogScript{};
    EditorHooks() = EditorDialogs{};
    definitions::DefinitionSet set;
    definitions::ParseDefinitionText(
        "[records]\r\nBook Title Author\r\n\r\n[fields]\r\nTitle Type=\"Line of text\"\r\n"
        "Author\r\nPages Type=Integer\r\n",
        &set);
    set.Path = dir_.File("Orvalion.def");
    definitions::GlobalDefinitions() = std::move(set);
  }
  void TearDown() override {
    // The hooks are cleared before the global set is emptied, so no later test inherits a dialog.
    EditorHooks() = EditorDialogs{};
    definitions::GlobalDefinitions() = definitions::DefinitionSet{};
    CommandTest::TearDown();
  }
  static definitions::DefinitionSet& Global() { return definitions::GlobalDefinitions(); }

  testing_support::TempDir dir_;
};

TEST_F(DefinitionCommandsTest, FieldDefineAppliesWhatTheDialogAcceptedAndWritesNothing) {
  EditorHooks().EditFieldTypes = EditFieldTypes;
  Script().AddType = "price_each";
  ASSERT_EQ(1, RunCommandLine("FieldDefine"));
  EXPECT_EQ("Define Global Field Types", Script().Seen.Title);
  EXPECT_EQ(dir_.Path.string(), Script().Seen.Directory);
  // The type was given in lower case as "price_each" and is found under "Price_Each".
  const definitions::FieldType* added = definitions::FindFieldType(Global(), "Price_Each");
  ASSERT_NE(nullptr, added);
  EXPECT_TRUE(definitions::HasFlag(*added, definitions::kFlagMandatory));
  EXPECT_TRUE(definitions::DefinitionsChanged(Global()));
  EXPECT_FALSE(std::filesystem::exists(Global().Path));  // written only at quit or Comfort
}

TEST_F(DefinitionCommandsTest, FieldDefineCancelledOrReadOnlyChangesNothing) {
  EditorHooks().EditFieldTypes = EditFieldTypes;
  Script().AddType = "Price";
  Script().Press = false;
  ASSERT_EQ(1, RunCommandLine("FieldDefine"));
  EXPECT_EQ(nullptr, definitions::FindFieldType(Global(), "Price"));

  // With the set read-only, the dialog is still shown, with ReadOnly in its frame, but an accepted
  // draft is not applied.
  Script().Press = true;
  Global().ReadOnly = true;
  ASSERT_EQ(1, RunCommandLine("FieldDefine"));
  EXPECT_TRUE(Script().Seen.ReadOnly);
  EXPECT_EQ(nullptr, definitions::FindFieldType(Global(), "Price"));
}

TEST_F(DefinitionCommandsTest, ValueKindChangeAsksAndCancelKeepsTheSet) {
  EditorHooks().EditFieldTypes = EditFieldTypes;
  Script().NumberType = "Pages";  // Integer to Number: another index
  // The command's question about the change gets Cancel, so exactly one message is shown and Pages
  // keeps Integer. The second run answers OK and the change goes through.
  testing::Recorded().Answer = app::kButtonCancel;
  ASSERT_EQ(1, RunCommandLine("FieldDefine"));
  ASSERT_EQ(1u, testing::Recorded().Messages.size());
  EXPECT_EQ("Integer", std::string(definitions::FindFieldType(Global(), "Pages")->Type.Name));

  testing::Recorded().Answer = app::kButtonOk;
  ASSERT_EQ(1, RunCommandLine("FieldDefine"));
  EXPECT_EQ("Number", std::string(definitions::FindFieldType(Global(), "Pages")->Type.Name));
}

TEST_F(DefinitionCommandsTest, RecordDefineTakesTheFieldAppended) {
  EditorHooks().EditRecordTypes = EditRecordTypes;
  Script().AppendTo = "Book";
  Script().AppendField = "Pages";
  ASSERT_EQ(1, RunCommandLine("RecordDefine"));
  EXPECT_EQ("Define Global Record Types", Script().Seen.Title);
  EXPECT_NE(Script().Offered.end(),
            std::find(Script().Offered.begin(), Script().Offered.end(), "Pages"));
  definitions::RecordType book;
  ASSERT_TRUE(definitions::FindRecordType(Global(), "Book", &book));
  // The field order shows that the appended field goes last.
  EXPECT_EQ((std::vector<std::string>{"Title", "Author", "Pages"}), book.FieldNames);
}

TEST_F(DefinitionCommandsTest, EditorsWithoutDialogsDoNothing) {
  // With no dialog hooks installed, each command still returns 1, and the checksum proves the set
  // is unchanged.
  const std::uint32_t before = definitions::DefinitionChecksum(Global());
  for (const char* line : {"FieldDefine", "RecordDefine", "PrinterSetup"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(1, RunCommandLine(line));
  }
  EXPECT_EQ(before, definitions::DefinitionChecksum(Global()));
}

TEST_F(DefinitionCommandsTest, PrinterSetupDialogWritesTheSettingOnOkOnly) {
  // Points the configuration directory into the temporary directory. After Cancel nothing is
  // written, so the read gives "A4".
  setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
  EditorHooks().EditPrinterSettings = EditPrinter;
  Script().Paper = "Letter";
  Script().Press = false;
  ASSERT_EQ(1, RunCommandLine("PrinterSetup"));
  EXPECT_EQ("A4", app::ReadPrinterSettings(platform::ConfigDirectory()).Paper);
  Script().Press = true;
  ASSERT_EQ(1, RunCommandLine("PrinterSetup"));
  const app::PrinterSettings saved = app::ReadPrinterSettings(platform::ConfigDirectory());
  EXPECT_EQ("Letter", saved.Paper);
  EXPECT_TRUE(saved.Landscape);
  // Unset so that later tests use the usual configuration directory.
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace commands
