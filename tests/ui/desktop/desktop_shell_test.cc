// The desktop shell driven as a user drives it: keys and clicks on the frame, the search box, the
// record view and the dialogs; each case then checks what the core holds. The sample database
// (the three hundred books of sample/books.tsv) is made afresh for every case.
#include "ui/desktop/desktop_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/startup/startup.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/status_word.h"
#include "commands/workspace.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "storage/database_seams.h"
#include "storage/header.h"
#include "storage/offset_table.h"
#include "storage/record_seams.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/record_view.h"
#include "ui/desktop/search_box.h"
#include "ui/desktop/single_instance.h"
#include "values/case_table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSampleRecords = 300;

using desktop_testing::Watches;

// Runs `act` on the modal widget of type T once one is up, polling from the event loop (so it
// also runs inside a dialog's own loop); `act` returns false to be asked again later.
template <typename T>
void WhenModal(std::function<bool(T*)> act) {
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
    if (widget == nullptr || !widget->isVisible() || !act(widget)) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

// Types a line into the Input Command dialog and accepts it.
void AnswerInputCommand(const std::string& line) {
  WhenModal<QInputDialog>([line](QInputDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    QTest::keyClicks(edit, QString::fromStdString(line));
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
  });
}

// Clicks the message box's button `bit` and remembers the box's text.
void AnswerMessage(std::uint32_t bit, QString* text) {
  WhenModal<QMessageBox>([bit, text](QMessageBox* box) {
    *text = box->text();
    auto* button = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(bit));
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  });
}

class DesktopTest : public desktop_testing::DesktopFixture {
 protected:
  // The frame is the active window, as tests that type into it need.
  void Activate() {
    DesktopFixture::Activate();
    ASSERT_TRUE(frame_->isActiveWindow());
  }

  static std::string BooksPath() { return desktop_testing::SampleFile("books.tsv").string(); }

  desktop::RecordView* View() const { return frame_->ActiveView(); }
  QLineEdit* QueryEdit() const { return frame_->Search()->Query()->lineEdit(); }

  QWidget* NextButton() const {
    return frame_->Search()->widgetForAction(
        frame_->Search()->findChild<QAction*>(QStringLiteral("Next")));
  }

  // Types a search into the search box and presses Enter.
  void TypeSearch(const QString& text) {
    QTest::mouseClick(QueryEdit(), Qt::LeftButton);
    QueryEdit()->clear();
    QTest::keyClicks(QueryEdit(), text);
    QTest::keyClick(QueryEdit(), Qt::Key_Return);
  }

  // The index of the shown record's field named `name`.
  static std::size_t FieldNamed(std::string_view name) {
    const auto& fields = Db()->Record.Fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].Type.Name == name) return i;
    }
    return fields.size();
  }

  // What the view shows in field `index` against what the core holds there.
  void ExpectViewShowsRecord() const {
    ASSERT_TRUE(Db()->Record.Present);
    ASSERT_EQ(Db()->Record.Fields.size(), View()->FieldCount());
    for (std::size_t i = 0; i < View()->FieldCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(desktop::ShownText(Db()->Record.Fields[i].Editor->Text),
                View()->Field(i)->toPlainText());
    }
  }
};

TEST_F(DesktopTest, OpensTheDatabaseOfTheCommandLine) {
  ASSERT_NE(Db(), nullptr);
  EXPECT_EQ(kSampleRecords, Hits().Entries.size());
  ASSERT_EQ(1, frame_->Area()->subWindowList().size());
  EXPECT_EQ(QString::fromStdString(Database()),
            frame_->Area()->subWindowList().front()->windowTitle());
  EXPECT_EQ(QStringLiteral("Hit 1 of 300"), frame_->Search()->HitLabel()->text());
  ExpectViewShowsRecord();
}

