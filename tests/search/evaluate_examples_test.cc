// Searches on a handful of records whose answers can be read off by eye: the examples that a
// user of the search language meets first, and the faults they would notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "evaluate_fixture.h"
#include "search/evaluate_clause.h"
#include "search/query_synonyms.h"

namespace search {
namespace {

using testing::kAmount;
using testing::kAuthor;
using testing::kBody;
using testing::kDate;
using testing::kNotes;
using testing::kTitle;
using testing::SearchDb;
using testing::Shown;
using Hits = std::vector<std::uint32_t>;

// Connectives apply strictly left to right: (cat or dog) and fish gives records 0 and 1, whereas
// binding and first would also let in 2 and 4. The symbol forms | & ! must give the same answers
// as the bracketed words.
TEST(SearchExamples, ConnectivesApplyLeftToRight) {
  SearchDb db;
  db.Add({{kBody, "cat fish"}});  // 0
  db.Add({{kBody, "dog fish"}});  // 1
  db.Add({{kBody, "cat"}});       // 2
  db.Add({{kBody, "fish"}});      // 3
  db.Add({{kBody, "dog cat"}});   // 4
  // Left to right: cat or dog gives 0, 1, 2, 4, and and fish keeps only 0 and 1, which hold fish.
  EXPECT_EQ((Hits{0, 1}), db.Search("cat [or] dog [and] fish"));
  EXPECT_EQ((Hits{0, 1}), db.Search("cat | dog & fish"));
  // Not removes the fish records from the cat records 0, 2 and 4, leaving 2 and 4.
  EXPECT_EQ((Hits{2, 4}), db.Search("cat [not] fish"));
  EXPECT_EQ((Hits{2, 4}), db.Search("cat ! fish"));
  // An empty clause is skipped with its connective: b is joined with Or.
  EXPECT_EQ((Hits{0, 1, 2, 4}), db.Search("cat [and] [or] dog"));
}

// A field name restricts the clause whether or not blanks surround the equals sign, and the name
// and the value match regardless of case. Without a name, cat is found in any field, so both
// records hit.
TEST(SearchExamples, FieldNameRestrictsWithOrWithoutBlanks) {
  SearchDb db;
  db.Add({{kTitle, "cat"}, {kBody, "dog"}});  // 0
  db.Add({{kTitle, "dog"}, {kBody, "cat"}});  // 1
  EXPECT_EQ((Hits{0}), db.Search("title=cat"));
  EXPECT_EQ((Hits{0}), db.Search("title = cat"));
  EXPECT_EQ((Hits{0}), db.Search("TITLE = Cat"));
  EXPECT_EQ((Hits{0, 1}), db.Search("cat"));
  EXPECT_EQ((Hits{1}), db.Search("body=cat"));
}

// A value written as a date is looked up in the date table even without a field name. Record 3
// holds the same digits as plain words and is never hit. Against 1/1/98, > keeps only 3/4/98, >=
// adds record 2 and < keeps 6/1/97.
TEST(SearchExamples, DateValueFindsTheDateTable) {
  SearchDb db;
  db.Add({{kDate, "6/1/97"}});  // 0
  db.Add({{kDate, "3/4/98"}});  // 1
  db.Add({{kDate, "1/1/98"}});  // 2
  db.Add({{kBody, "1 1 98"}});  // 3: words, not a date
  EXPECT_EQ((Hits{1}), db.Search("(date)>1/1/98"));
  EXPECT_EQ((Hits{1}), db.Search(">1/1/98"));
  EXPECT_EQ((Hits{1, 2}), db.Search("date>=1/1/98"));
  EXPECT_EQ((Hits{0}), db.Search("(date)<1/1/98"));
  EXPECT_EQ((Hits{2}), db.Search("1/1/98"));
  // An empty date field is found by naming the table alone.
  db.Add({{kDate, ""}, {kBody, "x"}});  // 4
  // Only record 4 hits, since records 0 to 2 have a date and record 3 has no date field.
  EXPECT_EQ((Hits{4}), db.Search("(date)="));
}

// With right truncation on, comp also finds computer. The exact form == hits only record 1, whose
// whole field is comp, while >< drops record 1 and keeps 0 and 2. With the flag off, only records
// holding the word comp itself hit.
TEST(SearchExamples, AutomaticTruncationAndExactField) {
  SearchDb db;
  db.Add({{kBody, "computer"}});       // 0
  db.Add({{kBody, "comp"}});           // 1
  db.Add({{kBody, "comp computer"}});  // 2
  db.Flags = kSearchRightTruncation;
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("comp"));
  EXPECT_EQ((Hits{1}), db.Search("==comp"));
  EXPECT_EQ((Hits{0, 2}), db.Search("><comp"));
  db.Flags = 0;
  EXPECT_EQ((Hits{1, 2}), db.Search("comp"));
}

// [n] allows up to n words between the terms, in either order, inside one field. Record 0 has five
// between, record 1 six and record 2 one in reverse. Record 3 splits the terms over two fields and
// is never hit.
TEST(SearchExamples, WithinNWords) {
  SearchDb db;
  db.Add({{kBody, "alpha one two three four five beta"}});      // 0: five between
  db.Add({{kBody, "alpha one two three four five six beta"}});  // 1: six between
  db.Add({{kBody, "beta one alpha"}});                          // 2: the other way round
  db.Add({{kBody, "alpha"}, {kNotes, "beta"}});                 // 3: different fields
  EXPECT_EQ((Hits{0, 2}), db.Search("alpha [5] beta"));
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("alpha [6] beta"));
  EXPECT_EQ((Hits{2}), db.Search("alpha [1] beta"));
}

