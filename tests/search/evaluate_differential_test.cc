// The evaluator against a brute-force reference: a generated database of a few thousand records
// (text, line, wrapped, date, time, number, currency and integer fields, a stopword list, some
// records deleted) is searched with every clause shape and operator and with chains of
// connectives; the hit list must equal what the reference finds by reading every record and
// applying the rules of the language to its fields directly, with a reader of search text,
// synonym lookup, value reading and sounds-like code of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "evaluate_fixture.h"
#include "search/query_clause.h"
#include "search/query_synonyms.h"

namespace search {
namespace {

using testing::kAmount;
using testing::kBody;
using testing::kClock;
using testing::kCount;
using testing::kDate;
using testing::kNotes;
using testing::kPrice;
using testing::kTitle;
using testing::SearchDb;
using Hits = std::vector<std::uint32_t>;

// ---- The reference: everything from the record's own text, nothing from the index. ----
//
// It reads the search text, widens words by synonyms, turns dates, times and amounts into values
// and computes phonetic codes by its own small implementations of the language's rules, so that
// a fault shared by the evaluator and a production helper cannot hide. Only the character value
// table (the database's data) and the names of the operator, connector and form kinds are shared.

bool IsExactOp(Operator op) { return op == Operator::kExactly || op == Operator::kNotExactly; }
// Only the two negated operators; Apply turns their answer round after Selects.
bool IsNegatedOp(Operator op) { return op == Operator::kNotEqual || op == Operator::kNotExactly; }
// Plain "=" and "<>", the only operators under which connectors, stars and empty values are
// accepted (see FillWords).
bool IsEqualityOp(Operator op) { return op == Operator::kEquals || op == Operator::kNotEqual; }

// A term or a search word as the reference compares them: the character values of a word or
// name, or the value of a date (year * 512 + month * 32 + day), a time (in seconds), a number or
// amount (in hundredths) or an integer.
struct Reference_Key {
  // Folded character values for word, name and type keys; empty for the typed tables.
  std::string Text;
  // The encoded number for typed tables, 0 for text keys; equality compares both members. E.g.
  // 3/1/1992 gives 1992 * 512 + 3 * 32 + 1 = 1020001.
  std::int64_t Value = 0;
  friend bool operator==(const Reference_Key&, const Reference_Key&) = default;
};

// One index entry of a record. Table follows the order of kNames in Parse (0 text, 1 date, 2 time,
// 3 number, 4 currency, 5 type, 6 name, 7 integer), and Code is the field's code, 0 for the
// record-type term.
struct Reference_Term {
  int Table;
  Reference_Key Key;
  std::uint16_t Code;
};

// One clause after reading; Parse makes one for each synonym word. IndexType is the table
// searched, and a FieldCode of 0 means any field of that table.
struct Reference_Clause {
  Connective Join = Connective::kFind;
  int IndexType = 0;
  std::uint16_t FieldCode = 0;
  bool FieldGiven = false;  // a field type or an index type name was written
  Operator Op = Operator::kEquals;
  Connector Link = Connector::kNone;
  // The n of "[n]"; read only for kWithin.
  std::uint32_t Distance = 0;
  WildcardForm Form = WildcardForm::kPlain;
  // The search words after splitting, at most six.
  std::vector<std::string> Words;
};

// The tables whose keys are ordered by Value: date, time, number, currency and integer.
bool TypedTable(int table) { return (table >= 1 && table <= 4) || table == 7; }

// Returns -1 for a non-digit, so callers test >= 0.
int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Reads "M/d/yyyy" (the short date picture of these tests); false for anything else or a day
// the month does not have.
bool ReferenceDate(std::string_view text, std::int64_t* value) {
  int parts[3] = {0, 0, 0};
  int part = 0;
  bool digits = false;
  for (char c : text) {
    if (Digit(c) >= 0) {
      parts[part] = parts[part] * 10 + Digit(c);
      // Each part is capped at four digits, so a year of 10000 or more is refused.
      if (parts[part] > 9999) return false;
      digits = true;
    } else if (c == '/' && digits && part < 2) {
      ++part;
      digits = false;
    } else {
      return false;
    }
  }
  // Exactly two slashes, each followed by at least one digit, so "1/2/" and "1/2" both fail.
  if (part != 2 || !digits) return false;
  const int month = parts[0], day = parts[1], year = parts[2];
  // February is given 29 days here; the leap test below refuses the 29th in other years.
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && !leap) return false;
  *value = std::int64_t{year} * 512 + month * 32 + day;
  return true;
}

// "h:mm" or "h:mm:ss" on a 24-hour clock.
bool ReferenceTime(std::string_view text, std::int64_t* value) {
  int parts[3] = {0, 0, 0};
  int part = 0;
  bool digits = false;
  for (char c : text) {
    if (Digit(c) >= 0) {
      parts[part] = parts[part] * 10 + Digit(c);
      if (parts[part] > 99) return false;
      digits = true;
    } else if (c == ':' && digits && part < 2) {
      ++part;
      digits = false;
    } else {
      return false;
    }
  }
  // At least one colon is needed, so "12" alone fails; missing seconds stay 0. E.g. "8:05" gives 8
  // * 3600 + 5 * 60 = 29100.
  if (part == 0 || !digits || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  *value = parts[0] * 3600 + parts[1] * 60 + parts[2];
  return true;
}

// Amounts in hundredths: an optional sign or parentheses, an optional "$", digits with an
// optional decimal point and up to two decimals; integers: a sign and digits.
bool ReferenceAmount(std::string_view text, bool fraction, std::int64_t* value) {
  bool negative = false;
  bool digits = false;
  bool point = false;
  int decimals = 0;
  std::int64_t whole = 0;
  std::size_t i = 0;
  // Parentheses mean negative only for amounts with fractions, and only when both ends are
  // present; the rest of the scan runs on the text inside.
  if (!text.empty() && text.front() == '(' && text.back() == ')' && fraction) {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A sign, or a "$" for fractional amounts, is taken only before any digit or point; one later
    // on fails the text.
    if (c == '-' && !digits && !point) {
      negative = true;
    } else if ((c == '+' || (c == '$' && fraction)) && !digits && !point) {
    } else if (Digit(c) >= 0) {
      // A third or later decimal is dropped, not rounded: "1.239" gives 123.
      if (point && ++decimals > 2) continue;
      whole = whole * 10 + Digit(c);
      digits = true;
    } else if (c == '.' && fraction && !point) {
      // Only one point is accepted; a second one falls to the final else and fails.
      point = true;
    } else {
      return false;
    }
  }
  // A sign or "$" alone gives no amount.
  if (!digits) return false;
  if (fraction) {
    // Scales fractional amounts to hundredths: "5" gives 500, "2.5" gives 250; integers keep their
    // plain value.
    for (; decimals < 2; ++decimals) whole *= 10;
  }
  *value = negative ? -whole : whole;
  return true;
}

// The brute-force searcher. Prepare must run before Search, because Selects reads AllTerms by
// record number; Folds_ caches the folds of search words across calls and is mutable so const
// lookups can fill it.
struct Reference {
  Reference(const SearchDb& db, std::string synonyms = "")
      : Db(db), SynonymText(std::move(synonyms)) {}
  const SearchDb& Db;
  std::string SynonymText;  // the synonym file's text
  // The terms of every record in record order, deleted records included; Apply skips the dead
  // ones.
  std::vector<std::vector<Reference_Term>> AllTerms;
  mutable std::map<std::string, std::string> Folds_;  // memo of Fold for search words

  const values::CharValueTable& Values() const { return Db.Values; }
  // A value of 255 marks a character that is not part of any word.
  unsigned ValueOf(char c) const { return Values().Values[static_cast<unsigned char>(c)]; }
  bool Word(char c) const { return ValueOf(c) != 255; }

  // The word as a string of character values: equal folds are the same word, and comparing
  // folds as strings is word order.
  std::string Fold(std::string_view word) const {
    std::string out;
    for (const char c : word) out.push_back(static_cast<char>(ValueOf(c)));
    return out;
  }

  // Start and End are byte offsets of the whole run in the field text, End one past its last
  // character.
  struct TextWord {
    std::size_t Start, End;
    std::string Text;  // first 66 characters of the run
    std::string Folded;
  };
  // Returns a reference into the map, which stays valid because std::map does not move its nodes
  // on insertion.
  const std::string& FoldWord(const std::string& word) const {
    auto it = Folds_.find(word);
    if (it == Folds_.end()) it = Folds_.emplace(word, Fold(word)).first;
    return it->second;
  }
  std::vector<TextWord> Words(std::string_view text) const {
    std::vector<TextWord> words;
    // Splits the text into maximal runs of word characters; a longer run keeps its full span in
    // Start and End but only 66 characters of text.
    for (std::size_t i = 0; i < text.size();) {
      if (!Word(text[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && Word(text[j])) ++j;
      std::string word(text.substr(i, std::min<std::size_t>(j - i, 66)));
      words.push_back({i, j, word, Fold(word)});
      i = j;
    }
    return words;
  }

  // The stopwords are compared by fold, so any spelling with the same character values is a
  // stopword too.
  bool IsStopword(std::string_view word) const {
    for (const char* s : {"the", "a", "of", "and"}) {
      if (Fold(s) == Fold(word)) return true;
    }
    return false;
  }

  // Bits 8 to 11 of a field's data type word give its table; e.g. 0x0354 gives 3.
  static int TableOf(std::uint16_t data_type_word) { return (data_type_word >> 8) & 0x0F; }

  // The key of a value of `table`; false when the text gives none.
  bool KeyOf(int table, std::string_view text, Reference_Key* key) const {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    Reference_Key out;
    bool ok = false;
    // Leading blanks are already gone. Typed tables read the whole rest, so a trailing blank makes
    // them fail, while text, type and name tables take only the word characters at the front, up
    // to 66.
    switch (table) {
      case 1:
        ok = ReferenceDate(text, &out.Value);
        break;
      case 2:
        ok = ReferenceTime(text, &out.Value);
        break;
      case 3:
      case 4:
        ok = ReferenceAmount(text, true, &out.Value);
        break;
      case 7:
        ok = ReferenceAmount(text, false, &out.Value);
        break;
      default: {
        std::size_t end = 0;
        while (end < text.size() && Word(text[end])) ++end;
        out.Text = Fold(text.substr(0, std::min<std::size_t>(end, 66)));
        // A value that starts with a non-word character has no key.
        ok = !out.Text.empty();
      }
    }
    // On failure *key is left as it was.
    if (ok) *key = std::move(out);
    return ok;
  }

  using Term = Reference_Term;
  // Each text field gives one term for each word that is not a stopword, and each typed field at
  // most one term for its whole value, none when that value is empty or unreadable. Every record
  // also gets one table-5 term for its type, with field code 0.
  std::vector<Term> Terms(const testing::TestRecord& record) const {
    std::vector<Term> terms;
    for (const VerifyField& f : record.Fields) {
      const int type = TableOf(f.DataTypeWord);
      if (type == 0) {
        for (const TextWord& w : Words(f.Text)) {
          if (!IsStopword(w.Text)) terms.push_back({0, {w.Folded, 0}, f.Code});
        }
        continue;
      }
      Reference_Key key;
      if (KeyOf(type, f.Text, &key)) terms.push_back({type, key, f.Code});
    }
    terms.push_back({5, {Fold(record.Type), 0}, 0});
    return terms;
  }

  // <0, 0, >0: by value for the typed tables, by character values for words and names.
  static int Order(int table, const Reference_Key& a, const Reference_Key& b) {
    if (TypedTable(table)) return a.Value < b.Value ? -1 : (a.Value > b.Value ? 1 : 0);
    return a.Text.compare(b.Text);
  }

  // The character a word character stands for in sounds-like codes: the first letter a to z of
  // its value, else the highest character of its value.
  char Folded(char c) const {
    const unsigned v = ValueOf(c);
    // Non-word characters stand for themselves.
    if (v == 255) return c;
    // A plain letter is preferred, so characters sharing a letter's value sound alike; otherwise
    // the highest-numbered character with the value is used.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      if (ValueOf(letter) == v) return letter;
    }
    for (int k = 255; k >= 0; --k) {
      if (Values().Values[k] == v) return static_cast<char>(k);
    }
    return c;
  }
  // A five-digit code from the first five characters. Each folded letter that differs from the one
  // before adds its group number (0 for vowels and y, 1 to 6 for the consonant groups), and every
  // other character adds nothing; zeros pad the code to five digits. E.g. "lloyd": l 4, second l
  // skipped, o 0, y 0, d 3, giving 40030.
  int Sound(std::string_view word) const {
    int code = 0, digits = 0;
    char previous = 0;
    for (std::size_t i = 0; i < word.size() && i < 5; ++i) {
      const char f = Folded(word[i]);
      if (f != previous && f >= 'a' && f <= 'z') {
        static constexpr std::string_view kGroups[] = {"aeiouy", "bfpv", "cgjkqsxz", "dt",
                                                       "l",      "mn",   "r"};
        for (int g = 0; g < 7; ++g) {
          if (kGroups[g].find(f) != std::string_view::npos) {
            code = code * 10 + g;
            ++digits;
          }
        }
      }
      previous = f;
    }
    for (; digits < 5; ++digits) code *= 10;
    return code;
  }

  bool Matches(int table, const std::string& pattern, const Reference_Key& key) const {
    const std::string& term = key.Text;
    const std::size_t star = pattern.find('*');
    // A leading quote asks for sounds-like matching: quotes and stars are dropped from the
    // pattern, its first folded value must equal the term's, and the two sound codes must agree.
    if (pattern[0] == '"') {
      std::string body;
      for (char c : pattern) {
        if (c != '"' && c != '*') body.push_back(c);
      }
      std::string raw;  // a word whose values are the term's: any character of each value will do
      for (const char v : term) {
        // Takes the lowest character with each value, so raw may differ in case from the record's
        // word; Sound folds it back through Folded.
        for (int c = 0; c < 256; ++c) {
          if (Values().Values[c] == static_cast<unsigned char>(v)) {
            raw.push_back(static_cast<char>(c));
            break;
          }
        }
      }
      return !body.empty() && !term.empty() && Fold(body)[0] == term[0] &&
             Sound(body) == Sound(raw);
    }
    // With no star the pattern is read as the table reads values, so typed searches compare
    // numbers, not text.
    if (star == std::string::npos) {
      Reference_Key wanted;
      return KeyOf(table, pattern, &wanted) && wanted == key;
    }
    // A starred pattern never matches a typed key.
    if (TypedTable(table)) return false;
    // A leading star: "*er" is a suffix test and "*pu*" a substring test; text after the second
    // star is ignored.
    if (star == 0) {
      const std::size_t second = pattern.find('*', 1);
      const std::string& part =
          FoldWord(pattern.substr(1, second == std::string::npos ? std::string::npos : second - 1));
      if (second == std::string::npos) {
        return term.size() >= part.size() &&
               term.compare(term.size() - part.size(), part.size(), part) == 0;
      }
      return term.find(part) != std::string::npos;
    }
    // A star inside or at the end: the part before it must be a prefix and the part after it, up
    // to any further star, a suffix. "comp*er" needs both, "comp*" only the prefix.
    const std::string& prefix = FoldWord(pattern.substr(0, star));
    std::string suffix = pattern.substr(star + 1);
    suffix = FoldWord(suffix.substr(0, suffix.find('*')));
    return term.compare(0, prefix.size(), prefix) == 0 &&
           (suffix.empty() ||
            (term.size() >= suffix.size() &&
             term.compare(term.size() - suffix.size(), suffix.size(), suffix) == 0));
  }

  // Words of phrases and proximity clauses: with no star the folds must be equal; with a star only
  // the part before the first star counts, as a prefix.
  bool WordMatches(const std::string& pattern, const TextWord& word) const {
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) return FoldWord(pattern) == word.Folded;
    return word.Folded.compare(0, star, FoldWord(pattern.substr(0, star))) == 0 &&
           word.Folded.size() >= star;
  }

  // Whether the phrase's words match consecutive text words starting at index at.
  bool PhraseAt(const std::vector<TextWord>& words, std::size_t at,
                const std::vector<std::string>& phrase) const {
    if (at + phrase.size() > words.size()) return false;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (!WordMatches(phrase[i], words[at + i])) return false;
    }
    return true;
  }

  // i and j may come in either order; the gap runs from the end of the earlier word to the start
  // of the later one.
  bool Related(const Reference_Clause& c, const VerifyField& f, const std::vector<TextWord>& words,
               std::size_t i, std::size_t j) const {
    const std::size_t a = std::min(i, j), b = std::max(i, j);
    const std::string between = f.Text.substr(words[a].End, words[b].Start - words[a].End);
    // "[n]" allows at most n words in between: "x [1] y" accepts "x y" and "x a y".
    if (c.Link == Connector::kWithin) return b - a - 1 <= c.Distance;
    if (c.Link == Connector::kSentence) {
      const std::size_t end = words[b].Start;
      for (std::size_t k = words[a].End; k < end; ++k) {
        const char ch = f.Text[k];
        // A sentence ends at '.', '!' or '?' followed by a non-word character; one at the very end
        // of the text, or followed by a word character as in "3.5", does not split.
        if ((ch == '.' || ch == '!' || ch == '?') && k + 1 < f.Text.size() && !Word(f.Text[k + 1]))
          return false;
      }
      return true;
    }
    // For "[near]" the field kind in the low seven bits decides: 'L' fields always relate, 'T'
    // fields break at a blank line, and all others at any carriage return or 0x0E.
    const char letter = static_cast<char>(f.DataTypeWord & 0x7F);
    if (letter == 'L') return true;
    if (letter == 'T') return between.find("\r\n\r\n") == std::string::npos;
    return between.find('\r') == std::string::npos && between.find('\x0e') == std::string::npos;
  }

  // Phrase, exact and proximity clauses read only text-table fields, and only the named field when
  // one was given.
  bool TextFieldCounts(const Reference_Clause& c, const VerifyField& f) const {
    return TableOf(f.DataTypeWord) == 0 && (c.FieldCode == 0 || f.Code == c.FieldCode);
  }

  // Whether any term of the clause's table, and of its field when one was named, passes the test.
  bool HasTerm(const std::vector<Term>& terms, const Reference_Clause& c,
               const std::function<bool(const Term&)>& test) const {
    for (const Term& t : terms) {
      if (t.Table == c.IndexType && (c.FieldCode == 0 || t.Code == c.FieldCode) && test(t))
        return true;
    }
    return false;
  }

  void Prepare() {
    for (const testing::TestRecord& record : Db.Records) AllTerms.push_back(Terms(record));
  }

  // Whether one live record is selected by the clause, before "<>" turns the answer round.
  bool Selects(std::uint32_t number, const Reference_Clause& c) const {
    const testing::TestRecord& record = Db.Records[number];
    const std::vector<Term>& terms = AllTerms[number];
    // No words: the clause asks for an empty field. With a field named only that field counts,
    // otherwise every field of the clause's table; a text field is empty when it has no words, a
    // typed one when its text is empty. A record that lacks the field entirely is not selected.
    if (c.Words.empty()) {
      for (const VerifyField& f : record.Fields) {
        const int type = TableOf(f.DataTypeWord);
        const bool counts = c.FieldCode != 0 ? f.Code == c.FieldCode : type == c.IndexType;
        if (!counts) continue;
        if (type == 0 ? Words(f.Text).empty() : f.Text.empty()) return true;
      }
      return false;
    }
    if (c.Link == Connector::kRange) {
      // A text range with a stopword as either bound selects nothing.
      if (c.IndexType == 0 && (IsStopword(c.Words[0]) || IsStopword(c.Words[1]))) return false;
      Reference_Key low, high;
      if (!KeyOf(c.IndexType, c.Words[0], &low) || !KeyOf(c.IndexType, c.Words[1], &high)) {
        return false;
      }
      // The bounds may come in either order: "cat [to] apple" selects the same records as "apple
      // [to] cat".
      if (Order(c.IndexType, low, high) > 0) std::swap(low, high);
      return HasTerm(terms, c, [&](const Term& t) {
        return Order(c.IndexType, t.Key, low) >= 0 && Order(c.IndexType, t.Key, high) <= 0;
      });
    }
    if (c.Link != Connector::kNone) {
      // Either word being a stopword selects nothing. Every ordered pair of distinct positions is
      // tried, so word order does not matter, but both words must lie in one field.
      if (IsStopword(c.Words[0]) || IsStopword(c.Words[1])) return false;
      for (const VerifyField& f : record.Fields) {
        if (!TextFieldCounts(c, f)) continue;
        const std::vector<TextWord> words = Words(f.Text);
        for (std::size_t i = 0; i < words.size(); ++i) {
          for (std::size_t j = 0; j < words.size(); ++j) {
            if (i != j && WordMatches(c.Words[0], words[i]) && WordMatches(c.Words[1], words[j]) &&
                Related(c, f, words, i, j)) {
              return true;
            }
          }
        }
      }
      return false;
    }
    // Several words, or an exact operator even with one word, are searched in the field text
    // rather than in the terms. A clause made only of stopwords selects nothing, but stopwords
    // inside a phrase must still appear in the text.
    if (c.Words.size() >= 2 || IsExactOp(c.Op)) {
      if (std::all_of(c.Words.begin(), c.Words.end(),
                      [&](const std::string& w) { return IsStopword(w); })) {
        return false;
      }
      for (const VerifyField& f : record.Fields) {
        if (!TextFieldCounts(c, f)) continue;
        const std::vector<TextWord> words = Words(f.Text);
        if (IsExactOp(c.Op)) {
          // Exact: the field's whole word list must be the phrase, so "==cat" finds a field whose
          // only word is "cat".
          if (words.size() == c.Words.size() && PhraseAt(words, 0, c.Words)) return true;
          continue;
        }
        for (std::size_t at = 0; at < words.size(); ++at) {
          if (PhraseAt(words, at, c.Words)) return true;
        }
      }
      return false;
    }
    const std::string& word = c.Words[0];
    // A lone star with no field selects every live record; with a field, each record that has any
    // term in that field.
    if (c.Form == WildcardForm::kLoneStar) {
      return c.FieldCode == 0 || HasTerm(terms, c, [](const Term&) { return true; });
    }
    // Ordered operators compare the term keys with the value read the table's way; a value that
    // cannot be read selects nothing.
    if (c.Form == WildcardForm::kPlain && !IsEqualityOp(c.Op)) {
      Reference_Key w;
      if (!KeyOf(c.IndexType, word, &w)) return false;
      return HasTerm(terms, c, [&](const Term& t) {
        const int order = Order(c.IndexType, t.Key, w);
        switch (c.Op) {
          case Operator::kLess:
            return order < 0;
          case Operator::kAtMost:
            return order <= 0;
          case Operator::kGreater:
            return order > 0;
          default:
            return order >= 0;
        }
      });
    }
    // What remains is equality, wildcard or sounds-like matching against each term.
    return HasTerm(terms, c, [&](const Term& t) { return Matches(c.IndexType, word, t.Key); });
  }

  // ---- Reading the search text. ----

  static char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Lowers ASCII capitals and the single-byte capitals 0xC0 to 0xDE except 0xD7, by adding 0x20.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
      return static_cast<char>(u + 0x20);
    }
    return c;
  }
  static std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
  }
  static bool Letter(char c) {
    const auto u = static_cast<unsigned char>(Lower(c));
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u != 0xF7);
  }

  struct Piece {
    Connective Join;
    std::string Text;
  };
  // Clauses and their connectives: tokens between blanks; an empty clause drops its connective.
  static std::vector<Piece> Split(std::string_view text) {
    // A connective must stand alone between blanks, so "cat&dog" stays inside one clause. When two
    // connectives come in a row the empty clause between them is dropped and the later one wins:
    // "cat [and] [or] dog" joins dog with Or.
    std::vector<Piece> pieces;
    Connective pending = Connective::kFind;
    std::string clause;
    auto flush = [&] {
      if (!Trim(clause).empty()) pieces.push_back({pending, clause});
      clause.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
      std::string token;
      for (char c : text.substr(i, j - i)) token.push_back(Lower(c));
      std::optional<Connective> join;
      if (token == "[and]" || token == "&") join = Connective::kAnd;
      if (token == "[or]" || token == "|") join = Connective::kOr;
      if (token == "[not]" || token == "!" || token == "\xAC") join = Connective::kNot;
      if (join) {
        flush();
        pending = *join;
      } else {
        // Keeps the blank after the token, so the clause text keeps its spacing.
        clause.append(text.substr(i, j - i + (j < text.size() ? 1 : 0)));
      }
      i = j < text.size() ? j + 1 : j;
    }
    flush();
    return pieces;
  }

  // The index type a value without a field names, from its characters up to the first blank;
  // -1 for none.
  int Guess(std::string_view value) const {
    // The order of tests decides. ':' gives the type table (5) and '!' the name table (6) when a
    // legal identifier follows. A head with a digit and another non-letter is currency if it holds
    // "$", time if letter-free with ":", number if letter-free with "." (e.g. "250.50"). A
    // letter-free head with digits, two or more others and a non-word character is a number when
    // signed and a date otherwise (e.g. "6/15/2000"). Everything else is text.
    if (value.empty()) return -1;
    auto legal = [this](std::string_view name) {
      if (name.empty() || name.size() > 31 || !(Letter(name[0]) || name[0] == '_')) return false;
      return std::all_of(name.begin(), name.end(),
                         [this](char c) { return Letter(c) || Digit(c) >= 0 || c == '_'; });
    };
    if (value[0] == ':') return legal(value.substr(1)) ? 5 : -1;
    if (value[0] == '!') return legal(value.substr(1)) ? 6 : -1;
    // Only the head up to the first blank is examined, so "1/5/1995 [to] 2/1/1997" is judged by
    // its first date.
    const std::string_view head = value.substr(0, value.find(' '));
    int letters = 0, digits = 0, others = 0;
    bool all_word = true;
    for (char c : head) {
      if (!Word(c)) all_word = false;
      if (Letter(c)) {
        ++letters;
      } else if (Digit(c) >= 0) {
        ++digits;
      } else {
        ++others;
      }
    }
    auto holds = [head](char c) { return head.find(c) != std::string_view::npos; };
    if (others > 0 && digits > 0) {
      if (holds('$')) return 4;
      if (letters == 0 && holds(':')) return 2;
      if (letters == 0 && holds('.')) return 3;
    }
    if (!all_word && digits > 0 && others >= 2 && letters == 0) {
      return head[0] == '-' || head[0] == '+' ? 3 : 1;
    }
    return 0;
  }

  // The search words of one token for the index type (search mode).
  std::vector<std::string> TokenWords(int table, std::string_view token) const {
    auto takes = [&](char c) {
      switch (table) {
        case 0:
          return Word(c) || c == '*' || c == '"';
        case 1:
          return Digit(c) >= 0 || c == '/';
        case 2:
          return Digit(c) >= 0 || c == ':';
        case 3:
          return Digit(c) >= 0 || c == '+' || c == '-' || c == '.' || c == ',';
        case 4:
          return Digit(c) >= 0 || c == '+' || c == '-' || c == '.' || c == ',' || c == '$' ||
                 c == '(' || c == ')';
        case 7:
          return Digit(c) >= 0 || c == '+' || c == '-' || c == ',';
        default:
          return Word(c);
      }
    };
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < token.size()) {
      // The ':' and '!' prefixes of type and name values are skipped even where they would be word
      // characters.
      if ((table == 5 && token[i] == ':') || (table == 6 && token[i] == '!') || !takes(token[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < token.size() && takes(token[j])) ++j;
      const std::size_t limit = table == 5 || table == 6 ? 31 : 66;
      words.emplace_back(token.substr(i, std::min(j - i, limit)));
      i = j;
    }
    return words;
  }

  // The words of the synonym line that widens `value`, or just `value`.
  std::vector<std::string> Widened(std::string_view value) const {
    // Regular synonyms (0x10) look only at the first word of each line, wider synonyms (0x2) at
    // every word, and regular wins when both are set. Comment lines are skipped and the first
    // matching line is returned whole. E.g. "dog" with the lines "cat dog fish" and "apple tree"
    // stays "dog" under regular but gives cat, dog and fish under wider.
    const std::uint32_t flags = Db.Flags;
    const bool regular = (flags & 0x10) != 0, wider = (flags & 0x2) != 0;
    if (!regular && !wider) return {std::string(value)};
    std::size_t pos = 0;
    while (pos < SynonymText.size()) {
      std::size_t end = SynonymText.find('\n', pos);
      if (end == std::string::npos) end = SynonymText.size();
      const std::string_view line = std::string_view(SynonymText).substr(pos, end - pos);
      pos = end + 1;
      if (line.empty() || line[0] == ';' || line[0] == '#') continue;
      std::vector<std::string> words;
      for (std::size_t i = 0; i < line.size();) {
        std::size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        if (j > i) words.emplace_back(line.substr(i, j - i));
        i = j + 1;
      }
      if (words.empty()) continue;
      const bool found = std::any_of(words.begin(), regular ? words.begin() + 1 : words.end(),
                                     [&](const std::string& w) { return Fold(w) == Fold(value); });
      if (found) return words;
    }
    return {std::string(value)};
  }

  // One clause read for each word its value widens to; empty when the clause is improper.
  std::vector<Reference_Clause> Parse(Connective join, std::string_view raw) const {
    std::string text;
    // The whole clause is lowered first, so field names, operators and words are all compared in
    // lower case.
    for (char c : raw) text.push_back(Lower(c));
    Reference_Clause base;
    base.Join = join;
    int table = -1;
    std::string value = text;
    const std::size_t at = text.find_first_of("<=>");
    // The first '<', '=' or '>' splits field from value, and a second such character right after
    // it joins the operator; every single and paired spelling is in kOps, so at() always finds it.
    if (at != std::string::npos) {
      std::string op(1, text[at]);
      if (at + 1 < text.size() && std::string_view("<=>").find(text[at + 1]) != std::string::npos) {
        op += text[at + 1];
      }
      static const std::map<std::string, Operator> kOps = {
          {"=", Operator::kEquals},      {"<>", Operator::kNotEqual}, {"==", Operator::kExactly},
          {"><", Operator::kNotExactly}, {"<", Operator::kLess},      {"<<", Operator::kLess},
          {"<=", Operator::kAtMost},     {"=<", Operator::kAtMost},   {">", Operator::kGreater},
          {">>", Operator::kGreater},    {">=", Operator::kAtLeast},  {"=>", Operator::kAtLeast}};
      base.Op = kOps.at(op);
      const std::string field = Trim(std::string_view(text).substr(0, at));
      value = text.substr(at + op.size());
      // A parenthesised name picks the table by its place in kNames; an unknown one makes the
      // clause improper.
      if (!field.empty() && field[0] == '(') {
        static const char* kNames[] = {"(text)",     "(date)", "(time)", "(number)",
                                       "(currency)", "(type)", "(name)", "(integer)"};
        const auto* name = std::find(std::begin(kNames), std::end(kNames), field);
        if (name == std::end(kNames)) return {};
        table = static_cast<int>(name - std::begin(kNames));
        base.FieldGiven = true;
      } else if (!field.empty() && (Letter(field[0]) || Digit(field[0]) >= 0 || field[0] == '_')) {
        // A field name picks that field's table and code; when several field types share the name,
        // the last one wins.
        const SearchFieldType* type = nullptr;
        for (const SearchFieldType& t : testing::kFieldTypes) {
          std::string name;
          for (char c : t.Name) name.push_back(Lower(c));
          if (name == field) type = &t;
        }
        if (type == nullptr) return {};
        table = TableOf(type->DataTypeWord);
        base.FieldCode = type->Code;
        base.FieldGiven = true;
      }
    }
    value = Trim(value);
    // Without a field, the shape of the value chooses the table.
    if (table < 0) table = Guess(value);
    if (table < 0) return {};
    base.IndexType = table;
    std::vector<Reference_Clause> clauses;
    // Only text-table values are widened by synonyms; each widened word becomes a clause of its
    // own, and Apply joins them with Or.
    for (const std::string& word : table == 0 ? Widened(value) : std::vector<std::string>{value}) {
      Reference_Clause clause = base;
      if (FillWords(word, &clause)) clauses.push_back(std::move(clause));
    }
    return clauses;
  }

  // Steps from the value on: words, connector, truncation, form and the checks.
  bool FillWords(const std::string& value, Reference_Clause* c) const {
    // A value of just "*" is the lone-star form, with no further reading.
    if (value == "*") {
      c->Words = {"*"};
      c->Form = WildcardForm::kLoneStar;
    } else {
      for (std::size_t i = 0; i < value.size();) {
        std::size_t j = value.find(' ', i);
        if (j == std::string::npos) j = value.size();
        const std::string_view token = std::string_view(value).substr(i, j - i);
        i = j + 1;
        if (token.empty()) continue;
        // A bracketed token sets the connector: [to], [near], [.] or [n] with n a positive
        // decimal; any other content makes the clause improper, and the bracket token itself gives
        // no word.
        if (token[0] == '[' && token.find(']') != std::string_view::npos) {
          const std::string_view inside = token.substr(1, token.find(']') - 1);
          if (inside == "to") {
            c->Link = Connector::kRange;
          } else if (inside == "near") {
            c->Link = Connector::kNear;
          } else if (inside == ".") {
            c->Link = Connector::kSentence;
          } else {
            std::uint32_t n = 0;
            for (char d : inside) {
              if (Digit(d) < 0) return false;
              n = n * 10 + static_cast<std::uint32_t>(Digit(d));
            }
            if (n == 0) return false;
            c->Link = Connector::kWithin;
            c->Distance = n;
          }
          continue;
        }
        for (std::string& word : TokenWords(c->IndexType, token)) c->Words.push_back(word);
      }
      if (c->Words.size() > 6) c->Words.resize(6);
      // Right truncation (0x80) adds a star to a single plain text word under = or <>, so "cat"
      // searches as "cat*".
      if ((Db.Flags & 0x80) != 0 && c->Words.size() == 1 && c->IndexType == 0 &&
          IsEqualityOp(c->Op) && c->Words[0].find('*') == std::string::npos) {
        c->Words[0] += '*';
      }
      // The form comes from the first word that holds a star or a quote; later words do not change
      // it.
      for (const std::string& w : c->Words) {
        if (w[0] == '*') {
          c->Form = w.size() == 1                         ? WildcardForm::kLoneStar
                    : w.find('*', 1) != std::string::npos ? WildcardForm::kBothEnds
                                                          : WildcardForm::kLeading;
        } else if (w[0] == '"') {
          c->Form = WildcardForm::kSoundsLike;
        } else if (const std::size_t star = w.find('*'); star != std::string::npos) {
          c->Form = star + 1 < w.size() ? WildcardForm::kInner : WildcardForm::kTrailing;
        } else {
          continue;
        }
        break;
      }
    }
    // Connectors need exactly two words under = or <>, and only ranges work on typed tables.
    // Phrases need the text table, an equality or exact operator and a plain or trailing-star
    // form, with no star under the exact operators. A single starred word needs = or <>, and an
    // empty value needs a named field and = or <>.
    const std::size_t n = c->Words.size();
    const bool starred = std::any_of(c->Words.begin(), c->Words.end(), [](const std::string& w) {
      return w.find('*') != std::string::npos;
    });
    if (n == 0 && !c->FieldGiven) return false;
    if (c->Link != Connector::kNone) {
      if (n != 2) return false;
      if (!IsEqualityOp(c->Op)) return false;
      if (c->Link != Connector::kRange && c->IndexType != 0) return false;
    } else if (n >= 2) {
      if (c->IndexType != 0) return false;
      if (starred && !IsEqualityOp(c->Op)) return false;
      if (!IsEqualityOp(c->Op) && !IsExactOp(c->Op)) return false;
      if (c->Form != WildcardForm::kPlain && c->Form != WildcardForm::kTrailing) return false;
    } else if (starred && !IsEqualityOp(c->Op)) {
      return false;
    }
    if (n == 0 && !IsEqualityOp(c->Op)) return false;
    // Typed tables have no exact form, so == and >< fall back to = and <>.
    if (c->IndexType != 0) {
      if (c->Op == Operator::kExactly) c->Op = Operator::kEquals;
      if (c->Op == Operator::kNotExactly) c->Op = Operator::kNotEqual;
    }
    return true;
  }

  // Runs each clause over every live record and joins their selections by Or, then combines that
  // set with the running list by the first clause's connective; every clause of one call carries
  // the same connective, copied from one base in Parse.
  Hits Apply(const Hits& list, const std::vector<Reference_Clause>& clauses) const {
    std::set<std::uint32_t> selected;
    for (const Reference_Clause& clause : clauses) {  // one per synonym, joined with Or
      for (std::uint32_t n = 0; n < Db.Records.size(); ++n) {
        if (!Db.Records[n].Live) continue;
        // Under "<>" a live record is selected when Selects says no, so deleted records never come
        // back through negation.
        if (Selects(n, clause) != IsNegatedOp(clause.Op)) selected.insert(n);
      }
    }
    std::set<std::uint32_t> before(list.begin(), list.end());
    std::set<std::uint32_t> out;
    switch (clauses.front().Join) {
      case Connective::kFind:
        out = selected;
        break;
      case Connective::kOr:
        out = before;
        out.insert(selected.begin(), selected.end());
        break;
      case Connective::kAnd:
        for (std::uint32_t n : before) {
          if (selected.count(n)) out.insert(n);
        }
        break;
      case Connective::kNot:
        for (std::uint32_t n : before) {
          if (!selected.count(n)) out.insert(n);
        }
        break;
    }
    // std::set keeps record numbers ascending, so the hit list is sorted and holds no duplicates.
    return {out.begin(), out.end()};
  }

  // The whole search text, clause by clause; improper clauses are passed over.
  Hits Search(std::string_view text, Hits list) const {
    for (const Piece& piece : Split(text)) {
      const std::vector<Reference_Clause> clauses = Parse(piece.Join, piece.Text);
      if (clauses.empty()) continue;
      if (piece.Join == Connective::kFind) list.clear();
      list = Apply(list, clauses);
    }
    return list;
  }
};

