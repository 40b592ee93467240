/*
 * Parses one clause of search text into a SearchClause. The lowered text is split at its first
 * operator: the part before it is read as a field or index type name, and the part after it is
 * trimmed, may be swapped for the first word of a synonym line, and is then cut into words and a
 * connector. CheckClause tests the result against the language's rules, and a broken rule is
 * logged through Improper, which ends the parse with the caller's clause untouched.
 * NextSynonymWord runs the same parse on the stored head plus the next synonym.
 */
#include "search/query_clause.h"

#include <charconv>
#include <cstring>

#include "app/activity_log.h"
#include "search/query_synonyms.h"
#include "search/record_terms.h"
#include "search/words.h"
#include "values/case_table.h"
#include "values/char_class.h"
#include "values/value_key.h"

namespace search {
namespace {

struct OperatorRow {
  std::string_view Written;
  Operator Op;
};
// Two-character forms; a lone "<", "=" or ">" is looked up in the last three rows.
constexpr OperatorRow kOperators[] = {
    {"<>", Operator::kNotEqual}, {"==", Operator::kExactly}, {"><", Operator::kNotExactly},
    {"<=", Operator::kAtMost},   {"=<", Operator::kAtMost},  {">=", Operator::kAtLeast},
    {"=>", Operator::kAtLeast},  {"<<", Operator::kLess},    {">>", Operator::kGreater},
    {"<", Operator::kLess},      {"=", Operator::kEquals},   {">", Operator::kGreater},
};

// This is a linear scan in table order. Parse passes one or two operator characters, and every
// such spelling has a row.
Operator OperatorFor(std::string_view written) {
  for (const OperatorRow& row : kOperators) {
    if (row.Written == written) return row.Op;
  }
  return Operator::kEquals;
}

bool IsOperatorChar(char c) { return c == '<' || c == '=' || c == '>'; }

// Only blanks and tabs are stripped; other whitespace stays part of the text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && values::IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && values::IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsOrNotEqual(Operator op) { return op == Operator::kEquals || op == Operator::kNotEqual; }

// The wildcard form one word yields, or false when the word is plain.
bool WordForm(std::string_view word, WildcardForm* form) {
  if (word.empty()) return false;
  // A leading star decides first: "*x*y" is kBothEnds because a second star follows anywhere after
  // the first.
  if (word[0] == '*') {
    if (word.size() == 1) {
      *form = WildcardForm::kLoneStar;
    } else {
      *form = word.find('*', 1) != std::string_view::npos ? WildcardForm::kBothEnds
                                                          : WildcardForm::kLeading;
    }
    return true;
  }
  if (word[0] == '"') {
    *form = WildcardForm::kSoundsLike;
    return true;
  }
  // Example: "ab*yz" finds the star at 2, and 3 < 5, so it is kInner. "abc*" finds it at 3, and 4
  // is not below 4, so it is kTrailing.
  const std::size_t star = word.find('*', 1);
  if (star == std::string_view::npos) return false;
  *form = star + 1 < word.size() ? WildcardForm::kInner : WildcardForm::kTrailing;
  return true;
}

// A bracketed connector token ("[to]", "[near]", "[.]", "[N]"). False for a bracketed word that
// is none of them, or a number of 0.
bool ReadConnector(std::string_view token, Connector* link, std::uint32_t* distance) {
  const std::size_t close = token.find(']');
  // The caller has checked that the token opens with "[" and holds "]". Inside is what lies
  // between them, and anything after the "]" is dropped.
  const std::string_view inside = token.substr(1, close - 1);
  if (inside == "to") {
    *link = Connector::kRange;
  } else if (inside == "near") {
    *link = Connector::kNear;
  } else if (inside == ".") {
    *link = Connector::kSentence;
  } else {
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), n);
    // Any other content must read as a positive number: "[5]" becomes kWithin with distance 5,
    // while "[0]" or "[x]" fail.
    if (error != std::errc() || end == inside.data() || n == 0) return false;
    *link = Connector::kWithin;
    *distance = n;
  }
  return true;
}