// Only the first six words of a seven-word phrase are searched. Record 0 holds them in order,
// followed by eight, so it hits; record 1 breaks the order at seven.
TEST(SearchExamples, SevenWordPhraseSearchesItsFirstSix) {
  SearchDb db;
  db.Add({{kBody, "one two three four five six eight"}});  // 0
  db.Add({{kBody, "one two three four five seven six"}});  // 1
  EXPECT_EQ((Hits{0}), db.Search("one two three four five six seven"));
}

// A count of zero or a non-number inside brackets makes the clause improper. Each one shows
// exactly one message quoting the whole text and gives no hits; Shown is cleared first so the
// count is per text.
TEST(SearchExamples, BadConnectorsAreImproper) {
  SearchDb db;
  db.Add({{kBody, "x y"}});
  for (const char* text : {"x [0] y", "x [abc] y"}) {
    SCOPED_TRACE(text);
    Shown().clear();
    EXPECT_EQ(Hits{}, db.Search(text));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(std::string("'") + text + "' is an improper or ambiguous search command.",
              Shown()[0]);
  }
  // The rest of the text still runs.
  EXPECT_EQ((Hits{0}), db.Search("x [0] y [or] x"));
}

// An empty field or one with no word character counts as empty. A record that lacks the field
// entirely counts as not empty, so author<> hits smith's record 1 and record 2.
TEST(SearchExamples, EmptyAndNotEmptyField) {
  SearchDb db;
  db.Add({{kAuthor, ""}, {kBody, "a"}});      // 0: empty
  db.Add({{kAuthor, "smith"}});               // 1
  db.Add({{kBody, "no author"}});             // 2: lacks the field
  db.Add({{kAuthor, " -- "}, {kBody, "b"}});  // 3: no word character
  EXPECT_EQ((Hits{0, 3}), db.Search("author="));
  EXPECT_EQ((Hits{1, 2}), db.Search("author<>"));
}

// How far near reaches depends on the field's data type. Text (record 0) stops at a blank line
// between paragraphs, while Line of text (record 1) reaches across it. Wrapped text (record 3)
// stops at any line end. Swapping the terms gives the same hits.
TEST(SearchExamples, NearDependsOnTheDataType) {
  SearchDb db;
  db.Add({{kBody, "red apple\r\n\r\ngreen pear"}});   // 0: Text, two paragraphs
  db.Add({{kTitle, "red apple\r\n\r\ngreen pear"}});  // 1: Line of text
  db.Add({{kBody, "red apple\r\ngreen pear"}});       // 2: Text, one paragraph
  db.Add({{kNotes, "red apple\r\ngreen pear"}});      // 3: other types stop at a line end
  db.Add({{kNotes, "red apple, green pear"}});        // 4
  EXPECT_EQ((Hits{1, 2, 4}), db.Search("apple [near] pear"));
  EXPECT_EQ((Hits{1, 2, 4}), db.Search("pear [near] apple"));
}