TEST_F(DesktopTest, TypedSearchShowsHitCountAndFirstHit) {
  TypeSearch(QStringLiteral("whale"));
  ASSERT_FALSE(Hits().Entries.empty());
  EXPECT_EQ(QStringLiteral("Hit 1 of %1").arg(Hits().Entries.size()),
            frame_->Search()->HitLabel()->text());
  EXPECT_EQ(Hits().Entries.front(), Db()->Record.Number);
  ExpectViewShowsRecord();
  const std::size_t title = FieldNamed("Title");
  ASSERT_LT(title, View()->FieldCount());
  EXPECT_EQ(QStringLiteral("Moby-Dick"), View()->Field(title)->toPlainText());
  // The hit word is marked where it stands in the notes.
  const std::size_t notes = FieldNamed("Notes");
  ASSERT_LT(notes, View()->FieldCount());
  const QList<QTextEdit::ExtraSelection> marks = View()->Field(notes)->extraSelections();
  ASSERT_EQ(1, marks.size());
  EXPECT_EQ(QStringLiteral("whale"), marks.front().cursor.selectedText());
  // The hit-words list shows the word searched for.
  frame_->findChild<QAction*>(QStringLiteral("showHitWords"))->trigger();
  ASSERT_EQ(1, frame_->HitWords()->count());
  EXPECT_TRUE(frame_->HitWords()->item(0)->text().startsWith(QStringLiteral("whale")));
  // The search joined the recent searches offered by the box.
  EXPECT_GE(frame_->Search()->Query()->findText(QStringLiteral("whale")), 0);
}

TEST_F(DesktopTest, KeysAndButtonsPageThroughTheHits) {
  TypeSearch(QStringLiteral("sea [or] river"));
  const std::vector<std::uint32_t> hits = Hits().Entries;
  ASSERT_GE(hits.size(), 3u);
  QTest::keyClick(View()->Field(0), Qt::Key_Plus, Qt::KeypadModifier);  // Next
  EXPECT_EQ(1u, Hits().Position);
  EXPECT_EQ(hits[1], Db()->Record.Number);
  ExpectViewShowsRecord();
  QTest::mouseClick(NextButton(), Qt::LeftButton);
  EXPECT_EQ(hits[2], Db()->Record.Number);
  EXPECT_EQ(QStringLiteral("Hit 3 of %1").arg(hits.size()), frame_->Search()->HitLabel()->text());
  QTest::keyClick(View()->Field(0), Qt::Key_Minus, Qt::KeypadModifier);  // Prev
  EXPECT_EQ(hits[1], Db()->Record.Number);
  ExpectViewShowsRecord();

  // The overview lists every hit; activating a row shows its record.
  frame_->MenuAction(1303)->trigger();
  QListWidget* overview = frame_->Overview();
  ASSERT_EQ(static_cast<int>(hits.size()), overview->count());
  EXPECT_EQ(1, overview->currentRow());
  QTest::keyClick(overview, Qt::Key_Down);
  QTest::keyClick(overview, Qt::Key_Down);
  QTest::keyClick(overview, Qt::Key_Return);
  EXPECT_EQ(hits[3 % hits.size()], Db()->Record.Number);
}

