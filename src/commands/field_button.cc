#include "commands/field_button.h"

#include "app/activity_log.h"
#include "app/trusted_databases.h"
#include "platform/file.h"
#include "search/words.h"
#include "storage/file_names.h"

namespace commands {
namespace {

constexpr unsigned kDiagButtonUntrusted = 5103;  // a button of an untrusted database did not run

}  // namespace

bool ButtonCommandAt(std::string_view text, std::size_t at, std::string* line) {
  if (at > text.size()) return false;
  std::size_t start = at;
  while (start > 0 && text[start - 1] != search::kObjectStart) {
    if (text[start - 1] == search::kObjectEnd) return false;
    --start;
  }
  if (start == 0) return false;
  const std::size_t end = text.find(search::kObjectEnd, start);
  if (end == std::string_view::npos || at > end) return false;
  std::string_view inside = text.substr(start, end - start);
  const std::size_t label_end = inside.find('\x7F');
  if (label_end != std::string_view::npos) inside.remove_prefix(label_end + 1);
  *line = std::string(inside);
  return true;
}

bool MayRunFieldButton(const storage::Database& db, std::string_view line) {
  // A database without a command file is trusted with the checksum of an empty one.
  std::string command_file;
  if (!platform::ReadWholeFile(storage::DatabaseFilePath(db.Path, app::kExtCmd), &command_file)) {
    command_file.clear();
  }
  if (app::MayRunFieldButton(db.Path, command_file, line)) return true;
  app::LogDiagnosticText(kDiagButtonUntrusted, std::string(line));
  return false;
}

}  // namespace commands
