// The record-name and kin commands run as command lines against a real database: a family built
// by begetting, adopting and imprinting, found by each find command, renamed, abandoned, and bad
// names and loops refused with every record left as it was.
#include "commands/kin_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "storage/kinship.h"
#include "storage/record_names.h"
#include "storage/record_test_fixture.h"

namespace commands {
namespace {

using Numbers = std::vector<std::uint32_t>;

// Every text passed to the message box hook, so tests can count and read messages; SetUp clears
// it.
std::vector<std::string>& ShownTexts() {
  static std::vector<std::string> shown;
  return shown;
}
// Message box hook: records the text and answers OK whatever buttons are offered, so no dialog
// waits during a test.
std::uint32_t RecordShown(std::string_view text, std::uint32_t) {
  ShownTexts().emplace_back(text);
  return app::kButtonOk;
}

// Window opener that always reports success, so commands can open the kin window without a real
// one.
bool OpenWindow(const KinWindowRequest&, bool) { return true; }

// The record number ChooseRelative picks; 0 until a test sets it.
std::uint32_t& ChosenRelative() {
  static std::uint32_t chosen = 0;
  return chosen;
}
// Relative chooser: picks ChosenRelative only when it is among the offered relatives, otherwise
// returns false and chooses nothing.
bool ChooseRelative(std::span<const std::uint32_t> relatives, std::uint32_t* chosen) {
  for (std::uint32_t r : relatives) {
    if (r == ChosenRelative()) {
      *chosen = r;
      return true;
    }
  }
  return false;
}

class KinCommandsTest : public storage_test::RecordTest {
 protected:
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    // Typed text goes into the current field, so Insert(...) on a command line edits the shown
    // record.
    Hooks().TypeText = &TypeIntoCurrentField;
    ShownTexts().clear();
    app::SetMessageBoxHook(&RecordShown);
    // Opener and chooser start unset, as in batch mode; tests install their own and TearDown
    // removes them again.
    SetKinWindowOpener(nullptr);
    SetRelativeChooser(nullptr);
    CloseKinWindow();
  }
  void TearDown() override {
    app::SetMessageBoxHook(nullptr);
    SetKinWindowOpener(nullptr);
    SetRelativeChooser(nullptr);
    CloseKinWindow();
    SetActiveDatabaseForTesting(nullptr);
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }

  // True only when the whole line succeeds, that is RunCommandLine returns 1.
  static bool Run(std::string_view line) { return RunCommandLine(line) == 1; }

