#include "app/startup/startup.h"

#include "app/activity_log.h"
#include "app/recent_lists.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "app/startup/global_lists.h"
#include "app/startup/home_directory.h"
#include "app/startup/test_locking.h"
#include "commands/active_record.h"
#include "commands/button_bar.h"
#include "commands/command_file.h"
#include "commands/data_exchange_client.h"
#include "commands/database_command_file.h"
#include "commands/dispatcher.h"
#include "commands/search_commands.h"
#include "commands/shell_state.h"
#include "commands/window_layouts.h"
#include "commands/workspace.h"
#include "definitions/definition_lifecycle.h"
#include "definitions/definition_set.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "search/char_values.h"
#include "storage/database_open.h"
#include "storage/database_seams.h"
#include "storage/file_names.h"
#include "storage/open_mark.h"
#include "values/case_table.h"
#include "values/expression.h"
#include "values/glossary.h"
#include "values/intl_settings.h"
#include "values/name_format.h"

namespace startup {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgCannotWrite = 357;
constexpr unsigned kMsgSaveSynonyms = 425;
constexpr unsigned kMsgSaveGlossary = 429;
// Diagnostic code of a step whose owner is not built yet (the command language uses the same).

struct State {
  std::string HelpFile;
  std::string StopwordPath;
};

State& TheState() {
  static State state;
  return state;
}

// The case tables and the code page of names follow the CodePage setting.
void UseCodePage(unsigned code_page) {
  values::SelectCaseTables(code_page);
  platform::SetSystemCodePage(code_page);
}

std::string FindHelpFile() {
  for (const std::string& directory :
       {platform::ProgramDirectory(), HomeDirectory(), platform::ConfigDirectory()}) {
    std::string found = ExistingFileIn(directory, "Orvalion.hlp");
    if (!found.empty()) return found;
  }
  return {};
}

// Steps that depend on the home directory; repeated when the settings change the code page in
// which the command line's directory is read.
void SettleHome(const StartRequest& request) {
  std::optional<std::string> home;
  if (request.Home) home = platform::FromOsText(*request.Home);
  SetHomeDirectory(ChooseHomeDirectory(home));
  TheState().HelpFile = FindHelpFile();
  TheState().StopwordPath = HomeDirectory() + "stopword.lst";
}

void RunStartupCommandFile(StartReport* report) {
  report->StartupCommandFile = FindProductFile("cmd");
  if (report->StartupCommandFile.empty()) return;
  std::string line;
  if (!commands::ReadCommandFile(report->StartupCommandFile, &line)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {report->StartupCommandFile});
    report->StartupCommandsFailed = true;
    return;
  }
  report->StartupCommandsFailed = commands::RunCommandLine(line) == 0;
}

storage::OpenMode ModeFromSettings() {
  const std::uint32_t flags = app::Settings().FileFlags;
  if (flags & kFileFlagReadOnly) return storage::OpenMode::kReadOnly;
  if (flags & kFileFlagShared) return storage::OpenMode::kShared;
  return storage::OpenMode::kNormal;
}

void OpenCommandLineDatabase(const StartRequest& request, StartReport* report) {
  if (request.Database.empty()) return;
  const std::string name = platform::FromOsText(request.Database);
  report->DatabasePath = platform::AbsolutePath(storage::ReplaceExtension(name, "tex"));
  const storage::OpenMode mode = ModeFromSettings();
  auto db = std::make_unique<storage::Database>();
  if (platform::FileExists(report->DatabasePath)) {
    if (!storage::OpenDatabase(db.get(), report->DatabasePath, mode)) {
      report->Database = DatabaseOutcome::kFailed;
      return;
    }
    report->Database = DatabaseOutcome::kOpened;
  } else if (request.CreateMissing) {
    // A new database cannot be created read-only; it is created normal then.
    const storage::OpenMode create_mode =
        mode == storage::OpenMode::kShared ? mode : storage::OpenMode::kNormal;
    if (!storage::CreateDatabase(db.get(), report->DatabasePath, create_mode)) {
      report->Database = DatabaseOutcome::kFailed;
      return;
    }
    report->Database = DatabaseOutcome::kCreated;
  } else {
    report->Database = DatabaseOutcome::kMissing;
    return;
  }
  app::AddRecentFile(report->DatabasePath);
  commands::OpenDatabases().push_back(std::move(db));
  if (commands::CommandsPending()) (void)commands::RunPostedCommands();  // its command file
  const std::string search = platform::FromOsText(request.SearchText);
  if (!search.empty()) {
    report->Search = RunStartupSearch(ActiveDatabase(), search, request.SearchKeepsEmpty);
  }
}

// What the Save command writes besides the shown records: the changed global lists, the
// settings and every definition set, without asking.
bool SaveGlobalFiles() {
  GlobalLists& lists = Lists();
  bool ok = SaveChangedList(0, &lists.Synonyms);
  ok = SaveChangedList(0, &lists.Glossary) && ok;
  ok = commands::SaveGlobalButtonBar() && ok;
  ok = app::WriteSettings() && ok;
  return definitions::SaveAllDefinitions() && ok;
}

