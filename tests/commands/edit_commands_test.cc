// The record view's editing commands run as command lines against a real database's shown
// record, through the headless field editor: what each does to the text, caret and selection, what
// undo puts back, and that a field or shell that cannot take the change is left alone.
#include "commands/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "commands/active_record.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "search/hit_list.h"
#include "search/term_key.h"
#include "search/term_set.h"
#include "storage/record_test_fixture.h"

namespace commands {
namespace {

// Records what the shell hooks received during a test. Choice is the answer the installed chooser
// gives, and it is reset with the rest of the log in every SetUp.
struct ShellLog {
  std::vector<WindowArrangement> Arranged;
  int AboutShown = 0;
  std::vector<std::string> Offered;
  std::string Choice;  // empty: the chooser is cancelled
};

// The hook lambdas in this file capture nothing, so they reach the log only through this
// function-local static.
ShellLog& Log() {
  static ShellLog log;
  return log;
}

class EditCommandsTest : public storage_test::RecordTest {
 protected:
  // Dispatcher, shell, undo and settings are reset before the base SetUp, so nothing from an
  // earlier test reaches the new database. db_ is then made the active database so that command
  // lines act on it. Only the TypeText hook is installed here; tests that need a chooser, window
  // arrangement or About hook install their own.
  void SetUp() override {
    ResetDispatcher();
    ResetShell();
    ForgetUndo();
    app::ResetSettings();
    RecordTest::SetUp();
    SetActiveDatabaseForTesting(&db_);
    Log() = ShellLog{};
    Hooks().TypeText = &TypeIntoCurrentField;
  }
  // The active database is cleared before the base TearDown, so it never points at a database that
  // has been torn down.
  void TearDown() override {
    SetActiveDatabaseForTesting(nullptr);
    ForgetUndo();
    ResetShell();
    ResetDispatcher();
    RecordTest::TearDown();
  }

  // Stores every word it is offered so a test can compare the list. An empty Choice answers false,
  // which the commands treat as a cancelled dialog. Otherwise it writes Choice into *chosen.
  static void InstallChooser() {
    Hooks().ChooseWord = [](std::span<const std::string> words, std::string* chosen) {
      Log().Offered.assign(words.begin(), words.end());
      if (Log().Choice.empty()) return false;
      *chosen = Log().Choice;
      return true;
    };
  }

