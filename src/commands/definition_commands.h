// The definition editors' commands: FieldDefine and RecordDefine run the field type and record
// type editors over the current set of the active database (the global set with no database),
// ViewFieldComment shows the comment of the current field's type, and PrinterSetup without
// arguments runs the printer dialog. The editors' rules are definitions::; the dialogs are the
// shell's, reached through EditorHooks(). A shell without a dialog behaves as if the user
// cancelled it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/printer_settings.h"
#include "commands/command_table.h"
#include "definitions/definition_field_editor.h"
#include "definitions/record_type.h"

namespace commands {

// What an editor dialog is given besides its drafts.
struct EditorFrame {
  std::string Title;      // "Define Field Types Local to '...'" and the like
  bool ReadOnly = false;  // OK disabled, Cancel reads "Close"
  // The directory of the set's definition file, where its comment files are.
  std::string Directory;
};

struct EditorDialogs {
  // The field type editor: edits *draft with the rules of definition_field_editor.h; true on OK.
  bool (*EditFieldTypes)(const EditorFrame& frame, definitions::FieldTypeDraft* draft) = nullptr;
  // The record type editor: edits *drafts with the rules of record_type_editor.h. `offered` are
  // the field types a field may be given, `shown_fields` the field type names of the record
  // shown (for Make); true on OK.
  bool (*EditRecordTypes)(const EditorFrame& frame, std::span<const std::string> offered,
                          std::span<const std::string> shown_fields,
                          std::vector<definitions::RecordType>* drafts) = nullptr;
  // Shows the comment of field type `type_name`. Without it the comment goes to ShowInformation.
  void (*ShowFieldComment)(std::string_view type_name, std::string_view text) = nullptr;
  // The printer dialog over *settings; true on OK.
  bool (*EditPrinterSettings)(app::PrinterSettings* settings) = nullptr;
};

[[nodiscard]] EditorDialogs& EditorHooks();

// PrinterSetup without arguments: the dialog, and the setting written on OK.
[[nodiscard]] CommandResult RunPrinterSetupDialog();

// The comment a field type shows: its loaded comment text, or nothing when it has no Comment
// or its file could not be loaded.
[[nodiscard]] std::string FieldTypeComment(const definitions::FieldType& type);

namespace handlers {
CommandResult FieldDefine();
CommandResult RecordDefine();
CommandResult ViewFieldComment();
}  // namespace handlers

}  // namespace commands
