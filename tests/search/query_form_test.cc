/*
 * Checks the search dialog and query form helpers in the order a search is built: which operator
 * phrases each index type offers, the clause text a field, phrase and value produce, where a form
 * row's index list comes from, and how filled rows join into one search. It also covers form files
 * read into a QueryForm with rows and buttons, the comma-separated encoding of a form's values,
 * and saving those encodings by name in the settings. The definition-based tests call
 * values::SelectCaseTables(1252) before parsing, and the settings test points XDG_CONFIG_HOME at a
 * temporary directory and restores it at the end.
 */
#include "search/query_form.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/definition_file.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "search/search_phrases.h"
#include "support/temp_dir.h"
#include "values/case_table.h"

namespace search {
namespace {

// One field as written in a clause, a phrase id, the value typed, and the clause text
// BuildSearchClause must return.
struct ClauseCase {
  std::string_view Field;
  unsigned Phrase;
  std::string_view Value;
  std::string_view Clause;
};
// The cases show 811 appending "*", 812 prepending it, 813 adding both, 814 quoting, 815 giving
// "==" and 816 to 820 the same under "<>"; a mark the value already carries is not doubled ("*ell"
// gives "*ell*"), and an unknown id such as 999 yields "".
constexpr ClauseCase kClauses[] = {
    {"(type)", 800, ":Letter", "(type)=:Letter"},
    {"(name)", 801, "!smith", "(name)<>!smith"},
    {"Title", 810, "black cat", "Title=black cat"},
    {"Title", 811, "comp", "Title=comp*"},
    {"Title", 811, "comp*", "Title=comp*"},  // an end that carries the mark keeps it
    {"Title", 812, "ing", "Title=*ing"},
    {"Title", 813, "ell", "Title=*ell*"},
    {"Title", 813, "*ell", "Title=*ell*"},
    {"Title", 814, "smyth", "Title=\"smyth\""},
    {"Title", 814, "\"smyth", "Title=\"smyth\""},
    {"Title", 815, "The Cat", "Title==The Cat"},
    {"Title", 816, "dog", "Title<>dog"},
    {"Title", 817, "dog", "Title<>dog*"},
    {"Title", 818, "dog", "Title<>*dog"},
    {"Title", 819, "dog", "Title<>*dog*"},
    {"Title", 820, "dog", "Title<>\"dog\""},
    {"Title", 821, "The Cat", "Title><The Cat"},
    {"Title", 825, "ignored", "Title="},  // the empty-field phrases drop the value
    {"(date)", 826, "ignored", "(date)<>"},
    {"Due", 830, "1/2/2000", "Due=1/2/2000"},
    {"Due", 831, "1/2/2000", "Due<>1/2/2000"},
    {"Price", 832, "$5", "Price>$5"},
    {"Price", 833, "$5", "Price>=$5"},
    {"(number)", 834, "-3", "(number)<-3"},
    {"(integer)", 835, "7", "(integer)<=7"},
    {"Year", 830, "1990-2000", "Year=1990-2000"},  // a range goes through as typed
    {"Title", 999, "x", ""},
};

TEST(SearchDialog, ClauseOfEachPhrase) {
  for (const ClauseCase& c : kClauses) {
    SCOPED_TRACE(std::to_string(c.Phrase) + " " + std::string(c.Value));
    EXPECT_EQ(c.Clause, BuildSearchClause(c.Field, c.Phrase, c.Value));
  }
}

// Text fields get 14 phrases: 810 to 821 (821 at index 11), then 825 and 826; types 1, 2, 3, 4 and
// 7 share the eight comparison phrases; types 5 and 6 get only 800 and 801 with ":" or "!" preset
// in the value box.
TEST(SearchDialog, PhrasesOfferedByIndexType) {
  const std::vector<unsigned> text = PhrasesFor(0);
  ASSERT_EQ(14u, text.size());
  EXPECT_EQ(810u, text.front());
  EXPECT_EQ(821u, text[11]);
  EXPECT_EQ(826u, text.back());
  for (int typed : {1, 2, 3, 4, 7}) {
    EXPECT_EQ((std::vector<unsigned>{830, 831, 832, 833, 834, 835, 825, 826}), PhrasesFor(typed));
  }
  EXPECT_EQ((std::vector<unsigned>{800, 801}), PhrasesFor(5));
  EXPECT_EQ((std::vector<unsigned>{800, 801}), PhrasesFor(6));
  EXPECT_EQ(":", PresetValue(5));
  EXPECT_EQ("!", PresetValue(6));
  EXPECT_EQ("", PresetValue(0));
  EXPECT_FALSE(PhraseCompletes(811));
  EXPECT_FALSE(PhraseCompletes(819));
  EXPECT_TRUE(PhraseCompletes(810));
  EXPECT_TRUE(PhraseCompletes(830));
  // Every listed operator phrase needs message text of its own, or the dialog would show an entry
  // with no words.
  for (const OperatorPhrase& phrase : kOperatorPhrases) {
    EXPECT_TRUE(app::HasMessage(phrase.Id)) << phrase.Id;
  }
}

// The list must hold 11 entries: index-type entries at 0 to 7 ending with "(type)", then the
// definition's fields, Title as text (0) and Year as integer (7).
TEST(SearchDialog, FieldListStartsWithTheIndexTypes) {
  values::SelectCaseTables(1252);
  definitions::DefinitionSet set;
  definitions::ParseDefinitionText(
      "[records]\nBook Title Year\n\n[fields]\nTitle Type=\"Line of text\"\n"
      "Year Type=\"Integer\"\nText\n",
      &set);
  const std::vector<SearchField> fields = SearchDialogFields(set);
  ASSERT_EQ(11u, fields.size());
  EXPECT_EQ("(Any text field)", fields[0].Entry);
  EXPECT_EQ("(type)", fields[7].Written);
  EXPECT_EQ(5, fields[7].IndexType);
  EXPECT_EQ("Title", fields[8].Written);
  EXPECT_EQ(0, fields[8].IndexType);
  EXPECT_EQ(7, fields[9].IndexType);
  // "(The record type)" and "is" with the value Letter.
  EXPECT_EQ("(type)=:Letter",
            BuildSearchClause(fields[7].Written, 800, std::string(PresetValue(5)) + "Letter"));
}

// A parenthesised index-type name gives that type with code 0, an unknown one type 0; a field
// name, matched without regard to case, gives its type's code and index type, and a pick list or
// vocabulary field offers its own words instead of the index.
TEST(QueryForm, IndexButtonOffersTheRowsList) {
  values::SelectCaseTables(1252);
  definitions::DefinitionSet set;
  definitions::ParseDefinitionText(
      "[records]\nBook Title Genre Shelf Year\n\n[fields]\nTitle Type=\"Line of text\"\n"
      "Genre PickList Type=\"Line of text\"\nShelf Vocabulary PickList Type=\"Text\"\n"
      "Year Type=\"Integer\"\nText\n",
      &set);
  for (definitions::FieldType& type : set.FieldTypes) {
    // Word lists are zero-separated words ended by an empty one; explicit lengths keep the
    // embedded zero bytes that a plain literal conversion would stop at.
    if (type.Name == "Genre") type.WordList = std::string("crime\0poetry\0\0", 15);
    if (type.Name == "Shelf") type.WordList = std::string("A1\0\0", 4);
  }
  struct Case {
    std::string_view Field;
    RowIndexSource Source;
    int IndexType;
    std::uint16_t Code;
    std::vector<std::string> Words;
  };
  const Case cases[] = {
      {"(date)", RowIndexSource::kIndex, 1, 0, {}},
      {"(nonsense)", RowIndexSource::kIndex, 0, 0, {}},
      {"Title", RowIndexSource::kIndex, 0, definitions::FieldTypeCode("Title"), {}},
      {"year", RowIndexSource::kIndex, 7, definitions::FieldTypeCode("Year"), {}},
      {"Genre",
       RowIndexSource::kPickList,
       0,
       definitions::FieldTypeCode("Genre"),
       {"crime", "poetry"}},
      {"Shelf", RowIndexSource::kVocabulary, 0, definitions::FieldTypeCode("Shelf"), {"A1"}},
      {"Unknown", RowIndexSource::kIndex, 0, definitions::FieldTypeCode("Unknown"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    FormRow row;
    row.Field = std::string(c.Field);
    const RowIndexChoice choice = RowIndex(set, row);
    EXPECT_EQ(c.Source, choice.Source);
    EXPECT_EQ(c.IndexType, choice.IndexType);
    EXPECT_EQ(c.Code, choice.Code);
    EXPECT_EQ(c.Words, choice.Words);
  }
}

// Builds a form whose rows have only a field and a text, all other row data left at its defaults.
QueryForm FormOf(std::initializer_list<std::pair<std::string_view, std::string_view>> rows) {
  QueryForm form;
  for (const auto& [field, text] : rows) {
    FormRow row;
    row.Field = std::string(field);
    row.Text = std::string(text);
    form.Rows.push_back(row);
  }
  return form;
}

// Rows with no text or no field add nothing; a text starting with an operator follows the field
// directly ("Year>1990", "Title=Cats"), a bare text gets "=", and rows join with " & ", or with "
// | " when JoinOr is set.
TEST(QueryForm, FilledRowsMakeTheSearch) {
  struct Case {
    QueryForm Form;
    bool JoinOr;
    std::string_view Search;
  };
  const Case cases[] = {
      {FormOf({{"Title", "cat"}, {"Author", "smith"}}), false, "Title=cat & Author=smith"},
      {FormOf({{"Title", "cat"}, {"Author", "smith"}}), true, "Title=cat | Author=smith"},
      {FormOf({{"Title", ""}, {"Year", ">1990"}}), false, "Year>1990"},
      {FormOf({{"Year", "<1990"}, {"Title", "=Cats"}}), false, "Year<1990 & Title=Cats"},
      {FormOf({{"", "label only"}, {"Title", ""}}), false, ""},
  };
  for (const Case& c : cases) {
    QueryForm form = c.Form;
    form.JoinOr = c.JoinOr;
    EXPECT_EQ(c.Search, BuildFormSearch(form));
  }
}

// Encoding lists field,text for filled rows only, so the empty Author row is left out; decoding
// matches names without regard to case ("year", "AUTHOR") and skips names no row has ("Missing").
TEST(QueryForm, SavedValuesEncodeAndDecode) {
  values::SelectCaseTables(1252);
  QueryForm form = FormOf({{"Title", "cat"}, {"Author", ""}, {"Year", ">1990"}});
  EXPECT_EQ("Title,cat,Year,>1990", EncodeFormValues(form));
  DecodeFormValues("year,2000,Missing,x,AUTHOR,smith, jones", &form);
  EXPECT_EQ("", form.Rows[0].Text);       // every box is emptied first
  EXPECT_EQ("smith", form.Rows[1].Text);  // a text with a comma is split at it
  EXPECT_EQ("2000", form.Rows[2].Text);
  DecodeFormValues("", &form);
  EXPECT_EQ("", BuildFormSearch(form));
}

TEST(QueryForm, FormFilesReadAndBadOnesAreRefused) {
  values::SelectCaseTables(1252);
  QueryForm form;
  std::vector<long> damaged;
  ASSERT_TRUE(ParseQueryForm(
      "; a form\n\"Find a book\" 10 20 200 30\n\"Title:\" Title 5 5 40 12 50 5 100 12\n"
      "\"Year, from\",Year,5,20,40,12,50,20,100,12\n\"Just a note\" \"\" 5 35 40 12 0 0 0 0\n"
      "\"Broken\" Author 5 50\n",
      &form, &damaged));
  EXPECT_EQ("Find a book", form.Title);
  EXPECT_EQ(200, form.Width);
  ASSERT_EQ(4u, form.Rows.size());
  EXPECT_EQ("Year, from", form.Rows[1].Label);
  EXPECT_EQ("Year", form.Rows[1].Field);
  EXPECT_EQ(100, form.Rows[1].BoxWidth);
  EXPECT_EQ("", form.Rows[2].Field);
  EXPECT_EQ("Author", form.Rows[3].Field);  // kept, its missing numbers 0
  EXPECT_EQ(0, form.Rows[3].BoxX);
  EXPECT_EQ((std::vector<long>{6}), damaged);
  QueryForm none;
  none.Title = "kept";
  EXPECT_FALSE(ParseQueryForm("; only comments\n\n", &none, &damaged));
  EXPECT_EQ("kept", none.Title);
  std::string many = "Form 0 0 10 10\n";
  for (int i = 0; i <= 100; ++i) many += "L F 0 0 0 0 0 0 0 0\n";
  EXPECT_FALSE(ParseQueryForm(many, &none, &damaged));
  EXPECT_EQ((std::vector<long>{102}), damaged);
}

// Ten buttons in all; a mask selects some, 0x1 | 0x100 giving two with Cancel second. The form's
// height is raised to fit the button column at 18 per button plus 8: 44 for two, 188 for ten; the
// last ReadQueryForm argument sets JoinOr.
TEST(QueryForm, ButtonsAndHeight) {
  const std::vector<FormButtonCaption> all = FormButtons(kAllFormButtons);
  ASSERT_EQ(10u, all.size());
  EXPECT_EQ("&Find", all[0].Caption);
  EXPECT_EQ("&Help", all[9].Caption);
  const std::vector<FormButtonCaption> some = FormButtons(0x1 | 0x100);
  ASSERT_EQ(2u, some.size());
  EXPECT_EQ(FormButton::kCancel, some[1].Button);
  testing_support::TempDir dir;
  const std::string path = dir.File("form.txt");
  ASSERT_TRUE(platform::WriteWholeFile(path, "Small 0 0 100 10\nTitle Title 0 0 1 1 2 2 3 3\n"));
  QueryForm form;
  ASSERT_TRUE(ReadQueryForm(path, 0x1 | 0x100, false, &form));
  EXPECT_EQ(2 * 18 + 8, form.Height);  // raised to the button column
  ASSERT_TRUE(ReadQueryForm(path, kAllFormButtons, true, &form));
  EXPECT_EQ(10 * 18 + 8, form.Height);
  EXPECT_TRUE(form.JoinOr);
}

TEST(QueryForm, FormsAreSavedAndRecalledByName) {
  testing_support::TempDir dir;
  // The value is copied into kept before setenv, since a pointer returned by getenv may not
  // survive a later setenv.
  const char* before = getenv("XDG_CONFIG_HOME");
  const std::string kept = before != nullptr ? before : "";
  setenv("XDG_CONFIG_HOME", dir.Path.c_str(), 1);
  // Settings are reset after the variable changes so they are read from the temporary directory.
  app::ResetSettings();
  EXPECT_TRUE(SaveFormValues("Cats", "Title,cat"));
  EXPECT_TRUE(SaveFormValues(kLastFormKey, "Title,dog"));
  std::string value;
  // Saved names match without regard to case, and kLastFormKey does not appear among the names
  // SavedFormNames lists.
  EXPECT_TRUE(LoadFormValues("cats", &value));
  EXPECT_EQ("Title,cat", value);
  EXPECT_EQ(std::vector<std::string>{"Cats"}, SavedFormNames());
  // Writing the settings keeps the saved forms.
  ASSERT_TRUE(app::WriteSettings());
  EXPECT_TRUE(LoadFormValues(kLastFormKey, &value));
  EXPECT_EQ("Title,dog", value);
  EXPECT_TRUE(SaveFormValues("Cats", ""));  // an empty encoding removes the name
  EXPECT_FALSE(LoadFormValues("Cats", &value));
  if (before != nullptr) {
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace search
