#include "storage/record_seams.h"

#include <vector>

#include "storage/database.h"

namespace storage {
namespace {

struct Attachment {
  const Database* Db = nullptr;
  search::Index* Index = nullptr;
  const search::TermSet* Stopwords = nullptr;
};

std::vector<Attachment>& Attachments() {
  static std::vector<Attachment> attachments;
  return attachments;
}

const Attachment* FindAttachment(const Database* db) {
  for (const Attachment& a : Attachments()) {
    if (a.Db == db) return &a;
  }
  return nullptr;
}

}  // namespace

search::Index* RecordIndex(Database* db) {
  const Attachment* a = FindAttachment(db);
  if (a == nullptr || a->Index == nullptr || !search::IsIndexOpen(*a->Index)) return nullptr;
  return a->Index;
}

const search::TermSet& RecordStopwords(const Database& db) {
  const Attachment* a = FindAttachment(&db);
  return a != nullptr && a->Stopwords != nullptr ? *a->Stopwords : db.Stopwords;
}

void AttachRecordIndex(const Database* db, search::Index* index, const search::TermSet* stopwords) {
  DetachRecordIndex(db);
  Attachments().push_back({db, index, stopwords});
}

void DetachRecordIndex(const Database* db) {
  auto& all = Attachments();
  std::erase_if(all, [db](const Attachment& a) { return a.Db == db; });
}

search::HitList* RecordHitList(Database* db) { return db->HitList; }
const search::HitList* RecordHitList(const Database& db) { return db.HitList; }

std::string CalculatedFieldText(Database*, std::string_view formula) {
  return std::string(formula);
}
std::string FormattedNameText(const Database&, std::string_view stored) {
  return std::string(stored);
}

bool ValidateCurrentRecord(Database*) { return true; }

IndexLockAnswer TakeIndexLock(Database*) { return IndexLockAnswer::kYes; }
void ReleaseIndexLock(Database*) {}
bool TakeRecordLock(Database*, std::uint32_t) { return true; }
void ReleaseRecordLock(Database*, std::uint32_t) {}

void GiveGeneratedName(Database*) {}
void RemoveNameFromRelatives(Database*) {}
void AddNameToRelatives(Database*) {}

}  // namespace storage