// Step 9: the rules of a well-formed clause. 0 when none is broken.
unsigned CheckClause(const SearchClause& c) {
  const bool has_words = !c.Words.empty();
  const bool proximity =
      c.Link == Connector::kNear || c.Link == Connector::kSentence || c.Link == Connector::kWithin;
  const bool phrase = c.Link == Connector::kNone && c.Words.size() >= 2;
  bool has_star = false;
  for (const std::string& word : c.Words) {
    if (word.find('*') != std::string::npos) has_star = true;
  }
  // Only the first broken rule is reported, so reordering these checks changes the code a clause
  // logs.
  if (!has_words && !c.FieldGiven) return kDiagNoWordsNoField;
  if (c.Link != Connector::kNone && c.Words.size() != 2) return kDiagConnectorWords;
  if (c.Link == Connector::kRange && !EqualsOrNotEqual(c.Op)) return kDiagRangeOperator;
  if (c.Link == Connector::kNone && has_star && !EqualsOrNotEqual(c.Op)) {
    return kDiagWildcardOperator;
  }
  if (proximity && c.IndexType != values::kKindText) return kDiagProximityIndexType;
  if (proximity && !EqualsOrNotEqual(c.Op)) return kDiagProximityOperator;
  if (phrase && c.IndexType != values::kKindText) return kDiagPhraseIndexType;
  if (phrase && has_star && !EqualsOrNotEqual(c.Op)) return kDiagPhraseWildcardOperator;
  if (phrase && !EqualsOrNotEqual(c.Op) && !IsExact(c.Op)) return kDiagPhraseOperator;
  if (!has_words && !EqualsOrNotEqual(c.Op)) return kDiagNoWordsOperator;
  if (phrase && c.Form != WildcardForm::kPlain && c.Form != WildcardForm::kTrailing) {
    return kDiagPhraseWildcardForm;
  }
  return 0;
}

bool Improper(unsigned code, unsigned* improper_code) {
  // It always returns false, so callers can write `return Improper(...)`. The code is logged even
  // when the caller asks for none.
  app::LogDiagnostic(code);
  if (improper_code != nullptr) *improper_code = code;
  return false;
}

// The field or index type named before the operator; 0 when it is acceptable.
unsigned ReadFieldSpec(const QueryOptions& options, std::string_view named, SearchClause* c) {
  named = Trim(named);
  // An empty name (no operator, or nothing before it) leaves the clause unrestricted, and its
  // index type is then guessed from the value.
  if (named.empty()) return 0;
  if (named[0] == '(') {
    for (int kind = 0; kind < values::kKindCount; ++kind) {
      if (values::EqualNoCase(named, values::ValueKindName(kind))) {
        c->IndexType = kind;
        c->FieldGiven = true;
        return 0;
      }
    }
    return kDiagNotIndexTypeName;
  }
  // A name starting with anything other than a letter, digit or underscore is passed over without
  // error, as if no field were named.
  if (!(values::IsLetterChar(named[0]) || values::IsDigitChar(named[0]) || named[0] == '_'))
    return 0;
  // The first field type whose name matches without regard to case gives the name, the code and
  // the index type its data type word maps to.
  for (const SearchFieldType& type : options.FieldTypes) {
    if (!values::EqualNoCase(type.Name, named)) continue;
    c->FieldName = std::string(type.Name);
    c->FieldCode = type.Code;
    c->IndexType = FieldIndexType(type.DataTypeWord);
    c->FieldGiven = true;
    return 0;
  }
  return kDiagUnknownFieldType;
}

// Steps 6 to 8 on the value: words, connector, truncation, wildcard form. 0 or a diagnostic.
unsigned ReadWords(const QueryOptions& options, std::string_view value, SearchClause* c) {
  // A lone star is kept as the only word without going through word extraction.
  if (value == "*") {
    c->Words = {"*"};
    c->Form = WildcardForm::kLoneStar;
    return 0;
  }
  bool too_many = false;
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && values::IsBlankOrTab(value[at])) ++at;
    std::size_t end = at;
    while (end < value.size() && !values::IsBlankOrTab(value[end])) ++end;
    const std::string_view token = value.substr(at, end - at);
    at = end;
    if (token.empty()) break;
    // A bracketed token is a connector; a later connector replaces an earlier one.
    if (token[0] == '[' && token.find(']') != std::string_view::npos) {
      if (!ReadConnector(token, &c->Link, &c->Distance)) return kDiagBadConnector;
      continue;
    }
    std::size_t cursor = 0;
    while (cursor < token.size()) {
      // One token may yield several search words. The cursor moves on with each word, and an empty
      // word ends the token.
      std::string word = ExtractSearchWord(*options.Values, token, &cursor, c->IndexType, true);
      if (word.empty()) break;
      // Words past kMaxClauseWords are dropped. The clause stays proper, and code 143 is logged
      // once.
      if (c->Words.size() < kMaxClauseWords) {
        c->Words.push_back(std::move(word));
      } else {
        too_many = true;
      }
    }
  }
  if (too_many) app::LogDiagnostic(kDiagTooManyWords);

  // Right truncation turns a lone plain text word under = or <> into a trailing wildcard: "rob"
  // becomes "rob*", so the form below is kTrailing.
  if ((options.SearchFlags & kSearchRightTruncation) != 0 && c->Words.size() == 1 &&
      c->Link == Connector::kNone && c->IndexType == values::kKindText && EqualsOrNotEqual(c->Op) &&
      !c->Words[0].empty() && c->Words[0].find('*') == std::string::npos) {
    c->Words[0].push_back('*');
  }
  // The form comes from the first word that has one, and later words cannot change it. With none,
  // it stays kPlain.
  for (const std::string& word : c->Words) {
    if (WordForm(word, &c->Form)) break;
  }
  return 0;
}

