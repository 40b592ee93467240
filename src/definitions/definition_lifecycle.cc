/*
 * Keeps the lifetime of definition sets: the global set, read at start-up or replaced by the
 * built-in one, and each database's local set, read when the database is opened or created and
 * forgotten when it is closed. MakeDefinitionsCurrent loads the attribute files of a set once the
 * set has been taken in, and ReleaseDefinitions frees them; every path here releases the old set
 * before it overwrites, writes or drops it. The global set and the local sets live outside this
 * file and are reached through GlobalDefinitions and LocalDefinitions by the database's path.
 */
#include "definitions/definition_lifecycle.h"

#include <algorithm>
#include <utility>

#include "app/activity_log.h"
#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/attribute_files.h"
#include "definitions/definition_file.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "storage/database.h"
#include "storage/file_names.h"

namespace definitions {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgCannotCreate = 328;
constexpr unsigned kMsgSaveLocal = 427;
constexpr unsigned kMsgSaveGlobal = 459;
// Logged as a diagnostic only; the user is shown nothing.
constexpr unsigned kDiagNoGlobalDefinitions = 115;

// `name` in `directory`, or a file there whose name differs from it only in letter case.
bool FindFileIgnoringCase(std::string_view directory, std::string_view name, std::string* path) {
  // An empty directory is not searched, so an empty home directory is never joined into a relative
  // path.
  if (directory.empty()) return false;
  const std::string exact = platform::JoinPath(directory, name);
  if (platform::FileExists(exact)) {
    *path = exact;
    return true;
  }
  // When several files match, the first one returned is taken.
  const std::vector<std::string> matches = platform::ListMatchingFiles(exact);
  if (matches.empty()) return false;
  *path = matches.front();
  return true;
}

// "/data/x.def" gives "/data", "/x.def" gives "/", and a bare "x.def" gives an empty directory.
std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

bool AskAndSave(unsigned message, std::initializer_list<app::MessageArg> args, DefinitionSet* set) {
  // Any answer other than Yes counts as success with nothing written, so No never fails a close or
  // a quit.
  if (app::ShowMessage(app::kButtonYes | app::kButtonNo, message, args) != app::kButtonYes) {
    return true;
  }
  return WriteDefinitionFile(set);
}

bool LocalSetReadOnly(const storage::Database& db, const DefinitionSet& set) {
  return set.ReadOnly || (db.Flags & storage::kDbLocalDefsReadOnly) != 0;
}

}  // namespace

// The name loop is the outer one, so "Orvalion.def" in either directory wins over "qwin.def" in
// the current directory.
bool FindGlobalDefinitionFile(std::string_view home_directory, std::string* path) {
  const std::string current = platform::CurrentDirectory();
  for (std::string_view name : {kGlobalDefinitionFile, kLegacyGlobalDefinitionFile}) {
    if (FindFileIgnoringCase(current, name, path)) return true;
    if (FindFileIgnoringCase(home_directory, name, path)) return true;
  }
  return false;
}

DefinitionSet BuiltInDefinitions() {
  DefinitionSet set;
  set.FieldTypes = BuiltInFieldTypes();
  set.RecordTypes = {"Default Text"};
  return set;
}

bool StartGlobalDefinitions(std::string_view home_directory) {
  DefinitionSet& global = GlobalDefinitions();
  // The old attribute files are freed before the set is overwritten, whether or not the read below
  // succeeds.
  ReleaseDefinitions(&global);
  std::string path;
  DefinitionSet read;
  const bool found = FindGlobalDefinitionFile(home_directory, &path);
  // The file is read into `read`, so `global` is assigned only when the whole read succeeded.
  if (found && ReadDefinitionFile(path, &read)) {
    global = std::move(read);
    MakeDefinitionsCurrent(&global);
    return true;
  }
  app::LogDiagnostic(kDiagNoGlobalDefinitions);
  global = BuiltInDefinitions();
  if (found) {
    // A file that is there but cannot be read must never be replaced by the built-in set.
    global.Path = path;
    global.ReadOnly = true;
  } else {
    global.Path = platform::JoinPath(
        home_directory.empty() ? platform::CurrentDirectory() : std::string(home_directory),
        kGlobalDefinitionFile);
  }
  // Records the checksum of the set as it now stands.
  global.Checksum = DefinitionChecksum(global);
  return false;
}

