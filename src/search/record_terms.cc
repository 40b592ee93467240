/*
 * Collects a record's index terms into one TermSet of typed keys. CollectRecordTerms creates the
 * set and skips fields that are unindexed, marked not-indexed, showing a picture or starting with
 * "=". It hands every other field to AddFieldTerms, then adds the record-type and record-name
 * terms through AddNameTerm. Text fields are split into words that pass the stopword check; any
 * other field's value becomes one key. A refused insert only clears the shared all_kept flag, so
 * the rest of the record is still collected and a single diagnostic is logged.
 */
#include "search/record_terms.h"

#include <string>

#include "app/activity_log.h"
#include "search/stopwords.h"
#include "search/term_key.h"
#include "search/words.h"
#include "search/words_diagnostics.h"
#include "values/char_class.h"
#include "values/value_key.h"

namespace search {
namespace {

// A name that yields no key, such as an empty record name, returns true: nothing was refused, so
// it does not count as a lost term. Code 0 ties the term to no field.
bool AddNameTerm(const values::CharValueTable& table, std::string_view name, int index_type,
                 TermSet* terms) {
  std::string key;
  if (MakeTypedTermKey(table, name, 0, index_type, &key) < 0) return true;
  return InsertTerm(terms, key);
}

}  // namespace

bool AddFieldTerms(const values::CharValueTable& table, const TermSet& stopwords,
                   std::uint16_t code, int index_type, std::string_view text, TermSet* terms) {
  if (index_type != values::kKindText) {
    // Typed values start after leading blanks and tabs: "  12" is encoded from "12".
    std::size_t at = 0;
    while (at < text.size() && values::IsBlankOrTab(text[at])) ++at;
    std::string key;
    if (MakeTypedTermKey(table, text.substr(at), code, index_type, &key) < 0) return true;
    return InsertTerm(terms, key);
  }
  bool all_kept = true;
  std::size_t cursor = 0;
  std::string_view word;
  while (NextFieldWord(table, text, &cursor, &word)) {
    if (IsStopword(stopwords, word)) continue;
    std::string key;
    // A word too long for a key's length byte is skipped and is not counted as refused.
    if (!JoinTermKey(word, code, values::kKindText, &key)) continue;
    if (!InsertTerm(terms, key)) all_kept = false;
  }
  return all_kept;
}

TermSet CollectRecordTerms(const values::CharValueTable& table, const TermSet& stopwords,
                           const RecordTermsSource& record, std::uint16_t buckets) {
  TermSet terms = CreateTermSet(table, buckets);
  bool all_kept = true;
  for (const RecordField& field : record.Fields) {
    // The kind byte is the high byte: DataTypeWord 0x4144 gives kind byte 0x41, which has the 0x40
    // not-indexed bit set, so that field is skipped.
    const std::uint8_t kind_byte = static_cast<std::uint8_t>(field.DataTypeWord >> 8);
    if (field.Unindexed || (kind_byte & kKindNotIndexed) != 0 || field.ShowsPicture) continue;
    // Text beginning with "=" is skipped before any splitting, whatever the field's index type.
    if (!field.Text.empty() && field.Text[0] == '=') continue;
    if (!AddFieldTerms(table, stopwords, field.Code, FieldIndexType(field.DataTypeWord), field.Text,
                       &terms)) {
      all_kept = false;
    }
  }
  if (!AddNameTerm(table, record.RecordTypeName, values::kKindType, &terms)) all_kept = false;
  if (!AddNameTerm(table, record.RecordName, values::kKindName, &terms)) all_kept = false;
  // Logged once per record, however many terms were refused.
  if (!all_kept) app::LogDiagnostic(kDiagRecordTermRefused);
  return terms;
}

}  // namespace search
