/*
 * Turns one ExportRecord into the text of each export method, and holds the steps that text can
 * pass through afterwards. ExpandFormatText walks a section's format text: it hands each backslash
 * sequence to DecodeEscapeAt and each braced placeholder to PlaceholderValue. PlaceholderValue
 * either passes the placeholder's text to the @-variable expander, or parses a field name, an
 * optional "[n]" occurrence and an optional "FROM" kin clause handled by KinValue.
 * SeparatedRecordText and NaturalRecordText build the other methods' record text directly.
 * RemoveBlankLines, ConvertExportText and FillLines each take finished text and return new text;
 * no state is kept between calls.
 */
#include "definitions/export_writers.h"

#include "definitions/escape_sequences.h"
#include "definitions/export_format.h"
#include "definitions/export_settings.h"
#include "definitions/field_type.h"
#include "definitions/import_convert.h"
#include "platform/codepage.h"
#include "values/case_table.h"

namespace definitions {
namespace {

// The longest delimiter ReadDelimiter keeps, counted after its escape sequences are decoded.
constexpr std::size_t kMaxKinDelimiter = 8;

// ASCII letters, digits and underscore only, so a placeholder's name ends at the first other
// character, accented letters included.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// True when some byte changes under the current upper-case table. PlaceholderValue uses it on the
// whole placeholder text, so "{AUTHOR}" gives the value in upper case and "{Author}" gives it as
// stored.
bool HasLowerCase(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (values::ToUpper(b) != b) return true;
  }
  return false;
}

// A match also needs the next character, if any, to be no name character: "FROM Parent" and "from"
// match "FROM", but "FROMAGE" does not.
bool StartsWithWordNoCase(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && values::EqualNoCase(text.substr(0, word.size()), word) &&
         (text.size() == word.size() || !IsNameChar(text[word.size()]));
}

// The text of occurrence `occurrence` of the field with `code`, without 0x0E characters; empty
// when the record has no such field.
std::string FieldValue(const ExportRecord& record, std::uint16_t code, std::size_t occurrence) {
  std::string value;
  std::size_t seen = 0;
  for (const ExportField& field : record.Fields) {
    // `occurrence` counts from 1. Because of the short-circuit, `seen` only grows on fields with
    // the wanted code, so "[2]" takes the second field of that type and skips other types' fields.
    if (field.Code != code || ++seen != occurrence) continue;
    for (char c : field.Text) {
      if (c != '\x0E') value.push_back(c);
    }
    break;
  }
  return value;
}

// Blanks, line breaks, 0x0E, '=', ',' and ';' all separate tokens, so "DELIMITER = ';'" and
// "DELIMITER ';'" reach the same token.
bool IsTokenSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\xA0' || c == '\r' || c == '\n' || c == '\x0E' ||
         c == '=' || c == ',' || c == ';';
}

// The closing mark of a token that opens with `c`; '\0' when `c` opens no quoted token.
char ClosingQuote(char c) {
  switch (c) {
    case '"':
      return '"';
    case '\'':
      return '\'';
    case '\x91':
      return '\x92';
    case '\x93':
      return '\x94';
    default:
      return '\0';
  }
}

// The delimiter after "DELIMITER": one token, quoted as attribute values are or running to the
// next separator, with its escape sequences processed and cut to 8 characters.
std::string ReadDelimiter(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsTokenSeparator(text[i])) ++i;
  std::string_view token;
  if (i < text.size() && ClosingQuote(text[i]) != '\0') {
    // An unclosed quote takes the rest of the text as the token, e.g. DELIMITER '; ' gives "; "
    // with its quotes removed.
    const std::size_t close = text.find(ClosingQuote(text[i]), i + 1);
    token = text.substr(i + 1,
                        close == std::string_view::npos ? std::string_view::npos : close - i - 1);
  } else {
    std::size_t end = i;
    while (end < text.size() && !IsTokenSeparator(text[end])) ++end;
    token = text.substr(i, end - i);
  }
  std::string delimiter = DecodeEscapes(token);
  // The cut follows decoding, so a quoted token that decodes to 12 characters keeps its first 8.
  if (delimiter.size() > kMaxKinDelimiter) delimiter.resize(kMaxKinDelimiter);
  return delimiter;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// The value gathered from the relatives that the text after "FROM" names.