TEST_F(DesktopTest, EditedFieldIsSavedAndFoundByItsNewWord) {
  TypeSearch(QStringLiteral("whale"));
  const std::uint32_t record = Db()->Record.Number;
  const std::size_t notes = FieldNamed("Notes");
  desktop::FieldEdit* field = View()->Field(notes);
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(notes, Db()->Record.Current);
  QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(field, QStringLiteral(" Zeppelin"));
  const std::string& text = Db()->Record.Fields[notes].Editor->Text;
  ASSERT_GE(text.size(), 9u);
  EXPECT_EQ(" Zeppelin", text.substr(text.size() - 9));
  EXPECT_EQ(desktop::ShownText(text), field->toPlainText());
  EXPECT_TRUE(frame_->StatusText()->text().contains(QStringLiteral("Modified")));
  // A selection made with the keys is the one the command language sees.
  QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ("Zeppelin", commands::SelectionText());
  EXPECT_EQ(QStringLiteral("Zeppelin"), field->textCursor().selectedText());
  // Ctrl+Up runs FieldUp; the view follows the current field.
  QTest::keyClick(field, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(notes - 1, Db()->Record.Current);
  EXPECT_EQ(View()->Field(notes - 1), QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);  // Save
  EXPECT_FALSE(frame_->StatusText()->text().contains(QStringLiteral("Modified")));

  ASSERT_EQ(1, commands::RunCommandLine("[Find(zeppelin)]"));
  EXPECT_EQ(std::vector<std::uint32_t>{record}, Hits().Entries);
}

TEST_F(DesktopTest, MessageBoxIsAnsweredByItsButtons) {
  TypeSearch(QStringLiteral("whale [or] river"));
  const std::size_t count = Hits().Entries.size();
  ASSERT_GE(count, 2u);
  // Running a line over the hit list asks first; Yes lets it run on every hit.
  QString asked;
  AnswerInputCommand("HitListCommand('EndOfField Insert(\" harpoon\")')");
  AnswerMessage(32, &asked);
  QTest::keyClick(frame_.get(), Qt::Key_F10, Qt::AltModifier);  // Input Command
  EXPECT_TRUE(asked.contains(QStringLiteral("all the records in the hit list")));
  ASSERT_EQ(1, commands::RunCommandLine("[Find(harpoon)]"));
  EXPECT_EQ(count, Hits().Entries.size());

  // No leaves every record as it was.
  Activate();
  AnswerInputCommand("HitListCommand('EndOfField Insert(\" lance\")')");
  AnswerMessage(1024, &asked);
  QTest::keyClick(frame_.get(), Qt::Key_F10, Qt::AltModifier);
  // Quietly: a search without hits asks whether to return to the previous list (No).
  ASSERT_EQ(1, commands::RunCommandLine("[Reply(1024) Find(lance)] Reply(16)"));
  EXPECT_TRUE(Hits().Entries.empty());

  // At the end of the hit list Next wraps around while ViewFlags bit 0x100 says so (it does by
  // default), and otherwise says so with OK alone.
  Activate();
  TypeSearch(QStringLiteral("harpoon"));
  for (std::size_t i = 1; i < count; ++i) QTest::mouseClick(NextButton(), Qt::LeftButton);
  EXPECT_EQ(count - 1, Hits().Position);
  QTest::mouseClick(NextButton(), Qt::LeftButton);
  EXPECT_EQ(0u, Hits().Position);
  ASSERT_EQ(1, commands::RunCommandLine("ClearFlag(View, 0x100)"));
  for (std::size_t i = 1; i < count; ++i) QTest::mouseClick(NextButton(), Qt::LeftButton);
  QString said;
  AnswerMessage(16, &said);
  QTest::mouseClick(NextButton(), Qt::LeftButton);
  EXPECT_EQ(QStringLiteral("You have reached the end of this hit list."), said);
  EXPECT_EQ(count - 1, Hits().Position);
}

TEST_F(DesktopTest, CancelledImportKeepsTheRecordsSoFar) {
  // Cancel once the progress window says a few records are in.
  long at_cancel = -1;
  WhenModal<QProgressDialog>([&at_cancel](QProgressDialog* progress) {
    const QString label = progress->labelText();
    const long done = label.section(QChar(' '), -1).toLong();
    if (!label.startsWith(QStringLiteral("Importing")) || done < 3) return false;
    at_cancel = done;
    auto* cancel = progress->findChild<QPushButton*>();
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
  });
  // File > Import: Tab Separated books into the record type Book.
  WhenModal<QDialog>([](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("importDialog")) return false;
    auto* method = dialog->findChild<QComboBox*>(QStringLiteral("method"));
    QTest::keyClicks(method, QStringLiteral("Tab"));
    auto* source = dialog->findChild<QLineEdit*>(QStringLiteral("source"));
    QTest::keyClicks(source, QString::fromStdString(BooksPath()));
    auto* type = dialog->findChild<QComboBox*>(QStringLiteral("recordType"));
    type->lineEdit()->clear();
    QTest::keyClicks(type->lineEdit(), QStringLiteral("Book"));
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return true;
  });
  frame_->MenuAction(1008)->trigger();
  ASSERT_GE(at_cancel, 3);
  EXPECT_LT(static_cast<std::size_t>(at_cancel), kSampleRecords);
  EXPECT_EQ(kSampleRecords + static_cast<std::size_t>(at_cancel),
            storage::ListRecordNumbers(*Db()).size());
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(qobject_cast<QProgressDialog*>(window) != nullptr && window->isVisible());
  }

  // What was imported stays after the program closes and starts again.
  Stop();
  Start(Database());
  EXPECT_EQ(kSampleRecords + static_cast<std::size_t>(at_cancel),
            storage::ListRecordNumbers(*Db()).size());
}

