/*
 * Runs the headless server. The batch hooks go in first, then the data exchange service, then
 * start-up with the home, database and search text from the command line. The bus is served only
 * when the database opened, and every path after a successful start-up reaches ShutDown and
 * StopDataExchange.
 */
#include "ui/serve_shell.h"

#include <cstdio>
#include <string>

#include "app/show_message.h"
#include "app/startup/startup.h"
#include "commands/data_exchange.h"
#include "commands/dispatcher.h"
#include "platform/bus.h"
#include "ui/batch_shell.h"

namespace ui {
namespace {

constexpr unsigned kMsgCannotOpen = 300;

}  // namespace

int RunServer(const ProgramOptions& options) {
  InstallBatchHooks();
  // The service comes first: without it the server has no reason to run.
  std::string error;
  if (!commands::StartDataExchange(&error)) {
    std::fprintf(stderr, "orvalion: %s\n", error.c_str());
    return kExitFailed;
  }
  startup::StartRequest request;
  if (options.HasHome) request.Home = options.Home;
  request.Database = options.Database;
  request.SearchText = options.SearchText;
  request.CreateMissing = options.Create;
  startup::StartReport report;
  if (!startup::StartUp(request, &report)) {
    commands::StopDataExchange();
    return kExitFailed;
  }
  bool ok = true;
  // A missing database is reported by message kMsgCannotOpen with its path; a failed one only sets
  // the status. Either way the bus is not served.
  if (report.Database == startup::DatabaseOutcome::kMissing) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {report.DatabasePath});
    ok = false;
  } else if (report.Database == startup::DatabaseOutcome::kFailed) {
    ok = false;
  }
  if (ok && !platform::ServeBus()) {
    std::fputs("orvalion: the session bus failed\n", stderr);
    ok = false;
  }
  // Commands still posted when serving ends run before ShutDown closes the databases.
  if (commands::CommandsPending()) (void)commands::RunPostedCommands();
  if (!startup::ShutDown()) ok = false;
  commands::StopDataExchange();
  std::fflush(stdout);
  std::fflush(stderr);
  return ok ? kExitOk : kExitFailed;
}

}  // namespace ui