bool LoadGlobalDefinitions(std::string_view path) {
  DefinitionSet read;
  // On failure nothing is released, so the current global set stays in use with its files.
  if (!ReadDefinitionFile(path, &read)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  DefinitionSet& global = GlobalDefinitions();
  ReleaseDefinitions(&global);
  global = std::move(read);
  MakeDefinitionsCurrent(&global);
  return true;
}

std::string LocalDefinitionPath(std::string_view database_path) {
  return storage::DatabaseFilePath(database_path, app::kExtDef);
}

bool LoadLocalDefinitions(const storage::Database& db) {
  DefinitionSet read;
  if (!ReadDefinitionFile(LocalDefinitionPath(db.Path), &read)) return false;
  // A set already held for the same database frees its files before the new one takes its place.
  if (DefinitionSet* old = LocalDefinitions(db.Path)) ReleaseDefinitions(old);
  MakeDefinitionsCurrent(&SetLocalDefinitions(db.Path, std::move(read)));
  return true;
}

bool CreateLocalDefinitions(const storage::Database& db) {
  const std::string local = LocalDefinitionPath(db.Path);
  if (!platform::FileExists(local)) {
    const DefinitionSet& global = GlobalDefinitions();
    // The global file is copied as it is on disk when it exists; otherwise the in-memory global
    // set is written out.
    const bool made = platform::FileExists(global.Path)
                          ? platform::CopyFile(global.Path, local)
                          : platform::WriteWholeFile(local, DefinitionFileBytes(global));
    if (!made) {
      app::ShowMessage(app::kButtonOk, kMsgCannotCreate, {local});
      return false;
    }
  }
  return LoadLocalDefinitions(db);
}

void MakeDefinitionsCurrent(DefinitionSet* set) {
  // The codes are noted before loading, because a comment file that fails to load clears the
  // type's comment flag.
  std::vector<std::uint16_t> had_comment;
  for (const FieldType& type : set->FieldTypes) {
    if (HasFlag(type, kFlagComment)) had_comment.push_back(type.Code);
  }
  LoadAttributeFiles(DirectoryOf(set->Path), set->FieldTypes);
  // A comment file that cannot be loaded takes the type's Comment away in memory only: the
  // user's definition must not lose it at the next save.
  for (const FieldType& type : set->FieldTypes) {
    if (HasFlag(type, kFlagComment)) continue;
    if (std::find(had_comment.begin(), had_comment.end(), type.Code) == had_comment.end()) {
      continue;
    }
    auto& lost = set->CommentsUnavailable;
    // Each code is noted at most once, even when the set is made current again.
    if (std::find(lost.begin(), lost.end(), type.Code) == lost.end()) lost.push_back(type.Code);
  }
}

void ReleaseDefinitions(DefinitionSet* set) { ReleaseAttributeFiles(set->FieldTypes); }

void ReplaceDefinitions(std::vector<FieldType> field_types, std::vector<std::string> record_types,
                        DefinitionSet* set) {
  ReleaseDefinitions(set);
  set->FieldTypes = std::move(field_types);
  set->RecordTypes = std::move(record_types);
  MakeDefinitionsCurrent(set);
}

bool LocalDefinitionsChanged(const storage::Database& db) {
  const DefinitionSet* local = LocalDefinitions(db.Path);
  return local != nullptr && !LocalSetReadOnly(db, *local) && DefinitionsChanged(*local);
}

bool SaveLocalDefinitions(const storage::Database& db) {
  DefinitionSet* local = LocalDefinitions(db.Path);
  if (local == nullptr || LocalSetReadOnly(db, *local)) return true;
  return WriteDefinitionFile(local);
}

bool CloseLocalDefinitions(const storage::Database& db) {
  DefinitionSet* local = LocalDefinitions(db.Path);
  if (local == nullptr) return true;
  ReleaseDefinitions(local);
  bool ok = true;
  // The set is released before the question, so it is written without its attribute files loaded.
  if (LocalDefinitionsChanged(db)) ok = AskAndSave(kMsgSaveLocal, {db.Path}, local);
  // The set is forgotten even when the write failed.
  DropLocalDefinitions(db.Path);
  return ok;
}

bool SaveGlobalDefinitionsOnQuit() {
  DefinitionSet& global = GlobalDefinitions();
  // Released even when nothing is written, since the program is quitting.
  ReleaseDefinitions(&global);
  if (global.ReadOnly || !DefinitionsChanged(global)) return true;
  return AskAndSave(kMsgSaveGlobal, {}, &global);
}

bool SaveAllDefinitions() {
  bool ok = WriteDefinitionFile(&GlobalDefinitions());
  for (DefinitionSet* local : AllLocalDefinitions()) {
    // A failure does not stop the loop, so every local set is still tried.
    if (!WriteDefinitionFile(local)) ok = false;
  }
  return ok;
}

}  // namespace definitions
