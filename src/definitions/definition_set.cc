#include "definitions/definition_set.h"

#include <memory>
#include <utility>

#include "definitions/definition_file.h"
#include "storage/checksum.h"
#include "storage/database.h"

namespace definitions {
namespace {

struct LocalEntry {
  std::string DatabasePath;
  DefinitionSet Set;
};

// Entries are held by pointer so that a set stays where it is while others come and go.
std::vector<std::unique_ptr<LocalEntry>>& LocalEntries() {
  static std::vector<std::unique_ptr<LocalEntry>> entries;
  return entries;
}

}  // namespace

const FieldType* FindFieldType(const DefinitionSet& set, std::string_view name) {
  return FindFieldTypeByName(set.FieldTypes, name);
}

const FieldType* FindFieldType(const DefinitionSet& set, std::uint16_t code) {
  return FindFieldTypeByCode(set.FieldTypes, code);
}

FieldType FieldTypeOf(const DefinitionSet& set, std::uint16_t code) {
  return FieldTypeForCode(set.FieldTypes, code);
}

std::uint32_t DefinitionChecksum(const DefinitionSet& set) {
  // Over the UTF-8 bytes of the file: the checksum leaves out bit 7 of each byte, and in UTF-8
  // the other seven bits of the bytes still tell every character apart.
  const std::string bytes = DefinitionFileBytes(set);
  return storage::BlockChecksum(
      0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool DefinitionsChanged(const DefinitionSet& set) {
  return DefinitionChecksum(set) != set.Checksum;
}

DefinitionSet& GlobalDefinitions() {
  static DefinitionSet global;
  return global;
}

DefinitionSet* LocalDefinitions(std::string_view database_path) {
  for (const auto& entry : LocalEntries()) {
    if (entry->DatabasePath == database_path) return &entry->Set;
  }
  return nullptr;
}

DefinitionSet& CurrentDefinitions(const storage::Database& db) {
  if (DefinitionSet* local = LocalDefinitions(db.Path)) return *local;
  return GlobalDefinitions();
}

DefinitionSet& SetLocalDefinitions(std::string_view database_path, DefinitionSet set) {
  if (DefinitionSet* local = LocalDefinitions(database_path)) {
    *local = std::move(set);
    return *local;
  }
  auto entry = std::make_unique<LocalEntry>();
  entry->DatabasePath = std::string(database_path);
  entry->Set = std::move(set);
  LocalEntries().push_back(std::move(entry));
  return LocalEntries().back()->Set;
}

void DropLocalDefinitions(std::string_view database_path) {
  auto& entries = LocalEntries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)->DatabasePath == database_path) {
      entries.erase(it);
      return;
    }
  }
}

std::vector<DefinitionSet*> AllLocalDefinitions() {
  std::vector<DefinitionSet*> sets;
  for (const auto& entry : LocalEntries()) sets.push_back(&entry->Set);
  return sets;
}

}  // namespace definitions
