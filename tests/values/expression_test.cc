/*
 * Evaluates formulas against a fake record to pin down the parser's operators, error texts,
 * function library and limits. An ExpressionSource bundles a context pointer with callbacks for
 * field lookup, field tests, one-character symbols and braced references. The fixture points these
 * at a TestRecord and installs a glossary, then removes it in TearDown so that later tests see
 * none. Each case is compared as text, errors included, because failures come back as "Error! ..."
 * strings.
 */
#include "values/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/case_table.h"
#include "values/expression_functions.h"
#include "values/glossary.h"
#include "values_fixture.h"

namespace values {
namespace {

// A record of three fields (Title, Author twice) in a database that also defines Notes.
struct TestRecord {
  // Author appears twice so that [n] indexing has a second occurrence to find.
  std::vector<std::pair<std::string, std::string>> Fields = {
      {"Title", "Emma"}, {"Author", "Austen"}, {"Author", "Bront\xEB"}};
  // Notes is defined but absent, which separates an empty field from an unknown name.
  std::vector<std::string> Defined = {"Title", "Author", "Notes"};
};

// Gives kFound for the nth occurrence of the type, counting from 1. A defined type without that
// occurrence gives kEmpty, so Author with n 3 evaluates to "". Any other name gives kUnknown,
// which the formula "Notse" turns into "Error! Unknown symbol!".
FieldLookup TestField(const void* context, std::string_view name, std::int64_t n,
                      std::string* text) {
  const auto* record = static_cast<const TestRecord*>(context);
  std::int64_t seen = 0;
  for (const auto& [type, value] : record->Fields) {
    // seen grows only on matching types, so n counts occurrences of that type alone; an n of zero
    // or less never matches.
    if (EqualNoCase(type, name) && ++seen == n) {
      *text = value;
      return FieldLookup::kFound;
    }
  }
  for (const std::string& type : record->Defined) {
    if (EqualNoCase(type, name)) return FieldLookup::kEmpty;
  }
  return FieldLookup::kUnknown;
}

// Splits "Author[2]" into a name and an index. Without a '[' the substr to npos keeps the whole
// name with index 1.
bool TestHasField(const void* context, std::string_view reference) {
  std::string text;
  const std::size_t open = reference.find('[');
  std::int64_t n = 1;
  // Only the single digit after '[' is read.
  if (open != std::string_view::npos) n = reference[open + 1] - '0';
  return TestField(context, reference.substr(0, open), n, &text) == FieldLookup::kFound;
}

// The three listed characters have fixed values; every other character, '@' among them, gets the
// path.
std::string TestSymbol(const void*, char symbol) {
  switch (symbol) {
    case '!':
      return "emma1";
    case '#':
      return "12";
    case ':':
      return "Book";
    default:
      return "/data/books.tex";
  }
}

// Only @Recno is known; every other reference gives empty text, so "{Title}" evaluates to "".
std::string TestBraced(const void*, std::string_view reference) {
  return EqualNoCase(reference, "@Recno") ? "12" : std::string();
}

class ExpressionTest : public values_testing::ValuesTest {
 protected:
  void SetUp() override {
    ValuesTest::SetUp();
    // Entries are separated by NULs. The name ends at '=' in one entry and at a space in the
    // other, and both are looked up later.
    static constexpr char kGlossary[] = "addr=12 High Street\0sig Yours truly\0";
    // sizeof keeps the embedded NULs and the literal's final one, all of which construction from a
    // bare char pointer would cut off at the first NUL.
    glossary_ = std::string(kGlossary, sizeof kGlossary);
    // The glossary is held by pointer, so glossary_ must outlive its use; TearDown clears it.
    SetGlossary(&glossary_);
    source_.Context = &record_;
    source_.Table = &table_;
    source_.Field = TestField;
    source_.HasField = TestHasField;
    source_.Symbol = TestSymbol;
    source_.Braced = TestBraced;
  }
  void TearDown() override {
    SetGlossary(nullptr);
    ValuesTest::TearDown();
  }
  std::string Eval(std::string_view formula) const { return EvaluateFormula(source_, formula); }