TEST_F(DesktopTest, SecondStartHandsItsDatabaseToTheRunningShell) {
  const std::string second = dir_.File("work/second.tex");
  ASSERT_EQ(1, commands::RunCommandLine("FileNew(\"" + second + "\") FileClose(0)"));
  frame_->Refresh();
  ASSERT_EQ(1, frame_->Area()->subWindowList().size());
  desktop::ListenForLaterStarts(
      frame_.get(), [this](const desktop::HandedStart& start) { frame_->OpenHanded(start); });
  ASSERT_TRUE(desktop::HandToRunningShell({second, ""}));
  QTRY_COMPARE(frame_->Area()->subWindowList().size(), 2);
  ASSERT_NE(nullptr, Db());
  EXPECT_EQ(second, Db()->Path);
  EXPECT_EQ(QString::fromStdString(second), frame_->Area()->activeSubWindow()->windowTitle());

  // The Window menu lists both windows; choosing the first brings its database back.
  QMenu* windows = nullptr;
  for (QMenu* menu : frame_->menuBar()->findChildren<QMenu*>()) {
    if (menu->title() == QStringLiteral("&Window")) windows = menu;
  }
  ASSERT_NE(nullptr, windows);
  windows->popup(QPoint(0, 0));
  QList<QAction*> items;
  for (QAction* action : windows->actions()) {
    if (action->isCheckable()) items << action;
  }
  ASSERT_EQ(2, items.size());
  EXPECT_TRUE(items[1]->isChecked());
  items[0]->trigger();
  windows->hide();
  EXPECT_EQ(Database(), Db()->Path);

  // A start that names an open database (by any of its files) brings its window to the front.
  ASSERT_TRUE(desktop::HandToRunningShell({dir_.File("work/second.txt"), ""}));
  QTRY_COMPARE(Db()->Path, second);
  EXPECT_EQ(2, frame_->Area()->subWindowList().size());
}

TEST_F(DesktopTest, DatabaseWindowTellsItsPlacement) {
  QMdiSubWindow* window = frame_->Area()->subWindowList().front();
  EXPECT_TRUE(window->isMaximized());  // alone, and a new database's header knows no placement
  window->showNormal();
  window->setGeometry(20, 30, 500, 300);  // as the user drags it
  storage::WindowPlacementData placement;
  ASSERT_TRUE(frame_->PlacementOf(*Db(), &placement));
  EXPECT_EQ(20, placement.X);
  EXPECT_EQ(30, placement.Y);
  EXPECT_EQ(500, placement.Width);
  EXPECT_EQ(300, placement.Height);
  EXPECT_EQ(1, placement.State);  // normal
  window->showMaximized();
  ASSERT_TRUE(frame_->PlacementOf(*Db(), &placement));
  EXPECT_EQ(3, placement.State);
  EXPECT_EQ(500, placement.Width);  // the rectangle it returns to

  // F9 switches the database to batch mode (fields shown as their raw text) and back.
  QTest::keyClick(View()->Field(0), Qt::Key_F9);
  EXPECT_NE(0u, commands::StatusWord() & commands::kStatusBatchMode);
  QTest::keyClick(View()->Field(0), Qt::Key_F9);
  EXPECT_EQ(0u, commands::StatusWord() & commands::kStatusBatchMode);

  // The window commands of the command language act on the same window.
  ASSERT_EQ(1, commands::RunCommandLine("Restore"));
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(QRect(20, 30, 500, 300), window->geometry());
  ASSERT_EQ(1, commands::RunCommandLine("Maximize IfStatus(0x80000, 'SetTitle(max)', '')"));
  EXPECT_TRUE(window->isMaximized());
  EXPECT_TRUE(frame_->windowTitle().startsWith(QStringLiteral("max")));
  ASSERT_EQ(1, commands::RunCommandLine("MoveWindow(\"" + Database() + "\", 10, 20, 400, 250)"));
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(QRect(10, 20, 400, 250), window->geometry());
}

TEST_F(DesktopTest, ExportDialogWritesTheHitList) {
  TypeSearch(QStringLiteral("whale [or] river"));
  const std::size_t count = Hits().Entries.size();
  ASSERT_GE(count, 2u);
  const std::string output = dir_.File("work/hits.txt");
  // File > Export: the hit list, Tab Separated, into a file.
  WhenModal<QDialog>([&output](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("exportDialog")) return false;
    QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("what2")), Qt::LeftButton);
    QTest::keyClicks(dialog->findChild<QComboBox*>(QStringLiteral("method")),
                     QStringLiteral("Tab"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("output")),
                     QString::fromStdString(output));
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return true;
  });
  frame_->MenuAction(1009)->trigger();
  std::ifstream in(output);
  std::string line;
  std::size_t lines = 0;
  bool moby = false;
  while (std::getline(in, line)) {
    ++lines;
    moby = moby || line.rfind("Moby-Dick\t", 0) == 0;
  }
  EXPECT_EQ(count, lines);
  EXPECT_TRUE(moby);
}