  // A line counts as done only when RunCommandLine returns 1. The find and replace tests expect
  // false when nothing matched.
  static bool Run(std::string_view line) { return RunCommandLine(line) == 1; }
  // Dereferences the current field's editor, so it must only be called after a command has made a
  // field current.
  const storage::EditorState& Editor() const {
    return *db_.Record.Fields[db_.Record.Current].Editor;
  }
  // Takes the text between caret and anchor, whichever order they are in. For example, caret 8 and
  // anchor 4 give substr(4, 4).
  std::string Selected() const {
    const storage::EditorState& editor = Editor();
    const std::size_t from = std::min(editor.Caret, editor.Anchor);
    return editor.Text.substr(from, std::max(editor.Caret, editor.Anchor) - from);
  }
  // Creates the hit-word set if there is none, then adds the word as a term key built with both
  // extra arguments set to 0. A failed ASSERT here ends only this helper, not the test.
  void AddHitWord(std::string_view word) {
    search::EnsureHitWords(db_.CharValues, &db_.Hits);
    std::string key;
    ASSERT_TRUE(search::JoinTermKey(word, 0, 0, &key));
    ASSERT_TRUE(search::InsertTerm(&db_.Hits.HitWords, key));
  }
};

// One EditChangeCase on an all-lower word makes it upper, a second gives capitals, and a third
// gives lower again. At EndOfField the word is "Fox", which is mixed case, so it becomes lower.
// Undo restores the text from before the change, and a second undo puts the change back.
TEST_F(EditCommandsTest, ChangeCaseCyclesThroughLowerUpperAndCapitals) {
  struct Case {
    const char* Line;
    const char* Title;
  };
  // Each line runs on a new Note whose title is "the quick Fox".
  const Case cases[] = {
      {"StartOfField EditChangeCase", "THE quick Fox"},  // the word at the caret
      {"StartOfField EditChangeCase EditChangeCase", "The quick Fox"},
      {"StartOfField EditChangeCase EditChangeCase EditChangeCase", "the quick Fox"},
      {"EndOfField EditChangeCase", "the quick fox"},  // mixed goes to lower
      {"EditSelectAll EditChangeCase", "the quick fox"},
      {"EditSelectAll EditChangeCase EditChangeCase", "THE QUICK FOX"},
      {"EditSelectAll EditChangeCase EditChangeCase EditChangeCase", "The Quick Fox"},
      {"StartOfField EditChangeCase EditUndo", "the quick Fox"},
      {"StartOfField EditChangeCase EditUndo EditUndo", "THE quick Fox"},  // undo of the undo
  };
  // Each case creates a fresh Note, so no case sees the case changes or undo history of the one
  // before.
  for (const Case& c : cases) {
    ASSERT_TRUE(Run("RecordCreate(Note) Insert(\"the quick Fox\")"));
    ASSERT_TRUE(Run(c.Line)) << c.Line;
    EXPECT_EQ(c.Title, Text("Title")) << c.Line;
  }
}

// In "one\r\ntwo\r\nthree", deleting line one removes "one\r\n". Deleting on the last line removes
// "three" but keeps the break before it, which leaves an empty last line. A second delete on that
// empty line removes the break in front of it.
TEST_F(EditCommandsTest, DeleteLineTakesTheCaretLineWithItsBreak) {
  struct Case {
    const char* Moves;
    const char* Notes;
  };
  const Case cases[] = {
      {"StartOfField EditDeleteLine", "two\r\nthree"},
      {"StartOfField LineDown EndOfLine EditDeleteLine", "one\r\nthree"},
      {"EndOfField EditDeleteLine", "one\r\ntwo\r\n"},
      {"EndOfField EditDeleteLine EditDeleteLine", "one\r\ntwo"},  // an empty last line
      {"StartOfField EditDeleteLine EditDeleteLine EditUndo", "two\r\nthree"},
  };
  // Edit sets Notes directly and FieldGoto makes Notes current before the moves run, so every case
  // starts from the same three lines.
  for (const Case& c : cases) {
    ASSERT_TRUE(Run("RecordCreate(Paper)"));
    Edit("Notes", "one\r\ntwo\r\nthree");
    ASSERT_TRUE(Run(std::string("FieldGoto(Notes) ") + c.Moves)) << c.Moves;
    EXPECT_EQ(c.Notes, Text("Notes")) << c.Moves;
  }
}

// A single line break between two lines becomes one space, and none is added when the line already
// ends in a blank. Both "\r\n" and "\n" count as breaks. A double break keeps its paragraphs,
// breaks at either end of the text stay, and empty text stays empty.
TEST(ReformText, JoinsLinesThatASingleBreakDivides) {
  struct Case {
    std::string_view Text;
    std::string_view Reformed;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\nthree", "one two three"},
      {"one\ntwo", "one two"},
      {"one \r\ntwo", "one two"},                           // a blank already divides them
      {"one\r\n\r\ntwo\r\nthree", "one\r\n\r\ntwo three"},  // paragraphs stay
      {"one\r\n", "one\r\n"},
      {"\r\none", "\r\none"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Reformed, ReformText(c.Text)) << c.Text;
}

TEST_F(EditCommandsTest, ReformWorksOnTheSelectionOrTheWholeField) {
  ASSERT_TRUE(Run("RecordCreate(Paper)"));
  Edit("Notes", "a\r\nb\r\nc");
  ASSERT_TRUE(Run("FieldGoto(Notes) StartOfField LineDown EndOfField(1) EditReform"));
  EXPECT_EQ("a\r\nb c", Text("Notes"));  // the selection runs from the second line's start
  ASSERT_TRUE(Run("EditReform"));        // the selection is the joined text: nothing to do
  // StartOfField collapses the selection, so the reform applies to the whole field. A single undo
  // then takes back only this second reform.
  ASSERT_TRUE(Run("StartOfField EditReform"));
  EXPECT_EQ("a b c", Text("Notes"));
  ASSERT_TRUE(Run("EditUndo"));
  EXPECT_EQ("a\r\nb c", Text("Notes"));
}

// "fish" lies at 4..8 and 14..18 in Title and at 4..8 in Notes. Each find leaves the caret at the
// end of the hit and the anchor at its start, so Selected() reads "fish". After the Notes hit, the
// search wraps to Title's first hit. The hit word is added after the text is typed, and
// StartOfRecord starts the search at the front of the record.
TEST_F(EditCommandsTest, FindNextHitSelectsHitWordsFieldByFieldAndWraps) {
  ASSERT_TRUE(
      Run("RecordCreate(Paper) Insert(\"red fish blue fish\") FieldGoto(Notes) EditSelectAll "
          "Insert(\"one fish\") StartOfRecord"));
  AddHitWord("fish");
  struct Step {
    std::size_t Field;
    std::size_t Caret;
  };
  const std::size_t title = Field("Title");
  const std::size_t notes = Field("Notes");
  const Step steps[] = {{title, 8}, {title, 18}, {notes, 8}, {title, 8}};
  for (const Step& step : steps) {
    ASSERT_TRUE(Run("EditFindNextHit"));
    EXPECT_EQ(step.Field, db_.Record.Current);
    EXPECT_EQ(step.Caret, Editor().Caret);
    EXPECT_EQ("fish", Selected());
  }
}

// No hit word is ever added, so there is nothing to find. The command still returns 1 and the
// caret stays at 0.
TEST_F(EditCommandsTest, FindNextHitWithoutHitWordsLeavesTheCaret) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(\"red fish\") StartOfField EditFindNextHit"));
  EXPECT_EQ(0u, Editor().Caret);
  EXPECT_EQ("", Selected());
}

// The button is the opening byte \x11 followed by the closing byte \x10, the same bytes that
// field_button_test's text uses for buttons.
TEST_F(EditCommandsTest, InsertedButtonAndListWords) {
  ASSERT_TRUE(Run("RecordCreate(Note) Insert(go) EditInsertButton"));
  EXPECT_EQ("go\x11\x10", Text("Title"));

  // The word list holds NUL-separated words ended by an empty entry. The explicit length of 12
  // keeps the embedded NULs, which the literal-only constructor would stop at.
  db_.Record.Fields[Field("Title")].Type.WordList = std::string("alpha\0beta\0\0", 12);
  // Without a chooser (the batch shell) the dialog counts as cancelled.
  ASSERT_TRUE(Run("EditInsertVocab EditInsertPickList"));
  EXPECT_EQ("go\x11\x10", Text("Title"));

  InstallChooser();
  ASSERT_TRUE(Run("EditInsertPickList"));  // cancelled by the user
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), Log().Offered);
  EXPECT_EQ("go\x11\x10", Text("Title"));
  // With a Choice set, the chosen word is inserted after the button bytes, and one undo removes
  // only that insert.
  Log().Choice = "beta";
  ASSERT_TRUE(Run("EditInsertVocab"));
  EXPECT_EQ(
      "go\x11\x10"
      "beta",
      Text("Title"));
  ASSERT_TRUE(Run("EditUndo"));
  EXPECT_EQ("go\x11\x10", Text("Title"));
}

