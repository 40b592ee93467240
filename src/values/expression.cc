// The evaluator reads and evaluates in one pass, by recursive descent over the precedence levels:
// or, and, comparison, sum, product, power, primary. The first error sets `Error` and every
// level returns at once; the message text then becomes the result.
#include "values/expression.h"

#include <cmath>
#include <vector>

#include "app/messages.h"
#include "values/case_table.h"
#include "values/expression_functions.h"
#include "values/expression_lexer.h"
#include "values/expression_values.h"
#include "values/value_key.h"

namespace values {
namespace {

// Built once on first use, and used by comparisons when the source has no table. Every byte starts
// as kSeparator. Digits, '_', ASCII letters and any byte whose upper and lower case differ then
// get the value c % 64.
const CharValueTable& DefaultTable() {
  static const CharValueTable table = [] {
    CharValueTable t;
    t.Values.fill(kSeparator);
    for (int c = 0; c < 256; ++c) {
      const auto u = static_cast<unsigned char>(c);
      if ((c >= '0' && c <= '9') || c == '_' || ToUpper(u) != ToLower(u) ||
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        t.Values[u] = static_cast<std::uint8_t>(c % 64);
      }
    }
    return t;
  }();
  return table;
}

// State of one evaluation: the lexer, the one-token lookahead in Current, the first error number
// and the nesting depth. Each level method writes its value to out and returns false once Error is
// set.
struct Evaluator {
  const ExpressionSource& Source;
  Lexer Lex;
  Token Current;
  unsigned Error = 0;
  int Depth = 0;

  // Stops reading after an error, so Current keeps the token where evaluation stopped. A lexer
  // error token becomes the evaluation's error.
  void Advance() {
    if (Error != 0) return;
    Current = NextToken(&Lex);
    if (Current.Kind == TokenKind::kError) Error = Current.Error;
  }
  // Keeps only the first error, so failures met while unwinding don't replace the message. It
  // returns false so that callers can return its result directly.
  bool Fail(unsigned number) {
    if (Error == 0) Error = number;
    return false;
  }
  bool IsSymbol(char c) const { return Current.Kind == TokenKind::kSymbol && Current.Symbol == c; }