bool Parse(const QueryOptions& options, Connective join, std::string_view text,
           bool look_up_synonyms, SearchClause* clause, unsigned* improper_code) {
  SearchClause c;
  c.Join = join;
  c.Text = std::string(text);
  // -1 marks the index type as unknown. ReadFieldSpec sets it only when a name is given; otherwise
  // it is guessed from the value.
  c.IndexType = -1;
  const std::string lowered = values::LowerCase(text);
  const std::string_view all = lowered;
  std::string_view named;
  std::string_view value = all;
  // Only the first operator splits the clause: "a<=b<c" gives "<=", the name "a" and the value
  // "b<c".
  const std::size_t op_at = all.find_first_of("<=>");
  if (op_at != std::string_view::npos) {
    std::size_t op_length = 1;
    if (op_at + 1 < all.size() && IsOperatorChar(all[op_at + 1])) op_length = 2;
    c.Op = OperatorFor(all.substr(op_at, op_length));
    named = all.substr(0, op_at);
    value = all.substr(op_at + op_length);
    // Head keeps the lowered name and operator, so NextSynonymWord can rebuild the clause around
    // another word.
    c.Head = std::string(all.substr(0, op_at + op_length));
  }
  if (const unsigned code = ReadFieldSpec(options, named, &c); code != 0) {
    return Improper(code, improper_code);
  }
  value = Trim(value);
  if (c.IndexType < 0) {
    c.IndexType = GuessIndexType(*options.Values, value);
    if (c.IndexType < 0) return Improper(kDiagNoIndexType, improper_code);
  }
  SynonymMatch synonyms;
  // Synonyms are looked up only for non-empty text values. The value becomes the found line's
  // first word, and the position of the next word is stored.
  if (look_up_synonyms && c.IndexType == values::kKindText && !value.empty() &&
      FindSynonyms(*options.Values, options.Synonyms, options.SearchFlags, value, &synonyms)) {
    value = synonyms.FirstWord;
    c.SynonymPosition = synonyms.NextPosition;
  }
  if (const unsigned code = ReadWords(options, value, &c); code != 0) {
    return Improper(code, improper_code);
  }
  if (const unsigned code = CheckClause(c); code != 0) return Improper(code, improper_code);
  // These conversions run after CheckClause, so the rules see the operator as written. Outside
  // text, the exact operators become equal and not-equal.
  if (c.IndexType != values::kKindText) {
    if (c.Op == Operator::kExactly) c.Op = Operator::kEquals;
    if (c.Op == Operator::kNotExactly) c.Op = Operator::kNotEqual;
  }
  *clause = std::move(c);
  return true;
}

}  // namespace

int GuessIndexType(const values::CharValueTable& table, std::string_view value) {
  // ClassifyTerm's kKindNone is reported as -1, the same mark Parse uses for an unknown index
  // type.
  const int kind = values::ClassifyTerm(table, value);
  return kind == values::kKindNone ? -1 : kind;
}

bool ParseClause(const QueryOptions& options, Connective join, std::string_view text,
                 SearchClause* clause, unsigned* improper_code) {
  return Parse(options, join, text, true, clause, improper_code);
}

bool NextSynonymWord(const QueryOptions& options, const SearchClause& clause, SearchClause* next) {
  if (clause.SynonymPosition == 0) return false;
  std::string word;
  std::size_t following = 0;
  if (!ReadSynonymAt(options.Synonyms, clause.SynonymPosition, &word, &following)) return false;
  SearchClause parsed;
  // Here the clause is parsed without synonym lookup, so the synonym is searched as written.
  // Improper still logs any code, but none is handed back.
  if (!Parse(options, clause.Join, clause.Head + word, false, &parsed, nullptr)) return false;
  parsed.Text = clause.Text;
  // The clause keeps the user's text and continues from the position after the synonym just used.
  parsed.SynonymPosition = following;
  *next = std::move(parsed);
  return true;
}

}  // namespace search