  // A new Note titled `title`, named `name`; returns its number.
  std::uint32_t Note(std::string_view title, std::string_view name) {
    EXPECT_TRUE(Run("RecordCreate(Note) Insert(\"" + std::string(title) + "\") RecordName(" +
                    std::string(name) + ")"));
    // RecordCreate makes the new record the shown one, so its number is read from the shown
    // record.
    return db_.Record.Number;
  }
  storage::KinOf Kin(std::uint32_t number) {
    storage::KinOf kin;
    // Reads the kin of any record by number, not only of the shown one.
    EXPECT_TRUE(storage::ReadKin(&db_, number, &kin));
    return kin;
  }
  std::uint32_t Named(std::string_view name) {
    // The first record carrying the name, or kNone when none does.
    const Numbers found = storage::ResolveNames(&db_, name);
    return found.empty() ? storage::kNone : found.front();
  }
  // Saves the shown record and makes `numbers` the hit list, showing its first record.
  void ShowHits(Numbers numbers) {
    // Pending edits of the shown record are saved before another record is loaded in its place.
    ASSERT_TRUE(storage::SaveRecord(&db_, true));
    hits_ = search::HitList{};
    hits_.Entries = std::move(numbers);
    ASSERT_TRUE(storage::LoadRecord(&db_));
  }
  // Shows record `number` as the only hit.
  void Visit(std::uint32_t number) {
    ShowHits({number});
    ASSERT_EQ(number, db_.Record.Number);
  }
  Numbers Hits() const { return hits_.Entries; }
  std::string Title() { return Text("Title"); }
};

TEST_F(KinCommandsTest, AFamilyBuiltByCommandsIsFoundByEachFindCommand) {
  const std::uint32_t anna = Note("Anna the elder", "anna");
  EXPECT_EQ("Anna", db_.Record.Name);  // names are capitalised
  ASSERT_TRUE(Run("KinBegetChild(Note) Insert(\"first child\") Save"));
  const std::uint32_t first = db_.Record.Number;
  const std::string first_name = db_.Record.Name;
  // No name was given, so the child gets a generated one, which must still pass the name rules.
  EXPECT_TRUE(storage::IsLegalRecordName(first_name));
  EXPECT_EQ("Anna", db_.Record.Parents);
  Visit(anna);
  ASSERT_TRUE(Run("KinBegetChild(Note) Insert(\"second child\") RecordName(Bea) Save"));
  const std::uint32_t bea = db_.Record.Number;
  ASSERT_TRUE(Run("KinBegetChild(Note) Insert(grandchild) RecordName(Cal) Save"));
  const std::uint32_t cal = db_.Record.Number;
  const std::uint32_t other = Note("Unrelated", "Dan");
  ASSERT_TRUE(Run("Save"));

  // Children are held as names separated by one space, in the order they were begotten.
  EXPECT_EQ(first_name + " Bea", Kin(anna).Children);
  EXPECT_EQ("Cal", Kin(bea).Children);
  EXPECT_EQ("Bea", Kin(cal).Parents);

  Visit(anna);
  ASSERT_TRUE(Run("KinFindChildren"));
  // The children are found in record order and the first of them is shown.
  EXPECT_EQ((Numbers{first, bea}), Hits());
  EXPECT_EQ("first child", Title());
  ASSERT_TRUE(Run("KinFindAllChildren"));  // the children of both: Cal only
  EXPECT_EQ((Numbers{cal}), Hits());
  // From Cal, now the only hit, its one parent is Bea.
  ASSERT_TRUE(Run("KinFindParents"));
  EXPECT_EQ((Numbers{bea}), Hits());
  ShowHits({first, cal, other});
  // The parents of first, cal and other are Anna and Bea; other adds none.
  ASSERT_TRUE(Run("KinFindAllParents"));
  EXPECT_EQ((Numbers{anna, bea}), Hits());
  // A record without parents: nothing happens.
  Visit(other);
  ASSERT_TRUE(Run("KinFindParent"));
  EXPECT_EQ((Numbers{other}), Hits());
  ExpectIndexMatchesLiveRecords();
}

TEST_F(KinCommandsTest, RenameAndNeologizeReachTheRelatives) {
  const std::uint32_t anna = Note("Anna", "Anna");
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Bea) Save"));
  const std::uint32_t bea = db_.Record.Number;
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Cal) Save"));
  const std::uint32_t cal = db_.Record.Number;
  Visit(bea);
  // The lowercase name is capitalised and rewritten in the parent's Children and in the child's
  // Parents.
  ASSERT_TRUE(Run("RecordName(beatrix)"));
  EXPECT_EQ("Beatrix", db_.Record.Name);
  EXPECT_EQ("Beatrix", Kin(anna).Children);
  EXPECT_EQ("Beatrix", Kin(cal).Parents);
  // Neologize gives a generated name that spreads to both relatives and to the name lookup, while
  // the old name then resolves to nothing.
  ASSERT_TRUE(Run("Neologize"));
  const std::string generated = db_.Record.Name;
  EXPECT_NE("Beatrix", generated);
  EXPECT_EQ(generated, Kin(anna).Children);
  EXPECT_EQ(generated, Kin(cal).Parents);
  EXPECT_EQ(bea, Named(generated));
  EXPECT_EQ(storage::kNone, Named("Beatrix"));
  ExpectIndexMatchesLiveRecords();
}

// Record-name dialog that empties the name and confirms it.
bool ClearName(std::string* name) {
  name->clear();
  return true;
}

