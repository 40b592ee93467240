// Name fields: the stored text of a name field (one or more persons as typed) is shown in the
// layout of the chosen line of the name format list, the stored text staying unchanged. A format
// names three persons by the markers SMITH, JONES and BROWN; the initials of each are written as
// two single occurrences of the marker's first letter before or after it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace values {

inline constexpr unsigned kMsgSurnameMissing = 530;
inline constexpr unsigned kMsgSurnamesOrder = 531;
inline constexpr unsigned kMsgInitialMissing = 532;

inline constexpr std::size_t kMaxFormatPiece = 19;  // gaps and connectors; longer ones are cut
inline constexpr std::size_t kMaxSurname = 49;
inline constexpr std::size_t kMaxInitials = 19;

struct NameFormatSlot {
  bool Capitals = false;  // the marker stands in capitals: the person is written in capitals
  int Placement = 0;      // -1 initials before the surname, 0 none, 1 after
  std::string SurnameGap;
  std::string InitialsGap;
  std::string Connector;  // to the next person's part; for the last slot, to the format's end
};
using NameFormatSlots = std::array<NameFormatSlot, 3>;

// Why a format does not parse: the message number and its arguments.
struct NameFormatError {
  unsigned Message = 0;
  std::string Marker;   // 530
  char Initial = '\0';  // 532
};

// Makes the name format list and the ignore list (string lists) the ones in use; both must
// outlive every use. nullptr: empty.
void SetNameLists(const std::string* names, const std::string* ignore);

// Reads one format (the text after a label and "=", when the line has them) into *slots. False,
// with *error set and every slot cleared, when a marker is missing, the markers stand in the
// wrong order or a second initial is missing.
[[nodiscard]] bool ParseNameFormatText(std::string_view line, NameFormatSlots* slots,
                                       NameFormatError* error);

// Reads the format the NameFormat setting chooses. False with the slots cleared when NameFormat
// is -1 or names no line of the list, or the line does not parse (its message is then shown).
[[nodiscard]] bool ParseNameFormat(NameFormatSlots* slots);

// The persons of `text` written through the slots; words of `ignore` (a string list, compared
// exactly) are dropped. Empty when the text names no person.
[[nodiscard]] std::string FormatNames(std::string_view text, const NameFormatSlots& slots,
                                      std::string_view ignore);

// The shown text of a name field: the stored text unchanged when no format is in use or the
// format does not parse.
[[nodiscard]] std::string FormatNameField(std::string_view text);

}  // namespace values
