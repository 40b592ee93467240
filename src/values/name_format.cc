/*
 * Reformats a run of personal names according to a chosen name-format line. ParseNameFormatText
 * finds the three marker texts from the message table in that line. It reads the initials written
 * as a pair of the marker's first letter around or beside each marker, and fills three slots with
 * the placement, the gaps and the connector text. FormatNames splits the input into persons (a
 * surname plus initials) with CollectPersons, writes the last person with slot 2 and the
 * second-to-last with slot 1, and writes every earlier person with slot 0. SetNameLists supplies
 * the format and ignore lists, and app::Settings().NameFormat chooses the line.
 */
#include "values/name_format.h"

#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "app/show_message.h"
#include "values/case_table.h"
#include "values/char_class.h"

namespace values {
namespace {

// These are borrowed pointers set by SetNameLists, so the blocks must outlive every call. nullptr
// stands for an empty list.
const std::string* g_names = nullptr;
const std::string* g_ignore = nullptr;

constexpr unsigned kMarkerMessages[3] = {540, 541, 542};  // SMITH, JONES, BROWN
constexpr std::size_t kNone = std::string_view::npos;

std::vector<std::string_view> Entries(const std::string* block) {
  std::vector<std::string_view> entries;
  if (block == nullptr) return entries;
  const std::string_view list(*block);
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find('\0', at);
    const std::size_t stop = end == kNone ? list.size() : end;
    if (stop == at) break;
    entries.push_back(list.substr(at, stop - at));
    at = stop + 1;
  }
  return entries;
}

std::string Piece(std::string_view format, std::size_t from, std::size_t to) {
  // Empty when the range is empty or starts past the end; otherwise the piece is cut to
  // kMaxFormatPiece characters.
  if (to <= from || from >= format.size()) return std::string();
  return std::string(format.substr(from, std::min(to - from, kMaxFormatPiece)));
}

// The next position from `from` whose letter is `letter` without regard to case, skipping the
// positions in `skip`.
std::size_t FindInitial(std::string_view lower, char letter, std::size_t from,
                        std::initializer_list<std::size_t> skip) {
  for (std::size_t i = from; i < lower.size(); ++i) {
    if (lower[i] != letter) continue;
    bool skipped = false;
    for (std::size_t s : skip) skipped = skipped || s == i;
    if (!skipped) return i;
  }
  return kNone;
}

bool IsNameWordChar(char c) {
  return IsLetterChar(c) || IsDigitChar(c) || c == '-' || c == '\'' || c == '\x92' || c == '\xA0';
}

// A word counts as initials when it has one character of any kind, or two or three letters all of
// one case. "J" and "JR" count; "Jr" and "Smith" do not.
bool IsInitialGroup(std::string_view word) {
  if (word.size() == 1) return true;
  if (word.size() >= 4) return false;
  bool all_upper = true;
  bool all_lower = true;
  for (char c : word) {
    if (!IsLetterChar(c)) return false;
    const auto u = static_cast<unsigned char>(c);
    all_upper = all_upper && ToUpper(u) == u;
    all_lower = all_lower && ToLower(u) == u;
  }
  return all_upper || all_lower;
}

struct Person {
  std::string Surname;
  std::string Initials;
};

// Initials before or after a surname attach to the same person. "J. Smith, A. B. Jones" gives
// Smith with J and Jones with AB. "Smith J Jones" gives Smith with J, then Jones with none.
std::vector<Person> CollectPersons(std::string_view text, std::string_view ignore) {
  std::vector<std::string_view> ignored;
  {
    std::size_t at = 0;
    while (at < ignore.size()) {
      const std::size_t end = ignore.find('\0', at);
      const std::size_t stop = end == kNone ? ignore.size() : end;
      if (stop == at) break;
      ignored.push_back(ignore.substr(at, stop - at));
      at = stop + 1;
    }
  }
  std::vector<Person> persons;
  std::string surname;
  std::string initials;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !IsNameWordChar(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && IsNameWordChar(text[at])) ++at;
    if (at == start) break;
    const std::string_view word = text.substr(start, at - start);
    bool drop = false;
    // Ignored words are compared exactly, including case.
    for (std::string_view w : ignored) drop = drop || w == word;
    if (drop) continue;
    if (IsInitialGroup(word)) {
      // A group that would push the initials past kMaxInitials is dropped whole.
      if (initials.size() + word.size() < kMaxInitials + 1) initials.append(word);
    } else if (!surname.empty()) {
      persons.push_back({std::move(surname), std::move(initials)});
      surname.clear();
      initials.clear();
      if (word.size() <= kMaxSurname) surname = std::string(word);
    } else if (!initials.empty()) {
      persons.push_back({std::string(word.substr(0, kMaxSurname)), std::move(initials)});
      initials.clear();
    } else if (word.size() <= kMaxSurname) {
      surname = std::string(word);
    }
  }
  if (!surname.empty()) persons.push_back({std::move(surname), std::move(initials)});
  return persons;
}

// Placement below zero writes the initials, the surname gap, then the surname. Zero writes the
// surname alone, and above zero writes the surname, the gap, then the initials. Initials are
// joined by InitialsGap, so Smith with JA, gaps ". " and Placement -1 gives "J. A. Smith".
// Connector follows every person, including the last.
void WritePerson(const Person& given, const NameFormatSlot& slot, std::string* out) {
  Person p = given;
  if (slot.Capitals) {
    p.Surname = UpperCase(p.Surname);
    p.Initials = UpperCase(p.Initials);
  }
  const auto initials = [&] {
    for (std::size_t i = 0; i < p.Initials.size(); ++i) {
      if (i > 0) out->append(slot.InitialsGap);
      out->push_back(p.Initials[i]);
    }
  };
  if (slot.Placement < 0) {
    initials();
    out->append(slot.SurnameGap);
    out->append(p.Surname);
  } else if (slot.Placement == 0) {
    out->append(p.Surname);
  } else {
    out->append(p.Surname);
    out->append(slot.SurnameGap);
    initials();
  }
  out->append(slot.Connector);
}

}  // namespace

