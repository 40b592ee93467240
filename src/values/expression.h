// Expressions: the formulas of calculated fields. Every value is text; arithmetic reads numbers
// out of the text and writes its result back with FormatNumber. An evaluation never fails: a
// formula that cannot be evaluated has the text of the message that stopped it (701 to 711) as
// its result. Depth and the size of every value are bounded, so no formula can exhaust the stack
// or memory.
//
// This is the engine only: what a formula reads of a record or database comes through an
// ExpressionSource. The engine bound to an open database (the entry point for calculated fields,
// command arguments, message boxes, export and print formats) is storage/record_expression.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/char_value_table.h"

namespace values {

// Message numbers of the results of bad formulas; scripts compare against these texts.
inline constexpr unsigned kMsgUnexpectedCharacter = 701;
inline constexpr unsigned kMsgSeparatorExpected = 702;
inline constexpr unsigned kMsgCloseBracketExpected = 704;
inline constexpr unsigned kMsgCloseSquareExpected = 705;
inline constexpr unsigned kMsgUnknownSymbol = 707;
inline constexpr unsigned kMsgBadSyntax = 708;
inline constexpr unsigned kMsgDivideByZero = 709;
inline constexpr unsigned kMsgUnterminatedString = 710;
inline constexpr unsigned kMsgUndefinedGlossary = 711;

// No value grows past this many characters (the largest field); longer results are cut.
inline constexpr std::size_t kMaxExpressionValue = 64000;
// Brackets, prefixes and function calls nest at most this deep; deeper gives 708.
inline constexpr int kMaxExpressionDepth = 64;
inline constexpr std::size_t kMaxSymbolLength = 31;  // identifiers and braced references

enum class FieldLookup : std::uint8_t {
  kFound,    // *text holds the field's text
  kEmpty,    // the type is defined but the record lacks that field or occurrence
  kUnknown,  // no field type of that name is defined
};

// What a formula reads outside itself. Every reader may be left empty: it then reads as empty
// text (a field as kUnknown). `Context` is handed back to each reader unchanged.
struct ExpressionSource {
  const void* Context = nullptr;
  // The database's word characters, for comparisons; nullptr: letters, digits and "_".
  const CharValueTable* Table = nullptr;
  // The n-th field (from 1; any other n is kEmpty when the type is defined) of the type named
  // `name`, compared without regard to case.
  FieldLookup (*Field)(const void* context, std::string_view name, std::int64_t n,
                       std::string* text) = nullptr;
  // Whether the record has the field a field reference names ("Author[2]").
  bool (*HasField)(const void* context, std::string_view reference) = nullptr;
  // The record's name ('!'), number ('#'), type name (':') and the database path ('@').
  std::string (*Symbol)(const void* context, char symbol) = nullptr;
  // The value of a braced reference; the braces are removed, the text is at most 31 characters.
  std::string (*Braced)(const void* context, std::string_view reference) = nullptr;
};

// The program-wide services a formula may call on: the clipboard and data exchange. Left empty
// they read as empty text. The shell installs them once.
struct ExpressionServices {
  std::string (*ClipboardText)() = nullptr;
  std::string (*DdeRequest)(std::string_view service, std::string_view topic,
                            std::string_view item) = nullptr;
  std::string (*DdeExecute)(std::string_view service, std::string_view topic,
                            std::string_view command) = nullptr;
};
[[nodiscard]] ExpressionServices& Services();

// The result of `formula` (a leading "=" is skipped) read against `source`: the value, or the
// text of the message that stopped the evaluation.
[[nodiscard]] std::string EvaluateFormula(const ExpressionSource& source, std::string_view formula);

}  // namespace values