// ---- The generated database. ----

constexpr const char* kVocabulary[] = {
    "comp",    "computer", "compute", "company", "compact", "Computer",    "cat",
    "catalog", "Cats",     "dog",     "dogma",   "fish",    "fisher",      "bird",
    "Robert",  "Rupert",   "Lloyd",   "apple",   "Apple",   "APPLE",       "r\xE9sum\xE9",
    "resume",  "zebra",    "alpha",   "beta",    "gamma",   "delta",       "omega",
    "river",   "stone",    "tree",    "house",   "light",   "night",       "sight",
    "x",       "y",        "ab",      "abc",     "abcd",    "under_score", "42",
    "a1",      "the",      "a",       "of",      "and",     "the",         "of",
};
constexpr const char* kSeparators[] = {" ",  " ", " ",    " ",        ", ", ". ", "! ",
                                       "? ", "-", "\r\n", "\r\n\r\n", " (", ") ", "3.5 "};

// Random text and numbers from a fixed seed, so every run builds the same database.
struct Generator {
  std::mt19937 Random{20261212};
  // A modulo draw from 0 to below - 1; below must be positive.
  int Draw(int below) { return static_cast<int>(Random() % static_cast<unsigned>(below)); }
  std::string Text(int min_words, int max_words, bool line) {
    std::string text;
    // The word count is uniform from min_words to max_words.
    const int n = min_words + Draw(max_words - min_words + 1);
    for (int i = 0; i < n; ++i) {
      // Line fields use a plain blank three times in four between words, so they seldom hold
      // sentence or paragraph breaks.
      if (i > 0) text += line && Draw(4) != 0 ? " " : kSeparators[Draw(std::size(kSeparators))];
      text += kVocabulary[Draw(std::size(kVocabulary))];
    }
    return text;
  }
  std::string Number(bool currency) {
    // Hundredths from -50000 to 50000, written with exactly two decimals and the sign before any
    // "$": e.g. -705 gives "-$7.05" for a price.
    const int hundredths = Draw(100001) - 50000;
    std::string text = hundredths < 0 ? "-" : "";
    if (currency) text += "$";
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    text += std::to_string(magnitude / 100) + "." + (magnitude % 100 < 10 ? "0" : "") +
            std::to_string(magnitude % 100);
    return text;
  }
};

