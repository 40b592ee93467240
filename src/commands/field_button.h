// Buttons stored in field text: the byte 17, an optional label and the byte 127, the command line,
// and the byte 16. A click runs the command line, which can start programs and change files, so a
// button of a database the user has not trusted asks first (app/trusted_databases.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "storage/database.h"

namespace commands {

// The command line of the button around byte `at` of `text`; false when `at` is not inside a
// button.
[[nodiscard]] bool ButtonCommandAt(std::string_view text, std::size_t at, std::string* line);

// Whether the button's command line `line`, found in field text of `db`, may run: the database is
// trusted, or the user trusts it now (message 911; a batch run answers No unless --trust).
[[nodiscard]] bool MayRunFieldButton(const storage::Database& db, std::string_view line);

}  // namespace commands