  TestRecord record_;
  ExpressionSource source_;
  std::string glossary_;
};

struct Case {
  std::string_view Formula;
  std::string_view Result;
};

// Operators, precedence, conversions, literals and the record's symbols.
constexpr Case kOperatorCases[] = {
    {"2+3", "5"},
    {"=2+3", "5"},
    {"1/4", ".25"},
    {"1-1", ""},
    {"-1+2", "-3"},
    {"2*-3+1", "-8"},
    {"+4-1", "3"},
    {"2+3*4", "14"},
    {"(2+3)*4", "20"},
    {"2^10", "1024"},
    {"2^3^2", "64"},
    {"7 MOD 3", "1"},
    {"7.5 mod 2", "1.50"},
    {"1/0", "Error! Divide by zero!"},
    {"1 MOD 0", "Error! Divide by zero!"},
    {"\"a\"+\"b\"", "ab"},
    {"\"a\"-\"b\"", "ab"},
    {"\"1,000\"+1", "1,0001"},
    {"\"(5)\"+1", "-4"},
    {"$5+1", "6"},
    {"\"\"+1", "1"},
    {"\"-2.5\"<1.5", "1"},
    {"\"-5\"<\"-2\"", "1"},
    {"-2.5<1.5", ""},
    {"\"($5.00)\"<\"$1\"", "1"},
    {"10>9", "1"},
    {"\"10\">\"9\"", "1"},
    {"\"b\">\"A\"", "1"},
    {"\"abc\"=\"ABC\"", "1"},
    {"\"abc\"<>\"ABC\"", "0"},
    {"1<=1", "1"},
    {"2>=3", "0"},
    {"\"3/1/2000\"<\"12/31/1999\"", "0"},
    {"\"9:05\"<\"10:00\"", "1"},
    {"1<2=1", "1"},
    {"1 AND 0", "0"},
    {"1 and 2", "1"},
    {"0 OR 0", "0"},
    {"0 or 3", "1"},
    {"NOT 0", "1"},
    {"not 5", "0"},
    {"NOT 1 OR 1", "0"},
    {"1+2 > 2 AND 3 < 4", "1"},
    {"\"a\\tb\"", "a\tb"},
    {"\"\\065\\0659\"", "AA9"},
    {"", ""},
    {"   ", ""},
    {"1+", "1"},
    {"Title", "Emma"},
    {"title + \" by \" + Author", "Emma by Austen"},
    {"Author[2]", "Bront\xEB"},
    {"Author[1+1]", "Bront\xEB"},
    {"Author[3]", ""},
    {"Notes", ""},
    {"Notse", "Error! Unknown symbol!"},
    {"Author[2", "Error! ] expected!"},
    {"!", "emma1"},
    {"#+1", "13"},
    {":", "Book"},
    {"@", "/data/books.tex"},
    {"{@Recno}", "12"},
    {"{Title}", ""},
    {"{@Recno", "Error! Unterminated string!"},
    {"\"abc", "Error! Unterminated string!"},
    {"1 & 2", "Error! Unexpected character!"},
    {"(1+2", "Error! ) expected!"},
    {"1 2", "Error! Bad syntax!"},
    {")", "Error! Bad syntax!"},
    {"1+2)", "Error! Bad syntax!"},
    {"Left(\"abc\")", "Error! List separator expected!"},
    {"Left(\"abc\",2,3)", "Error! ) expected!"},
    {"Left(\"abc\",2", "Error! ) expected!"},
    {"Left$(\"abc\",2)", "ab"},
    {"LEFT(\"abc\";2)", "ab"},
    {"Undefined(1)", "Error! Unknown symbol!"},
    {"1/0 + \"never\"", "Error! Divide by zero!"},
};

// These cases fix that a leading minus negates the whole sum after it (-1+2 gives -3), that powers
// group from the left (2^3^2 is 64), that text holding a number or currency compares as a number,
// and that the first error wins, so 1/0 + "never" reports the division.
TEST_F(ExpressionTest, OperatorsAndSymbols) {
  for (const Case& c : kOperatorCases) {
    SCOPED_TRACE(c.Formula);
    EXPECT_EQ(c.Result, Eval(c.Formula));
  }
}

// Every function of the library: ordinary cases, empty and bad arguments, dates at the limits.
constexpr Case kFunctionCases[] = {
    {"Abs(-2.5)", "2.50"},
    {"Abs(\"x\")", ""},
    {"AddDays(\"2/28/2000\",1)", "2/29/2000"},
    {"AddDays(\"12/31/1999\",-365)", "12/31/1998"},
    {"AddDays(\"2/30/2000\",1)", ""},
    {"AddDays(\"12/31/9999\",1)", ""},
    {"Age(\"3/1/1950\",\"2/28/2000\")", "49"},
    {"Age(\"3/1/1950\",\"3/1/2000\")", "50"},
    {"Asc(\"A\")", "65"},
    {"Asc(\"\")", "0"},
    {"Chr(66)", "B"},
    {"Chr(0)", ""},
    {"Concat(\"a\",1)", "a1"},
    {"DateFormat()", "M/d/yyyy"},
    {"Day(\"3/1/2000\")", "1"},
    {"Day(\"2/30/1999\")", ""},
    {"DayName(\"3/1/2000\")", "Wednesday"},
    {"DayName(\"\")", ""},
    {"DayOfWeek(\"3/1/2000\")", "4"},
    {"DayOfWeek(\"3/5/2000\")", "1"},
    {"DayOfWeek(\"13/1/2000\")", ""},
    {"DaysBetween(\"1/1/2000\",\"3/1/2000\")", "60"},
    {"DaysBetween(\"3/1/2000\",\"1/1/2000\")", "-60"},
    {"DaysBetween(\"x\",\"2/30/2000\")", "0"},
    {"DdeExecute(\"a\",\"b\",\"c\")", ""},
    {"DdeRequest(\"a\",\"b\",\"c\")", ""},
    {"Glossary(\"ADDR\")", "12 High Street"},
    {"Glossary(\"sig\")", "Yours truly"},
    {"Glossary(\"none\")", "Error! Undefined glossary entry!"},
    {"Hour(\"13:45:10\")", "13"},
    {"Hour(\"1:45PM\")", "13"},
    {"Hour(\"x\")", "0"},
    {"If(1,\"yes\",\"no\")", "yes"},
    {"If(\"\",\"yes\",\"no\")", "no"},
    {"If(2>1,Title,Notes)", "Emma"},
    {"Instr(\"abcabc\",\"ca\")", "3"},
    {"Instr(\"abc\",\"x\")", "0"},
    {"Int(2.75)", "2"},
    {"Int(-2.25)", "-3"},
    {"IsField(\"Author[2]\")", "1"},
    {"IsField(\"Notes\")", "0"},
    {"Julian(\"1/1/2000\")", "2451545"},
    {"Julian(\"2/30/2000\")", "0"},
    {"Lcase(\"Ab\xC7\")", "ab\xE7"},
    {"Left(\"abc\",2)", "ab"},
    {"Left(\"abc\",0)", ""},
    {"Left(\"abc\",9)", "abc"},
    {"Len(\"abcd\")", "4"},
    {"Length(\"\")", "0"},
    {"Ltrim(\"  a b \")", "a b "},
    {"Max(2,-3)", "2"},
    {"Max(\"x\",-3)", ""},
    {"Mid(\"abcdef\",0,2)", "abcdef"},
    {"Mid(\"abcdef\",3,2)", "cd"},
    {"Mid(\"abcdef\",5,9)", "ef"},
    {"Mid(\"abcdef\",7,1)", ""},
    {"Mid(\"abcdef\",2,0)", ""},
    {"Min(2,-3)", "-3"},
    {"Minute(\"13:45:10\")", "45"},
    {"Month(\"3/1/2000\")", "3"},
    {"Month(\"2/29/1900\")", ""},
    {"MonthName(\"3/1/2000\")", "March"},
    {"MonthName(\"0/1/2000\")", ""},
    {"Right(\"abc\",2)", "bc"},
    {"Right(\"abc\",-1)", ""},
    {"Right(\"abc\",5)", "abc"},
    {"Rtrim(\" a \")", " a"},
    {"Second(\"13:45:10\")", "10"},
    {"Sgn(-4)", "-1"},
    {"Sign(0)", "0"},
    {"Sgn(\"3\")", "1"},
    {"Strim(\" a b\tc \")", "abc"},
    {"String(3,\"xy\")", "xxx"},
    {"String(3,\"\")", ""},
    {"String(-1,\"x\")", ""},
    {"TimeFormat()", "h:mm:ss"},
    {"ToCurrency(2.5)", "$2.50"},
    {"ToCurrency(-2)", "($2.00)"},
    {"ToDate(2451545)", "1/1/2000"},
    {"ToDate(1757583)", "1/1/0100"},
    {"ToDate(1757582)", ""},
    {"ToDate(5373484)", "12/31/9999"},
    {"ToDate(5373485)", ""},
    {"ToNumber(\"$3\")", "3"},
    {"ToNumber(\"abc\")", ""},
    {"ToTime(3661)", "1:01:01"},
    {"ToTime(90000)", "25:00:00"},
    {"ToTime(-5)", "0:00:00"},
    {"Trim(\" a \")", " a"},
    {"Ucase(\"ab\xE7\")", "AB\xC7"},
    {"Version()", "Jan99"},
    {"Xtrim(\"a-b.c\",\"-.\")", "abc"},
    {"Year(\"3/1/2000\")", "2000"},
    {"Year(\"12/31/9999\")", "9999"},
    {"Year(\"1/0/2000\")", ""},
};

// Invalid dates make date functions return empty text, while Julian and DaysBetween fall back to
// 0. ToDate accepts day numbers only from 1/1/0100 through 12/31/9999, and one step past either
// end gives empty.
TEST_F(ExpressionTest, FunctionLibrary) {
  for (const Case& c : kFunctionCases) {
    SCOPED_TRACE(c.Formula);
    EXPECT_EQ(c.Result, Eval(c.Formula));
  }
}

// The functions whose results depend on the clock, the clipboard or the system have a shape.
TEST_F(ExpressionTest, FunctionsOfTheMoment) {
  EXPECT_NE("", Eval("Date()"));
  // Converting today to a day number and back must give the same date text.
  EXPECT_EQ(Eval("Date()"), Eval("ToDate(Julian(Date()))"));
  EXPECT_NE(std::string::npos, Eval("Time()").find(':'));
  EXPECT_NE(std::string::npos, Eval("System()").find('.'));
  // With no clipboard service set, Clipboard() is empty.
  EXPECT_EQ("", Eval("Clipboard()"));
  Services().ClipboardText = [] { return std::string("clipped"); };
  EXPECT_EQ("clipped", Eval("Clipboard()"));
  // Reset so that later tests run without a clipboard.
  Services().ClipboardText = nullptr;
}

TEST_F(ExpressionTest, EveryFunctionIsInTheTableOnce) {
  const auto table = FunctionTable();
  // Each of the 52 rows is found again from its uppercase name, so lookup ignores case.
  ASSERT_EQ(52u, table.size());
  for (const FunctionRow& row : table) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(&row, LookupFunction(UpperCase(row.Name)));
  }
  EXPECT_EQ(nullptr, LookupFunction("Nothing"));
  EXPECT_EQ("Mid(string,number,number)", FunctionListItem(*LookupFunction("mid")));
  EXPECT_EQ("If(test,string,string)", FunctionListItem(*LookupFunction("If")));
  EXPECT_EQ("Date()", FunctionListItem(*LookupFunction("Date")));
  // FunctionListItem joins the parameter kinds with the list separator, so changing it changes the
  // listed signatures.
  Intl().ListSeparator = ';';
  EXPECT_EQ("AddDays(date;number)", FunctionListItem(*LookupFunction("AddDays")));
  // The ';' separator is accepted in a call here, as it was under the default separator.
  EXPECT_EQ("ab", Eval("Left(\"abc\";2)"));
}

// Deep nesting, long formulas and large values end in a result, not a crash.
TEST_F(ExpressionTest, BoundedDepthAndSize) {
  // Ten thousand opening brackets or minus signs end in Bad syntax rather than exhausting the
  // stack, while twenty bracket pairs stay within the depth limit.
  EXPECT_EQ("Error! Bad syntax!", Eval(std::string(10000, '(') + "1"));
  EXPECT_EQ("Error! Bad syntax!", Eval(std::string(10000, '-') + "1"));
  EXPECT_EQ("3", Eval(std::string(20, '(') + "1+2" + std::string(20, ')')));
  std::string sum = "1";
  // A flat chain of 5001 terms evaluates in full, so the limit is on nesting and not on length.
  for (int i = 0; i < 5000; ++i) sum += "+1";
  EXPECT_EQ("5001", Eval(sum));
  // Text results are capped at kMaxExpressionValue, both for a huge repeat count and for a sum of
  // two long strings.
  EXPECT_EQ(kMaxExpressionValue, Eval("String(99999999999,\"x\")").size());
  EXPECT_EQ(kMaxExpressionValue, Eval("String(60000,\"x\")+String(60000,\"y\")").size());
  EXPECT_EQ("92000000000000000", Eval("9^999"));
}

TEST_F(ExpressionTest, OtherSeparatorsAndCurrency) {
  // With ',' as the decimal point, ',' cannot also separate arguments, which is why the list
  // separator becomes ';'.
  Intl().DecimalSeparator = ',';
  Intl().ListSeparator = ';';
  Intl().CurrencySymbol = "\xA3";
  EXPECT_EQ("1,50", Eval("1,25+0,25"));
  // The literal is split because a hex escape would otherwise swallow the '3' as another hex
  // digit.
  EXPECT_EQ("4", Eval("\xA3"
                      "3+1"));
  EXPECT_EQ("Max(number;number)", FunctionListItem(*LookupFunction("Max")));
}

}  // namespace
}  // namespace values