// Each record draws its fields in a fixed order, each with its own odds; some values come out
// empty to exercise the empty-value clauses, and about one record in eight gets a second Body
// field.
void BuildDatabase(SearchDb* db, int count) {
  Generator g;
  for (int r = 0; r < count; ++r) {
    std::vector<std::pair<std::uint16_t, std::string>> fields;
    if (g.Draw(10) != 0) fields.push_back({kTitle, g.Draw(20) == 0 ? "" : g.Text(1, 5, true)});
    if (g.Draw(10) != 0) fields.push_back({kBody, g.Text(0, 30, false)});
    if (g.Draw(3) == 0) fields.push_back({kNotes, g.Draw(10) == 0 ? "--" : g.Text(1, 12, false)});
    if (g.Draw(5) != 0) {
      // Days stop at 28, so every generated date is valid in every month; one date in fifteen is
      // empty.
      fields.push_back({kDate, g.Draw(15) == 0 ? ""
                                               : std::to_string(1 + g.Draw(12)) + "/" +
                                                     std::to_string(1 + g.Draw(28)) + "/" +
                                                     std::to_string(1990 + g.Draw(16))});
    }
    if (g.Draw(4) == 0) {
      // Minutes run from 10 to 59, so times always have two-digit minutes.
      fields.push_back(
          {kClock, std::to_string(g.Draw(24)) + ":" + std::to_string(10 + g.Draw(50)) + ":00"});
    }
    if (g.Draw(3) != 0) fields.push_back({kAmount, g.Draw(20) == 0 ? "" : g.Number(false)});
    if (g.Draw(3) == 0) fields.push_back({kPrice, g.Number(true)});
    if (g.Draw(3) == 0) fields.push_back({kCount, std::to_string(g.Draw(2001) - 1000)});
    if (g.Draw(8) == 0) fields.push_back({kBody, g.Text(1, 4, false)});  // a second Body field
    // One record in four has the type "Letter", which the "(type)=letter" and ":letter" queries
    // select.
    db->Add(std::move(fields), g.Draw(4) == 0 ? "Letter" : "Default");
  }
  // Deletes record 0 and then one record every 1 to 40 further on, so the reference must pass over
  // dead records.
  for (int r = 0; r < count; r += 1 + g.Draw(40)) db->Delete(static_cast<std::uint32_t>(r));
}

