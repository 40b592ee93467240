// The definition file of the older program generation: ":Name" lines start record types, and
// every other line names a field type followed by keywords of its own small language.
#include <utility>

#include "definitions/attribute_line.h"
#include "definitions/definition_import_support.h"
#include "definitions/definition_lines.h"
#include "definitions/text_source.h"
#include "values/case_table.h"
#include "values/intl_settings.h"

namespace definitions::import_detail {
namespace {

// Each value is what a keyword does to the field type being built; kNone keywords change nothing
// but are still recognised, so they do not end the line the way an unknown word does.
enum class OlderKeyword : std::uint8_t {
  kText,
  kCurrency,
  kDate,
  kNone,
  kIndexed,
  kMandatory,
  kMaxLength,
  kMinLength,
  kName,
  kUnindexed,
  kNumber,
  kPicture,
  kTime,
};

// One spelling of a keyword and its effect; several spellings share one effect, as "cat" and
// "concatenated" both give kText.
struct OlderKeywordRow {
  std::string_view Keyword;
  OlderKeyword Effect;
};

// The older generation's field keywords, compared without regard to case.
constexpr OlderKeywordRow kOlderKeywords[] = {
    {"cat", OlderKeyword::kText},
    {"concat", OlderKeyword::kText},
    {"concatenate", OlderKeyword::kText},
    {"concatenated", OlderKeyword::kText},
    {"currency", OlderKeyword::kCurrency},
    {"date", OlderKeyword::kDate},
    {"free", OlderKeyword::kText},
    {"function", OlderKeyword::kNone},
    {"index", OlderKeyword::kIndexed},
    {"indexed", OlderKeyword::kIndexed},
    {"mandatory", OlderKeyword::kMandatory},
    {"maxlength", OlderKeyword::kMaxLength},
    {"minlength", OlderKeyword::kMinLength},
    {"name", OlderKeyword::kName},
    {"noindex", OlderKeyword::kUnindexed},
    {"number", OlderKeyword::kNumber},
    {"numeric", OlderKeyword::kNumber},
    {"overview", OlderKeyword::kNone},
    {"picture", OlderKeyword::kPicture},
    {"time", OlderKeyword::kTime},
    {"unindexed", OlderKeyword::kUnindexed},
    {"upper", OlderKeyword::kNone},
};
// Adding or removing a row fails to compile until this count is changed with it.
static_assert(std::size(kOlderKeywords) == 22);

// Linear scan for the row whose keyword equals `token` without regard to case, so "NoIndex" finds
// kUnindexed; nullptr when no row matches.
const OlderKeywordRow* FindOlderKeyword(std::string_view token) {
  for (const OlderKeywordRow& row : kOlderKeywords) {
    if (values::EqualNoCase(row.Keyword, token)) return &row;
  }
  return nullptr;
}

// The name of the record type a ":" line starts; empty when what follows is not a legal name.
std::string_view RecordTypeStart(std::string_view line) {
  // A line that does not begin with ":" starts no record type.
  if (line.empty() || line[0] != ':') return {};
  std::size_t i = 1;
  // Spaces and tabs between the colon and the name are skipped; any other character that cannot be
  // in a name makes the line no start, so ": Stock" gives "Stock" and ":-Stock" gives nothing.
  while (i < line.size() && !IsNameChar(static_cast<unsigned char>(line[i]))) {
    if (line[i] != ' ' && line[i] != '\t') return {};
    ++i;
  }
  // The name runs to the first character that cannot be in a name, and the rest of the line is
  // ignored, so ":Stock items" gives "Stock".
  const std::size_t start = i;
  while (i < line.size() && IsNameChar(static_cast<unsigned char>(line[i]))) ++i;
  const std::string_view name = line.substr(start, i - start);
  return IsLegalName(name) ? name : std::string_view{};
}

// Applies the keywords after the name; the first word that is not a keyword ends the line.
void ApplyOlderKeywords(std::string_view line, std::size_t pos, FieldType* type) {
  // Tokens are split using the list separator of the international settings, so the same file can
  // split differently under other settings.
  const char separator = values::Intl().ListSeparator;
  std::string token;
  while (NextAttributeToken(line, separator, &pos, &token)) {
    const OlderKeywordRow* row = FindOlderKeyword(token);
    // Keywords after an unknown word are not applied: "number foo mandatory" gives a number type
    // that is not mandatory.
    if (row == nullptr) break;
    std::string value;
    switch (row->Effect) {
      // Data type keywords overwrite each other, so the last one on the line wins: "date number"
      // ends as a number.
      case OlderKeyword::kText:
        type->Type = DataTypeByWord(kTextWord);
        break;
      case OlderKeyword::kCurrency:
        type->Type = DataTypeByWord(kCurrencyWord);
        break;
      case OlderKeyword::kDate:
        type->Type = DataTypeByWord(kDateWord);
        break;
      case OlderKeyword::kName:
        type->Type = DataTypeByWord(kNameWord);
        break;
      case OlderKeyword::kNumber:
        type->Type = DataTypeByWord(kNumberWord);
        break;
      case OlderKeyword::kTime:
        type->Type = DataTypeByWord(kTimeWord);
        break;
      case OlderKeyword::kIndexed:
        // Indexing keywords set or clear the same flag, so the later one wins: "noindex index"
        // leaves the type indexed.
        type->Flags = static_cast<std::uint16_t>(type->Flags & ~kFlagUnindexed);
        break;
      case OlderKeyword::kUnindexed:
        type->Flags = static_cast<std::uint16_t>(type->Flags | kFlagUnindexed);
        break;
      case OlderKeyword::kMandatory:
        type->Flags = static_cast<std::uint16_t>(type->Flags | kFlagMandatory);
        break;
      case OlderKeyword::kMaxLength:
        // The value is the next token; when the line ends first, MaxChars stays as the template
        // gave it.
        if (NextAttributeToken(line, separator, &pos, &value)) {
          type->MaxChars = ParseUnsignedAttributeNumber(value);
        }
        break;
      case OlderKeyword::kMinLength:
        // Its length has no use here, but must not end the line as an unknown word would.
        (void)NextAttributeToken(line, separator, &pos, &value);
        break;
      case OlderKeyword::kPicture:
        // The picture is cut to kMaxFormatLength characters.
        if (NextAttributeToken(line, separator, &pos, &value)) {
          type->Format = value.substr(0, kMaxFormatLength);
        }
        break;
      case OlderKeyword::kNone:
        break;
    }
  }
  // Checked only after every keyword has been applied, so a length given before the type keyword
  // is measured against the final type; a length that is too long is dropped to 0 rather than
  // clipped.
  if (type->MaxChars > type->Type.MaxLength) type->MaxChars = 0;
}

}  // namespace

ImportEnd ImportOlderFieldTypes(std::string_view text, const ImportProgress& progress,
                                FieldTypeDraft* draft) {
  ProgressCounter counter{progress};
  for (std::string_view line : SplitTextLines(text)) {
    if (!counter.Step()) return ImportEnd::kStopped;
    // Record type lines and comments still count toward progress but give no field type.
    if (IsDefinitionComment(line) || line[0] == ':') continue;
    std::size_t pos = 0;
    const std::string name = NormaliseName(NextName(line, &pos));
    // A name that is already listed is skipped without asking, unlike the other sources.
    if (name.empty() || ListedFieldType(draft, name) != nullptr) continue;
    // The table is rebuilt for each line, so the template lookup also sees types added from
    // earlier lines, hidden ones included.
    std::vector<FieldType> table = draft->Listed;
    table.insert(table.end(), draft->Hidden.begin(), draft->Hidden.end());
    FieldType type = NewFieldTypeFromTemplate(table, name);
    // `pos` already points past the name, so keywords are read from that point.
    ApplyOlderKeywords(line, pos, &type);
    (void)AddImportedFieldType(std::move(type), draft);
  }
  return ImportEnd::kDone;
}

ImportEnd ImportOlderRecordTypes(std::string_view text, const ImportProgress& progress,
                                 std::vector<RecordType>* drafts) {
  // One question serves the whole file, so Yes to all also holds for every later record type.
  ReplaceQuestion question;
  ProgressCounter counter{progress};
  // The record type that takes the names of the lines that follow; before the first ":" line it
  // is "Default" when that is listed.
  std::size_t current = ListedRecordType(*drafts, kDefaultRecordType);
  for (std::string_view line : SplitTextLines(text)) {
    if (!counter.Step()) return ImportEnd::kStopped;
    if (IsDefinitionComment(line)) continue;
    if (line[0] == ':') {
      const std::string_view start = RecordTypeStart(line);
      // An illegal start line leaves `current` as it was, so the lines that follow still go to the
      // previous record type.
      if (start.empty()) continue;
      const std::string name = NormaliseName(start);
      current = ListedRecordType(*drafts, name);
      // A new name is appended with no fields and takes the lines that follow.
      if (current == kNoRecordType) {
        drafts->push_back(RecordType{name, {}});
        current = drafts->size() - 1;
        continue;
      }
      const Answer answer = question.Ask(name);
      if (answer == Answer::kCancel) return ImportEnd::kCancelled;
      // On Yes, `current` keeps pointing at the listed type, so the names that follow are added to
      // its fields rather than replacing them; on No the lines are dropped until the next ":"
      // line.
      if (answer == Answer::kKeep) current = kNoRecordType;
      continue;
    }
    // Lines that come before any usable ":" line are dropped when no "Default" record type is
    // listed.
    if (current == kNoRecordType) continue;
    std::size_t pos = 0;
    const std::string_view name = NextName(line, &pos);
    RecordType& type = (*drafts)[current];
    // Names beyond kMaxFields are dropped without a message.
    if (!name.empty() && type.FieldNames.size() < kMaxFields) {
      type.FieldNames.emplace_back(name);
    }
  }
  return ImportEnd::kDone;
}

}  // namespace definitions::import_detail
