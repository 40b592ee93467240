// Seams: where the command language meets capabilities that are not built yet (open databases,
// records, hit lists, @-variables, searches, the database file commands). Each function answers
// "nothing there" (or kNotBuilt) until the capability that owns it fills in its body; callers
// must keep working unchanged when the real answer arrives. Nothing here may invent state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace commands::seam {

// The active database window and its database; WindowActive false means none (then every other
// member is false). Filled by the capability that opens databases.
struct DatabaseStatus {
  bool WindowActive = false;
  bool ChangesAllowed = false;
  bool HasHits = false;  // a non-empty hit list
  bool HitStackNotEmpty = false;
  bool LayoutLoaded = false;   // a screen layout is loaded in the window
  bool LayoutChanged = false;  // ... and has unsaved changes
  bool HasPassword = false;
  bool PasswordForbidsChanges = false;
  bool BatchMode = false;  // database flag 0x0008
  bool Shared = false;
  bool SynonymListLoaded = false;
  std::string Path;  // of the database's tex file
};
[[nodiscard]] DatabaseStatus ActiveDatabase();

// The record shown in the active window and its current field. Shown false means none.
struct RecordStatus {
  bool Shown = false;
  int FieldCount = 0;
  bool LockedByOther = false;  // shared mode: another user edits it
  bool Unsaved = false;
  bool HasParents = false;
  bool HasChildren = false;
  // The current field.
  bool FieldGraphic = false;     // field type code "G"
  bool FieldCalculated = false;  // field type code "="
  bool FieldVocabulary = false;  // its type has the Vocabulary attribute
  bool FieldPickList = false;    // its type has the PickList attribute
  bool FieldText = false;        // its data type has value kind 0
  bool FieldEditable = false;    // editor not read-only and not showing derived text
  bool FieldEmpty = false;
};
[[nodiscard]] RecordStatus ShownRecord();

// A field of the shown record named by a field reference (a field type name with an optional
// occurrence); an empty reference means the current field.
struct FieldText {
  std::string Text;
  bool HasWordCharacter = false;  // a character the database counts as part of words
};
// False when no record is shown or it has no such field; *field is then unchanged.
[[nodiscard]] bool ShownRecordField(std::string_view reference, FieldText* field);

// Expands every "{@...}" reference of `text` for the active database ("{@Recno} of {@Hits}"), the
// text between them kept; a reference without "}" runs to the end. An unknown name gives empty
// text.
[[nodiscard]] std::string ExpandAtVariable(std::string_view text);

// Hit-list stepping for HitListCommand. Position counts from 0.
[[nodiscard]] std::uint32_t HitCount();
[[nodiscard]] std::uint32_t HitPosition();
// Saves the shown record without asking; false when the save failed.
[[nodiscard]] bool SaveShownRecordQuietly();
// Moves to hit `position` and shows its record; false when it cannot be shown.
[[nodiscard]] bool ShowHit(std::uint32_t position);

// Search commands: the combining mode, where the search runs, and the query text.
inline constexpr char kModeFind = '?';
inline constexpr char kModeWiden = '|';
inline constexpr char kModeNarrow = '&';
inline constexpr char kModeExclude = static_cast<char>(0xAA);
struct SearchRequest {
  char Mode = kModeFind;
  bool AllDatabases = false;   // an All form, or Shift held
  bool RecordNumbers = false;  // a Recno form: Query is a list of record numbers
  // Without a query the search dialog of the mode opens (for the Recno forms: the prompt for
  // record numbers).
  bool HasQuery = false;
  std::string Query;
  // When set, a search on one database that finds nothing may be answered with Retry (message
  // 421); *Retry then says so, for the form that gave the query to open again.
  bool* Retry = nullptr;
};
[[nodiscard]] CommandResult RunSearch(const SearchRequest& request);

// The database file commands; each reads its own arguments from the argument slots.
enum class FileCommandKind : std::uint8_t {
  kNew,
  kOpen,
  kSaveCopyAs,
  kClose,
  kDelete,
  kReindex,
  kImport,
  kExport,
  kPrint,
  kPassword,
  kOptions,
  kExit,
  kInfo,
  kRecent1,
  kRecent2,
  kRecent3,
  kRecent4,
  kPrinterSetup,
};
[[nodiscard]] CommandResult RunFileCommand(FileCommandKind kind);

// Tells data exchange clients that a command ran (their advise loop on the command name).
void AdviseCommandRan(std::string_view name);

}  // namespace commands::seam
