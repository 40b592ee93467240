/*
 * Turns code-page text into a UTF-8 file in one create, write and close sequence, stopping at the
 * first stage that fails.
 */
#include "definitions/format_file_writer.h"

#include <string>

#include "app/show_message.h"
#include "platform/codepage.h"
#include "platform/file.h"

namespace definitions {

bool WriteFormatFile(std::string_view path, std::string_view text, unsigned cannot_create,
                     unsigned cannot_write) {
  platform::File file;
  if (!platform::CreateFile(path, platform::Share::kRead, &file)) {
    app::ShowMessage(0, cannot_create, {path});
    return false;
  }
  const std::string bytes = platform::CodePageToUtf8(text, platform::SystemCodePage());
  const bool written = platform::WriteAt(file, 0, bytes);
  // Close runs even after a failed write, so the handle is released; either failure gives the one
  // cannot_write message.
  const bool closed = platform::Close(&file);
  if (!written || !closed) {
    app::ShowMessage(0, cannot_write, {path});
    return false;
  }
  return true;
}

}  // namespace definitions
