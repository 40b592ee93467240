// Comfort: saves every setting at once, without asking, so that a crash later loses none of them.
#include "app/settings.h"
#include "commands/edit_commands.h"
#include "definitions/definition_lifecycle.h"

namespace commands::handlers {

CommandResult Comfort() {
  bool ok = app::WriteSettings();
  ok = definitions::SaveAllDefinitions() && ok;
  return ok ? CommandResult::kDone : CommandResult::kFailed;
}

}  // namespace commands::handlers
