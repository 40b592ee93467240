/*
 * Turns a form file's text into a QueryForm of a title line and labelled rows. It builds a search
 * text, or a saved "field,text" value, from the rows whose boxes are filled, and puts such a value
 * back into the boxes. Saved values are kept by name in the settings file. ReadQueryForm lets
 * ParseQueryForm fill a fresh form that carries the caller's path, buttons and join, then raises
 * the form's height to fit the button column. RowIndex picks what a row's Index button lists.
 */
#include "search/query_form.h"

#include <bit>

#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "definitions/item_tokens.h"
#include "definitions/text_source.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "search/search_phrases.h"
#include "values/case_table.h"

namespace search {
namespace {

constexpr unsigned kMsgProblem = 302;
constexpr std::int32_t kButtonPitch = 18;  // dialog units per button of the column
constexpr std::int32_t kButtonMargin = 8;

// This function only ever clears *ok, so one bad item marks the whole line. The magnitude is
// capped at 0x7FFFFFFF before the sign is applied: "99999999999" gives 2147483647 and its negative
// gives -2147483647. "12x" gives 12 with *ok cleared, and "" or "-" give 0.
std::int32_t NumberItem(std::string_view text, bool* ok) {
  bool negative = false;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == text.size()) *ok = false;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      *ok = false;
      break;
    }
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 0x7FFFFFFF);
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Reads the items of one line; the numbers that are missing or not numbers stay 0.
bool ReadNumbers(std::string_view line, std::size_t* pos, std::int32_t* const* numbers,
                 std::size_t count) {
  bool ok = true;
  std::string item;
  for (std::size_t i = 0; i < count; ++i) {
    if (!definitions::NextItemToken(line, pos, &item)) return false;
    *numbers[i] = NumberItem(item, &ok);
  }
  return ok;
}

// Lines of only blanks and tabs, and lines whose first other character is ";" or "#", are skipped,
// but they are still counted in the line numbers.
bool IsCommentLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i == line.size() || line[i] == ';' || line[i] == '#';
}

std::string LoadedProfilePath() { return app::SettingsFileToRead(platform::ConfigDirectory()); }

}  // namespace

