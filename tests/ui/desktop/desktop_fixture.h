// The desktop shell started as `orvalion-desktop @HOME DATABASE` starts it, on a database made from
// the sample books in a temporary folder, for the cases that drive its widgets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/activity_log.h"
#include "app/settings.h"
#include "app/startup/startup.h"
#include "commands/data_exchange.h"
#include "commands/dispatcher.h"
#include "commands/workspace.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "search/hit_list.h"
#include "storage/record_seams.h"
#include "support/temp_dir.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/main_window.h"
#include "ui/program_options.h"
#include "values/case_table.h"

namespace desktop_testing {

// The owner of the watches of the running case: a case that fails leaves none behind.
inline QObject*& Watches() {
  static QObject* watches = nullptr;
  return watches;
}

inline std::filesystem::path SampleFile(const char* name) {
  return std::filesystem::path(ORVALION_SOURCE_DIR) / "sample" / name;
}

class DesktopFixture : public ::testing::Test {
 protected:
  // Makes the sample database with one run of the shell and opens it with the next.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareFolders());
    ASSERT_NO_FATAL_FAILURE(MakeSampleDatabase());
    ASSERT_NO_FATAL_FAILURE(Start(Database()));
  }

  void TearDown() override {
    delete Watches();
    Watches() = nullptr;
    Stop();
    (void)platform::ChangeDirectory(saved_cwd_);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }

  // The home folder's files: the sample's definitions and stopwords, unless a case needs others.
  virtual void WriteHomeFiles() {
    for (const char* name : {"Orvalion.def", "stopword.lst"}) {
      std::filesystem::copy_file(SampleFile(name), std::filesystem::path(Home()) / name);
    }
  }

  // The folders, the settings and log kept in them, and the work folder as the current one.
  void PrepareFolders() {
    ASSERT_FALSE(dir_.Path.empty());
    std::filesystem::create_directories(Work());
    std::filesystem::create_directories(Home());
    WriteHomeFiles();
    setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    setenv("XDG_STATE_HOME", dir_.File("state").c_str(), 1);
    unsetenv("qWin");
    saved_cwd_ = platform::CurrentDirectory();
    ASSERT_TRUE(platform::ChangeDirectory(Work()));
    Watches() = new QObject;
  }

  void MakeSampleDatabase() {
    ASSERT_NO_FATAL_FAILURE(Start(""));
    ASSERT_EQ(1, commands::RunCommandLine("FileNew(\"" + Database() + "\")"));
    ASSERT_EQ(1, commands::RunCommandLine("Import(8, \"" + SampleFile("books.tsv").string() +
                                          "\", \"\", Book, \"\", 0)"));
    Stop();
  }

  // The program's state between two runs, as a new process would find it.
  static void Reset() {
    startup::ResetStartupState();
    commands::ResetDispatcher();
    commands::ResetDataExchange();
    app::ResetSettings();
    app::LogOff();
    values::SelectCaseTables(1252);
    platform::SetSystemCodePage(1252);
  }

  // Starts the shell and waits for its frame.
  void Start(const std::string& database) {
    Reset();
    ui::ProgramOptions options;
    options.HasHome = true;
    options.Home = Home();
    options.Database = database;
    startup::StartReport report;
    frame_ = desktop::StartDesktop(options, &report);
    ASSERT_NE(frame_, nullptr);
    frame_->show();
    Activate();
  }

  // The frame becomes the active window again, as the window system makes it when a dialog
  // closes (the offscreen platform leaves no window active then).
  void Activate() {
    frame_->activateWindow();
    if (!QTest::qWaitForWindowActive(frame_.get(), 200)) {
      QApplication::setActiveWindow(frame_.get());
    }
  }

  // Closes the frame as the user does, which shuts the program down.
  void Stop() {
    if (frame_ != nullptr) {
      frame_->close();
      frame_.reset();
    }
    desktop::RemoveHooks();
    Reset();
  }

  std::string Work() const { return dir_.File("work"); }
  std::string Home() const { return dir_.File("home"); }
  std::string Database() const { return dir_.File("work/sample.tex"); }
  static storage::Database* Db() { return commands::ActiveDatabase(); }
  static const search::HitList& Hits() { return *storage::RecordHitList(*Db()); }

  testing_support::TempDir dir_;
  std::string saved_cwd_;
  std::unique_ptr<desktop::MainWindow> frame_;
};

}  // namespace desktop_testing
