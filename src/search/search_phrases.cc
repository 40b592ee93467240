/*
 * Models the Search dialog from the tables in search_phrases.h. SearchDialogFields lists the fixed
 * index-type entries, then the definition set's field types. PhrasesFor picks phrase message
 * numbers by index type, and BuildSearchClause turns a field, a phrase and a value into clause
 * text. IndexExcerpt reads terms near a value with the index's cursors saved before the walk and
 * restored after it. CompleteSearchValue calls it with a count of 1 to extend what the user typed.
 */
#include "search/search_phrases.h"

#include "definitions/data_type.h"
#include "search/index_cursor.h"
#include "search/index_keys.h"
#include "search/term_key.h"
#include "values/case_table.h"
#include "values/value_key.h"

namespace search {
namespace {

// Linear scan of kOperatorPhrases; an unknown id gives nullptr, which BuildSearchClause turns into
// an empty clause.
const OperatorPhrase* FindPhrase(unsigned id) {
  for (const OperatorPhrase& phrase : kOperatorPhrases) {
    if (phrase.Id == id) return &phrase;
  }
  return nullptr;
}

bool StartsWith(std::string_view text, std::string_view part) {
  return text.size() >= part.size() && text.substr(0, part.size()) == part;
}
bool EndsWith(std::string_view text, std::string_view part) {
  return text.size() >= part.size() && text.substr(text.size() - part.size()) == part;
}

// Terms scanned for one excerpt at most, so that a field with few terms in a large table does
// not walk the whole table while the user types.
constexpr std::size_t kExcerptScanLimit = 20000;

}  // namespace

std::vector<SearchField> SearchDialogFields(const definitions::DefinitionSet& set) {
  std::vector<SearchField> fields;
  for (const IndexTypeChoice& choice : kIndexTypeChoices) {
    fields.push_back({std::string(choice.Entry), std::string(choice.Written), choice.IndexType, 0});
  }
  // Field types follow the fixed entries; their index type is the low four bits of the kind, as in
  // FieldIndexType.
  for (const definitions::FieldType& type : set.FieldTypes) {
    fields.push_back(
        {type.Name, type.Name, type.Type.Kind & definitions::kKindValueMask, type.Code});
  }
  return fields;
}

std::vector<unsigned> PhrasesFor(int index_type) {
  std::vector<unsigned> ids;
  switch (index_type) {
    case values::kKindText:
      for (unsigned id = 810; id <= 821; ++id) ids.push_back(id);
      break;
    case values::kKindType:
    case values::kKindName:
      // Record type and name get only equal and not equal, returned early without the 825/826
      // phrases appended below.
      return {800, 801};
    default:
      for (unsigned id = 830; id <= 835; ++id) ids.push_back(id);
      break;
  }
  // Every other type ends with the two value-dropping phrases: text gives 810 to 821, then 825 and
  // 826, 14 ids in all.
  ids.push_back(825);
  ids.push_back(826);
  return ids;
}

std::string_view PresetValue(int index_type) {
  if (index_type == values::kKindType) return ":";
  if (index_type == values::kKindName) return "!";
  return {};
}

bool PhraseCompletes(unsigned phrase) {
  // Phrases 811 to 813 and 817 to 819 put "*" before, after or around the value, so completion
  // from the index is off for them.
  return !((phrase >= 811 && phrase <= 813) || (phrase >= 817 && phrase <= 819));
}

std::string BuildSearchClause(std::string_view field, unsigned phrase_id, std::string_view value) {
  const OperatorPhrase* phrase = FindPhrase(phrase_id);
  if (phrase == nullptr) return {};
  std::string clause = std::string(field) + std::string(phrase->Operator);
  // Value-dropping phrases give only field and operator, such as "(text)=".
  if (phrase->DropsValue) return clause;
  // Marks are added only when absent: field "(text)", phrase 811 and value "cat" give
  // "(text)=cat*", and value "cat*" gives the same clause without a doubled star.
  if (!phrase->Before.empty() && !StartsWith(value, phrase->Before)) clause += phrase->Before;
  clause += value;
  if (!phrase->After.empty() && !EndsWith(value, phrase->After)) clause += phrase->After;
  return clause;
}

bool IndexExcerpt(Index* index, const values::CharValueTable& table, int index_type,
                  std::uint16_t code, std::string_view value, std::size_t count,
                  std::vector<std::string>* terms) {
  // An index type outside the index's tables fails before any cursor is saved.
  if (index_type < 0 || index_type >= index->TableCount) return false;
  std::vector<std::string> found;
  // Every path after this point reaches RestoreCursors, so the caller's position in the index is
  // unchanged.
  SaveCursors(index);
  IndexEntry entry;
  int result = kIndexEnd;
  std::string key;
  // A value that yields no key, such as an empty value or one that does not parse, starts the
  // excerpt at the table's first term.
  if (!value.empty() && MakeTermKey(table, value, 0, index_type, &key) >= 0) {
    result = SeekKey(index, index_type, key, SeekMode::kSameWord, &entry);
  } else {
    result = First(index, index_type, &entry);
  }
  std::string last;
  // The walk stops at the end of the table, at `count` terms, or after kExcerptScanLimit entries,
  // even when few of them match `code`.
  for (std::size_t scanned = 0; (result == kIndexFound || result == kIndexNotFound) &&
                                found.size() < count && scanned < kExcerptScanLimit;
       ++scanned) {
    // With a field code, entries of other fields are passed over, but they still count toward the
    // scan limit.
    if (IsStoredKey(entry.Key) && (code == 0 || KeyCode(entry.Key) == code)) {
      // With code 0 a word is stored once per field type; entries equal by character values to the
      // last kept term are dropped, so each word is listed once. `last` changes only when a term
      // is kept.
      const bool same =
          !last.empty() && code == 0 && CompareSameWord(table, index_type, last, entry.Key) == 0;
      std::string text;
      if (!same && values::DecodeValueKey(table, entry.Key, index_type, &text)) {
        found.push_back(std::move(text));
        last = entry.Key;
      }
    }
    result = Next(index, index_type, &entry);
  }
  RestoreCursors(index);
  // Reaching the end of the table still returns true with what was found; only a read error fails,
  // and *terms is left untouched.
  if (result == kIndexError) return false;
  *terms = std::move(found);
  return true;
}

bool CompleteSearchValue(Index* index, const values::CharValueTable& table, int index_type,
                         std::uint16_t code, unsigned phrase, std::string_view previous,
                         std::string_view typed, std::string* completed) {
  // Completes only when the typed text grew, so deleting characters does not bring the completion
  // back.
  if (!PhraseCompletes(phrase) || typed.size() <= previous.size() || typed.empty()) return false;
  const std::string_view mark = PresetValue(index_type);
  // For record type or name the text must begin with the mark, and the mark alone gives nothing to
  // look up.
  if (!mark.empty() && typed.substr(0, 1) != mark) return false;
  if (typed.size() == mark.size()) return false;
  std::vector<std::string> terms;
  if (!IndexExcerpt(index, table, index_type, code, typed, 1, &terms) || terms.empty()) {
    return false;
  }
  const std::string& term = terms.front();
  // The term must be longer than the typed text and match it without regard to case: typed "ca"
  // and term "Cat" give "ca" + "t", so the user's own case is kept.
  if (term.size() <= typed.size() || !values::EqualNoCase(term.substr(0, typed.size()), typed)) {
    return false;
  }
  *completed = std::string(typed) + term.substr(typed.size());
  return true;
}

}  // namespace search