// Every shape and operator of a clause.
constexpr const char* kQueries[] = {
    // one plain word, every operator
    "cat",
    "Cat",
    "CATS",
    "resume",
    "r\xC9SUM\xC9",
    "the",
    "title=cat",
    "body=apple",
    "notes=fish",
    "title<>cat",
    "<>dog",
    "==cat",
    "title==cat",
    "><cat",
    "body><apple",
    "<cat",
    "<=cat",
    "title<cat",
    ">river",
    ">=river",
    "body>=x",
    "title>y",
    "=<abc",
    "=>zebra",
    "<<dog",
    ">>dog",
    // wildcards
    "comp*",
    "Comp*",
    "title=comp*",
    "comp*er",
    "c*t",
    "*er",
    "*ish",
    "*pu*",
    "*a*",
    "body=*ee",
    "\"robert",
    "\"lloyd",
    "title=\"rupert",
    "*",
    "title=*",
    "notes=*",
    "(date)=*",
    "body<>comp*",
    "<>*pu*",
    // empty fields
    "title=",
    "title<>",
    "notes=",
    "notes<>",
    "(date)=",
    "(date)<>",
    "date=",
    "amount=",
    "(text)=",
    "(integer)=",
    // phrases and exact fields
    "apple cat",
    "apple, cat",
    "the apple",
    "of the",
    "cat dog fish",
    "title=cat dog",
    "comp* cat",
    "apple comp*",
    "==apple cat",
    "body==cat dog",
    "><apple cat",
    "<>apple cat",
    "alpha beta gamma delta omega river stone",
    // proximity
    "apple [near] cat",
    "cat [near] apple",
    "title=apple [near] cat",
    "notes=x [near] y",
    "fish [.] bird",
    "bird [.] fish",
    "x [1] y",
    "x [3] y",
    "cat [10] dog",
    "body=cat [2] dog",
    "<>apple [near] cat",
    "comp* [near] fish",
    "the [near] cat",
    "cat [.] of",
    // ranges
    "apple [to] cat",
    "cat [to] apple",
    "title=apple [to] cat",
    "<>apple [to] dog",
    "x [to] zebra",
    "the [to] cat",
    // typed values
    "(date)>1/1/1998",
    ">6/15/2000",
    "date<3/1/1992",
    "date<=3/1/1992",
    "(date)>=12/31/2004",
    "date=1/5/1995 [to] 2/1/1997",
    "date<>1/5/1995 [to] 2/1/1997",
    "amount<0",
    "amount<=-100",
    "amount>250.50",
    "amount>=-0.5",
    "amount=-100 [to] 100",
    "amount=100 [to] -100",
    "(number)>-1",
    "price<-$10.00",
    "price>$100.00",
    "price=-$5 [to] $5",
    "(currency)<=0",
    "count<0",
    "count>-10",
    "count=-50 [to] 50",
    "(integer)<=-999",
    "count>=1000",
    "clock<12:00:00",
    "clock>=18:30:00",
    "(time)=8:00:00 [to] 9:59:00",
    "(type)=letter",
    "(type)<>letter",
    ":letter",
};

