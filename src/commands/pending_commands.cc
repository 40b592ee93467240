// Handlers of commands whose owners are not built yet. The search and file commands already do
// their part of the work (reading the arguments) and hand the rest to a seam; every other such
// command is NotBuilt, which stops the line without pretending to have done anything.
#include <string>

#include "commands/dispatcher.h"
#include "commands/handlers.h"
#include "commands/seams.h"
#include "commands/shell_state.h"

namespace commands::handlers {
namespace {

CommandResult Search(char mode, bool all_databases) {
  seam::SearchRequest request;
  request.Mode = mode;
  request.Query = JoinArguments();
  request.HasQuery = !request.Query.empty();
  request.AllDatabases = all_databases || (request.HasQuery && ShiftHeld());
  return seam::RunSearch(request);
}

// Record numbers are separated by anything that is not a digit, so the arguments are kept apart.
CommandResult SearchRecordNumbers(char mode) {
  seam::SearchRequest request;
  request.Mode = mode;
  request.RecordNumbers = true;
  for (int slot = 1; slot <= ArgumentCount(); ++slot) {
    if (slot > 1) request.Query += ' ';
    request.Query += Argument(slot);
  }
  request.HasQuery = !request.Query.empty();
  return seam::RunSearch(request);
}

CommandResult File(seam::FileCommandKind kind) { return seam::RunFileCommand(kind); }

}  // namespace

CommandResult SearchFind() { return Search(seam::kModeFind, false); }
CommandResult SearchWiden() { return Search(seam::kModeWiden, false); }
CommandResult SearchNarrow() { return Search(seam::kModeNarrow, false); }
CommandResult SearchExclude() { return Search(seam::kModeExclude, false); }
CommandResult SearchFindAll() { return Search(seam::kModeFind, true); }
CommandResult SearchWidenAll() { return Search(seam::kModeWiden, true); }
CommandResult SearchNarrowAll() { return Search(seam::kModeNarrow, true); }
CommandResult SearchExcludeAll() { return Search(seam::kModeExclude, true); }
CommandResult FindRecno() { return SearchRecordNumbers(seam::kModeFind); }
CommandResult WidenRecno() { return SearchRecordNumbers(seam::kModeWiden); }
CommandResult NarrowRecno() { return SearchRecordNumbers(seam::kModeNarrow); }
CommandResult ExcludeRecno() { return SearchRecordNumbers(seam::kModeExclude); }

CommandResult FileNew() { return File(seam::FileCommandKind::kNew); }
CommandResult FileOpen() { return File(seam::FileCommandKind::kOpen); }
CommandResult FileSaveCopyAs() { return File(seam::FileCommandKind::kSaveCopyAs); }
CommandResult FileClose() { return File(seam::FileCommandKind::kClose); }
CommandResult FileDelete() { return File(seam::FileCommandKind::kDelete); }
CommandResult FileReindex() { return File(seam::FileCommandKind::kReindex); }
CommandResult FileImport() { return File(seam::FileCommandKind::kImport); }
CommandResult FileExport() { return File(seam::FileCommandKind::kExport); }
CommandResult FilePrint() { return File(seam::FileCommandKind::kPrint); }
CommandResult FilePassword() { return File(seam::FileCommandKind::kPassword); }
CommandResult FileExit() { return File(seam::FileCommandKind::kExit); }
CommandResult FileInfo() { return File(seam::FileCommandKind::kInfo); }
CommandResult File1() { return File(seam::FileCommandKind::kRecent1); }
CommandResult File2() { return File(seam::FileCommandKind::kRecent2); }
CommandResult File3() { return File(seam::FileCommandKind::kRecent3); }
CommandResult File4() { return File(seam::FileCommandKind::kRecent4); }
CommandResult PrinterSetup() { return File(seam::FileCommandKind::kPrinterSetup); }

CommandResult NotBuilt() { return CommandResult::kNotBuilt; }

}  // namespace commands::handlers