TEST_F(KinCommandsTest, TheRecordNameDialogCanClearTheName) {
  const std::uint32_t anna = Note("Anna", "Anna");
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Bea) Save"));
  const std::uint32_t bea = db_.Record.Number;
  ASSERT_TRUE(Run("RecordName"));  // no dialog in batch mode: cancelled
  EXPECT_EQ("Bea", db_.Record.Name);
  SetRecordNameDialog(&ClearName);
  ASSERT_TRUE(Run("RecordName"));
  SetRecordNameDialog(nullptr);
  // Clearing the name removes it from Anna's children, while Bea still lists Anna as her parent.
  EXPECT_EQ("", db_.Record.Name);
  EXPECT_EQ("", Kin(anna).Children);
  EXPECT_EQ(storage::kNone, Named("Bea"));
  EXPECT_EQ("Anna", Kin(bea).Parents);
}

TEST_F(KinCommandsTest, BadNamesAndLoopsLeaveRecordsUnchanged) {
  const std::uint32_t anna = Note("Anna", "Anna");
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Bea) Save"));
  const std::uint32_t bea = db_.Record.Number;
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Cal) Save"));
  const std::uint32_t cal = db_.Record.Number;
  // Snapshot of the file taken before the refused commands, compared with the file after them.
  const std::string before = TexBytes();

  struct Case {
    std::uint32_t Record;
    std::string Line;
    std::string Message;
  };
  // Each case visits a record, runs a line that must fail, and expects exactly one message
  // containing the text. A name starting with a digit is illegal, a taken name is refused whatever
  // its case, and a relative that would close a loop, the record itself included, is refused.
  const Case cases[] = {
      {anna, "RecordName(9lives)", "'9lives' is not a legal name"},
      {anna, "RecordName(bea)", "'Bea' is already the name of another record."},
      {cal, "ModifyKin(Bea, Anna)", "'Cal' cannot be a parent of 'Anna'"},
      {anna, "ModifyKin(Cal, Bea)", "'Cal' cannot be a parent of 'Anna'"},
      {anna, "ModifyKin(\"\", \"Bea 2nd\")", "'2nd' is not a legal name"},
      {bea, "ModifyKin(Bea, \"\")", "'Bea' cannot be a parent of 'Bea'"},
      {anna, "KinBegetChild(9type)", "'9type' is not a legal name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    Visit(c.Record);
    ShownTexts().clear();
    EXPECT_FALSE(Run(c.Line));
    ASSERT_EQ(1u, ShownTexts().size());
    EXPECT_NE(std::string::npos, ShownTexts()[0].find(c.Message)) << ShownTexts()[0];
    // A refused command leaves the shown record unmodified.
    EXPECT_FALSE(storage::IsModified(db_));
    // With nothing modified the save writes nothing new, which the final byte comparison confirms.
    ASSERT_TRUE(Run("Save"));
  }
  EXPECT_EQ(before, TexBytes());
}

