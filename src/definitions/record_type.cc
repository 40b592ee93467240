/*
 * Parses and writes record type lines and checks requests for new records and new fields against a
 * definition set. A line is split into names; the first is the type and the rest are its field
 * names, and FindRecordType compares only the first name, without regard to case. PlanNewRecord
 * and CheckInsertFieldType run their checks in a fixed order and show one message for the first
 * check that fails.
 */
#include "definitions/record_type.h"

#include <utility>

#include "app/activity_log.h"
#include "app/show_message.h"
#include "values/case_table.h"

namespace definitions {
namespace {

constexpr unsigned kMsgFieldNotDefined = 308;
constexpr unsigned kMsgMaxFields = 314;
constexpr unsigned kMsgIllegalName = 323;
constexpr unsigned kMsgMaxRecords = 326;
constexpr unsigned kMsgRecordNotDefined = 340;
constexpr unsigned kMsgRecordCreated = 552;

// The names of a line, in order: runs of name characters.
std::vector<std::string_view> LineNames(std::string_view line) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && !IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) names.push_back(line.substr(start, i - start));
  }
  return names;
}

// Scans only as far as the first name instead of splitting the whole line; a line without a name
// gives an empty view.
std::string_view FirstName(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && !IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  const std::size_t start = i;
  while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  return line.substr(start, i - start);
}

}  // namespace

RecordType ParseRecordTypeLine(std::string_view line) {
  RecordType type;
  const std::vector<std::string_view> names = LineNames(line);
  if (names.empty()) return type;
  type.Name = std::string(names[0]);
  for (std::size_t i = 1; i < names.size(); ++i) type.FieldNames.emplace_back(names[i]);
  return type;
}

// Names are joined by single blanks, so a line read with commas or runs of blanks is written back
// in that form and parses to the same type.
std::string RecordTypeLine(const RecordType& type) {
  std::string line = type.Name;
  for (const std::string& name : type.FieldNames) {
    line.push_back(' ');
    line.append(name);
  }
  return line;
}

// An empty name is never found; when several lines share a name, the first of them wins and the
// later ones are never found.
std::size_t FindRecordType(const DefinitionSet& set, std::string_view name) {
  if (name.empty()) return kNoRecordType;
  for (std::size_t i = 0; i < set.RecordTypes.size(); ++i) {
    if (values::EqualNoCase(FirstName(set.RecordTypes[i]), name)) return i;
  }
  return kNoRecordType;
}

bool FindRecordType(const DefinitionSet& set, std::string_view name, RecordType* type) {
  const std::size_t index = FindRecordType(set, name);
  if (index == kNoRecordType) return false;
  *type = ParseRecordTypeLine(set.RecordTypes[index]);
  return true;
}

std::vector<RecordType> RecordTypesOf(const DefinitionSet& set) {
  std::vector<RecordType> types;
  for (const std::string& line : set.RecordTypes) {
    RecordType type = ParseRecordTypeLine(line);
    if (!type.Name.empty()) types.push_back(std::move(type));
  }
  return types;
}

// Field names past kMaxFields are dropped. A name that no field type has gets the set's type for
// kTextCode.
std::vector<FieldType> NewRecordFieldTypes(const DefinitionSet& set, const RecordType& type) {
  std::vector<FieldType> fields;
  for (const std::string& name : type.FieldNames) {
    if (fields.size() == kMaxFields) break;
    const FieldType* found = FindFieldType(set, name);
    fields.push_back(found != nullptr ? *found : FieldTypeOf(set, kTextCode));
  }
  return fields;
}

NewRecordSource PlanNewRecord(const DefinitionSet& set, std::string_view chosen,
                              std::uint32_t record_count, std::uint32_t max_records,
                              NewRecordPlan* plan) {
  NewRecordPlan made;
  // The name is normalised first; a "." in it means a template file, and then the chosen text
  // itself, not normalised, is kept as the name.
  made.TypeName = NormaliseName(chosen);
  if (made.TypeName.find('.') != std::string::npos) {
    made.TypeName = std::string(chosen);
    made.Source = NewRecordSource::kTemplateFile;
    *plan = std::move(made);
    return plan->Source;
  }
  RecordType type;
  // Checked in order: legal name, defined type, room for another record. A count equal to
  // max_records already refuses, so with a limit of 100 the database never gets a 101st record.
  if (!IsLegalName(made.TypeName)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {chosen});
  } else if (!FindRecordType(set, made.TypeName, &type)) {
    app::ShowMessage(app::kButtonOk, kMsgRecordNotDefined, {made.TypeName});
  } else if (record_count >= max_records) {
    app::ShowMessage(app::kButtonOk, kMsgMaxRecords);
  } else {
    made.Fields = NewRecordFieldTypes(set, type);
    made.Source = NewRecordSource::kRecordType;
    *plan = std::move(made);
    return plan->Source;
  }
  *plan = NewRecordPlan{};
  return NewRecordSource::kRefused;
}

std::string SuggestedRecordType(std::string_view shown_record_type) {
  return shown_record_type.empty() ? std::string(kDefaultRecordType)
                                   : std::string(shown_record_type);
}

void NoteRecordCreated(std::string_view type_name) {
  app::LogMessage(app::kLogRecords, kMsgRecordCreated, {type_name});
}

// The name is checked before the limit, so a full record asked for an unknown field type reports
// the name, not the limit.
bool CheckInsertFieldType(const DefinitionSet& set, std::string_view name, std::size_t field_count,
                          FieldType* type) {
  if (!IsLegalName(name)) {
    app::ShowMessage(app::kButtonOk, kMsgIllegalName, {name});
    return false;
  }
  const FieldType* found = FindFieldType(set, name);
  if (found == nullptr) {
    app::ShowMessage(app::kButtonOk, kMsgFieldNotDefined, {name});
    return false;
  }
  if (field_count >= kMaxFields) {
    app::ShowMessage(app::kButtonOk, kMsgMaxFields);
    return false;
  }
  *type = *found;
  return true;
}

}  // namespace definitions
