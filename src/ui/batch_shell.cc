#include "ui/batch_shell.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "app/show_message.h"
#include "app/startup/hit_overview.h"
#include "app/startup/startup.h"
#include "app/trusted_databases.h"
#include "commands/active_record.h"
#include "commands/command_checkpoint.h"
#include "commands/command_file.h"
#include "commands/dispatcher.h"
#include "commands/shell_state.h"
#include "definitions/import_record.h"
#include "platform/codepage.h"
#include "platform/terminal.h"
#include "storage/database_info.h"

namespace ui {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgStopping = 415;

void Write(std::FILE* stream, std::string_view code_page_text) {
  const std::string text = platform::CodePageToUtf8(code_page_text, platform::SystemCodePage());
  std::fwrite(text.data(), 1, text.size(), stream);
}

void WriteLine(std::FILE* stream, std::string_view code_page_text) {
  Write(stream, code_page_text);
  std::fputc('\n', stream);
}

// Whether a progress line stands unfinished on the terminal.
bool g_progress_shown = false;

// The last progress line stays as the work left it, and what follows starts on a line of its own.
void EndProgressLine() {
  if (!g_progress_shown) return;
  std::fputc('\n', stderr);
  g_progress_shown = false;
}

// Quiet is handled before the hook is called: the hook only runs when a box would be shown.
std::uint32_t BatchMessageBox(std::string_view text, std::uint32_t style) {
  EndProgressLine();
  WriteLine(stderr, text);
  std::fflush(stderr);
  return app::DefaultButton(style);
}

// A command whose capability is missing stops its line without a message box; say so, or the
// exit status would be the only sign.
void ReportNotBuilt() {
  const commands::CommandFailure& failure = commands::LastCommandFailure();
  if (failure.Kind != commands::FailureKind::kNotBuilt) return;
  WriteLine(stderr, "orvalion: the command '" + failure.Command + "' is not built yet");
}

// Ctrl-C is this shell's Cancel button: an import stops after the record it is on. A person
// watching a long import sees how far it got; a script's log is not filled with it.
bool ImportProgress(std::string_view text) {
  static const bool terminal = platform::StandardErrorIsTerminal();
  if (platform::InterruptRequested()) {
    EndProgressLine();
    WriteLine(stderr, app::MessageText(kMsgStopping));
    return false;
  }
  if (terminal) {
    Write(stderr, "\r");
    Write(stderr, text);
    std::fflush(stderr);
    g_progress_shown = true;
  }
  return true;
}

// Runs one -e or -f step; false when it failed.
bool RunStep(const ScriptStep& step) {
  std::string line;
  if (step.IsFile) {
    const std::string path = platform::FromOsText(step.Text);
    if (!commands::ReadCommandFile(path, &line)) {
      app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
      return false;
    }
  } else {
    line = platform::FromOsText(step.Text);
  }
  commands::ClearCommandFailures();
  bool ok = commands::RunCommandLine(line) != 0;
  // Buttons, data exchange and the like queue lines for after the current one.
  if (commands::CommandsPending()) ok = commands::RunPostedCommands() != 0 && ok;
  EndProgressLine();
  if (!ok) ReportNotBuilt();
  return ok;
}

// Reports what start-up could not do with the command line; false when something failed.
bool ReportStart(const startup::StartReport& report) {
  bool ok = !report.StartupCommandsFailed;
  switch (report.Database) {
    case startup::DatabaseOutcome::kMissing:
      app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {report.DatabasePath});
      return false;
    case startup::DatabaseOutcome::kFailed:
      return false;  // the open showed why
    default:
      break;
  }
  if (report.Search == startup::SearchOutcome::kNotBuilt) {
    std::fputs("orvalion: searches cannot run yet in this build\n", stderr);
    return false;
  }
  return ok && report.Search != startup::SearchOutcome::kFailed;
}

}  // namespace

void InstallBatchHooks() {
  app::SetMessageBoxHook(BatchMessageBox);
  commands::ResetShell();  // no asking hooks: every dialog that asks counts as cancelled
  commands::Hooks().ShowInformation = [](std::string_view text) { WriteLine(stdout, text); };
  // Typing goes to the field editor of the shown record.
  commands::Hooks().TypeText = commands::TypeIntoCurrentField;
  definitions::SetImportProgressHook(ImportProgress);
  // Ctrl-C also stops an export or a print run after the record it is on.
  commands::Hooks().EscapePending = [] { return platform::InterruptRequested(); };
}

int RunBatch(const ProgramOptions& options) {
  InstallBatchHooks();
  platform::CatchInterrupt();
  app::SetTrustAll(options.Trust);

  startup::StartRequest request;
  if (options.HasHome) request.Home = options.Home;
  request.Database = options.Database;
  request.SearchText = options.SearchText;
  request.CreateMissing = options.Create;
  // Without -e and -f the overview is the answer to the search: it must list the search's own
  // hits, none when it found none. Scripts keep the question and its answer.
  request.SearchKeepsEmpty = options.Steps.empty();
  startup::StartReport report;
  if (!startup::StartUp(request, &report)) return kExitFailed;

  bool ok = ReportStart(report);
  // The command-line search may have found the index damaged.
  if (!commands::CheckpointOpenDatabases()) ok = false;
  const bool search_usable = report.Search != startup::SearchOutcome::kNotBuilt &&
                             report.Search != startup::SearchOutcome::kFailed;
  storage::Database* db = report.Database == startup::DatabaseOutcome::kOpened ||
                                  report.Database == startup::DatabaseOutcome::kCreated
                              ? startup::ActiveDatabase()
                              : nullptr;
  if (db != nullptr && options.Info) (void)commands::RunCommandLine("FileInfo");
  if (options.Steps.empty()) {
    if (db != nullptr && search_usable) {
      for (const std::string& line : startup::HitListOverview(*db)) WriteLine(stdout, line);
    }
    // A search that found nothing answers like grep: status 1.
    if (report.Search == startup::SearchOutcome::kNoHits) ok = false;
  } else {
    for (const ScriptStep& step : options.Steps) {
      // After an interrupt the steps still to come are dropped; the work done is closed properly.
      if (platform::InterruptRequested()) {
        ok = false;
        break;
      }
      ok = RunStep(step) && ok;
    }
  }
  std::fflush(stdout);

  if (commands::CommandsPending()) ok = commands::RunPostedCommands() != 0 && ok;
  if (!startup::ShutDown()) ok = false;
  std::fflush(stdout);
  std::fflush(stderr);
  return ok ? kExitOk : kExitFailed;
}

}  // namespace ui