// Each field is written as "Name: value" with a "\r\n" after it, in field order. The test checks
// only that the copy starts with Title, Notes and the Score label; the Score value is not checked.
TEST_F(EditCommandsTest, CopyRecordPutsEachFieldOnALine) {
  ASSERT_TRUE(Run("RecordCreate(Paper) Insert(Moths) EditCopyRecord"));
  const std::string copied = PasteText();
  EXPECT_EQ(0u, copied.find("Title: Moths\r\nNotes: none yet\r\nScore: "));
}

// Total's text survives case change, line delete, button insert and undo. The undo, run while
// Total is current, also leaves the 4 typed into Score.
TEST_F(EditCommandsTest, FieldsThatCannotChangeAreLeftAlone) {
  ASSERT_TRUE(Run("RecordCreate(Paper) FieldGoto(Score) Insert(4) FieldGoto(Total)"));
  const std::string total = Text("Total");
  ASSERT_TRUE(Run("EditChangeCase EditDeleteLine EditInsertButton EditUndo"));
  EXPECT_EQ(total, Text("Total"));
  EXPECT_EQ("4", Text("Score"));
}

// Title is "Cat, cats and CAT", with matches ending at 3, 8 and 17. Notes is "the cat sat", with
// its match ending at 7. The caret lands at the end of each match. A failed find returns false and
// leaves both the field and the caret where they were.
TEST_F(EditCommandsTest, FindSelectsTheNextMatchAsItsFlagsSay) {
  ASSERT_TRUE(
      Run("RecordCreate(Paper) Insert(\"Cat, cats and CAT\") FieldGoto(Notes) "
          "EditSelectAll Insert(\"the cat sat\") StartOfRecord"));
  const std::size_t title = Field("Title");
  const std::size_t notes = Field("Notes");
  struct Step {
    const char* Line;
    bool Found;
    std::size_t Field;
    std::size_t Caret;
  };
  // Each step goes on from where the one before left the caret.
  const Step steps[] = {
      {"EditFind(cat, 8)", true, title, 3},
      {"EditRepeatFind", true, title, 8},
      {"EditRepeatFind", true, title, 17},
      {"EditRepeatFind", true, notes, 7},    // on into the next field
      {"EditRepeatFind", true, title, 3},    // round to the start
      {"EditFind(cat, 9)", true, title, 8},  // matching case: the start of "cats"
      {"EditRepeatFind", true, notes, 7},
      {"EditFind(cat, 0)", false, notes, 7},                // only the current field, nothing after
      {"StartOfRecord EditFind(cat, 10)", true, title, 3},  // whole words: not "cats"
      {"EditRepeatFind", true, title, 17},
      {"EditFind(dog, 8)", false, title, 17},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.Found, Run(step.Line)) << step.Line;
    EXPECT_EQ(step.Field, db_.Record.Current) << step.Line;
    EXPECT_EQ(step.Caret, Editor().Caret) << step.Line;
  }
  // Without its arguments the Find dialog is asked for; batch mode has none, so nothing moves.
  ASSERT_TRUE(Run("StartOfRecord EditFind EditReplace"));
  EXPECT_EQ(0u, Editor().Caret);
}