  bool Or(std::string* out);
  bool And(std::string* out);
  bool Comparison(std::string* out);
  bool Sum(std::string* out);
  bool Product(std::string* out);
  bool Power(std::string* out);
  bool Primary(std::string* out);
  bool Call(const FunctionRow& row, std::string* out);
  bool FieldValue(const std::string& name, std::string* out);
};

// Keeps the nesting of brackets, prefixes and calls within kMaxExpressionDepth.
struct DepthGuard {
  Evaluator* E;
  bool Ok;
  // Depth is raised before the check. The destructor lowers it even when Ok is false, so the count
  // stays balanced.
  explicit DepthGuard(Evaluator* e) : E(e), Ok(++e->Depth <= kMaxExpressionDepth) {
    if (!Ok) (void)e->Fail(kMsgBadSyntax);
  }
  ~DepthGuard() { --E->Depth; }
};

// A text is true only when TextNumber reads it as a nonzero number.
bool IsTrue(const std::string& text) { return TextNumber(text) != 0.0; }

bool IsNumber(const std::string& text) {
  // Requires at least one digit on top of IsNumericText.
  return IsNumericText(text) && text.find_first_of("0123456789") != std::string::npos;
}

// <0, 0 or >0: by value when both texts are numbers, currency amounts, dates or times of the
// same kind, else as texts without regard to case.
int CompareValues(const CharValueTable& table, const std::string& a, const std::string& b) {
  // Plain numbers such as 10 or -5 classify as words; they compare by value all the same.
  if (IsNumber(a) && IsNumber(b)) {
    const double x = TextNumber(a);
    const double y = TextNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int kind_a = ClassifyTerm(table, a);
  const int kind_b = ClassifyTerm(table, b);
  const bool typed = kind_a == kind_b && (kind_a == kKindNumber || kind_a == kKindCurrency ||
                                          kind_a == kKindDate || kind_a == kKindTime);
  if (!typed) return CompareNoCase(a, b);
  std::string key_a;
  std::string key_b;
  // If either key fails to encode, or is shorter than four bytes, the two values compare as equal.
  // Bytes 1 to 3 of each key are the part compared.
  if (EncodeValueKey(table, a, 0, kind_a, &key_a) == kKindNone ||
      EncodeValueKey(table, b, 0, kind_b, &key_b) == kKindNone || key_a.size() < 4 ||
      key_b.size() < 4) {
    return 0;
  }
  const std::string_view payload_a = std::string_view(key_a).substr(1, 3);
  const std::string_view payload_b = std::string_view(key_b).substr(1, 3);
  // Date and time payloads compare byte by byte. Number and currency payloads are first decoded to
  // signed 32-bit values.
  if (kind_a == kKindDate || kind_a == kKindTime) return payload_a.compare(payload_b);
  std::int32_t value_a = 0;
  std::int32_t value_b = 0;
  if (!SignedPayloadValue(payload_a, &value_a) || !SignedPayloadValue(payload_b, &value_b)) {
    return 0;
  }
  return value_a < value_b ? -1 : (value_a > value_b ? 1 : 0);
}

bool Evaluator::Or(std::string* out) {
  if (!And(out)) return false;
  // There is no short-circuit: the right side is always evaluated, so an error in it stops the
  // formula even when the left side is already true.
  while (Current.Kind == TokenKind::kOr) {
    Advance();
    std::string right;
    if (!And(&right)) return false;
    *out = TruthText(IsTrue(*out) || IsTrue(right));
  }
  return Error == 0;
}

bool Evaluator::And(std::string* out) {
  if (!Comparison(out)) return false;
  while (Current.Kind == TokenKind::kAnd) {
    Advance();
    std::string right;
    if (!Comparison(&right)) return false;
    *out = TruthText(IsTrue(*out) && IsTrue(right));
  }
  return Error == 0;
}

bool Evaluator::Comparison(std::string* out) {
  if (!Sum(out)) return false;
  for (;;) {
    const TokenKind kind = Current.Kind;
    // '=' arrives as a symbol token; the other comparison operators arrive as their own token
    // kinds.
    const bool equal = IsSymbol('=');
    if (!equal && kind != TokenKind::kLess && kind != TokenKind::kLessEqual &&
        kind != TokenKind::kNotEqual && kind != TokenKind::kGreater &&
        kind != TokenKind::kGreaterEqual) {
      return Error == 0;
    }
    Advance();
    std::string right;
    if (!Sum(&right)) return false;
    // Comparisons chain from left to right. In a = b = c, the truth text of a = b is compared with
    // c.
    const int order =
        CompareValues(Source.Table != nullptr ? *Source.Table : DefaultTable(), *out, right);
    bool result = false;
    if (equal) {
      result = order == 0;
    } else if (kind == TokenKind::kLess) {
      result = order < 0;
    } else if (kind == TokenKind::kLessEqual) {
      result = order <= 0;
    } else if (kind == TokenKind::kNotEqual) {
      result = order != 0;
    } else if (kind == TokenKind::kGreater) {
      result = order > 0;
    } else {
      result = order >= 0;
    }
    *out = TruthText(result);
  }
}

bool Evaluator::Sum(std::string* out) {
  if (!Product(out)) return false;
  while (IsSymbol('+') || IsSymbol('-')) {
    const bool plus = Current.Symbol == '+';
    Advance();
    std::string right;
    if (!Product(&right)) return false;
    // If either side is not numeric text, both + and - append the right text to the left one. The
    // result is then cut to the value limit.
    if (IsNumericText(*out) && IsNumericText(right)) {
      const double a = TextNumber(*out);
      const double b = TextNumber(right);
      *out = NumberText(plus ? a + b : a - b);
    } else {
      out->append(right);
      LimitValue(out);
    }
  }
  return Error == 0;
}

bool Evaluator::Product(std::string* out) {
  if (!Power(out)) return false;
  while (IsSymbol('*') || IsSymbol('/') || Current.Kind == TokenKind::kMod) {
    // Mod has its own token kind; it is mapped to '%' so that it can be handled like '*' and '/'.
    const char op = Current.Kind == TokenKind::kMod ? '%' : Current.Symbol;
    Advance();
    std::string right;
    if (!Power(&right)) return false;
    // Both operands are read as numbers, whatever their text.
    const double a = TextNumber(*out);
    const double b = TextNumber(right);
    if (op == '*') {
      *out = NumberText(a * b);
    } else if (b == 0.0) {
      return Fail(kMsgDivideByZero);
    } else {
      *out = NumberText(op == '/' ? a / b : std::fmod(a, b));
    }
  }
  return Error == 0;
}

bool Evaluator::Power(std::string* out) {
  if (!Primary(out)) return false;
  // Powers group from left to right: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, which is 64.
  while (IsSymbol('^')) {
    Advance();
    std::string right;
    if (!Primary(&right)) return false;
    *out = NumberText(std::pow(TextNumber(*out), TextNumber(right)));
  }
  return Error == 0;
}

// Reads exactly as many comma-separated arguments as the row has kind letters, each a full Or
// expression. A function with no kinds still needs "()". The handler runs only after the closing
// bracket and with no error set. A nonzero return from the handler becomes the error.
bool Evaluator::Call(const FunctionRow& row, std::string* out) {
  Advance();  // past "("
  std::vector<std::string> args(row.Kinds.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!Or(&args[i])) return false;
    if (i + 1 < args.size()) {
      if (Current.Kind != TokenKind::kListSeparator) return Fail(kMsgSeparatorExpected);
      Advance();
    }
  }
  if (!IsSymbol(')')) return Fail(kMsgCloseBracketExpected);
  Advance();
  if (Error != 0) return false;
  const unsigned error = row.Handler(Source, args, out);
  if (error != 0) return Fail(error);
  LimitValue(out);
  return true;
}

// An optional [expression] picks the occurrence, as in Author[2]; without it, occurrence 1 is
// read. The bracketed text is turned into an integer.
bool Evaluator::FieldValue(const std::string& name, std::string* out) {
  std::int64_t n = 1;
  if (IsSymbol('[')) {
    Advance();
    std::string occurrence;
    if (!Or(&occurrence)) return false;
    if (!IsSymbol(']')) return Fail(kMsgCloseSquareExpected);
    Advance();
    n = TextInteger(occurrence);
  }
  if (Error != 0) return false;
  out->clear();
  // With no Field reader, every name is unknown and the formula fails with kMsgUnknownSymbol.
  const FieldLookup found =
      Source.Field != nullptr ? Source.Field(Source.Context, name, n, out) : FieldLookup::kUnknown;
  if (found == FieldLookup::kUnknown) return Fail(kMsgUnknownSymbol);
  if (found == FieldLookup::kEmpty) out->clear();
  LimitValue(out);
  return true;
}

bool Evaluator::Primary(std::string* out) {
  // Every entry counts one level of depth, so brackets, prefix operators and calls all nest within
  // kMaxExpressionDepth.
  DepthGuard guard(this);
  if (!guard.Ok || Error != 0) return false;
  out->clear();
  switch (Current.Kind) {
    // A missing operand at the end of the formula reads as empty text, not as an error.
    case TokenKind::kEnd:
      return true;
    case TokenKind::kNumber:
    case TokenKind::kString:
      *out = std::move(Current.Text);
      Advance();
      return Error == 0;
    case TokenKind::kBraced: {
      const std::string reference = std::move(Current.Text);
      Advance();
      if (Source.Braced != nullptr) *out = Source.Braced(Source.Context, reference);
      LimitValue(out);
      return Error == 0;
    }
    // Not applies to a whole Or expression, so "not a and b" negates (a and b).
    case TokenKind::kNot:
      Advance();
      if (!Or(out)) return false;
      *out = TruthText(!IsTrue(*out));
      return true;
    case TokenKind::kIdentifier: {
      const std::string name = std::move(Current.Text);
      Advance();
      // A name followed by "(" is a call only when it is in the function table. Any other name is
      // read as a field.
      if (IsSymbol('(')) {
        const FunctionRow* row = LookupFunction(name);
        if (row != nullptr) return Call(*row, out);
      }
      return FieldValue(name, out);
    }
    case TokenKind::kSymbol:
      break;
    default:
      return Fail(kMsgBadSyntax);
  }
  const char symbol = Current.Symbol;
  switch (symbol) {
    // Each of these four symbols stands alone and asks the source for the record's name, number or
    // type name, or for the database path.
    case '!':
    case '#':
    case ':':
    case '@':
      Advance();
      if (Source.Symbol != nullptr) *out = Source.Symbol(Source.Context, symbol);
      return Error == 0;
    case '(':
      Advance();
      if (!Or(out)) return false;
      if (!IsSymbol(')')) return Fail(kMsgCloseBracketExpected);
      Advance();
      return Error == 0;
    // Unary plus and minus also take a whole Or expression: -2 + 3 gives -5, not 1.
    case '+':
      Advance();
      return Or(out);
    case '-':
      Advance();
      if (!Or(out)) return false;
      *out = NumberText(-TextNumber(*out));
      return true;
    default:
      return Fail(kMsgBadSyntax);
  }
}

}  // namespace

// A single function-local instance, shared by the whole program and built on first use.
ExpressionServices& Services() {
  static ExpressionServices services;
  return services;
}

// Reads the first token, evaluates one Or expression and requires the end of the formula after it.
// Anything left over gives kMsgBadSyntax. On any error, the message text replaces the result.
std::string EvaluateFormula(const ExpressionSource& source, std::string_view formula) {
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  Evaluator e{source, Lexer{formula, 0}, Token{}, 0, 0};
  e.Advance();
  std::string result;
  if (e.Or(&result) && e.Current.Kind != TokenKind::kEnd) (void)e.Fail(kMsgBadSyntax);
  if (e.Error != 0) return std::string(app::MessageText(e.Error));
  return result;
}

}  // namespace values
