// The record and kinship dialogs of the desktop, answered by keys as a user answers them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/activity_log.h"
#include "app/settings.h"
#include "commands/dispatcher.h"
#include "storage/offset_table.h"
#include "ui/desktop/desktop_fixture.h"

namespace {

using desktop_testing::Watches;

// Runs `act` on the modal dialog named `name` once it is up, from the event loop (so also inside
// the dialog's own loop).
void WhenDialog(const QString& name, std::function<void(QWidget*)> act) {
  // The timer is parented to Watches(), so a timer whose dialog never shows up is still owned and
  // destroyed there; with an interval of 0 it fires on every pass of whichever event loop is
  // running, including the modal dialog's own loop.
  auto* timer = new QTimer(Watches());
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
    QWidget* dialog = QApplication::activeModalWidget();
    // Until the active modal widget is the visible dialog with this object name, each tick returns
    // and the timer keeps polling; other modal dialogs are left untouched.
    if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() != name) return;
    // Stopping before `act` runs keeps a later tick from acting twice while `act` spins the
    // dialog's event loop by sending keys.
    timer->stop();
    // deleteLater defers destruction until control is back in the event loop, because this lambda
    // is running from the timer's own timeout signal.
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

class RecordDialogsTest : public desktop_testing::DesktopFixture {};

TEST_F(RecordDialogsTest, CreateAsksForTheRecordType) {
  const std::size_t before = storage::ListRecordNumbers(*Db()).size();
  WhenDialog(QStringLiteral("chooseRecordType"), [](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(QStringLiteral("Book"), edit->text());  // the shown record's type is suggested
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // F2 starts the modal type chooser, and keyClick returns only after the dialog closes; the
  // answer given by WhenDialog has been applied by the time the next assertions run.
  QTest::keyClick(frame_.get(), Qt::Key_F2);
  ASSERT_TRUE(Db()->Record.Present);
  EXPECT_EQ("Book", Db()->Record.TypeName);
  // Only after Insert and Save does the record count rise, from `before` to `before + 1`.
  ASSERT_EQ(1, commands::RunCommandLine("Insert(Kestrel) Save"));
  EXPECT_EQ(before + 1, storage::ListRecordNumbers(*Db()).size());
}

TEST_F(RecordDialogsTest, RecordNameIsTypedInItsDialog) {
  WhenDialog(QStringLiteral("recordName"), [](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);
    // The edit refuses input past 31 characters, so names longer than that cannot be typed.
    EXPECT_EQ(31, edit->maxLength());
    QTest::keyClicks(edit, QStringLiteral("Moby"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  ASSERT_EQ(1, commands::RunCommandLine("RecordName"));
  EXPECT_EQ("Moby", Db()->Record.Name);
  // Escape keeps the name.
  WhenDialog(QStringLiteral("recordName"), [](QWidget* dialog) {
    // Escape cancels the dialog, so "Moby" from the first round must still be the name afterwards.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ASSERT_EQ(1, commands::RunCommandLine("RecordName"));
  EXPECT_EQ("Moby", Db()->Record.Name);
}

TEST_F(RecordDialogsTest, DeletedRecordIsChosenAndComesBack) {
  const std::size_t before = storage::ListRecordNumbers(*Db()).size();
  ASSERT_EQ(1, commands::RunCommandLine("RecordDelete"));
  ASSERT_EQ(before - 1, storage::ListRecordNumbers(*Db()).size());
  WhenDialog(QStringLiteral("undeleteChooser"), [](QWidget* dialog) {
    auto* list = dialog->findChild<QListView*>();
    ASSERT_NE(nullptr, list);
    EXPECT_GE(list->model()->rowCount(), 1);
    // Home moves to the first deleted record in the chooser and Return accepts it, which brings
    // the count back from `before - 1` to `before`.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
  });
  ASSERT_EQ(1, commands::RunCommandLine("RecordUndelete"));
  EXPECT_EQ(before, storage::ListRecordNumbers(*Db()).size());
}

TEST_F(RecordDialogsTest, LogOptionsTurnACategoryOnAndKeepTheOthers) {
  // The "logFlag1" box starts checked because kLogCommands is set; no box stands for 0x20, so that
  // bit is untouched by the dialog.
  app::Settings().LogFlags = app::kLogCommands | 0x20;  // 0x20 is not offered: it stays
  WhenDialog(QStringLiteral("logOptions"), [](QWidget* dialog) {
    auto* commands_box = dialog->findChild<QCheckBox*>(QStringLiteral("logFlag1"));
    auto* searches = dialog->findChild<QCheckBox*>(QStringLiteral("logFlag10"));
    ASSERT_NE(nullptr, commands_box);
    ASSERT_NE(nullptr, searches);
    EXPECT_TRUE(commands_box->isChecked());
    // The click lands 6 pixels from the left, at half height, where the check indicator sits,
    // rather than at the widget's centre; this unchecks commands and then checks searches.
    QTest::mouseClick(commands_box, Qt::LeftButton, {}, QPoint(6, commands_box->height() / 2));
    QTest::mouseClick(searches, Qt::LeftButton, {}, QPoint(6, searches->height() / 2));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  ASSERT_EQ(1, commands::RunCommandLine("LogOptions"));
  // The result keeps the untouched 0x20 bit, drops kLogCommands and adds kLogSearches.
  EXPECT_EQ(app::kLogSearches | 0x20u, app::Settings().LogFlags);
}

}  // namespace