std::string KinValue(std::string_view rest, const ExportRecord& record, std::uint16_t code,
                     std::size_t occurrence, const KinRecords& kin) {
  // Only Parent, Parents, Child or Children (in any case) are accepted here. Any other word makes
  // the whole placeholder empty, before any delimiter is read.
  std::size_t i = SkipBlanks(rest, 0);
  std::size_t end = i;
  while (end < rest.size() && IsNameChar(rest[end])) ++end;
  const std::string_view which = rest.substr(i, end - i);
  bool parents = false;
  if (values::EqualNoCase(which, "Parent") || values::EqualNoCase(which, "Parents")) {
    parents = true;
  } else if (!values::EqualNoCase(which, "Child") && !values::EqualNoCase(which, "Children")) {
    return std::string();
  }
  std::string delimiter = "\r\n";
  i = SkipBlanks(rest, end);
  if (StartsWithWordNoCase(rest.substr(i), "DELIMITER")) {
    delimiter = ReadDelimiter(rest.substr(i + std::string_view("DELIMITER").size()));
  }
  // FieldReferenceValue passes no callback, so a FROM reference there always yields empty text.
  if (!kin) return std::string();
  std::string value;
  bool first = true;
  // The delimiter goes only between relatives. A relative lacking the field still adds an empty
  // value: relatives with "a", nothing and "c" give "a\r\n\r\nc".
  for (const ExportRecord& relative : kin(record, parents)) {
    if (!first) value += delimiter;
    first = false;
    value += FieldValue(relative, code, occurrence);
  }
  return value;
}

// The value of a placeholder's text (what stands between the braces).
std::string PlaceholderValue(std::string_view content, const ExportRecord& record,
                             const KinRecords& kin) {
  if (content.empty()) return std::string();
  // Content that does not start with an ASCII name character, such as "@Recno", goes whole to the
  // @-variable expander, with the record converted by FormulaRecordOf.
  if (!IsNameChar(content[0])) {
    return storage::ExpandAtVariableFor(record.Db, FormulaRecordOf(record, record.Number), content,
                                        record.Count, 0);
  }
  std::size_t i = 0;
  while (i < content.size() && IsNameChar(content[i])) ++i;
  const std::string_view name = content.substr(0, i);
  std::size_t occurrence = 1;
  while (i < content.size() && content[i] == ' ') ++i;
  // Blanks may stand before the bracket. Digits are added only while the value is below 1000, so a
  // long number stops growing instead of overflowing. "[]" or "[0]" leaves 0, which makes the
  // placeholder empty.
  if (i < content.size() && content[i] == '[') {
    ++i;
    occurrence = 0;
    while (i < content.size() && content[i] >= '0' && content[i] <= '9') {
      if (occurrence < 1000)
        occurrence = occurrence * 10 + static_cast<std::size_t>(content[i] - '0');
      ++i;
    }
    if (i < content.size() && content[i] == ']') ++i;
  }
  while (i < content.size() && content[i] == ' ') ++i;
  // The name is checked only after parsing, by the full rules of IsLegalName, including its
  // maximum length.
  if (!IsLegalName(name) || occurrence == 0) return std::string();
  const std::uint16_t code = FieldTypeCode(name);
  std::string value;
  if (StartsWithWordNoCase(content.substr(i), "FROM")) {
    // The offset of 4 skips the word FROM, which StartsWithWordNoCase matched at i.
    value = KinValue(content.substr(i + 4), record, code, occurrence, kin);
  } else {
    value = FieldValue(record, code, occurrence);
  }
  // Case is judged on the whole content, the kin clause included: "{AUTHOR FROM PARENTS}" is
  // upper-cased, while "{AUTHOR from Parents}" is not.
  if (!HasLowerCase(content)) value = values::UpperCase(value);
  return value;
}