// The database is not trusted yet: the click asks first, No runs nothing, and Yes runs the line and
// puts the database on the trusted list.
TEST_F(DesktopTest, ClickOnAButtonInTheTextRunsItsCommandOnceTrusted) {
  TypeSearch(QStringLiteral("sea"));
  const std::size_t sea_hits = Hits().Entries.size();
  ASSERT_GE(sea_hits, 2u);
  // A button labelled Whales whose command line is Find(whale), at the end of the first field.
  ASSERT_EQ(1, commands::RunCommandLine(
                   "StartOfRecord EndOfField Insert(\" \\17Whales\\127Find(whale)\\16\")"));
  frame_->Refresh();
  desktop::FieldEdit* field = View()->Field(0);
  const std::string& text = Db()->Record.Fields[0].Editor->Text;
  const std::size_t button = text.find('\x11');
  ASSERT_NE(std::string::npos, button);
  EXPECT_TRUE(field->toPlainText().endsWith(QStringLiteral("\u27E6Whales\u2502Find(whale)\u27E7")));
  QTextCursor at(field->document());
  at.setPosition(desktop::WidgetPosition(text, button + 3));  // inside the label
  const QPoint inside = field->cursorRect(at).center();

  QString asked;
  AnswerMessage(1024, &asked);  // No
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, inside);
  QTRY_VERIFY(!asked.isEmpty());
  EXPECT_TRUE(asked.contains(QStringLiteral("is not trusted"))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QStringLiteral("Find(whale)"))) << asked.toStdString();
  EXPECT_EQ(sea_hits, Hits().Entries.size());
  EXPECT_FALSE(fs::exists(dir_.File("config/orvalion/trusted.lst")));

  asked.clear();
  AnswerMessage(32, &asked);  // Yes
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, inside);
  QTRY_COMPARE(Hits().Entries.size(), 1u);
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(QStringLiteral("Moby-Dick"), View()->Field(FieldNamed("Title"))->toPlainText().left(9));
  EXPECT_TRUE(fs::exists(dir_.File("config/orvalion/trusted.lst")));
}

TEST_F(DesktopTest, EditingKeysChangeTheFieldThroughItsEditor) {
  const std::size_t notes = FieldNamed("Notes");
  desktop::FieldEdit* field = View()->Field(notes);
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  const std::string& text = Db()->Record.Fields[notes].Editor->Text;
  const std::string before = text;
  QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(field, QStringLiteral(" alpha beta"));
  EXPECT_EQ(before + " alpha beta", text);
  QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);  // EditChangeCase: the word at the caret
  EXPECT_EQ(before + " alpha BETA", text);
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);  // EditUndo
  EXPECT_EQ(before + " alpha beta", text);
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);  // and undo of the undo
  EXPECT_EQ(before + " alpha BETA", text);
  QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);  // EditDeleteLine
  EXPECT_EQ("", text);
  EXPECT_EQ(QString(), field->toPlainText());
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(before + " alpha BETA", text);
  EXPECT_EQ(desktop::ShownText(text), field->toPlainText());
}

}  // namespace

