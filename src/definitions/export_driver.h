// The export engine: writes the chosen records of a database in one method to a file or the
// clipboard. The records are read from the record file in hit-list order without disturbing the
// shown record (whose unsaved edits are exported as shown); the hit list is never changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "definitions/export_settings.h"
#include "definitions/export_writers.h"

namespace storage {
struct Database;
}

namespace definitions {

// Message numbers of the export engine.
inline constexpr unsigned kMsgExportCannotOpen = 300;
inline constexpr unsigned kMsgExportProblem = 302;
inline constexpr unsigned kMsgExportFileExists = 335;
inline constexpr unsigned kMsgNoFormatForType = 336;
inline constexpr unsigned kMsgClipboardNoMemory = 354;
inline constexpr unsigned kMsgClipboardBusy = 355;
inline constexpr unsigned kMsgExporting = 408;
inline constexpr unsigned kMsgCannotReadRecord = 306;
// A record of the export that could not be read (with its number); message 306 is shown once.
inline constexpr unsigned kDiagRecordNotExported = 4401;

struct ExportHooks {
  // Shows the progress text (message 408 with the running count); false asks to stop after the
  // current record. Empty: no progress shown, never stopped.
  std::function<bool(std::string_view text)> Progress;
  // Puts code-page text on the clipboard; false when the clipboard cannot be had (message 355).
  // Empty: there is no clipboard (message 355).
  std::function<bool(std::string_view text)> PutClipboard;
};

// The record `number` of the database as the writers see it. `shown` asks for the text as shown
// (calculated fields evaluated, name fields formatted) rather than as stored. False when the
// record cannot be read.
[[nodiscard]] bool LoadExportRecord(storage::Database* db, std::uint32_t number, bool shown,
                                    ExportRecord* record);

// Runs the export. True when every chosen record was written (or there was none); false when it
// did not start, was cancelled at message 335, or ended on an error (the message shown: 300,
// 302, 334, 336, 354, 355), or a chosen record could not be read (306, once; the others are
// still written). Records written before an error stay in the file. `records_written`,
// when given, receives the running count of records written (copies included).
[[nodiscard]] bool RunExport(storage::Database* db, const ExportSettings& settings,
                             const ExportHooks& hooks, std::uint32_t* records_written = nullptr);

}  // namespace definitions