// Chains of connectives over a few of the shapes above.
constexpr const char* kChains[] = {
    "cat [or] dog [and] fish",
    "cat | dog & fish ! bird",
    "title=cat [not] body=cat",
    "comp* [and] amount<0 [or] (date)>1/1/2000",
    "apple [near] cat [or] x [2] y [not] <>zebra",
    "(date)= [and] title<> [or] count>500",
    "amount<0 & price<0 & count<0",
    "the [or] cat",
    "cat [and] [or] dog",
    "! cat",
    "cat [not] cat [or] dog",
    "\"robert | *ee & title=*",
    "apple cat [or] ==fish [and] :default",
};

// The database is built once for the whole suite and shared by its tests; tests that change Flags
// or Synonyms set them back at the end.
class SearchDifferential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new SearchDb;
    BuildDatabase(db_, 2500);
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  static SearchDb* db_;
};
SearchDb* SearchDifferential::db_ = nullptr;

TEST_F(SearchDifferential, EveryClauseShape) {
  // Prepare builds the reference's terms from every record and must run before any Search.
  Reference reference(*db_);
  reference.Prepare();
  // Each text runs twice, without and with right truncation.
  for (const std::uint32_t flags : {0u, kSearchRightTruncation}) {
    db_->Flags = flags;
    for (const char* text : kQueries) {
      SCOPED_TRACE(std::string(text) + (flags != 0 ? " (truncating)" : ""));
      // The reference starts from the database's hit list as it stands before the search, so a
      // leading connective sees the same list on both sides.
      const Hits expected = reference.Search(text, db_->Hits.Entries);
      EXPECT_EQ(expected, db_->Search(text));
    }
  }
  db_->Flags = 0;
}

