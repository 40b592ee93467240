// Query-by-form ("Findalike" forms): a form file describes a dialog with one input box per field;
// the filled boxes are joined into a search text. Forms are saved and recalled by name in the
// settings file's "Findalike" section, as the filled rows' field names and texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"

namespace search {

inline constexpr std::size_t kMaxFormTitle = 55;
inline constexpr std::size_t kMaxRowLabel = 56;
inline constexpr std::size_t kMaxRowField = 32;
inline constexpr std::size_t kMaxBoxText = 74;
inline constexpr std::size_t kMaxSavedFormName = 31;
// Rows a form may have. The dialog of the older system was assembled in 4096 bytes, which held
// about this many; a longer file is refused rather than drawn off the screen.
inline constexpr std::size_t kMaxFormRows = 100;

inline constexpr std::uint32_t kAllFormButtons = 1023;
inline constexpr std::string_view kFindalikeSection = "Findalike";
inline constexpr std::string_view kLastFormKey = "Last$";

inline constexpr unsigned kMsgFormButtons = 534;
inline constexpr unsigned kMsgFormEmpty = 535;
inline constexpr unsigned kMsgFormExists = 536;

// The form's buttons, bit 0 for Find up to bit 9 for Help (the order of message 534).
enum class FormButton : std::uint8_t {
  kFind,
  kWiden,
  kNarrow,
  kExclude,
  kIndex,
  kSave,
  kRecall,
  kRecallLast,
  kCancel,
  kHelp,
};

struct FormRow {
  std::string Label;  // at most kMaxRowLabel
  std::string Field;  // the field type name searched; empty for a row that only labels
  std::int32_t LabelX = 0, LabelY = 0, LabelWidth = 0, LabelHeight = 0;
  std::int32_t BoxX = 0, BoxY = 0, BoxWidth = 0, BoxHeight = 0;
  std::string Text;  // the input box, at most kMaxBoxText
};

// Row i's controls: the label, the hidden field name and the input box.
[[nodiscard]] constexpr int RowLabelId(int i) { return 100 + i; }
[[nodiscard]] constexpr int RowFieldId(int i) { return 200 + i; }
[[nodiscard]] constexpr int RowBoxId(int i) { return 300 + i; }

struct QueryForm {
  std::string Path;
  std::string Title;                                 // at most kMaxFormTitle
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;  // dialog units
  std::vector<FormRow> Rows;
  std::uint32_t Buttons = kAllFormButtons;
  bool JoinOr = false;  // rows joined with Or, else with And
};

// The buttons the mask shows, in order, with their captions from message 534.
struct FormButtonCaption {
  FormButton Button;
  std::string Caption;
};
[[nodiscard]] std::vector<FormButtonCaption> FormButtons(std::uint32_t mask);

// Parses a form file's text (code-page bytes). A row with items missing keeps what it has (the
// missing numbers are 0) and is listed in *damaged_lines. False (*form unchanged) when the file
// has no title line or more than kMaxFormRows rows; *damaged_lines then holds the line at fault
// (none for a missing title).
[[nodiscard]] bool ParseQueryForm(std::string_view text, QueryForm* form,
                                  std::vector<long>* damaged_lines);
// Reads a form file through the text source (messages 300, 303, 356 when it cannot be read) for
// a dialog with `buttons`: its height is raised to hold the button column. A file that is not a
// form shows 302 with the file and line. False leaves *form unchanged.
[[nodiscard]] bool ReadQueryForm(std::string_view path, std::uint32_t buttons, bool join_or,
                                 QueryForm* form);

// The search text of the filled rows: field name, "=" unless the text begins with "=", "<" or
// ">", and the text; rows joined with " & " or " | ". Empty when no box is filled.
[[nodiscard]] std::string BuildFormSearch(const QueryForm& form);

// The saved form's value: "field,text" pairs of the filled rows, joined with commas.
[[nodiscard]] std::string EncodeFormValues(const QueryForm& form);
// Empties every box, then puts each pair's text into the row whose field name equals the pair's
// (without regard to case); pairs for fields the form lacks are passed over.
void DecodeFormValues(std::string_view value, QueryForm* form);

// What the form's Index... button offers for a row: the index browser over an index table
// (restricted to a field type's code when not 0), or the words of the field type's vocabulary or
// pick list.
enum class RowIndexSource : std::uint8_t { kIndex, kVocabulary, kPickList };
struct RowIndexChoice {
  RowIndexSource Source = RowIndexSource::kIndex;
  int IndexType = 0;
  std::uint16_t Code = 0;
  std::vector<std::string> Words;  // the vocabulary or pick list, in order
};
// A field name in parentheses names an index type ("(date)"; unknown ones the text index);
// a field type with a vocabulary offers it, else one with a pick list offers that, else the
// index of its value kind restricted to its code.
[[nodiscard]] RowIndexChoice RowIndex(const definitions::DefinitionSet& set, const FormRow& row);

// Saved forms in the settings file of the configuration directory. Saving an empty value
// removes the name. False when the file cannot be read or written (logged as the settings are).
[[nodiscard]] bool SaveFormValues(std::string_view name, std::string_view value);
// False when no form of that name is saved.
[[nodiscard]] bool LoadFormValues(std::string_view name, std::string* value);
[[nodiscard]] std::vector<std::string> SavedFormNames();

}  // namespace search
