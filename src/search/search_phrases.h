// The Search dialog's model: the fields it offers (field types and the eight index-type entries),
// the operator phrases offered for each index type, the clause a phrase builds from a value, and
// the index excerpt shown beside the value. The shell draws the dialog from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_set.h"
#include "search/index_files.h"
#include "values/char_value_table.h"

namespace search {

// One operator phrase: its message number, the operator written after the field, what is put
// before and after the value (each only when the value does not already carry it), and whether
// the value is dropped. Message numbers reach the dialog's lists: never renumber them.
struct OperatorPhrase {
  unsigned Id;
  std::string_view Operator;
  std::string_view Before;
  std::string_view After;
  bool DropsValue;
};
inline constexpr OperatorPhrase kOperatorPhrases[] = {
    {800, "=", "", "", false},      {801, "<>", "", "", false},  {810, "=", "", "", false},
    {811, "=", "", "*", false},     {812, "=", "*", "", false},  {813, "=", "*", "*", false},
    {814, "=", "\"", "\"", false},  {815, "==", "", "", false},  {816, "<>", "", "", false},
    {817, "<>", "", "*", false},    {818, "<>", "*", "", false}, {819, "<>", "*", "*", false},
    {820, "<>", "\"", "\"", false}, {821, "><", "", "", false},  {825, "=", "", "", true},
    {826, "<>", "", "", true},      {830, "=", "", "", false},   {831, "<>", "", "", false},
    {832, ">", "", "", false},      {833, ">=", "", "", false},  {834, "<", "", "", false},
    {835, "<=", "", "", false},
};

// The field list's entries that stand for an index type without a field (messages 890 to 897).
struct IndexTypeChoice {
  unsigned Id;
  std::string_view Entry;    // as listed
  std::string_view Written;  // the field reference written into the clause
  int IndexType;
};
inline constexpr IndexTypeChoice kIndexTypeChoices[] = {
    {890, "(Any text field)", "(text)", 0},       {891, "(Any date field)", "(date)", 1},
    {892, "(Any number field)", "(number)", 3},   {893, "(Any currency field)", "(currency)", 4},
    {894, "(Any integer field)", "(integer)", 7}, {895, "(Any time field)", "(time)", 2},
    {896, "(The record name)", "(name)", 6},      {897, "(The record type)", "(type)", 5},
};

// One entry of the dialog's field list.
struct SearchField {
  std::string Entry;    // as listed
  std::string Written;  // as written into the clause
  int IndexType = 0;
  std::uint16_t Code = 0;  // the field type's code; 0 for an index-type entry
};
// The eight index-type entries, "(Any text field)" first, then the set's field types in order.
[[nodiscard]] std::vector<SearchField> SearchDialogFields(const definitions::DefinitionSet& set);

// The phrases offered for an index type, as message numbers in the order listed.
[[nodiscard]] std::vector<unsigned> PhrasesFor(int index_type);
// What the value box holds when the field is chosen: ":" for the record type, "!" for the record
// name, else nothing.
[[nodiscard]] std::string_view PresetValue(int index_type);
// Whether typing a value completes it from the index (not for the starting-with, ending-with and
// containing phrases).
[[nodiscard]] bool PhraseCompletes(unsigned phrase);

// The clause of the dialog's OK: `field` (as written), the phrase's operator and the value
// dressed as the phrase says. An unknown phrase gives "" (nothing to search).
[[nodiscard]] std::string BuildSearchClause(std::string_view field, unsigned phrase,
                                            std::string_view value);

// The index list beside the value box: up to `count` terms of table `index_type` from the first
// one at or after `value`, restricted to field type `code` when it is not 0 (each word once when
// it is 0), as display text. The index's cursors are kept as they were. False when the index
// could not be read.
[[nodiscard]] bool IndexExcerpt(Index* index, const values::CharValueTable& table, int index_type,
                                std::uint16_t code, std::string_view value, std::size_t count,
                                std::vector<std::string>* terms);

// Completion of the value box: when `phrase` completes and `typed` grew from `previous`, the first
// term at or after the typed text (restricted as IndexExcerpt) that starts with it without regard
// to case. True with *completed holding the typed text and the rest of the term (the part the
// box selects); false when nothing completes. A record type or record name value must begin
// with ":" or "!".
[[nodiscard]] bool CompleteSearchValue(Index* index, const values::CharValueTable& table,
                                       int index_type, std::uint16_t code, unsigned phrase,
                                       std::string_view previous, std::string_view typed,
                                       std::string* completed);

}  // namespace search
