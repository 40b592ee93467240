/*
 * Loads four global string lists from their files and tracks edits to them. Each list keeps a
 * checksum and a copy of its block as loaded or last written. ListChanged compares against that
 * copy, and SaveChangedList refreshes it only after a successful write.
 */
#include "app/startup/global_lists.h"

#include <span>

#include "app/show_message.h"
#include "app/startup/home_directory.h"
#include "platform/paths.h"
#include "storage/checksum.h"

namespace startup {
namespace {

void LoadOne(std::string_view name, GlobalList* list) {
  *list = GlobalList{};
  list->Path = GlobalFilePath(name);
  switch (ReadStringListFile(list->Path, &list->List)) {
    case ListRead::kLoaded:
      list->ReadOnly = platform::IsReadOnlyFile(list->Path);
      break;
    case ListRead::kAbsent:
      break;
    case ListRead::kTooBig:
    case ListRead::kUnreadable:
      // The file holds a list we do not have: writing ours over it would lose it.
      list->ReadOnly = true;
      break;
  }
  // The snapshot is taken in every case, so an absent file's empty list counts as unchanged.
  list->LoadedChecksum = ListChecksum(list->List);
  list->LoadedBlock = list->List.Block;
}

}  // namespace

GlobalLists& Lists() {
  static GlobalLists lists;
  return lists;
}

void LoadGlobalLists(GlobalLists* lists) {
  LoadOne(kSynonymFile, &lists->Synonyms);
  LoadOne(kGlossaryFile, &lists->Glossary);
  LoadOne(kNameFile, &lists->Names);
  LoadOne(kIgnoreFile, &lists->Ignore);
}

std::uint32_t ListChecksum(const StringList& list) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(list.Block.data());
  return storage::BlockChecksum(0, std::span<const std::uint8_t>(bytes, list.Block.size()));
}

bool ListChanged(const GlobalList& list) {
  if (list.ReadOnly) return false;
  // The block comparison catches a change that leaves the checksum equal.
  return ListChecksum(list.List) != list.LoadedChecksum || list.List.Block != list.LoadedBlock;
}

bool SaveChangedList(unsigned question, GlobalList* list) {
  if (!ListChanged(*list)) return true;
  if (question != 0 &&
      app::ShowMessage(app::kButtonYes | app::kButtonNo, question, {}) != app::kButtonYes) {
    return true;
  }
  // On a failed write the snapshot stays old, so the list still reports a change.
  if (!WriteStringListFile(list->Path, list->List)) return false;
  list->LoadedChecksum = ListChecksum(list->List);
  list->LoadedBlock = list->List.Block;
  return true;
}

}  // namespace startup
