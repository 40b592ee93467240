/*
 * Manages the field slots of a database's current record: creating and destroying their editors,
 * finding slots by code or by "Name[n]", and clearing the record. A slot's text sits in TextBlock
 * until CreateField moves it into an EditorState; ShownText reads whichever of the two holds it,
 * and FieldText prefers Raw, the stored form kept when the shown text differs. GiveFieldsEditors
 * first decides Raw and the shown text for each slot without an editor, then calls CreateField on
 * it. Editor Ids are slot indices, which RenumberFields sets again.
 */
#include "storage/record_model.h"

#include <charconv>

#include "app/show_message.h"
#include "definitions/definition_set.h"
#include "storage/database.h"
#include "storage/record_seams.h"

namespace storage {
namespace {

constexpr unsigned kMsgCannotCreateField = 311;
constexpr char kButtonMark = 0x11;  // field text holding buttons

// The type a slot of `code` takes: the current definition, with the data type and kind bits its
// editor gets in this database.
definitions::FieldType SlotType(const Database& db, std::uint16_t code) {
  definitions::FieldType type = definitions::FieldTypeOf(definitions::CurrentDefinitions(db), code);
  // The data type and kind bits come from the editor setup for this database's context, not from
  // the bare definition.
  type.Type = definitions::EditorSetupFor(type, EditorContextOf(db)).Type;
  return type;
}

}  // namespace

definitions::EditorContext EditorContextOf(const Database& db) {
  definitions::EditorContext context;
  // Version from the header, read-only when changes are not allowed, and batch from the database
  // flags.
  context.FormatVersion = HeaderVersion(db.Header);
  context.ReadOnlyDatabase = !ChangesAllowed(db);
  context.BatchMode = (db.Flags & kDbBatch) != 0;
  return context;
}

bool CreateField(Database* db, std::size_t index, std::uint16_t code) {
  CurrentRecord& record = db->Record;
  // At or past kMaxFieldSlots a message is shown. An index past the end fails silently, and an
  // index equal to the size appends one slot.
  if (index >= kMaxFieldSlots) {
    app::ShowMessage(0, kMsgMaxFields);
    return false;
  }
  if (index > record.Fields.size()) return false;
  if (index == record.Fields.size()) record.Fields.emplace_back();
  FieldSlot& slot = record.Fields[index];
  definitions::FieldType full =
      definitions::FieldTypeOf(definitions::CurrentDefinitions(*db), code);
  const definitions::EditorSetup setup = definitions::EditorSetupFor(full, EditorContextOf(*db));
  full.Type = setup.Type;
  slot.Type = std::move(full);

  EditorState editor;
  editor.Text = std::move(slot.TextBlock);
  // Cleared after the move because a moved-from string's contents are unspecified.
  slot.TextBlock.clear();
  editor.ReadOnly = setup.ReadOnly;
  editor.MultiLine = setup.MultiLine;
  editor.Case = setup.Case;
  editor.CharLimit = setup.CharLimit;
  // The Id is the slot index; RenumberFields restores this after slots move.
  editor.Id = static_cast<int>(index);
  slot.Editor = std::move(editor);
  return true;
}

void DestroyField(FieldSlot* slot) {
  slot->Editor.reset();
  slot->TextBlock.clear();
  slot->Raw.reset();
  slot->Stored.reset();
  slot->StoredKey.reset();
}

const std::string& FieldText(const FieldSlot& slot) {
  // The stored form wins over what the editor shows.
  if (slot.Raw) return *slot.Raw;
  return ShownText(slot);
}

const std::string& ShownText(const FieldSlot& slot) {
  return slot.Editor ? slot.Editor->Text : slot.TextBlock;
}

std::size_t FindField(const Database& db, std::uint16_t code, std::size_t n) {
  // n is 1-based: n=2 returns the index of the second slot with the code, and n=0 finds nothing.
  if (n == 0) return kNoField;
  const auto& fields = db.Record.Fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // n is decremented only for matching slots, because && short-circuits.
    if (fields[i].Type.Code == code && --n == 0) return i;
  }
  return kNoField;
}

