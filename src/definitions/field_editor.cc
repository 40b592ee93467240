/*
 * Derives a field editor's properties from its field type and the database context, in one pass
 * where later steps override earlier ones. For example, a format template turns off the
 * multi-line, wrap and scroll settings the data type gave. IsWriteOnceLocked is asked separately
 * for each loaded field's text.
 */
#include "definitions/field_editor.h"

namespace definitions {

EditorSetup EditorSetupFor(const FieldType& type, const EditorContext& context) {
  EditorSetup setup;
  setup.Type = type.Type;
  // With FormatVersion 9207, below 9308, an integer type is edited as "Line of text".
  if (context.FormatVersion < kFirstIntegerFormat &&
      ValueKind(setup.Type) == values::kKindInteger) {
    setup.Type = DataTypeByWord(kLineOfTextWord);
  }
  if (HasFlag(type, kFlagUnindexed)) {
    setup.Type.Kind = static_cast<std::uint8_t>(setup.Type.Kind | kKindNotIndexed);
  }
  setup.MultiLine = IsMultiLine(setup.Type);
  if (IsWrapped(setup.Type)) {
    setup.WordWrap = true;
    setup.AutoScrollVertical = true;
    setup.AutoScrollHorizontal = false;
  }
  setup.ReadOnly = HasFlag(type, kFlagReadonly) || context.ReadOnlyDatabase;
  if (!type.Format.empty()) {
    setup.MultiLine = false;
    setup.WordWrap = false;
    setup.AutoScrollVertical = false;
    setup.AutoScrollHorizontal = false;
  }
  // Only one case conversion applies: Uppercase wins over Lowercase, and Lowercase over
  // InitialCaps.
  if (HasFlag(type, kFlagUppercase)) {
    setup.Case = CaseConversion::kUpper;
  } else if (HasFlag(type, kFlagLowercase)) {
    setup.Case = CaseConversion::kLower;
  } else if (HasFlag(type, kFlagInitialCaps)) {
    setup.Case = CaseConversion::kInitialCaps;
  }
  setup.RightToLeft = HasFlag(type, kFlagRtl);
  setup.WindowClass = context.BatchMode ? setup.Type.BatchEditor : setup.Type.NormalEditor;
  setup.CharLimit = type.MaxChars != 0 ? type.MaxChars : setup.Type.MaxLength;
  setup.Format = type.Format;
  return setup;
}

bool IsWriteOnceLocked(const FieldType& type, std::string_view text) {
  return HasFlag(type, kFlagWorm) && !text.empty();
}

}  // namespace definitions
