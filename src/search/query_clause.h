// Clauses of the search language: one piece of search text between connectives, parsed into the
// field it names, its operator, its words, their wildcard form and the connector between two
// words. A clause that breaks a rule of the language is improper: it is not evaluated, and the
// rule it broke is written to the activity log as its diagnostic code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "values/char_value_table.h"

namespace search {

// How a clause's result joins the hit list. The values are the codes the commands pass along
// ("?", "&", "|" and byte 170): keep them.
enum class Connective : std::uint8_t { kFind = '?', kAnd = '&', kOr = '|', kNot = 170 };

enum class Operator : std::uint8_t {
  kEquals,      // "=" or nothing: contains (text), is equal (other index types)
  kNotEqual,    // "<>"
  kExactly,     // "==": the whole field (text only; "=" elsewhere)
  kNotExactly,  // "><"
  kLess,        // "<" or "<<"
  kAtMost,      // "<=" or "=<"
  kGreater,     // ">" or ">>"
  kAtLeast,     // ">=" or "=>"
};

enum class Connector : std::uint8_t { kNone, kNear, kSentence, kWithin, kRange };

enum class WildcardForm : std::uint8_t {
  kPlain,       // abc
  kTrailing,    // abc*
  kInner,       // ab*yz
  kLeading,     // *xyz
  kBothEnds,    // *mno*
  kSoundsLike,  // "abc
  kLoneStar,    // *
};

inline constexpr std::size_t kMaxClauseWords = 6;

// Bits of the SearchFlags setting that the language reads.
inline constexpr std::uint32_t kSearchWiderSynonyms = 0x2;
inline constexpr std::uint32_t kSearchRegularSynonyms = 0x10;
inline constexpr std::uint32_t kSearchCommandLineDialog = 0x40;
inline constexpr std::uint32_t kSearchRightTruncation = 0x80;

// Diagnostic codes of improper clauses (143 alone is not a failure). They reach the activity
// log: never renumber them.
inline constexpr unsigned kDiagNotIndexTypeName = 128;
inline constexpr unsigned kDiagUnknownFieldType = 129;
inline constexpr unsigned kDiagConnectorWords = 130;
inline constexpr unsigned kDiagNoWordsNoField = 131;
inline constexpr unsigned kDiagBadConnector = 132;
inline constexpr unsigned kDiagRangeOperator = 133;
inline constexpr unsigned kDiagWildcardOperator = 134;
inline constexpr unsigned kDiagProximityIndexType = 135;
inline constexpr unsigned kDiagProximityOperator = 136;
inline constexpr unsigned kDiagPhraseIndexType = 137;
inline constexpr unsigned kDiagPhraseOperator = 138;
inline constexpr unsigned kDiagPhraseWildcardOperator = 139;
inline constexpr unsigned kDiagNoWordsOperator = 140;
inline constexpr unsigned kDiagPhraseWildcardForm = 141;
inline constexpr unsigned kDiagNoIndexType = 142;
inline constexpr unsigned kDiagTooManyWords = 143;

// A field type as the search language sees it: the database's definitions hand these over.
struct SearchFieldType {
  std::string_view Name;           // compared without regard to case
  std::uint16_t Code = 0;          // field type code (never 0 for a defined type)
  std::uint16_t DataTypeWord = 0;  // code letter in the low byte, kind byte in the high byte
};

// What parsing needs of the database and the settings; every view must outlive the parse.
struct QueryOptions {
  const values::CharValueTable* Values = nullptr;  // the database's table; required
  std::span<const SearchFieldType> FieldTypes;     // the database's current field types
  std::uint32_t SearchFlags = 0;                   // the SearchFlags setting
  // The synonym list as a string list: zero-terminated lines, the last followed by one more
  // zero; each line holds blank-separated words.
  std::string_view Synonyms;
};

struct SearchClause {
  Connective Join = Connective::kFind;
  int IndexType = 0;            // 0 to 7
  std::string FieldName;        // the named field type's name; empty when none
  std::uint16_t FieldCode = 0;  // the named field type's code; 0 when none (not restricted)
  bool FieldGiven = false;      // a field type or an index type name stood before the operator
  Operator Op = Operator::kEquals;
  Connector Link = Connector::kNone;
  std::uint32_t Distance = 0;  // N of [N]
  WildcardForm Form = WildcardForm::kPlain;
  std::vector<std::string> Words;  // lowered search words, at most kMaxClauseWords
  // Offset in the synonym list of the next synonym to search for; 0 when none is left.
  std::size_t SynonymPosition = 0;
  std::string Text;  // the clause as given, for message 351
  std::string Head;  // lowered text up to and including the operator: re-parsed with a synonym
};

[[nodiscard]] inline bool IsRestricted(const SearchClause& clause) { return clause.FieldCode != 0; }
[[nodiscard]] inline bool IsNegated(Operator op) {
  return op == Operator::kNotEqual || op == Operator::kNotExactly;
}
[[nodiscard]] inline bool IsExact(Operator op) {
  return op == Operator::kExactly || op == Operator::kNotExactly;
}

// The index type a value would be searched in when the clause names none: dates, times, numbers
// and currency by their characters, ":name" and "!name" as record types and names, the date and
// time keywords, and words otherwise. -1 ("none") for an empty value or a ":" or "!" without a
// legal name after it.
[[nodiscard]] int GuessIndexType(const values::CharValueTable& table, std::string_view value);

// Parses one clause. On success fills *clause and returns true. An improper clause returns false
// with *clause unchanged; its code (kDiag...) is logged and written to *improper_code when given.
// With synonyms on and the value found in the synonym list, the clause is parsed for the first
// word of that list line and remembers where the next one is.
[[nodiscard]] bool ParseClause(const QueryOptions& options, Connective join, std::string_view text,
                               SearchClause* clause, unsigned* improper_code = nullptr);

// The clause parsed again for its next synonym. False, *next unchanged, when the synonyms of the
// clause are used up (or a synonym makes the clause improper, which ends them too).
[[nodiscard]] bool NextSynonymWord(const QueryOptions& options, const SearchClause& clause,
                                   SearchClause* next);

}  // namespace search