// A period, exclamation or question mark followed by a blank ends a sentence, as in records 0 and
// 2. The point inside 3.5 does not, and record 3's question mark comes after pear, so 1 and 3 hit.
TEST(SearchExamples, SameSentence) {
  SearchDb db;
  db.Add({{kBody, "the apple. the pear"}});       // 0
  db.Add({{kBody, "apple costs 3.5 per pear"}});  // 1: no sentence end in 3.5
  db.Add({{kBody, "apple! pear"}});               // 2
  db.Add({{kBody, "apple, pear? yes"}});          // 3
  EXPECT_EQ((Hits{1, 3}), db.Search("apple [.] pear"));
}

// Record 2 is deleted before the search, so title<>cat hits only live records without cat in the
// title. A hit-word lookup ignores case. After the unrestricted search, the body lookup for cat
// succeeds.
TEST(SearchExamples, NotEqualAddsNoHitWords) {
  SearchDb db;
  db.Add({{kTitle, "cat"}});  // 0
  db.Add({{kBody, "cat"}});   // 1
  db.Add({{kBody, "dog"}});   // 2
  db.Delete(2);
  db.Add({{kTitle, "dog"}});  // 3
  EXPECT_EQ((Hits{1, 3}), db.Search("title<>cat"));
  EXPECT_EQ(0u, CountTerms(db.Hits.HitWords));
  EXPECT_EQ((Hits{0}), db.Search("title=cat"));
  EXPECT_TRUE(HitWordLookup(db.Hits, "CAT", 0, kTitle));
  EXPECT_FALSE(HitWordLookup(db.Hits, "cat", 0, kBody));
  EXPECT_EQ((Hits{0, 1}), db.Search("cat"));
  EXPECT_TRUE(HitWordLookup(db.Hits, "cat", 0, kBody));  // under code 0
  EXPECT_FALSE(HitWordLookup(db.Hits, "dog", 0, kBody));
}

// Or widens the current hit list. Here the list is first set to an unsorted {1, 0} marked as
// sorted by contents; the Or result comes back in number order with that flag cleared. And with a
// term found nowhere empties the list.
TEST(SearchExamples, NarrowWidenAndSortedLists) {
  SearchDb db;
  db.Add({{kBody, "cat"}});
  db.Add({{kBody, "cat dog"}});
  db.Add({{kBody, "dog"}});
  EXPECT_EQ((Hits{0, 1}), db.Search("cat"));
  EXPECT_EQ((Hits{0, 1}), db.Search("cat", Connective::kOr));
  db.Hits.Entries = {1, 0};
  db.Hits.Flags = kHitsByContents;
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("dog", Connective::kOr));
  EXPECT_EQ(0, db.Hits.Flags & kHitsByContents);
  EXPECT_EQ(Hits{}, db.Search("zebra", Connective::kAnd));
}

// A query made only of stopwords finds nothing. Stopwords still hold their place inside a phrase,
// so end of the road misses record 1. As one side of a proximity connector, a stopword shows a
// message.
TEST(SearchExamples, StopwordsInPhrasesAndProximity) {
  SearchDb db;
  db.Add({{kBody, "the end of the road"}});  // 0
  db.Add({{kBody, "end road"}});             // 1
  EXPECT_EQ(Hits{}, db.Search("of the"));
  EXPECT_EQ((Hits{0}), db.Search("end of the road"));
  Shown().clear();
  EXPECT_EQ(Hits{}, db.Search("the [near] road"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ("'the' is a stopword.", Shown()[0]);
  EXPECT_EQ(Hits{}, db.Search("end [to] the"));
}

// Amounts compare by signed value, not as text: -0.50 is below 0 and above -5. A [to] range takes
// its bounds in either order, and 12 lies outside -5 to 3.
TEST(SearchExamples, SignedValuesCompareByValue) {
  SearchDb db;
  db.Add({{kAmount, "-5.00"}});  // 0
  db.Add({{kAmount, "3.00"}});   // 1
  db.Add({{kAmount, "-0.50"}});  // 2
  db.Add({{kAmount, "12.00"}});  // 3
  EXPECT_EQ((Hits{0, 2}), db.Search("amount<0"));
  EXPECT_EQ((Hits{1, 3}), db.Search("amount>-0.50"));
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("amount=-5 [to] 3"));
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("amount=3 [to] -5"));
}

