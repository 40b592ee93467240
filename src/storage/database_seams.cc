#include "storage/database_seams.h"

#include "values/value_key.h"

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "storage/database.h"

namespace storage {
namespace {

PasswordPromptHook password_prompt = nullptr;

}  // namespace

bool CreateIndexFiles(Database*) { return true; }
bool OpenIndexFiles(Database*) { return true; }
void CloseIndexFiles(Database*) {}
bool FlushIndexFiles(Database*) { return true; }
void ScanIndexFreeSpace(Database*) {}


std::uint32_t AdvanceNameSeed(std::uint32_t seed) {
  const std::uint32_t tick = platform::TickCount();
  if (seed == 0) seed = tick;
  return (tick << 24) | ((2416u * seed + 374441u) % 1771875u);
}

void BuildInitialHitList(Database* db) { db->Hits = ListRecordNumbers(*db); }
void KeepHitList(Database*) {}
bool LoadCurrentRecord(Database*) { return true; }
bool SaveCurrentRecord(Database*) { return true; }

bool CreateLocalDefinitions(Database*) { return true; }
bool CreateLocalButtonBar(Database*) { return true; }
void NoteLocalDefinitions(Database*) {}
bool LocalDefinitionsChanged(const Database&) { return false; }
bool SaveLocalDefinitions(Database*) { return true; }

bool CreateLockFile(Database*) { return true; }
bool OpenLockFile(Database*) { return true; }
void CloseLockFile(Database* db) {
  if (platform::IsOpen(db->Lock)) platform::Close(&db->Lock);
}

bool CurrentWindowPlacement(const Database&, WindowPlacementData*) { return false; }
bool ActivateOpenDatabase(std::string_view) { return false; }
void RunDatabaseCommandFile(Database*) {}

void SetPasswordPromptHook(PasswordPromptHook hook) { password_prompt = hook; }
bool AskPassword(std::string* text) { return password_prompt != nullptr && password_prompt(text); }

bool ReportScanProgress(unsigned) { return true; }

// Stored values are keys of a typed kind: the character table only cuts words, which fields of
// these kinds never hold, so any table serves.
bool EncodeFieldValue(unsigned kind, std::string_view text, std::string* key) {
  static const values::CharValueTable kAnyTable;
  std::string encoded;
  if (values::EncodeValueKey(kAnyTable, text, 0, static_cast<int>(kind), &encoded) ==
      values::kKindNone) {
    return false;
  }
  *key = std::move(encoded);
  return true;
}
bool DecodeFieldValue(unsigned kind, std::string_view key, std::string* text) {
  static const values::CharValueTable kAnyTable;
  return values::DecodeValueKey(kAnyTable, key, static_cast<int>(kind), text);
}

}  // namespace storage
