// What a field's editor is given from its field type: the properties the record view and the
// shells apply when they create the editor of a field. Plain data; the look of the editor
// (fonts, colours, window classes) is the shell's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "definitions/field_type.h"

namespace definitions {

// The database format from which integer fields exist; older databases edit them as lines of
// text (their index has no integer table).
inline constexpr unsigned kFirstIntegerFormat = 9308;

enum class CaseConversion : std::uint8_t { kNone, kUpper, kLower, kInitialCaps };

struct EditorContext {
  unsigned FormatVersion = 9501;  // the database's format version as yymm
  bool ReadOnlyDatabase = false;
  bool BatchMode = false;  // operations over many records that are not shown
};

struct EditorSetup {
  // The field's data type as its editor and the save code see it: "Line of text" for an integer
  // field of an old database, and with kKindNotIndexed for a type with Unindexed.
  DataType Type;
  bool MultiLine = false;
  bool WordWrap = false;
  bool AutoScrollVertical = false;
  bool AutoScrollHorizontal = true;  // off for a fixed template and for wrapping editors
  bool ReadOnly = false;
  bool RightToLeft = false;
  CaseConversion Case = CaseConversion::kNone;
  std::string_view WindowClass;  // from the static data type table
  std::uint32_t CharLimit = 0;   // MaxChars, or the data type's maximum length
  std::string_view Format;       // points into the FieldType, which must outlive it
};

// The editor properties of a field of `type`.
[[nodiscard]] EditorSetup EditorSetupFor(const FieldType& type, const EditorContext& context);

// Write once: when a record is loaded, a field of a WORM type that already holds text is made
// read-only in its editor.
[[nodiscard]] bool IsWriteOnceLocked(const FieldType& type, std::string_view text);

}  // namespace definitions