// Each line after the first holds one synonym group. With regular synonyms, only the group's first
// word, car, expands to the whole group; wider synonyms expand from any member.
TEST(SearchExamples, SynonymsRegularAndWider) {
  SearchDb db;
  db.Synonyms = MakeSynonymList("; cars\ncar auto automobile\nboat ship\n");
  db.Add({{kBody, "car"}});         // 0
  db.Add({{kBody, "automobile"}});  // 1
  db.Add({{kBody, "auto"}});        // 2
  db.Add({{kBody, "ship"}});        // 3
  db.Flags = kSearchRegularSynonyms;
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("car"));
  EXPECT_EQ((Hits{2}), db.Search("auto"));  // not a trigger
  db.Flags = kSearchWiderSynonyms;
  EXPECT_EQ((Hits{0, 1, 2}), db.Search("auto"));
  EXPECT_EQ((Hits{3}), db.Search("ship"));
  // Synonyms join with Or before the clause's connective applies.
  db.Flags = kSearchRegularSynonyms;
  // auto* matches records 1 and 2, and car expands to 0, 1 and 2, so the And leaves 1 and 2.
  EXPECT_EQ((Hits{1, 2}), db.Search("auto* [and] car"));
  db.Flags = 0;
  EXPECT_EQ((Hits{0}), db.Search("car"));
}

// The progress callback returns true on its first call and false from its second on, so work stops
// at the second report. Each half checks what a clause leaves in the hit list after that cancel.
TEST(SearchExamples, CancelledVerificationKeepsItsRule) {
  SearchDb db;
  for (int i = 0; i < 250; ++i) db.Add({{kBody, i % 2 == 0 ? "red apple" : "apple red"}});
  SearchContext context = db.Context();
  int calls = 0;
  context.Progress = [&calls](std::string_view) { return ++calls < 2; };
  SearchClause clause;
  ASSERT_TRUE(ParseClause(context.Query, Connective::kFind, "red apple", &clause));
  EvaluateClause(context, clause);
  EXPECT_EQ(250u, db.Hits.Entries.size());  // a phrase leaves every candidate

  calls = 0;
  db.Add({{kBody, "red"}});  // 250
  ASSERT_TRUE(ParseClause(context.Query, Connective::kFind, "==red", &clause));
  EvaluateClause(context, clause);
  EXPECT_EQ(Hits{}, db.Hits.Entries);  // the exact test keeps what passed before the cancel
}

// Only records that hold both words are read back to check the phrase: each of a and b is read
// once, and the 50 filler records never are. Record b fails the check because the words are in the
// other order.
TEST(SearchExamples, VerificationReadsOnlyCandidates) {
  SearchDb db;
  for (int i = 0; i < 50; ++i) db.Add({{kBody, "filler words only"}});
  const std::uint32_t a = db.Add({{kBody, "quick brown fox"}});
  const std::uint32_t b = db.Add({{kBody, "brown quick fox"}});
  EXPECT_EQ((Hits{a}), db.Search("quick brown"));
  EXPECT_EQ(2u, db.ReadCount.size());
  EXPECT_EQ(1, db.ReadCount[a]);
  EXPECT_EQ(1, db.ReadCount[b]);
}