TEST_F(SearchDifferential, ChainsOfConnectives) {
  Reference reference(*db_);
  reference.Prepare();
  for (const char* text : kChains) {
    SCOPED_TRACE(text);
    const Hits expected = reference.Search(text, db_->Hits.Entries);
    EXPECT_EQ(expected, db_->Search(text));
  }
}

TEST_F(SearchDifferential, RandomChains) {
  Reference reference(*db_);
  reference.Prepare();
  // A fixed seed, so the same forty chains are tried on every run.
  std::mt19937 random(7);
  constexpr const char* kJoins[] = {" [and] ", " [or] ", " [not] ", " & ", " | ", " ! "};
  for (int i = 0; i < 40; ++i) {
    std::string text = kQueries[random() % std::size(kQueries)];
    // Each chain joins two to four queries.
    const int more = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < more; ++k) {
      text += kJoins[random() % std::size(kJoins)];
      text += kQueries[random() % std::size(kQueries)];
    }
    SCOPED_TRACE(text);
    const Hits expected = reference.Search(text, db_->Hits.Entries);
    EXPECT_EQ(expected, db_->Search(text));
  }
}

TEST_F(SearchDifferential, SynonymsWidenEachWord) {
  // The reference and the database read the same synonym text; the "comp*" line holds a word with
  // a star.
  constexpr std::string_view kSynonyms = "cat dog fish\napple tree\ncomp* zebra\n";
  Reference reference(*db_, std::string(kSynonyms));
  reference.Prepare();
  db_->Synonyms = MakeSynonymList(kSynonyms);
  for (const std::uint32_t flags : {kSearchRegularSynonyms, kSearchWiderSynonyms}) {
    db_->Flags = flags;
    for (const char* text :
         {"cat", "dog", "apple", "tree", "title=cat", "<>dog", "cat [and] tree"}) {
      SCOPED_TRACE(text);
      const Hits expected = reference.Search(text, db_->Hits.Entries);
      EXPECT_EQ(expected, db_->Search(text));
    }
  }
  // Flags and synonyms are reset because the database is shared with the suite's other tests.
  db_->Flags = 0;
  db_->Synonyms = std::string(1, '\0');
}

}  // namespace
}  // namespace search
