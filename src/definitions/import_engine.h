// The import driver: runs one import method over a source (a file, a wildcard pattern or the
// clipboard) into the active database, in batch mode, with the hit list left holding exactly the
// records imported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/import_record.h"

namespace storage {
struct Database;
}

namespace definitions {

// Import methods, the rows of message 418 (the ImportMethod setting): never renumber them.
enum class ImportMethod : std::uint8_t {
  kNatural = 0,
  kDatabase = 1,
  kTagged = 2,
  kUntagged = 3,
  kDbf = 4,
  kFilesAsRecords = 5,
  kCommaSeparated = 6,
  kTabSeparated = 7,
  kSimple = 8,
};
inline constexpr unsigned kImportMethodCount = 9;

inline constexpr unsigned kMsgCannotCreate = 328;
inline constexpr unsigned kMsgCannotWrite = 357;
inline constexpr unsigned kMsgIntoItself = 318;
inline constexpr unsigned kMsgNotDatabase = 345;
inline constexpr unsigned kMsgNotDbase = 310;
inline constexpr unsigned kMsgSeconds = 561;
inline constexpr unsigned kDiagTempNotDeleted = 124;

struct ImportRequest {
  unsigned Method = 0;        // an ImportMethod
  std::string Source;         // a path, a pattern with '*' or '?', a directory and names
  std::string FormatFile;     // methods 2 and 3
  std::string RecordType;     // methods 4 to 8
  std::string Ignore;         // characters to ignore, with escape sequences
  std::uint32_t Flags = 0;    // kImport... bits
  std::string ClipboardText;  // the source when Source is empty (not for the DBF method)
};

// Runs the import. Nothing happens (false) when the database is closed or allows no changes,
// the method is unknown, a method that needs a record type has none, or the index lock of
// shared mode cannot be had. Otherwise the number of records saved is in *imported, and the
// records saved before an error or a stop stay; the result is false when a source could not be
// read (a pattern that matches no file: message 300 with the pattern; a clipboard text that
// cannot be put into a temporary file: 328 or 357), a record could not be created, written or
// indexed, or the import lost characters or values (messages 900 and 901 at the end).
[[nodiscard]] bool RunImport(storage::Database* db, const ImportRequest& request, long* imported);

// The methods, each over one source of a started session.
void ImportNatural(ImportSession* session, std::string_view path);
void ImportDatabase(ImportSession* session, std::string_view path);
void ImportDbf(ImportSession* session, std::string_view path, std::string_view record_type);
void ImportFilesAsRecords(ImportSession* session, std::string_view source,
                          std::string_view record_type);
void ImportSeparated(ImportSession* session, std::string_view path, std::string_view record_type,
                     char separator);
void ImportSimple(ImportSession* session, std::string_view path, std::string_view record_type);

// The values of one comma or tab separated record: a value beginning with '"' runs to the next
// unescaped '"' with escape sequences decoded and a doubled '"' read as one, and blanks after it
// up to the separator are dropped. When other text follows the closing mark, the mark did not
// enclose the value (a title that begins with a quotation, say) and the value is taken as it
// stands in the line. The line may hold line breaks inside quoted values (several lines of the
// file joined). *unterminated is set when a quoted value has no closing quotation mark.
[[nodiscard]] std::vector<std::string> SplitSeparatedLine(std::string_view line, char separator,
                                                          bool* unterminated);

// Whether a quoted value is still open at the end of `line`, given whether one was open at its
// beginning: then the record goes on in the next line. Agrees with SplitSeparatedLine.
[[nodiscard]] bool SeparatedQuoteOpen(std::string_view line, char separator, bool open);

}  // namespace definitions
