// @-variables of the active database, and the data exchange advise loop.
#include "commands/seams.h"

#include "commands/data_exchange.h"
#include "commands/workspace.h"
#include "storage/record_expression.h"

namespace commands::seam {

std::string ExpandAtVariable(std::string_view text) {
  storage::Database* db = commands::ActiveDatabase();
  std::string out;
  std::size_t at = 0;
  // Text between references is copied as it is. "Rec {@Recno}" copies "Rec " and then expands
  // "{@Recno}".
  while (at < text.size()) {
    const std::size_t open = text.find("{@", at);
    if (open == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const std::size_t close = text.find('}', open);
    // Without a closing "}", the reference runs to the end of the text.
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    out += storage::ExpandAtVariable(db, text.substr(open, end - open));
    at = end;
  }
  return out;
}

// Forwards the command name to the data exchange notification.
void AdviseCommandRan(std::string_view name) { NotifyCommand(name); }

}  // namespace commands::seam