bool IsBreak(char c) { return c == ' ' || c == '-'; }

// Appends one line (without its terminator) filled to the width.
void FillLine(std::string_view line, std::uint32_t margin, std::uint32_t width, std::string* out) {
  const std::string indent(margin, ' ');
  out->append(indent);
  if (width == 0) {
    out->append(line);
    return;
  }
  // `piece` is where the pending output piece starts in `line`, and `pos` is where the next word
  // starts. A word is its non-break characters plus the blanks and hyphens after it; the leading
  // blanks of the line join the first word.
  std::size_t piece = 0;
  std::size_t pos = 0;
  bool piece_empty = true;
  while (pos < line.size()) {
    std::size_t own_end = pos;
    if (pos == 0) {
      while (own_end < line.size() && IsBreak(line[own_end])) ++own_end;  // leading blanks
    }
    while (own_end < line.size() && !IsBreak(line[own_end])) ++own_end;
    std::size_t word_end = own_end;
    while (word_end < line.size() && IsBreak(line[word_end])) ++word_end;
    // The width test uses own_end, the word's end before its trailing breaks, so trailing blanks
    // never push a piece over. With width 10, "alpha beta gamma" keeps "beta" (end 10, not over
    // 10), writes "alpha beta " at "gamma" (end 16), then starts a new indented piece.
    if (!piece_empty && own_end - piece > width) {
      out->append(line.substr(piece, pos - piece));
      out->append("\r\n");
      out->append(indent);
      piece = pos;
      piece_empty = true;
      // The same word is examined again with an empty piece, so it is always taken, however long;
      // without piece_empty an over-long word would loop forever.
      continue;
    }
    piece_empty = false;
    pos = word_end;
  }
  out->append(line.substr(piece));
}

}  // namespace

// Each field's export text fills both Text and Stored of the formula field; Db and Count of the
// record are not carried over.
storage::FormulaRecord FormulaRecordOf(const ExportRecord& record, std::uint32_t number) {
  storage::FormulaRecord out;
  out.Number = number;
  out.TypeName = record.Type;
  out.Name = record.Name;
  for (const ExportField& field : record.Fields) {
    storage::FormulaField f;
    f.Code = field.Code;
    f.Text = field.Text;
    f.Stored = field.Text;
    out.Fields.push_back(std::move(f));
  }
  return out;
}

std::string FieldReferenceValue(std::string_view reference, const ExportRecord& record) {
  return PlaceholderValue(reference, record, {});
}