// Each case starts from a fresh record. In the "cat cat" case, each original match is replaced
// once and the inserted text is not searched again. A search with no match returns false and
// changes neither field. After a replace across both fields, one undo takes back only the Notes
// change, so Title stays replaced.
TEST_F(EditCommandsTest, ReplaceChangesEveryMatchInItsScope) {
  struct Case {
    const char* Line;
    bool Done;
    const char* Title;
    const char* Notes;
  };
  const Case cases[] = {
      {"EditReplace(cat, dog, 8)", true, "dog, dogs and dog", "the dog sat"},
      {"EditReplace(cat, dog, 0)", true, "dog, dogs and dog", "the cat sat"},  // current field
      {"EditReplace(cat, dog, 10)", true, "dog, cats and dog", "the dog sat"},
      {"EditReplace(cat, dog, 9)", true, "Cat, dogs and CAT", "the dog sat"},
      {"EditReplace(cat, \"cat cat\", 8)", true, "cat cat, cat cats and cat cat",
       "the cat cat sat"},
      {"EditReplace(emu, dog, 8)", false, "Cat, cats and CAT", "the cat sat"},
      {"EditReplace(cat, dog, 8) EditUndo", true, "dog, dogs and dog", "the cat sat"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        Run("RecordCreate(Paper) Insert(\"Cat, cats and CAT\") FieldGoto(Notes) "
            "EditSelectAll Insert(\"the cat sat\") StartOfRecord"));
    EXPECT_EQ(c.Done, Run(c.Line)) << c.Line;
    EXPECT_EQ(c.Title, Text("Title")) << c.Line;
    EXPECT_EQ(c.Notes, Text("Notes")) << c.Line;
  }
}

// With no hooks installed, all the commands still succeed. Once hooks are in place, WindowTile and
// WindowTileVert both arrive as kTileVertical, WindowTileHorz arrives as kTileHorizontal, and
// HelpAbout is shown once.
TEST_F(EditCommandsTest, WindowCommandsReachTheShellAndDoNothingWithoutOne) {
  ASSERT_TRUE(Run("WindowCascade WindowTile WindowTileHorz HelpAbout"));  // batch: no windows
  Hooks().ArrangeWindows = [](WindowArrangement how) { Log().Arranged.push_back(how); };
  Hooks().ShowAbout = [] { ++Log().AboutShown; };
  ASSERT_TRUE(Run("WindowCascade WindowTile WindowTileHorz WindowTileVert HelpAbout"));
  EXPECT_EQ((std::vector<WindowArrangement>{
                WindowArrangement::kCascade, WindowArrangement::kTileVertical,
                WindowArrangement::kTileHorizontal, WindowArrangement::kTileVertical}),
            Log().Arranged);
  EXPECT_EQ(1, Log().AboutShown);
}

}  // namespace
}  // namespace commands
