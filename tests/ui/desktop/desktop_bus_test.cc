// The desktop shell serving data exchange from its own event loop: each case starts a private
// session bus, starts the shell on the sample database with that bus, and drives it from outside
// with busctl, an sd-bus listener for the notices, and a second orvalion-desktop. The shell's
// loop runs while the test waits for them, as it would while the user sits at it.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/startup/startup.h"
#include "commands/data_exchange.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "commands/workspace.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "storage/record_seams.h"
#include "ui/desktop/code_page_text.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/field_edit.h"
#include "ui/desktop/main_window.h"
#include "ui/desktop/record_view.h"
#include "ui/bus_listener.h"
#include "ui/private_bus.h"
#include "values/case_table.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInterface = "org.orvalion.DataExchange";
constexpr const char* kSystemPath = "/org/orvalion/System";
constexpr int kWaitMs = 30000;

struct Output {
  int Status = -1;
  std::string Text;
};

// Notices of the shell, heard on a connection of the test's own.
struct Listener : ui_testing::BusListener {
  using BusListener::BusListener;

  // Waits, with the shell's loop running, until `member` was heard with `data`.
  bool Hear(const std::string& member, const std::string& data) {
    return QTest::qWaitFor([&] { return HeardNow(member, data); }, kWaitMs);
  }
};

class DesktopBusTest : public desktop_testing::DesktopFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty())
        << "dbus-daemon did not start: these tests need the dbus package (tools/setup.sh)";
    saved_bus_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr
                     ? std::getenv("DBUS_SESSION_BUS_ADDRESS")
                     : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(PrepareFolders());
    ASSERT_NO_FATAL_FAILURE(MakeSampleDatabase());
    ASSERT_NO_FATAL_FAILURE(Start(""));
    ASSERT_EQ(1, commands::RunCommandLine("FileNew(\"" + Second() + "\") FileClose(0)"));
    Stop();
    ASSERT_NO_FATAL_FAILURE(Start(Database()));
  }

  void TearDown() override {
    DesktopFixture::TearDown();
    setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus_.c_str(), 1);
  }

  // Runs a program and waits for it with the shell's loop running.
  static Output Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Output out;
    if (!process.waitForStarted()) return out;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs)) {
      process.kill();
      process.waitForFinished();
      return out;
    }
    out.Text = process.readAll().toStdString();
    out.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return out;
  }

  // A method call on the shell's service.
  Output Call(const std::string& path, const std::string& method, const QStringList& words) {
    QStringList args = {QString::fromStdString("--address=" + bus_.Address()),
                        QStringLiteral("call"),
                        QStringLiteral("org.orvalion.Orvalion"),
                        QString::fromStdString(path),
                        QString::fromLatin1(kInterface),
                        QString::fromStdString(method)};
    args << words;
    return Run(QStringLiteral("busctl"), args);
  }

  std::string Second() const { return dir_.File("work/second.tex"); }

  ui_testing::PrivateBus bus_;
  std::string saved_bus_;
};

TEST_F(DesktopBusTest, ClientsReadTheShownRecordAndRunCommandLinesInTheShell) {
  // The shell owns both names and answers on the System topic.
  EXPECT_EQ("s \"Ready\"\n", Call(kSystemPath, "Request", {"s", "Status"}).Text);
  const std::string topic = ui_testing::DatabasePath(Database());
  ASSERT_NE(nullptr, Db());
  const std::string title =
      desktop::CodePageText(frame_->ActiveView()->Field(0)->toPlainText(), nullptr);
  ASSERT_FALSE(title.empty());
  EXPECT_EQ("s \"" + title + "\"\n", Call(topic, "Request", {"s", "{Title}"}).Text);

  // A command line executed on the database's topic runs in the shell's loop after the call
  // was answered; the notices of what it did reach the listener.
  Listener listener(bus_.Address());
  ASSERT_NE(nullptr, listener.Bus);
  const Output executed =
      Call(topic, "Execute", {"s", "RecordCreate(Book) Insert(\"Zanzibar quaternion\") Save"});
  EXPECT_EQ(0, executed.Status) << executed.Text;
  EXPECT_TRUE(listener.Hear("CreateRecord", "300"));
  EXPECT_TRUE(listener.Hear("SaveRecord", "300"));
  EXPECT_TRUE(listener.Hear("Command", "Save"));
  // The shell shows the new record, and the core finds it by its new word.
  EXPECT_EQ(300u, Db()->Record.Number);  // records count from 0
  EXPECT_EQ(QStringLiteral("Zanzibar quaternion"), frame_->ActiveView()->Field(0)->toPlainText());
  ASSERT_EQ(1, commands::RunCommandLine("Find(quaternion)"));
  ASSERT_EQ(1u, storage::RecordHitList(*Db())->Entries.size());
  EXPECT_EQ(300u, storage::RecordHitList(*Db())->Entries.front());
  EXPECT_EQ("s \"Find\"\n", Call(kSystemPath, "LatestNotice", {"s", "Command"}).Text);

  // Exit ends the shell as its File > Exit does: the database is closed and its notice sent.
  EXPECT_EQ(0, Call(kSystemPath, "Exit", {}).Status);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !frame_->isVisible(); }, kWaitMs));
  EXPECT_EQ(nullptr, Db());
  EXPECT_TRUE(listener.Hear("Close", Database()));
}

TEST_F(DesktopBusTest, SecondStartHandsItsCommandLineThroughTheBus) {
  const QString program = QStringLiteral(ORVALION_DESKTOP_BINARY);
  const QString home = QString::fromStdString("@" + Home());
  // A database that is not open yet opens in a window of its own in the running shell.
  const Output first = Run(program, {home, QString::fromStdString(Second())});
  EXPECT_EQ(0, first.Status) << first.Text;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return frame_->Area()->subWindowList().size() == 2; }, kWaitMs));
  EXPECT_EQ(Second(), Db()->Path);
  // The first database comes back to the front and runs the handed search.
  const Output second =
      Run(program, {home, QString::fromStdString(Database()), QStringLiteral("whale")});
  EXPECT_EQ(0, second.Status) << second.Text;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Db()->Path == Database() && storage::RecordHitList(*Db())->Entries.size() < 300;
      },
      kWaitMs));
  EXPECT_EQ(2, frame_->Area()->subWindowList().size());
  EXPECT_EQ(QStringLiteral("Moby-Dick"), frame_->ActiveView()->Field(0)->toPlainText());
}

}  // namespace
