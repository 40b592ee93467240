// The orvalion program: the application shell. Until the interactive shell exists, every run is
// a batch run (see batch_shell.h).
#include <cstdio>
#include <string>

#include "ui/batch_shell.h"
#include "ui/program_options.h"
#include "ui/serve_shell.h"

int main(int argc, char** argv) {
  ui::ProgramOptions options;
  std::string error;
  if (!ui::ParseProgramOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "orvalion: %s\n%s", error.c_str(), ui::UsageText());
    return ui::kExitUsage;
  }
  if (options.Help) {
    std::fputs(ui::UsageText(), stdout);
    return ui::kExitOk;
  }
  if (options.Serve) return ui::RunServer(options);
  return ui::RunBatch(options);
}