void SetNameLists(const std::string* names, const std::string* ignore) {
  g_names = names;
  g_ignore = ignore;
}

bool ParseNameFormatText(std::string_view line, NameFormatSlots* slots, NameFormatError* error) {
  *slots = NameFormatSlots{};
  std::string_view format = line;
  if (const std::size_t eq = format.find('='); eq != kNone) format.remove_prefix(eq + 1);
  const std::string lower = LowerCase(format);
  std::size_t pos[3];
  std::string_view markers[3];
  for (int m = 0; m < 3; ++m) {
    markers[m] = app::MessageText(kMarkerMessages[m]);
    (*slots)[m].Capitals = format.find(markers[m]) != kNone;
    pos[m] = lower.find(LowerCase(markers[m]));
    if (pos[m] == kNone) {
      *slots = NameFormatSlots{};
      *error = NameFormatError{kMsgSurnameMissing, std::string(markers[m]), '\0'};
      return false;
    }
  }
  // The three markers must appear in order: first, middle, last.
  if (pos[1] < pos[0] || pos[1] > pos[2]) {
    *slots = NameFormatSlots{};
    *error = NameFormatError{kMsgSurnamesOrder, std::string(), '\0'};
    return false;
  }
  // The middle marker's last character, like each marker's own first letter, is never taken as an
  // initial.
  const std::size_t jones_s = pos[1] + markers[1].size() - 1;
  std::size_t start[3];
  std::size_t end[3];
  for (int m = 0; m < 3; ++m) {
    NameFormatSlot& slot = (*slots)[m];
    const std::size_t length = markers[m].size();
    const char letter = static_cast<char>(ToLower(static_cast<unsigned char>(markers[m][0])));
    // The initials are the next two occurrences of the marker's first letter, searched from the
    // start of the format. If "s. s. " comes just before the marker, first is 0 and second is 3,
    // InitialsGap is ". ", and SurnameGap is the ". " between them and the marker.
    const std::size_t first = FindInitial(lower, letter, 0, {pos[m], jones_s});
    start[m] = pos[m];
    end[m] = pos[m] + length;
    // No occurrence of the letter means this slot has no initials and keeps its defaults.
    if (first == kNone) continue;
    const std::size_t second = FindInitial(lower, letter, first + 1, {pos[m], jones_s});
    // A single occurrence is an error, because initials need a pair.
    if (second == kNone) {
      *slots = NameFormatSlots{};
      *error = NameFormatError{kMsgInitialMissing, std::string(), markers[m][0]};
      return false;
    }
    slot.InitialsGap = Piece(format, first + 1, second);
    // Initials before the marker move the slot's start back to the first initial. Initials after
    // it move the slot's end past the second initial.
    if (first < pos[m]) {
      slot.Placement = -1;
      slot.SurnameGap = Piece(format, second + 1, pos[m]);
      start[m] = first;
    } else {
      slot.Placement = 1;
      slot.SurnameGap = Piece(format, pos[m] + length, first);
      end[m] = second + 1;
    }
  }
  // A connector runs from this slot's end to the next slot's start; the last slot's connector runs
  // to the end of the format.
  for (int m = 0; m < 3; ++m) {
    (*slots)[m].Connector = Piece(format, end[m], m < 2 ? start[m + 1] : format.size());
  }
  return true;
}

bool ParseNameFormat(NameFormatSlots* slots) {
  *slots = NameFormatSlots{};
  const std::int32_t chosen = app::Settings().NameFormat;
  const std::vector<std::string_view> lines = Entries(g_names);
  // An index outside the list fails without a message. Only a line that fails to parse is reported
  // to the user.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= lines.size()) return false;
  const std::string_view line = lines[static_cast<std::size_t>(chosen)];
  NameFormatError error;
  if (ParseNameFormatText(line, slots, &error)) return true;
  std::string_view format = line;
  if (const std::size_t eq = format.find('='); eq != kNone) format.remove_prefix(eq + 1);
  switch (error.Message) {
    case kMsgSurnameMissing:
      (void)app::ShowMessage(app::kButtonOk, error.Message, {error.Marker, format});
      break;
    case kMsgInitialMissing:
      (void)app::ShowMessage(app::kButtonOk, error.Message, {error.Initial});
      break;
    default:
      (void)app::ShowMessage(app::kButtonOk, error.Message);
      break;
  }
  return false;
}

std::string FormatNames(std::string_view text, const NameFormatSlots& slots,
                        std::string_view ignore) {
  const std::vector<Person> persons = CollectPersons(text, ignore);
  std::string out;
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const std::size_t from_end = persons.size() - i;
    // Slots count from the end. With four persons, persons 0 and 1 use slot 0, person 2 uses slot
    // 1 and person 3 uses slot 2. A single person uses slot 2.
    const std::size_t slot = from_end == 1 ? 2 : (from_end == 2 ? 1 : 0);
    WritePerson(persons[i], slots[slot], &out);
  }
  return out;
}

std::string FormatNameField(std::string_view text) {
  NameFormatSlots slots;
  // Without a usable format the text is returned unchanged.
  if (!ParseNameFormat(&slots)) return std::string(text);
  return FormatNames(text, slots,
                     g_ignore != nullptr ? std::string_view(*g_ignore) : std::string_view());
}

}  // namespace values