// Asterisks match at the start, middle or end of a word. The quote form hits both Robert and
// Rupert. A bare * hits every record, and title=* only the one with a title.
TEST(SearchExamples, WildcardForms) {
  SearchDb db;
  db.Add({{kBody, "computer"}});   // 0
  db.Add({{kBody, "compact"}});    // 1
  db.Add({{kBody, "recompute"}});  // 2
  db.Add({{kBody, "Robert"}});     // 3
  db.Add({{kBody, "Rupert"}});     // 4
  db.Add({{kTitle, "computer"}});  // 5
  struct Case {
    const char* Text;
    Hits Expected;
  };
  const Case cases[] = {
      {"comp*", {0, 1, 5}},     {"comp*er", {0, 5}},
      {"*pute*", {0, 2, 5}},    {"*act", {1}},
      {"\"robert", {3, 4}},     {"title=comp*", {5}},
      {"title=*", {5}},         {"*", {0, 1, 2, 3, 4, 5}},
      {"comput* [near] x", {}}, {"re* [or] *ert", {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Expected, db.Search(c.Text));
  }
}

}  // namespace
}  // namespace search

namespace search {
namespace {

// Each word of a matched phrase or proximity becomes a hit word, but other words of the record do
// not. A <> search clears the hit words.
TEST(SearchExamples, PhraseAndProximityTermsBecomeHitWords) {
  testing::SearchDb db;
  db.Add({{testing::kBody, "red apple pie"}});
  EXPECT_EQ((Hits{0}), db.Search("red apple"));
  EXPECT_TRUE(HitWordLookup(db.Hits, "apple", 0, testing::kBody));
  EXPECT_FALSE(HitWordLookup(db.Hits, "pie", 0, testing::kBody));
  EXPECT_EQ((Hits{0}), db.Search("pie [near] red"));
  EXPECT_TRUE(HitWordLookup(db.Hits, "pie", 0, testing::kBody));
  EXPECT_FALSE(HitWordLookup(db.Hits, "apple", 0, testing::kBody));  // Find starts afresh
  EXPECT_EQ(Hits{}, db.Search("<>red apple"));
  EXPECT_EQ(0u, CountTerms(db.Hits.HitWords));
}

// Every record's word ends in x, so *x must walk the whole text table. The callback is called
// once, with text beginning Searching ', and cancels; the 100 records found so far stay as hits.
// Without a callback, all 300 are found.
TEST(SearchExamples, CancelledScanKeepsTheTermsTaken) {
  testing::SearchDb db;
  for (int i = 0; i < 300; ++i) db.Add({{testing::kBody, "w" + std::to_string(1000 + i) + "x"}});
  SearchContext context = db.Context();
  std::vector<std::string> seen;
  context.Progress = [&seen](std::string_view text) {
    seen.emplace_back(text);
    return false;
  };
  SearchClause clause;
  ASSERT_TRUE(ParseClause(context.Query, Connective::kFind, "*x", &clause));
  EvaluateClause(context, clause);
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].rfind("Searching '", 0));
  EXPECT_EQ(100u, db.Hits.Entries.size());
  context.Progress = nullptr;
  EvaluateClause(context, clause);
  EXPECT_EQ(300u, db.Hits.Entries.size());
}

// When the lock fails, the hit list keeps its earlier {7} and the unlock hook is never called.
// Once the lock succeeds, the search replaces the list and unlocks. RunSearch returns 1 in both
// cases.
TEST(SearchExamples, NothingRunsWithoutTheIndexLock) {
  testing::SearchDb db;
  db.Add({{testing::kBody, "cat"}});
  db.Hits.Entries = {7};
  SearchContext context = db.Context();
  bool unlocked = false;
  context.LockIndex = [] { return false; };
  context.UnlockIndex = [&unlocked] { unlocked = true; };
  EXPECT_EQ(1u, RunSearch(context, Connective::kFind, "cat"));
  EXPECT_EQ(Hits{7}, db.Hits.Entries);
  EXPECT_FALSE(unlocked);
  context.LockIndex = [] { return true; };
  EXPECT_EQ(1u, RunSearch(context, Connective::kFind, "cat"));
  EXPECT_EQ(Hits{0}, db.Hits.Entries);
  EXPECT_TRUE(unlocked);
}

}  // namespace
}  // namespace search