FieldSlot* CurrentField(Database* db) {
  CurrentRecord& record = db->Record;
  return record.Current < record.Fields.size() ? &record.Fields[record.Current] : nullptr;
}

void EmptyRecord(Database* db) {
  CurrentRecord& record = db->Record;
  // Each slot is destroyed before it is popped from the back.
  while (!record.Fields.empty()) {
    DestroyField(&record.Fields.back());
    record.Fields.pop_back();
  }
  record.State = 0;
  record.TypeName.clear();
  record.Name.clear();
  record.Parents.clear();
  record.Children.clear();
  // Current goes back to 0, and Present false marks that no record is shown.
  record.Current = 0;
  record.Present = false;
  record.Number = kNone;
}

bool IsProtected(const FieldSlot& slot) {
  // A slot is protected when it holds a stored form apart from its shown text, or when its editor
  // is read-only.
  return slot.Raw.has_value() || (slot.Editor && slot.Editor->ReadOnly);
}

void RenumberFields(Database* db) {
  auto& fields = db->Record.Fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].Editor) fields[i].Editor->Id = static_cast<int>(i);
  }
}

std::size_t FindFieldByReference(const Database& db, std::string_view reference) {
  while (!reference.empty() && (reference.front() == ' ' || reference.front() == '\t')) {
    reference.remove_prefix(1);
  }
  std::size_t n = 1;
  std::string_view name = reference;
  const std::size_t open = reference.find('[');
  // The digits between '[' and ']' (or the end, if ']' is missing) must all parse. "[x]", "[]" and
  // a name with "[0]" give kNoField.
  if (open != std::string_view::npos) {
    name = reference.substr(0, open);
    const std::size_t close = reference.find(']', open);
    const std::string_view digits = reference.substr(
        open + 1, (close == std::string_view::npos ? reference.size() : close) - open - 1);
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return kNoField;
    n = value;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (name.empty()) return kNoField;
  // Each field's type is the current definition of its code, so the name's code finds it.
  if (!definitions::IsLegalName(name)) return kNoField;
  return FindField(db, definitions::FieldTypeCode(name), n);
}

void GiveFieldsEditors(Database* db) {
  // Slots that already have editors are skipped.
  const bool batch = (db->Flags & kDbBatch) != 0;
  auto& fields = db->Record.Fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldSlot& slot = fields[i];
    if (slot.Editor) continue;
    const definitions::FieldType type = SlotType(*db, slot.Type.Code);
    const definitions::DataType& data = type.Type;
    std::string text = std::move(slot.TextBlock);
    // Reset so that a stored form from an earlier pass does not outlive the new decision.
    slot.Raw.reset();
    // Outside batch mode, Raw keeps the formula and the text becomes its result; in batch mode the
    // formula itself is shown.
    if (definitions::IsCalculated(data)) {
      if (!batch) {
        slot.Raw = text;
        text = CalculatedFieldText(db, text);
      }
    } else if (definitions::ValueKind(data) == 0 && text.find(kButtonMark) != std::string::npos) {
      // The buttons are stored as typed; what the editor shows is only their rendering.
      slot.Raw = text;
    } else if (definitions::IsName(data) && !batch) {
      // A name keeps a Raw form only when formatting actually changes its text.
      std::string shown = FormattedNameText(*db, text);
      if (shown != text) {
        slot.Raw = std::move(text);
        text = std::move(shown);
      }
    }
    slot.TextBlock = std::move(text);
    // CreateField moves TextBlock into the new editor; on failure a message is shown and the walk
    // goes on to the next slot.
    if (!CreateField(db, i, slot.Type.Code)) {
      app::ShowMessage(0, kMsgCannotCreateField);
      continue;
    }
    // The editor exists here because CreateField succeeded; a write-once field whose shown text
    // locks it becomes read-only.
    if (definitions::IsWriteOnceLocked(slot.Type, ShownText(slot))) slot.Editor->ReadOnly = true;
  }
}

}  // namespace storage
