// Record types: each is one line of a definition set, its name followed by the names of the field
// types that a new record of the type gets, in order. Names are separated by blanks or commas and
// compared without regard to case. A name in a line that no field type has gives a field of type
// "Text".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"

namespace definitions {

inline constexpr std::size_t kMaxFields = 160;  // fields of one record
inline constexpr std::size_t kNoRecordType = static_cast<std::size_t>(-1);
inline constexpr std::string_view kDefaultRecordType = "Default";

struct RecordType {
  std::string Name;
  std::vector<std::string> FieldNames;  // in the order a new record gets its fields
};

// The names of a record type line: runs of letters, digits and underscores; anything else
// separates them. A line with no name gives an empty Name.
[[nodiscard]] RecordType ParseRecordTypeLine(std::string_view line);
// The line written for a record type: its name, then each field name after one blank.
[[nodiscard]] std::string RecordTypeLine(const RecordType& type);

// The index of the first line of the set whose record type name equals `name` (without regard to
// case); kNoRecordType when there is none.
[[nodiscard]] std::size_t FindRecordType(const DefinitionSet& set, std::string_view name);
// The same, parsed; false (*type unchanged) when there is none.
[[nodiscard]] bool FindRecordType(const DefinitionSet& set, std::string_view name,
                                  RecordType* type);
// Every record type of the set, in order (lines without a name left out).
[[nodiscard]] std::vector<RecordType> RecordTypesOf(const DefinitionSet& set);

// The field types a new record of `type` gets, one per field name in order: the set's type of
// that name, or its "Text" type when the name has none. Never more than kMaxFields.
[[nodiscard]] std::vector<FieldType> NewRecordFieldTypes(const DefinitionSet& set,
                                                         const RecordType& type);

// What the user or a command chose when asking for a new record.
enum class NewRecordSource : std::uint8_t {
  kRefused,       // a message has been shown
  kRecordType,    // a record of a defined record type
  kTemplateFile,  // a name with "." names a saved record template file ("tem"), the shell's
};
struct NewRecordPlan {
  NewRecordSource Source = NewRecordSource::kRefused;
  std::string TypeName;           // the chosen name, normalised (the file name for a template)
  std::vector<FieldType> Fields;  // for kRecordType: NewRecordFieldTypes
};
// Checks a chosen record type before a record is created: a name with "." is a template file;
// otherwise an illegal name is refused with message 323, an undefined type with message 340. A
// database already holding `max_records` records refuses with message 326. On kRefused, *plan
// holds only the Source.
[[nodiscard]] NewRecordSource PlanNewRecord(const DefinitionSet& set, std::string_view chosen,
                                            std::uint32_t record_count, std::uint32_t max_records,
                                            NewRecordPlan* plan);
// The suggestion of the "Choose Record Type" chooser: the type of the record shown, else
// "Default".
[[nodiscard]] std::string SuggestedRecordType(std::string_view shown_record_type);
// Writes message 552 ("'%s' record created") to the activity log once a record of `type_name`
// has been made and its automatic fields filled.
void NoteRecordCreated(std::string_view type_name);

// FieldInsert and FieldAppend: may a field of type `name` be added to a record that holds
// `field_count` fields? An illegal name is refused with message 323, an undefined one with
// message 308, a record that already holds kMaxFields with message 314. On success *type holds
// the field type; on failure it is unchanged.
[[nodiscard]] bool CheckInsertFieldType(const DefinitionSet& set, std::string_view name,
                                        std::size_t field_count, FieldType* type);

}  // namespace definitions