TEST_F(KinCommandsTest, AbandoningBreaksBothSides) {
  const std::uint32_t anna = Note("Anna", "Anna");
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Bea) Save"));
  const std::uint32_t bea = db_.Record.Number;
  Visit(anna);
  ASSERT_TRUE(Run("KinBegetChild(Note) RecordName(Cal) Save"));
  const std::uint32_t cal = db_.Record.Number;

  // One child: the overview chooses it; without a chooser (batch) it counts as cancelled.
  Visit(anna);
  ASSERT_TRUE(Run("KinAbandonChild(0)"));
  // Without a chooser the children stay as they were and the hit list is still Anna.
  EXPECT_EQ("Bea Cal", db_.Record.Children);
  EXPECT_EQ((Numbers{anna}), Hits());
  SetRelativeChooser(&ChooseRelative);
  // The chooser will now pick Cal out of Anna's children.
  ChosenRelative() = cal;
  ASSERT_TRUE(Run("KinAbandonChild(0) Save"));
  EXPECT_EQ("Bea", Kin(anna).Children);
  // Both sides are broken: Cal loses its parent, while Bea keeps hers.
  EXPECT_EQ("", Kin(cal).Parents);
  EXPECT_EQ("Anna", Kin(bea).Parents);
  EXPECT_EQ((Numbers{anna}), Hits());

  Visit(bea);
  // Bea's only parent is dropped, and Anna's Children empties with it.
  ASSERT_TRUE(Run("KinAbandonParent(1) Save"));
  EXPECT_EQ("", Kin(anna).Children);
  EXPECT_EQ("", Kin(bea).Parents);

  // Children that no longer exist: message 444, the hit list as it was.
  Visit(anna);
  // Gives Anna a child name that no record carries.
  ASSERT_TRUE(Run("ModifyKin(\"\", Gone) Save"));
  ShownTexts().clear();
  // Fails with one message, and Children keeps the unresolved name.
  EXPECT_FALSE(Run("KinAbandonChild(1)"));
  ASSERT_EQ(1u, ShownTexts().size());
  EXPECT_EQ("Cannot find the children of this record.", ShownTexts()[0]);
  EXPECT_EQ((Numbers{anna}), Hits());
  EXPECT_EQ("Gone", db_.Record.Children);
}

TEST_F(KinCommandsTest, AdoptAndImprintThroughTheWindow) {
  const std::uint32_t anna = Note("Anna", "Anna");
  const std::uint32_t bea = Note("Bea", "Bea");
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(nameless)"));
  const std::uint32_t nameless = db_.Record.Number;
  ASSERT_TRUE(Run("Save"));

  // Batch mode has no window: nothing opens.
  Visit(anna);
  // Without a window opener nothing opens, yet the line still succeeds.
  ASSERT_TRUE(Run("KinAdoptChild"));
  EXPECT_EQ(nullptr, OpenKinWindow());

  SetKinWindowOpener(&OpenWindow);
  // KinAdopt opens the window with Anna as initiator; it stays open while another record is
  // visited.
  ASSERT_TRUE(Run("KinAdopt"));
  ASSERT_NE(nullptr, OpenKinWindow());
  EXPECT_EQ("Anna", OpenKinWindow()->Initiator);
  Visit(bea);
  // Finishing with the current record, now Bea, links it as Anna's child and closes the window.
  ASSERT_TRUE(FinishKinWindow(KinChoice::kCurrentRecord));
  EXPECT_EQ(nullptr, OpenKinWindow());
  EXPECT_EQ("Bea", Kin(anna).Children);
  EXPECT_EQ("Anna", Kin(bea).Parents);

  // Imprint every hit as a parent of Bea; the nameless one gets the common name.
  Visit(bea);
  ASSERT_TRUE(Run("KinImprintParent"));
  ShowHits({anna, nameless});
  // The common name is given, capitalised, to the nameless hit; Anna keeps her own name and both
  // become Bea's parents.
  ASSERT_TRUE(FinishKinWindow(KinChoice::kHitListCommon, "elder"));
  EXPECT_EQ("Elder", Kin(nameless).Name);
  EXPECT_EQ("Bea", Kin(nameless).Children);
  EXPECT_EQ("Anna Elder", Kin(bea).Parents);

  // Adopting Bea's parent as Bea's child would loop: refused, nothing linked.
  Visit(bea);
  ASSERT_TRUE(Run("KinAdoptChild"));
  Visit(anna);
  ShownTexts().clear();
  const std::string before = TexBytes();
  // Anna is already Bea's parent, so adopting her as Bea's child would loop: the finish fails with
  // one message, and after saving the file bytes are unchanged.
  EXPECT_FALSE(FinishKinWindow(KinChoice::kCurrentRecord));
  ASSERT_EQ(1u, ShownTexts().size());
  EXPECT_EQ("'Anna' cannot be a parent of 'Bea': it is already one of its descendants.",
            ShownTexts()[0]);
  ASSERT_TRUE(Run("Save"));
  EXPECT_EQ(before, TexBytes());
  ExpectIndexMatchesLiveRecords();
}

}  // namespace
}  // namespace commands
