/*
 * Implements the record type editor's rules as free functions over a vector of RecordType drafts
 * that the caller holds. StartRecordTypeEditing copies the set's record types into that vector,
 * and the Add, Make, Delete and field functions edit the copy. ApplyRecordTypeDrafts then turns
 * each draft into one definition line and hands the lines to ReplaceDefinitions together with the
 * set's field types. Add and Make both go through AddDraft, which checks the name, normalises it,
 * and then either selects an existing draft or appends a new one. A refusal shows a numbered
 * message and leaves the drafts as they were.
 */
#include "definitions/record_type_editor.h"

#include <utility>

#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/definition_lifecycle.h"
#include "values/case_table.h"

namespace definitions {
namespace {

constexpr unsigned kMsgMaxFields = 314;
constexpr unsigned kMsgIllegalName = 323;
constexpr std::string_view kLocalTitle = "Define Record Types Local to '%s'";
constexpr std::string_view kGlobalTitle = "Define Global Record Types";

// Searches every draft in order and ignores case. It returns kNoRecordType when no draft matches,
// so callers test against that value rather than against size().
std::size_t FindDraft(std::span<const RecordType> drafts, std::string_view name) {
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    if (values::EqualNoCase(drafts[i].Name, name)) return i;
  }
  return kNoRecordType;
}

// Adds or selects the record type `name`; a new one gets `fields`.
bool AddDraft(std::string_view name, std::span<const std::string> fields,
              std::vector<RecordType>* drafts, std::size_t* selected) {
  if (!IsLegalName(name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {name});
    return false;
  }
  // The lookup and the stored name both use the normalised form, so FindDraft compares exactly
  // what would be stored and never appends a second draft for the same name.
  const std::string normalised = NormaliseName(name);
  const std::size_t found = FindDraft(*drafts, normalised);
  if (found != kNoRecordType) {
    *selected = found;
    return true;
  }
  RecordType draft;
  draft.Name = normalised;
  // Fields past kMaxFields are dropped without a message. For example, with 5 shown fields and a
  // limit of 3, only the first 3 are kept.
  const std::size_t count = fields.size() < kMaxFields ? fields.size() : kMaxFields;
  draft.FieldNames.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
  drafts->push_back(std::move(draft));
  *selected = drafts->size() - 1;
  return true;
}

}  // namespace

std::string RecordTypeEditorTitle(std::string_view database_name) {
  if (database_name.empty()) return std::string(kGlobalTitle);
  const app::MessageArg args[] = {database_name};
  return app::FormatText(kLocalTitle, args);
}

std::vector<RecordType> StartRecordTypeEditing(const DefinitionSet& set) {
  return RecordTypesOf(set);
}

bool AddRecordTypeDraft(std::string_view name, std::vector<RecordType>* drafts,
                        std::size_t* selected) {
  return AddDraft(name, {}, drafts, selected);
}

bool MakeRecordTypeDraft(std::string_view name, std::span<const std::string> shown_field_names,
                         std::vector<RecordType>* drafts, std::size_t* selected) {
  return AddDraft(name, shown_field_names, drafts, selected);
}

bool DeleteRecordTypeDraft(std::size_t index, std::vector<RecordType>* drafts) {
  if (index >= drafts->size()) return false;
  // The default record type is never removed. The match ignores case, so a draft whose name is
  // kDefaultRecordType in any mix of case is kept as well.
  if (values::EqualNoCase((*drafts)[index].Name, kDefaultRecordType)) return false;
  drafts->erase(drafts->begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::vector<std::string> OfferedFieldTypeNames(const DefinitionSet& set) {
  std::vector<std::string> names;
  for (const FieldType& type : set.FieldTypes) {
    if (!HasFlag(type, kFlagHidden)) names.push_back(type.Name);
  }
  return names;
}

bool InsertDraftField(std::size_t before, std::string_view field_name, RecordType* draft) {
  if (draft->FieldNames.size() >= kMaxFields) {
    app::ShowMessage(app::kButtonOk, kMsgMaxFields);
    return false;
  }
  // A position past the end is clamped to the end. This is how AppendDraftField works, since it
  // passes size().
  if (before > draft->FieldNames.size()) before = draft->FieldNames.size();
  draft->FieldNames.insert(draft->FieldNames.begin() + static_cast<std::ptrdiff_t>(before),
                           std::string(field_name));
  return true;
}

bool AppendDraftField(std::string_view field_name, RecordType* draft) {
  return InsertDraftField(draft->FieldNames.size(), field_name, draft);
}

bool RemoveDraftField(std::size_t index, RecordType* draft) {
  // Refuses an index out of range and also a draft with one field or none, so this function never
  // leaves a draft with no fields.
  if (index >= draft->FieldNames.size() || draft->FieldNames.size() <= 1) return false;
  draft->FieldNames.erase(draft->FieldNames.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool ApplyRecordTypeDrafts(std::span<const RecordType> drafts, DefinitionSet* set) {
  // A read-only set is refused before any line is built, so the set stays as it was.
  if (set->ReadOnly) return false;
  std::vector<std::string> lines;
  lines.reserve(drafts.size());
  for (const RecordType& draft : drafts) lines.push_back(RecordTypeLine(draft));
  // The field types are passed back unchanged, so only the record type lines are replaced.
  ReplaceDefinitions(set->FieldTypes, std::move(lines), set);
  return true;
}

}  // namespace definitions