// Formulas read the glossary and the clipboard, name fields the name and ignore lists; the lists
// stay owned here, so that an edit of the glossary is written back at exit.
void ShareListsWithValues() {
  values::SetGlossary(&Lists().Glossary.List.Block);
  values::SetNameLists(&Lists().Names.List.Block, &Lists().Ignore.List.Block);
  values::Services().ClipboardText = commands::ClipboardText;
  values::Services().DdeRequest = commands::DdeRequestText;
  values::Services().DdeExecute = [](std::string_view service, std::string_view topic,
                                     std::string_view command) {
    return commands::DdeExecuteText(service, topic, command).value_or(std::string());
  };
}

}  // namespace

bool StartUp(const StartRequest& request, StartReport* report) {
  StartReport out;
  app::SettingsData& settings = app::Settings();
  UseCodePage(settings.CodePage);
  values::ReadIntlSettings(&values::Intl());
  SettleHome(request);

  const unsigned code_page_before = settings.CodePage;
  (void)app::ReadSettings();  // a missing file is logged there; the defaults stand
  if (settings.CodePage != code_page_before) {
    UseCodePage(settings.CodePage);
    SettleHome(request);
  }

  (void)definitions::StartGlobalDefinitions(HomeDirectory());
  search::SetSettingsCharValueTable(search::ChooseCharValueTable(settings.CodePage, settings.CVT));
  LoadGlobalLists(&Lists());
  commands::SetSaveEverythingElse(SaveGlobalFiles);
  commands::SetSynonymList(Lists().Synonyms.List.Block);
  ShareListsWithValues();
  storage::SetDatabaseCommandFileHook(commands::RunTrustedDatabaseCommandFile);
  storage::SetReindexRequestHook(commands::QueueReindex);
  if ((settings.FileFlags & kFileFlagShared) != 0 && !TestLocking()) return false;

  // The main window's bar: read now, so that its mouse lines reach the settings.
  (void)commands::GlobalButtonBar();
  RunStartupCommandFile(&out);
  OpenCommandLineDatabase(request, &out);
  *report = std::move(out);
  return true;
}

bool ShutDown() {
  if (commands::CommandsPending()) return false;
  auto& databases = commands::OpenDatabases();
  bool ok = true;
  // The newest window closes first, as the frame closes its children. Each failed write has
  // shown its message; the run still ends, and reports the failure.
  while (!databases.empty()) {
    commands::CloseWindowFiles(*databases.back());
    ok = storage::CloseDatabase(databases.back().get()) && ok;
    databases.pop_back();
  }
  GlobalLists& lists = Lists();
  ok = SaveChangedList(kMsgSaveSynonyms, &lists.Synonyms) && ok;
  ok = SaveChangedList(kMsgSaveGlossary, &lists.Glossary) && ok;
  ok = definitions::SaveGlobalDefinitionsOnQuit() && ok;
  (void)commands::SaveGlobalButtonBar();  // a failure is logged there
  if (!app::WriteSettings()) {
    app::ShowMessage(app::kButtonOk, kMsgCannotWrite,
                     {app::SettingsFileToWrite(platform::ConfigDirectory())});
    ok = false;
  }
  return ok;
}

bool SaveAll() {
  bool ok = SaveGlobalFiles();
  for (const auto& db : commands::OpenDatabases()) {
    if (storage::IsClosed(*db)) continue;
    ok = storage::SaveCurrentRecord(db.get()) && ok;
    (void)storage::LoadCurrentRecord(db.get());
  }
  return ok;
}

std::vector<std::unique_ptr<storage::Database>>& OpenDatabases() { return commands::OpenDatabases(); }

storage::Database* ActiveDatabase() { return commands::ActiveDatabase(); }

const values::CharValueTable& GlobalCharValues() { return search::SettingsCharValueTable(); }

const std::string& HelpFilePath() { return TheState().HelpFile; }

const std::string& DefaultStopwordPath() { return TheState().StopwordPath; }

SearchOutcome RunStartupSearch(storage::Database* db, std::string_view text, bool keep_empty) {
  if (db == nullptr || storage::IsClosed(*db)) return SearchOutcome::kNone;
  search::SearchOutcome outcome = search::SearchOutcome::kCancelled;
  if (!commands::SearchDatabase(
          db, search::Connective::kFind, text, &outcome,
          keep_empty ? search::NoHitsChoice::kKeepEmpty : search::NoHitsChoice::kAsk)) {
    return SearchOutcome::kFailed;
  }
  return outcome == search::SearchOutcome::kNoHits ? SearchOutcome::kNoHits : SearchOutcome::kRan;
}

void ResetStartupState() {
  auto& databases = commands::OpenDatabases();
  while (!databases.empty()) {
    (void)storage::CloseDatabase(databases.back().get());
    databases.pop_back();
  }
  commands::ResetWindowLayouts();
  commands::ResetButtonBars();
  TheState() = State{};
  Lists() = GlobalLists{};
  definitions::GlobalDefinitions() = definitions::BuiltInDefinitions();
  commands::SetSynonymList(Lists().Synonyms.List.Block);
  ShareListsWithValues();
  SetHomeDirectory(platform::ProgramDirectory());
}

}  // namespace startup