// DecodeEscapeAt moves i past the whole sequence itself. An unclosed '{' takes the rest of the
// text as its content and ends the scan. Content cut to kMaxPlaceholder still resumes the scan
// after the real '}'.
std::string ExpandFormatText(std::string_view format_text, const ExportRecord& record,
                             const KinRecords& kin) {
  std::string out;
  std::size_t i = 0;
  while (i < format_text.size()) {
    const char c = format_text[i];
    if (c == '\\') {
      DecodeEscapeAt(format_text, &i, &out);
    } else if (c == '{') {
      const std::size_t close = format_text.find('}', i + 1);
      const std::size_t end = close == std::string_view::npos ? format_text.size() : close;
      std::string_view content = format_text.substr(i + 1, end - i - 1);
      if (content.size() > kMaxPlaceholder) content = content.substr(0, kMaxPlaceholder);
      out += PlaceholderValue(content, record, kin);
      i = close == std::string_view::npos ? format_text.size() : close + 1;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// A line ends at CR or LF. A following break character of the other kind belongs to the same
// break, so CR LF and LF CR count once each, but CR CR is two breaks, and the empty line between
// them is dropped. Kept lines keep their break bytes unchanged.
std::string RemoveBlankLines(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::size_t next = end;
    if (next < text.size()) {
      const char first = text[next++];
      if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != first)
        ++next;
    }
    const std::string_view line = text.substr(i, end - i);
    if (line.find_first_not_of(" \t") != std::string_view::npos)
      out.append(text.substr(i, next - i));
    i = next;
  }
  return out;
}

std::string ConvertExportText(std::string_view text, std::uint32_t flags) {
  // With both kExportToDos and kExportToMacintosh set, only the DOS conversion is applied.
  if ((flags & kExportToDos) != 0) return platform::AnsiToOem(text);
  std::string out(text);
  if ((flags & kExportToMacintosh) != 0) WindowsToMac(&out);
  return out;
}

// Lines split as in RemoveBlankLines, and each line's own break bytes are copied after it. An
// empty line inside the text still gets the indent, but a final break starts no further indented
// line: "a\r\n" with margin 2 gives "  a\r\n".
std::string FillLines(std::string_view text, std::uint32_t left_margin, std::uint32_t text_width) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    FillLine(text.substr(i, end - i), left_margin, text_width, &out);
    std::size_t next = end;
    if (next < text.size()) {
      const char first = text[next++];
      if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != first)
        ++next;
    }
    out.append(text.substr(end, next - end));
    i = next;
  }
  return out;
}

namespace {

// Example with ',': say "hi" becomes "say ""hi""", while a value with no separator, quotation mark
// or line break is written bare.
void AppendStandardValue(std::string_view text, char separator, std::string* out) {
  const bool enclose = text.find(separator) != std::string_view::npos ||
                       text.find_first_of("\"\r\n") != std::string_view::npos;
  if (!enclose) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (char c : text) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

}  // namespace

// Fields are written in record order with no trailing separator; a record with no fields gives CR
// LF alone.
std::string SeparatedRecordText(const ExportRecord& record, char separator, bool standard) {
  std::string out;
  for (std::size_t f = 0; f < record.Fields.size(); ++f) {
    if (f > 0) out.push_back(separator);
    const std::string& text = record.Fields[f].Text;
    if (standard) {
      AppendStandardValue(text, separator, &out);
      continue;
    }
    // CR and LF are always escaped, even in a bare value, but quotation marks and backslashes only
    // inside an enclosed one. With ',' the text a,b"c is written "a,b\"c".
    const bool enclose = text.find(separator) != std::string::npos ||
                         text.find_first_of("\r\n") != std::string::npos ||
                         (!text.empty() && text[0] == '"');
    if (enclose) out.push_back('"');
    for (char c : text) {
      if (c == '\r') {
        out += "\\r";
      } else if (c == '\n') {
        out += "\\n";
      } else if (enclose && (c == '"' || c == '\\')) {
        out.push_back('\\');
        out.push_back(c);
      } else {
        out.push_back(c);
      }
    }
    if (enclose) out.push_back('"');
  }
  out += "\r\n";
  return out;
}

// Kin lists are written only after a name. A field-text line starting with ':' or '-' gets a blank
// before it, so that it cannot be taken for a record line or a field line, which start with those
// marks here.
std::string NaturalRecordText(const ExportRecord& record) {
  std::string out = ":" + record.Type;
  if (!record.Name.empty()) {
    out += "=" + record.Name;
    if (!record.Parents.empty()) out += " Parent(" + record.Parents + ")";
    if (!record.Children.empty()) out += " Children(" + record.Children + ")";
  }
  out += "\r\n";
  for (const ExportField& field : record.Fields) {
    out += "-" + field.Name + "\r\n";
    bool line_start = true;
    for (char c : field.Text) {
      // A dropped 0x0E leaves line_start as it was, so a ':' after it at a line start still gets
      // its blank.
      if (c == '\x0E') continue;
      if (line_start && (c == ':' || c == '-')) out.push_back(' ');
      out.push_back(c);
      line_start = c == '\r' || c == '\n';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace definitions
