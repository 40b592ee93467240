// The current record of an open database: its ordered field slots (at most 160), each with a copy
// of its field type, its text (held by its editor once it has one) and, where the shown text is
// not what is stored, a raw text; plus the record's type name, name, kin lists and the index terms
// taken when it was loaded. A field with a raw text or a read-only editor is protected: the field
// commands never split, join, delete or retype it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "definitions/field_editor.h"
#include "definitions/field_type.h"
#include "search/term_set.h"
#include "storage/limits.h"
#include "storage/record_codec.h"

namespace storage {

struct Database;

inline constexpr std::size_t kMaxFieldSlots = 160;
inline constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Bits of CurrentRecord::State.
inline constexpr std::uint32_t kRecordModified = 0x1;       // changed beyond what editors report
inline constexpr std::uint32_t kRecordLockedByOther = 0x2;  // shared mode: another user edits it

// Message numbers of the record model.
inline constexpr unsigned kMsgNoMemory = 304;
inline constexpr unsigned kMsgMaxFields = 314;

// A field's editor without a window: the text, the caret and selection (byte positions; the
// selection runs between Anchor and Caret), and the properties its field type gives it. The
// headless operations on it live in commands/field_editor.h; a windowed editor wraps the same.
struct EditorState {
  std::string Text;
  std::size_t Caret = 0;
  std::size_t Anchor = 0;
  bool Modified = false;  // the user changed the text since the editor was made
  bool ReadOnly = false;
  bool MultiLine = false;
  definitions::CaseConversion Case = definitions::CaseConversion::kNone;
  std::uint32_t CharLimit = 0;  // 0: no limit
  int Id = 0;                   // the field's index in the record
};

struct FieldSlot {
  // Absent while the record is being decoded; afterwards it owns the shown text.
  std::optional<EditorState> Editor;
  std::string TextBlock;           // the text until the editor takes it over
  std::optional<std::string> Raw;  // what is stored, when the shown text differs from it
  // The field type as the editor and the save see it: the current definition of its code, with
  // the data type the database's format allows and the not-indexed bit of an Unindexed type.
  definitions::FieldType Type;
  // What the record file held for this field when the record was loaded. An unchanged field
  // is written back with exactly these bytes.
  std::optional<StoredField> Stored;
  std::optional<std::string> StoredKey;  // the stored key of a value-kind field
};

struct CurrentRecord {
  bool Present = false;           // a record is shown (loaded or created)
  std::uint32_t Number = kNone;   // its record number
  std::vector<FieldSlot> Fields;  // in record order; never more than kMaxFieldSlots
  std::size_t Current = 0;        // the field that has the caret
  std::uint32_t State = 0;        // kRecordModified, kRecordLockedByOther
  std::string TypeName;           // at most 31 characters
  std::string Name;               // at most 31 characters
  std::string Parents;            // kin lists; empty when absent
  std::string Children;
  search::TermSet Snapshot;  // the record's index terms at load
  bool HasSnapshot = false;
  // The field that had the caret at the last save, for the reload to return to.
  std::uint16_t RememberedCode = 0;
  std::size_t RememberedCaret = 0;
  bool HasRemembered = false;
};

// The editor properties a field of `type` gets in this database.
[[nodiscard]] definitions::EditorContext EditorContextOf(const Database& db);

// Sets up slot `index` (an existing slot, or one past the last, which is appended) for the field
// type with `code` (an unknown code gives "Text") and gives it its editor, which takes over the
// slot's text block. An index of kMaxFieldSlots or more shows message 314 and fails.
[[nodiscard]] bool CreateField(Database* db, std::size_t index, std::uint16_t code);
// Frees the slot's editor, text block and raw text; the slot stays in place, empty.
void DestroyField(FieldSlot* slot);
// The raw text when present, else the editor's text (the text block before it has one).
[[nodiscard]] const std::string& FieldText(const FieldSlot& slot);
// The text the field shows (the editor's, else the text block).
[[nodiscard]] const std::string& ShownText(const FieldSlot& slot);
// The index of the n-th field (from 1) whose type code is `code`; kNoField when there is none.
[[nodiscard]] std::size_t FindField(const Database& db, std::uint16_t code, std::size_t n);
// The slot with the caret; nullptr when the current index is outside the list.
[[nodiscard]] FieldSlot* CurrentField(Database* db);
// Destroys every field from the last to the first and clears the state, names and kin lists.
void EmptyRecord(Database* db);
// Protected fields are not split, joined, deleted or retyped.
[[nodiscard]] bool IsProtected(const FieldSlot& slot);
// Each editor's identifier becomes its index, after the list changed.
void RenumberFields(Database* db);
// A field reference: a field type name with an optional occurrence "[n]" (1 when omitted); the
// index of that field, or kNoField.
[[nodiscard]] std::size_t FindFieldByReference(const Database& db, std::string_view reference);
// The last step of loading or creating: each slot without an editor gets its raw text (the
// formula of a calculated field, the text of a field holding buttons) and its editor. A failure
// shows message 311 and leaves that field without an editor.
void GiveFieldsEditors(Database* db);

}  // namespace storage
