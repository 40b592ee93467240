/*
 * Gives the field type editor a working copy of a set's types, split by the Hidden flag into a
 * list it shows and a list it keeps aside. Add and delete change only the listed types. Add checks
 * for clashes against both lists, so a hidden type's code cannot be taken. Apply joins the lists
 * again, listed first, and hands them to ReplaceDefinitions. Refusals are shown as messages from
 * inside these functions, and callers see only the returned flag.
 */
#include "definitions/definition_field_editor.h"

#include <utility>

#include "app/messages.h"
#include "app/show_message.h"
#include "definitions/definition_lifecycle.h"
#include "definitions/field_type_rules.h"

namespace definitions {
namespace {

constexpr unsigned kMsgIllegalName = 323;
constexpr unsigned kMsgNameClash = 424;
constexpr std::string_view kLocalTitle = "Define Field Types Local to '%s'";
constexpr std::string_view kGlobalTitle = "Define Global Field Types";

// Listed then hidden. This order is both the table used for clash checks and templates, and the
// order the set gets on apply.
std::vector<FieldType> WholeTable(const FieldTypeDraft& draft) {
  std::vector<FieldType> table = draft.Listed;
  table.insert(table.end(), draft.Hidden.begin(), draft.Hidden.end());
  return table;
}

}  // namespace

std::string FieldTypeEditorTitle(std::string_view database_name) {
  if (database_name.empty()) return std::string(kGlobalTitle);
  const app::MessageArg args[] = {database_name};
  return app::FormatText(kLocalTitle, args);
}

FieldTypeDraft StartFieldTypeEditing(const DefinitionSet& set) {
  FieldTypeDraft draft;
  for (const FieldType& type : set.FieldTypes) {
    (HasFlag(type, kFlagHidden) ? draft.Hidden : draft.Listed).push_back(type);
  }
  return draft;
}

bool AddFieldTypeDraft(std::string_view name, FieldTypeDraft* draft, std::size_t* index) {
  if (!IsLegalName(name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {name});
    return false;
  }
  const std::string normalised = NormaliseName(name);
  const std::vector<FieldType> table = WholeTable(*draft);
  // Codes are compared, not names, so two different names that give the same code clash. The
  // message shows the new normalised name beside the existing type's name.
  if (const FieldType* clash = FindFieldTypeByCode(table, FieldTypeCode(normalised))) {
    app::ShowMessage(app::kButtonOk, kMsgNameClash, {normalised, clash->Name});
    return false;
  }
  draft->Listed.push_back(NewFieldTypeFromTemplate(table, normalised));
  *index = draft->Listed.size() - 1;
  return true;
}

bool DeleteFieldTypeDraft(std::size_t index, FieldTypeDraft* draft) {
  // An index past the end is refused. So is the Text type, which keeps the template that
  // AddFieldTypeDraft builds new types from.
  if (index >= draft->Listed.size() || draft->Listed[index].Code == kTextCode) return false;
  draft->Listed.erase(draft->Listed.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool ApplyFieldTypeDraft(const FieldTypeDraft& draft, DefinitionSet* set) {
  if (set->ReadOnly) return false;
  std::vector<FieldType> table = WholeTable(draft);
  // The set's current table is compared with the new one before anything is replaced, so Cancel
  // leaves the set as it was.
  if (!ConfirmValueKindChanges(set->FieldTypes, table)) return false;
  // Record types are passed on unchanged; only the field type table differs.
  ReplaceDefinitions(std::move(table), set->RecordTypes, set);
  return true;
}

}  // namespace definitions