namespace {

TEST_F(DesktopTest, FindNextHitKeySelectsTheNextHitWord) {
  TypeSearch(QStringLiteral("whale"));
  ASSERT_FALSE(Hits().Entries.empty());
  desktop::FieldEdit* field = View()->Field(0);
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::keyClick(field, Qt::Key_F5, Qt::ControlModifier);  // EditFindNextHit
  const storage::FieldSlot& slot = Db()->Record.Fields[Db()->Record.Current];
  EXPECT_EQ(FieldNamed("Notes"), Db()->Record.Current);
  const std::size_t from = std::min(slot.Editor->Caret, slot.Editor->Anchor);
  EXPECT_EQ("whale", slot.Editor->Text.substr(from, 5));
  EXPECT_EQ(QStringLiteral("whale"),
            View()->Field(Db()->Record.Current)->textCursor().selectedText());
}

TEST_F(DesktopTest, FindDialogSelectsTheWordInTheRecord) {
  TypeSearch(QStringLiteral("whale"));
  ASSERT_FALSE(Hits().Entries.empty());
  desktop::FieldEdit* field = View()->Field(0);
  QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  WhenModal<QDialog>([](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("find")) return false;
    auto* what = dialog->findChild<QLineEdit*>(QStringLiteral("what"));
    QTest::keyClicks(what, QStringLiteral("whale"));
    QTest::keyClick(what, Qt::Key_Return);
    return true;
  });
  frame_->MenuAction(1106)->trigger();  // Edit > Find...
  const storage::FieldSlot& slot = Db()->Record.Fields[Db()->Record.Current];
  const std::size_t from = std::min(slot.Editor->Caret, slot.Editor->Anchor);
  EXPECT_EQ("whale", values::LowerCase(slot.Editor->Text.substr(from, 5)));
  EXPECT_NE(slot.Editor->Caret, slot.Editor->Anchor);
}

TEST_F(DesktopTest, WindowMenuArrangesAndClosesTheDatabaseWindows) {
  QMdiArea* area = frame_->Area();
  ASSERT_EQ(1, area->subWindowList().size());
  frame_->MenuAction(1602)->trigger();  // Window > Tile: the one window fills the area
  EXPECT_EQ(area->viewport()->rect().size(), area->subWindowList().front()->size());
  frame_->MenuAction(1603)->trigger();  // Cascade: a window of its own size again
  EXPECT_NE(area->viewport()->rect().size(), area->subWindowList().front()->size());

  QString about;
  WhenModal<QMessageBox>([&about](QMessageBox* box) {
    about = box->text();
    box->accept();
    return true;
  });
  frame_->MenuAction(1704)->trigger();  // Help > About
  EXPECT_TRUE(about.contains(QStringLiteral("Orvalion")));

  frame_->MenuAction(1604)->trigger();  // Window > Close All
  EXPECT_EQ(nullptr, Db());
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(DesktopTest, ExitMenuItemClosesAndTheHeaderKeepsTheWindowsPlace) {
  QMdiSubWindow* window = frame_->Area()->subWindowList().front();
  window->showNormal();
  window->setGeometry(20, 30, 500, 300);  // as the user drags it
  frame_->MenuAction(1013)->trigger();    // File > Exit
  ASSERT_TRUE(QTest::qWaitFor([this] { return !frame_->isVisible(); }, 5000));
  EXPECT_EQ(nullptr, Db());  // shut down: the database is closed
  storage::WindowPlacementData placement;
  ASSERT_TRUE(storage::ReadWindowPlacement(Database(), &placement));
  EXPECT_EQ(20, placement.X);
  EXPECT_EQ(30, placement.Y);
  EXPECT_EQ(500, placement.Width);
  EXPECT_EQ(300, placement.Height);
  EXPECT_EQ(1, placement.State);  // normal
  Stop();
  // The next start shows the window where it stood.
  Start(Database());
  window = frame_->Area()->subWindowList().front();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(QRect(20, 30, 500, 300), window->geometry());

  // A database closed from the command language keeps its window's place as well.
  window->showMaximized();
  ASSERT_EQ(1, commands::RunCommandLine("FileClose(0)"));
  ASSERT_TRUE(storage::ReadWindowPlacement(Database(), &placement));
  EXPECT_EQ(3, placement.State);  // maximised
  EXPECT_EQ(500, placement.Width);
}

TEST_F(DesktopTest, ViewOptionsDialogChangesTheViewFlags) {
  ASSERT_TRUE(frame_->menuBar()->isVisible());
  bool shown = false;
  WhenModal<QDialog>([&shown](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("viewOptions")) return false;
    shown = true;
    auto* hide_menus = dialog->findChild<QCheckBox*>(QStringLiteral("viewOption1000"));
    auto* justify = dialog->findChild<QCheckBox*>(QStringLiteral("viewOption200"));
    if (hide_menus == nullptr || justify == nullptr) return false;
    QTest::mouseClick(hide_menus, Qt::LeftButton, {}, QPoint(4, hide_menus->height() / 2));
    QTest::mouseClick(justify, Qt::LeftButton, {}, QPoint(4, justify->height() / 2));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return true;
  });
  QTest::keyClick(View()->Field(0), Qt::Key_O, Qt::ControlModifier);  // View > Options
  EXPECT_TRUE(shown);
  EXPECT_EQ(0x1000u | 0x200u, app::Settings().ViewFlags & (0x1000u | 0x200u));
  EXPECT_FALSE(frame_->menuBar()->isVisible());

  // Cancel changes nothing.
  const std::uint32_t before = app::Settings().ViewFlags;
  WhenModal<QDialog>([](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("viewOptions")) return false;
    QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("viewOption1000")),
                      Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(dialog, Qt::Key_Escape);
    return true;
  });
  QTest::keyClick(View()->Field(0), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(before, app::Settings().ViewFlags);
}