// Caption i of the "|"-separated message belongs to bit i, so mask 3 gives Find and Widen with the
// first two captions. If the message has fewer than ten captions, the later bits get no button.
std::vector<FormButtonCaption> FormButtons(std::uint32_t mask) {
  std::vector<FormButtonCaption> buttons;
  const std::string_view captions = app::MessageText(kMsgFormButtons);
  std::size_t start = 0;
  for (std::uint32_t bit = 0; bit < 10; ++bit) {
    const std::size_t end = captions.find('|', start);
    const std::string_view caption = captions.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if ((mask & (1u << bit)) != 0) {
      buttons.push_back({static_cast<FormButton>(bit), std::string(caption)});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return buttons;
}

// Nothing reaches *form until the whole text is read. The first non-comment line gives the title
// and four numbers. Each later line gives a row: label, field, then four numbers for the label and
// four for the box.
bool ParseQueryForm(std::string_view text, QueryForm* form, std::vector<long>* damaged_lines) {
  QueryForm read;
  std::vector<long> damaged;
  bool titled = false;
  long number = 0;
  for (std::string_view line : definitions::SplitTextLines(text)) {
    ++number;
    if (IsCommentLine(line)) continue;
    std::size_t pos = 0;
    std::string item;
    if (!titled) {
      titled = true;
      if (definitions::NextItemToken(line, &pos, &item)) read.Title = item.substr(0, kMaxFormTitle);
      std::int32_t* const numbers[] = {&read.X, &read.Y, &read.Width, &read.Height};
      if (!ReadNumbers(line, &pos, numbers, 4)) damaged.push_back(number);
      continue;
    }
    // A 101st row ends the parse, and its line is the only damaged line reported.
    if (read.Rows.size() >= kMaxFormRows) {
      if (damaged_lines != nullptr) *damaged_lines = {number};
      return false;
    }
    FormRow row;
    bool whole = definitions::NextItemToken(line, &pos, &item);
    row.Label = item.substr(0, kMaxRowLabel);
    item.clear();
    // The read sits to the left of && so that it runs even when the label was missing.
    whole = definitions::NextItemToken(line, &pos, &item) && whole;
    row.Field = item.substr(0, kMaxRowField);
    std::int32_t* const numbers[] = {&row.LabelX, &row.LabelY, &row.LabelWidth, &row.LabelHeight,
                                     &row.BoxX,   &row.BoxY,   &row.BoxWidth,   &row.BoxHeight};
    whole = ReadNumbers(line, &pos, numbers, 8) && whole;
    if (!whole) damaged.push_back(number);
    read.Rows.push_back(std::move(row));
  }
  if (!titled) return false;
  // read was built empty, so the path, buttons and join that the caller set are copied over from
  // *form.
  read.Path = form->Path;
  read.Buttons = form->Buttons;
  read.JoinOr = form->JoinOr;
  *form = std::move(read);
  if (damaged_lines != nullptr) *damaged_lines = std::move(damaged);
  return true;
}

bool ReadQueryForm(std::string_view path, std::uint32_t buttons, bool join_or, QueryForm* form) {
  definitions::TextSource source;
  if (!definitions::OpenTextSource(path, &source)) return false;
  QueryForm read;
  read.Path = std::string(path);
  read.Buttons = buttons;
  read.JoinOr = join_or;
  std::vector<long> damaged;
  const bool ok = ParseQueryForm(source.Text, &read, &damaged);
  definitions::CloseTextSource(&source);
  // Only the first damaged line is named, and a form with damaged rows is still returned.
  if (!damaged.empty()) {
    app::ShowMessage(0, kMsgProblem,
                     {std::string(path) + ", line " + std::to_string(damaged.front())});
  } else if (!ok) {
    app::ShowMessage(0, kMsgProblem, {path});
  }
  if (!ok) return false;
  // All ten buttons need 10 × 18 + 8 = 188 units, so a form 150 high becomes 188, while one 200
  // high stays as it is.
  const auto count = static_cast<std::int32_t>(std::popcount(buttons & kAllFormButtons));
  read.Height = std::max(read.Height, count * kButtonPitch + kButtonMargin);
  *form = std::move(read);
  return true;
}

// Rows that lack a field or a text add nothing. Author "Smith" and Year ">1990" joined with And
// give "Author=Smith & Year>1990".
std::string BuildFormSearch(const QueryForm& form) {
  std::string text;
  for (const FormRow& row : form.Rows) {
    if (row.Text.empty() || row.Field.empty()) continue;
    if (!text.empty()) text += form.JoinOr ? " | " : " & ";
    text += row.Field;
    const char first = row.Text[0];
    if (first != '=' && first != '<' && first != '>') text += '=';
    text += row.Text;
  }
  return text;
}

// The same two rows give "Author,Smith,Year,>1990".
std::string EncodeFormValues(const QueryForm& form) {
  std::string value;
  for (const FormRow& row : form.Rows) {
    if (row.Text.empty() || row.Field.empty()) continue;
    if (!value.empty()) value += ',';
    value += row.Field + ',' + row.Text;
  }
  return value;
}

void DecodeFormValues(std::string_view value, QueryForm* form) {
  for (FormRow& row : form->Rows) row.Text.clear();
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    parts.push_back(
        value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Parts are taken in pairs, and an odd last part is dropped. When rows share a field name only
  // the first gets the text, and a later pair for that field overwrites an earlier one.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    for (FormRow& row : form->Rows) {
      if (!row.Field.empty() && values::EqualNoCase(row.Field, parts[i])) {
        row.Text = std::string(parts[i + 1].substr(0, kMaxBoxText));
        break;
      }
    }
  }
}

RowIndexChoice RowIndex(const definitions::DefinitionSet& set, const FormRow& row) {
  RowIndexChoice choice;
  if (!row.Field.empty() && row.Field[0] == '(') {
    // Entries are compared without case and the loop has no break, so the last equal entry
    // decides; with no match IndexType stays 0.
    for (const IndexTypeChoice& entry : kIndexTypeChoices) {
      if (values::EqualNoCase(entry.Written, row.Field)) choice.IndexType = entry.IndexType;
    }
    return choice;
  }
  const definitions::FieldType* type = definitions::FindFieldType(set, row.Field);
  // For an unknown field only the code from FieldTypeCode is set, and the plain index is offered.
  if (type == nullptr) {
    choice.Code = definitions::FieldTypeCode(row.Field);
    return choice;
  }
  choice.IndexType = type->Type.Kind & definitions::kKindValueMask;
  choice.Code = type->Code;
  const bool vocabulary = definitions::HasFlag(*type, definitions::kFlagVocabulary);
  // A type with both flags offers its vocabulary.
  if (!vocabulary && !definitions::HasFlag(*type, definitions::kFlagPickList)) return choice;
  choice.Source = vocabulary ? RowIndexSource::kVocabulary : RowIndexSource::kPickList;
  // The list is a string list: entries ended by a zero byte, the last by one more.
  for (std::size_t start = 0; start < type->WordList.size();) {
    const std::size_t end = type->WordList.find('\0', start);
    // The loop stops at the empty entry that ends the list, or at an entry with no zero after it,
    // which is not taken.
    if (end == start || end == std::string::npos) break;
    choice.Words.push_back(type->WordList.substr(start, end - start));
    start = end + 1;
  }
  return choice;
}

bool SaveFormValues(std::string_view name, std::string_view value) {
  const std::string directory = platform::ConfigDirectory();
  platform::Profile profile;
  const std::string existing = app::SettingsFileToRead(directory);
  // A settings file that exists but cannot be read must not be replaced by one without it.
  if (!existing.empty() && !app::LoadSettingsFile(existing, &profile)) return false;
  // Names are cut to kMaxSavedFormName characters, so names alike in their first 31 characters
  // share one key; LoadFormValues cuts names the same way.
  const std::string key(name.substr(0, kMaxSavedFormName));
  if (value.empty()) {
    platform::DeleteProfileKey(&profile, kFindalikeSection, key);
  } else {
    platform::SetProfileString(&profile, kFindalikeSection, key, value);
  }
  // Writes to the path that SettingsFileToWrite gives, after making the directory.
  return platform::MakeDirectories(directory) &&
         app::SaveSettingsFile(app::SettingsFileToWrite(directory), profile);
}

bool LoadFormValues(std::string_view name, std::string* value) {
  const std::string path = LoadedProfilePath();
  platform::Profile profile;
  if (path.empty() || !app::LoadSettingsFile(path, &profile)) return false;
  const std::string* found =
      platform::FindProfileValue(profile, kFindalikeSection, name.substr(0, kMaxSavedFormName));
  if (found == nullptr) return false;
  *value = *found;
  return true;
}

std::vector<std::string> SavedFormNames() {
  std::vector<std::string> names;
  const std::string path = LoadedProfilePath();
  platform::Profile profile;
  if (path.empty() || !app::LoadSettingsFile(path, &profile)) return names;
  if (const platform::ProfileSection* section =
          platform::FindProfileSection(profile, kFindalikeSection)) {
    for (const platform::ProfileEntry& entry : section->Entries) {
      // Collects every key except kLastFormKey, in the profile's order; with no readable file the
      // list is empty.
      if (entry.Key != kLastFormKey) names.push_back(entry.Key);
    }
  }
  return names;
}

}  // namespace search
