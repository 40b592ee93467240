// The evaluator against a brute-force reference: a generated database of a few thousand records
// (text, line, wrapped, date, time, number, currency and integer fields, a stopword list, some
// records deleted) is searched with every clause shape and operator and with chains of
// connectives; the hit list must equal what the reference finds by reading every record and
// applying the rules of the language to its fields directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "evaluate_fixture.h"
#include "search/phonetic.h"
#include "search/query_run.h"
#include "search/query_synonyms.h"
#include "values/value_key.h"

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

struct Reference_Term {
  int Table;
  std::string Body;  // folded for words, raw payload for values
  std::uint16_t Code;
};

struct Reference {
  explicit Reference(const SearchDb& db) : Db(db), Folds(BuildFoldTable(db.Values)) {}
  const SearchDb& Db;
  FoldTable Folds;
  std::vector<std::vector<Reference_Term>> AllTerms;
  mutable std::map<std::string, std::string> Folds_;  // memo of Fold for search words

  const values::CharValueTable& Values() const { return Db.Values; }
  bool Word(char c) const { return Values().Values[static_cast<unsigned char>(c)] != 255; }

  // The word as a string of character values: equal folds are the same word, and comparing
  // folds as strings is word order.
  std::string Fold(std::string_view word) const {
    std::string out;
    for (const char c : word)
      out.push_back(static_cast<char>(Values().Values[static_cast<unsigned char>(c)]));
    return out;
  }

  struct TextWord {
    std::size_t Start, End;
    std::string Text;  // first 66 characters of the run
    std::string Folded;
  };
  const std::string& FoldWord(const std::string& word) const {
    auto it = Folds_.find(word);
    if (it == Folds_.end()) it = Folds_.emplace(word, Fold(word)).first;
    return it->second;
  }
  std::vector<TextWord> Words(std::string_view text) const {
    std::vector<TextWord> words;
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

  bool IsStopword(std::string_view word) const {
    for (const char* s : {"the", "a", "of", "and"}) {
      if (Fold(s) == Fold(word)) return true;
    }
    return false;
  }

  using Term = Reference_Term;
  std::vector<Term> Terms(const testing::TestRecord& record) const {
    std::vector<Term> terms;
    for (const VerifyField& f : record.Fields) {
      const int type = FieldIndexType(f.DataTypeWord);
      if (type == 0) {
        for (const TextWord& w : Words(f.Text)) {
          if (!IsStopword(w.Text)) terms.push_back({0, Fold(w.Text), f.Code});
        }
        continue;
      }
      std::string key;
      if (values::EncodeValueKey(Values(), f.Text, f.Code, type, &key) != values::kKindNone) {
        terms.push_back({type, key.substr(1, key.size() - 3), f.Code});
      }
    }
    terms.push_back({5, Fold(record.Type), 0});
    return terms;
  }

  std::string Body(int table, std::string_view word) const {
    if (table == 0 || table == 5 || table == 6) return FoldWord(std::string(word));
    std::string key;
    if (values::EncodeValueKey(Values(), word, 0, table, &key) == values::kKindNone) return {};
    return key.substr(1, key.size() - 3);
  }

  // <0, 0, >0: by signed value for numbers, currency and integers, by word or byte order else.
  int Order(int table, const std::string& a, const std::string& b) const {
    if (table == 3 || table == 4 || table == 7) {
      std::int32_t x = 0, y = 0;
      EXPECT_TRUE(values::SignedPayloadValue(a, &x) && values::SignedPayloadValue(b, &y));
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.compare(b);
  }

  bool Matches(int table, const std::string& pattern, const std::string& term) const {
    // pattern: a search word with its stars; term: a folded body
    const std::size_t star = pattern.find('*');
    if (pattern[0] == '"') {
      std::string body;
      for (char c : pattern) {
        if (c != '"' && c != '*') body.push_back(c);
      }
      const FoldTable& fold = Folds;
      std::string raw;  // a word whose values are the term's: any character of each value will do
      for (const char v : term) {
        for (int c = 0; c < 256; ++c) {
          if (Values().Values[c] == static_cast<unsigned char>(v)) {
            raw.push_back(static_cast<char>(c));
            break;
          }
        }
      }
      return !body.empty() && !term.empty() && Fold(body)[0] == term[0] &&
             PhoneticCode(fold, body) == PhoneticCode(fold, raw);
    }
    if (star == std::string::npos) return Body(table, pattern) == term;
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
    const std::string& prefix = FoldWord(pattern.substr(0, star));
    std::string suffix = pattern.substr(star + 1);
    suffix = FoldWord(suffix.substr(0, suffix.find('*')));
    return term.compare(0, prefix.size(), prefix) == 0 &&
           (suffix.empty() ||
            (term.size() >= suffix.size() &&
             term.compare(term.size() - suffix.size(), suffix.size(), suffix) == 0));
  }

  bool WordMatches(const std::string& pattern, const TextWord& word) const {
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) return FoldWord(pattern) == word.Folded;
    return word.Folded.compare(0, star, FoldWord(pattern.substr(0, star))) == 0 &&
           word.Folded.size() >= star;
  }

  bool PhraseAt(const std::vector<TextWord>& words, std::size_t at,
                const std::vector<std::string>& phrase) const {
    if (at + phrase.size() > words.size()) return false;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (!WordMatches(phrase[i], words[at + i])) return false;
    }
    return true;
  }