TEST_F(DesktopTest, InsertKeyOvertypesAndIncrementStepsTheNumber) {
  desktop::FieldEdit* title = View()->Field(0);
  QTest::mouseClick(title, Qt::LeftButton);
  QTest::keyClick(title, Qt::Key_Home);
  QTest::keyClick(title, Qt::Key_Insert);  // overtype
  EXPECT_TRUE(frame_->StatusText()->text().contains(QStringLiteral("Overtype")));
  QTest::keyClicks(title, QStringLiteral("Toby"));
  EXPECT_EQ(QStringLiteral("Toby-Dick"), title->toPlainText());
  QTest::keyClick(title, Qt::Key_Insert);  // insert again
  EXPECT_FALSE(frame_->StatusText()->text().contains(QStringLiteral("Overtype")));
  QTest::keyClicks(title, QStringLiteral("s"));
  EXPECT_EQ(QStringLiteral("Tobys-Dick"), title->toPlainText());

  // EditIncrement from the Input Command dialog steps the number in the current field.
  const std::size_t pages = FieldNamed("Pages");
  ASSERT_LT(pages, View()->FieldCount());
  const QString before = View()->Field(pages)->toPlainText();
  QTest::mouseClick(View()->Field(pages), Qt::LeftButton);
  AnswerInputCommand("EditIncrement(2)");
  QTest::keyClick(View()->Field(pages), Qt::Key_F10, Qt::AltModifier);
  EXPECT_EQ(QString::number(before.trimmed().toInt() + 2),
            View()->Field(pages)->toPlainText().trimmed());
  EXPECT_EQ(QStringLiteral("Tobys-Dick"), View()->Field(0)->toPlainText());
}

TEST_F(DesktopTest, ScanOnOpeningShowsItsProgressAndCancelStopsIt) {
  ASSERT_EQ(1, commands::RunCommandLine("FileClose(0)"));
  app::Settings().FileFlags |= 0x1;  // scan for deleted space when opening
  QString label;
  WhenModal<QProgressDialog>([&label](QProgressDialog* progress) {
    label = progress->labelText();
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    return true;
  });
  AnswerInputCommand("FileOpen(\"" + Database() + "\")");
  QTest::keyClick(frame_.get(), Qt::Key_F10, Qt::AltModifier);
  EXPECT_TRUE(label.startsWith(QStringLiteral("Scanning "))) << label.toStdString();
  ASSERT_NE(nullptr, Db());  // a cancelled scan still opens the database
  EXPECT_EQ(kSampleRecords, Hits().Entries.size());
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(DesktopTest, AnOpenDatabaseNamedAgainComesToTheFront) {
  const std::string second = dir_.File("work/second.tex");
  ASSERT_EQ(1, commands::RunCommandLine("FileNew(\"" + second + "\")"));
  frame_->Refresh();
  ASSERT_EQ(2, frame_->Area()->subWindowList().size());
  EXPECT_EQ(second, Db()->Path);
  // The storage layer asks the shell before it opens a path twice; case does not count.
  std::string upper = Database();
  upper.replace(upper.size() - 3, 3, "TEX");
  EXPECT_TRUE(storage::ActivateOpenDatabase(upper));
  EXPECT_EQ(Database(), Db()->Path);
  EXPECT_EQ(QString::fromStdString(Database()), frame_->Area()->activeSubWindow()->windowTitle());
  EXPECT_FALSE(storage::ActivateOpenDatabase(dir_.File("work/none.tex")));
}

}  // namespace
