/*
 * Converts command-line text from the code page in the settings into UTF-8 for the operating
 * system.
 */
#include "commands/os_text.h"

#include "app/settings.h"
#include "platform/codepage.h"

namespace commands {

std::string OsPath(std::string_view code_page_text) {
  return platform::CodePageToUtf8(code_page_text, app::Settings().CodePage);
}

}  // namespace commands