  bool Related(const SearchClause& c, const VerifyField& f, const std::vector<TextWord>& words,
               std::size_t i, std::size_t j) const {
    const std::size_t a = std::min(i, j), b = std::max(i, j);
    const std::string between = f.Text.substr(words[a].End, words[b].Start - words[a].End);
    if (c.Link == Connector::kWithin) return b - a - 1 <= c.Distance;
    if (c.Link == Connector::kSentence) {
      const std::size_t end = words[b].Start;
      for (std::size_t k = words[a].End; k < end; ++k) {
        const char ch = f.Text[k];
        if ((ch == '.' || ch == '!' || ch == '?') && k + 1 < f.Text.size() && !Word(f.Text[k + 1]))
          return false;
      }
      return true;
    }
    const char letter = static_cast<char>(f.DataTypeWord & 0x7F);
    if (letter == 'L') return true;
    if (letter == 'T') return between.find("\r\n\r\n") == std::string::npos;
    return between.find('\r') == std::string::npos && between.find('\x0e') == std::string::npos;
  }

  bool TextFieldCounts(const SearchClause& c, const VerifyField& f) const {
    return FieldIndexType(f.DataTypeWord) == 0 && (c.FieldCode == 0 || f.Code == c.FieldCode);
  }

  bool HasTerm(const std::vector<Term>& terms, const SearchClause& c,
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
  bool Selects(std::uint32_t number, const SearchClause& c) const {
    const testing::TestRecord& record = Db.Records[number];
    const std::vector<Term>& terms = AllTerms[number];
    if (c.Words.empty()) {
      for (const VerifyField& f : record.Fields) {
        const int type = FieldIndexType(f.DataTypeWord);
        const bool counts = c.FieldCode != 0 ? f.Code == c.FieldCode : type == c.IndexType;
        if (!counts) continue;
        if (type == 0 ? Words(f.Text).empty() : f.Text.empty()) return true;
      }
      return false;
    }
    if (c.Link == Connector::kRange) {
      if (c.IndexType == 0 && (IsStopword(c.Words[0]) || IsStopword(c.Words[1]))) return false;
      std::string low = Body(c.IndexType, c.Words[0]);
      std::string high = Body(c.IndexType, c.Words[1]);
      if (low.empty() || high.empty()) return false;
      if (Order(c.IndexType, low, high) > 0) std::swap(low, high);
      return HasTerm(terms, c, [&](const Term& t) {
        return Order(c.IndexType, t.Body, low) >= 0 && Order(c.IndexType, t.Body, high) <= 0;
      });
    }
    if (c.Link != Connector::kNone) {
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
    if (c.Words.size() >= 2 || IsExact(c.Op)) {
      if (std::all_of(c.Words.begin(), c.Words.end(),
                      [&](const std::string& w) { return IsStopword(w); })) {
        return false;
      }
      for (const VerifyField& f : record.Fields) {
        if (!TextFieldCounts(c, f)) continue;
        const std::vector<TextWord> words = Words(f.Text);
        if (IsExact(c.Op)) {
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
    if (c.Form == WildcardForm::kLoneStar) {
      return c.FieldCode == 0 || HasTerm(terms, c, [](const Term&) { return true; });
    }
    if (c.Form == WildcardForm::kPlain &&
        !(c.Op == Operator::kEquals || c.Op == Operator::kNotEqual)) {
      const std::string w = Body(c.IndexType, word);
      if (w.empty()) return false;
      return HasTerm(terms, c, [&](const Term& t) {
        const int order = Order(c.IndexType, t.Body, w);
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
    return HasTerm(terms, c, [&](const Term& t) { return Matches(c.IndexType, word, t.Body); });
  }

  Hits Apply(const Hits& list, const SearchClause& c, const std::string& text) const {
    std::set<std::uint32_t> selected;
    SearchClause current = c;
    while (true) {
      for (std::uint32_t n = 0; n < Db.Records.size(); ++n) {
        if (!Db.Records[n].Live) continue;
        if (Selects(n, current) != IsNegated(current.Op)) selected.insert(n);
      }
      SearchClause next;
      SearchContext context = const_cast<SearchDb&>(Db).Context();
      if (!NextSynonymWord(context.Query, current, &next)) break;
      current = next;
    }
    (void)text;
    std::set<std::uint32_t> before(list.begin(), list.end());
    std::set<std::uint32_t> out;
    switch (c.Join) {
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
    return {out.begin(), out.end()};
  }

  // The whole search text, clause by clause; improper clauses are passed over.
  Hits Search(std::string_view text, Hits list) const {
    SearchContext context = const_cast<SearchDb&>(Db).Context();
    for (const ClauseText& piece : SplitSearchText(Connective::kFind, text)) {
      SearchClause clause;
      if (!ParseClause(context.Query, piece.Join, piece.Text, &clause)) continue;
      if (clause.Join == Connective::kFind) list.clear();
      list = Apply(list, clause, piece.Text);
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

struct Generator {
  std::mt19937 Random{20261212};
  int Draw(int below) { return static_cast<int>(Random() % static_cast<unsigned>(below)); }
  std::string Text(int min_words, int max_words, bool line) {
    std::string text;
    const int n = min_words + Draw(max_words - min_words + 1);
    for (int i = 0; i < n; ++i) {
      if (i > 0) text += line && Draw(4) != 0 ? " " : kSeparators[Draw(std::size(kSeparators))];
      text += kVocabulary[Draw(std::size(kVocabulary))];
    }
    return text;
  }
  std::string Number(bool currency) {
    const int hundredths = Draw(100001) - 50000;
    std::string text = hundredths < 0 ? "-" : "";
    if (currency) text += "$";
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    text += std::to_string(magnitude / 100) + "." + (magnitude % 100 < 10 ? "0" : "") +
            std::to_string(magnitude % 100);
    return text;
  }
};

void BuildDatabase(SearchDb* db, int count) {
  Generator g;
  for (int r = 0; r < count; ++r) {
    std::vector<std::pair<std::uint16_t, std::string>> fields;
    if (g.Draw(10) != 0) fields.push_back({kTitle, g.Draw(20) == 0 ? "" : g.Text(1, 5, true)});
    if (g.Draw(10) != 0) fields.push_back({kBody, g.Text(0, 30, false)});
    if (g.Draw(3) == 0) fields.push_back({kNotes, g.Draw(10) == 0 ? "--" : g.Text(1, 12, false)});
    if (g.Draw(5) != 0) {
      fields.push_back({kDate, g.Draw(15) == 0 ? ""
                                               : std::to_string(1 + g.Draw(12)) + "/" +
                                                     std::to_string(1 + g.Draw(28)) + "/" +
                                                     std::to_string(1990 + g.Draw(16))});
    }
    if (g.Draw(4) == 0) {
      fields.push_back(
          {kClock, std::to_string(g.Draw(24)) + ":" + std::to_string(10 + g.Draw(50)) + ":00"});
    }
    if (g.Draw(3) != 0) fields.push_back({kAmount, g.Draw(20) == 0 ? "" : g.Number(false)});
    if (g.Draw(3) == 0) fields.push_back({kPrice, g.Number(true)});
    if (g.Draw(3) == 0) fields.push_back({kCount, std::to_string(g.Draw(2001) - 1000)});
    if (g.Draw(8) == 0) fields.push_back({kBody, g.Text(1, 4, false)});  // a second Body field
    db->Add(std::move(fields), g.Draw(4) == 0 ? "Letter" : "Default");
  }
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
  Reference reference(*db_);
  reference.Prepare();
  for (const std::uint32_t flags : {0u, kSearchRightTruncation}) {
    db_->Flags = flags;
    for (const char* text : kQueries) {
      SCOPED_TRACE(std::string(text) + (flags != 0 ? " (truncating)" : ""));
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
  std::mt19937 random(7);
  constexpr const char* kJoins[] = {" [and] ", " [or] ", " [not] ", " & ", " | ", " ! "};
  for (int i = 0; i < 40; ++i) {
    std::string text = kQueries[random() % std::size(kQueries)];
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
  Reference reference(*db_);
  reference.Prepare();
  db_->Synonyms = MakeSynonymList("cat dog fish\napple tree\ncomp* zebra\n");
  for (const std::uint32_t flags : {kSearchRegularSynonyms, kSearchWiderSynonyms}) {
    db_->Flags = flags;
    for (const char* text :
         {"cat", "dog", "apple", "tree", "title=cat", "<>dog", "cat [and] tree"}) {
      SCOPED_TRACE(text);
      const Hits expected = reference.Search(text, db_->Hits.Entries);
      EXPECT_EQ(expected, db_->Search(text));
    }
  }
  db_->Flags = 0;
  db_->Synonyms = std::string(1, '\0');
}

}  // namespace
}  // namespace search
