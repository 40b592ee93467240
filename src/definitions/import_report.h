// What an import could not keep as its source had it, counted over the whole import and told to
// the user once at its end (message 900 or 901, after an entry per place in the activity log):
// characters the code page cannot hold, imported as '?', and texts in date, time, number,
// currency and integer fields that are no value of their kind, imported as empty entries. The
// records themselves are imported; the loss makes the import fail, so that a script notices.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace definitions {

struct TextSource;
struct ImportRecord;
struct ImportSession;

}  // namespace definitions

namespace storage {
struct StoredRecord;
}

namespace definitions {

inline constexpr unsigned kMsgCharactersReplaced = 900;
inline constexpr unsigned kMsgValuesDropped = 901;
inline constexpr unsigned kMsgLineCharactersReplaced = 902;
inline constexpr unsigned kMsgFieldValueDropped = 903;
inline constexpr unsigned kMsgTextsCut = 909;
inline constexpr unsigned kMsgTextCut = 910;

// Places named in the closing message; the activity log has every one.
inline constexpr std::size_t kReportedPlaces = 5;

struct ImportReport {
  long ReplacedCharacters = 0;
  std::vector<std::string> ReplacedAt;  // "'source' line N", the first kReportedPlaces lines
  long DroppedValues = 0;
  std::vector<std::string> DroppedAt;  // "record N, field 'F'", the first kReportedPlaces
  long CutTexts = 0;                   // texts cut to their field's maximum length
  std::vector<std::string> CutAt;      // "'source' line N" or the file, the first ones
};

// Opens a source of the import as OpenTextSource does (its message when it cannot: the import
// then fails) and notes the characters its decoding replaced. Every method that reads a text
// file opens it so.
[[nodiscard]] bool OpenImportSource(ImportSession* session, std::string_view path,
                                    TextSource* source);

// Counts the characters of `source` that its decoding replaced (TextSource::Replaced) and logs
// each line that holds them. Call once per source, after opening it and before closing it.
void NoteReplacedCharacters(const TextSource& source, ImportReport* report);
// Counts and logs the typed fields of `stored` whose text gives no value. `record` is what
// `stored` was made from, field for field (for the names); `number` is the record's, as message
// 553 names it. FinishRecord calls this for every record it saves.
void NoteDroppedValues(const storage::StoredRecord& stored, const ImportRecord& record, long number,
                       ImportReport* report);

// Counts and logs (910) a text cut to its field's maximum length at `place` (a source line as
// "'source' line N", or a file imported whole).
void NoteCutText(std::string_view place, ImportReport* report);
// The place of line `line` of `source` as the report names it.
[[nodiscard]] std::string SourceLinePlace(std::string_view source, long line);

// Whether the import lost anything.
[[nodiscard]] bool HasLosses(const ImportReport& report);
// Shows messages 900, 901 and 909 for what was lost; nothing when nothing was.
void ShowImportReport(const ImportReport& report);

}  // namespace definitions
