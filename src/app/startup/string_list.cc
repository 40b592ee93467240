#include "app/startup/string_list.h"

#include "app/settings.h"
#include "app/show_message.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace startup {
namespace {

constexpr unsigned kMsgCannotOpen = 300;
constexpr unsigned kMsgTooBig = 324;
constexpr unsigned kMsgCannotWrite = 357;

constexpr char kHeldCr = 0x0E;
constexpr char kHeldLf = 0x0F;

std::string Directory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

StringList StringListFromText(std::string_view text, std::size_t max_line) {
  StringList list;
  list.Block.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(at, end - at);
    if (line.size() > max_line) line = line.substr(0, max_line);
    if (!line.empty() && line.front() != ';' && line.front() != '#') {
      for (char c : line) list.Block += c == '\0' ? ' ' : c;
      list.Block += '\0';
    }
    at = end + 1;  // a carriage return and line feed pair leaves an empty line, skipped
  }
  list.Block += '\0';
  return list;
}

std::string StringListText(const StringList& list) {
  std::string text;
  for (std::string_view entry : StringListEntries(list)) {
    for (char c : entry) text += c == kHeldCr ? '\r' : c == kHeldLf ? '\n' : c;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string_view> StringListEntries(const StringList& list) {
  std::vector<std::string_view> entries;
  const std::string_view block = list.Block;
  std::size_t at = 0;
  while (at < block.size() && block[at] != '\0') {
    std::size_t end = block.find('\0', at);
    if (end == std::string_view::npos) end = block.size();  // a block without its end
    entries.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return entries;
}

void AddStringListEntry(std::string_view entry, StringList* list) {
  std::string held;
  for (char c : entry) held += c == '\r' ? kHeldCr : c == '\n' ? kHeldLf : c == '\0' ? ' ' : c;
  if (held.empty()) return;  // an empty entry would end the list
  std::string& block = list->Block;
  // Drop the final empty entry, append, and end the list again.
  while (!block.empty() && block.back() == '\0' &&
         (block.size() == 1 || block[block.size() - 2] == '\0')) {
    block.pop_back();
  }
  block += held;
  block += '\0';
  block += '\0';
}

ListRead ReadStringListFile(std::string_view path, StringList* list) {
  if (!platform::FileExists(path)) return ListRead::kAbsent;
  std::uint64_t size = 0;
  if (!platform::PathSize(path, &size)) return ListRead::kUnreadable;
  if (size > kMaxStringListBytes) {
    app::ShowMessage(app::kButtonOk, kMsgTooBig, {path});
    return ListRead::kTooBig;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return ListRead::kUnreadable;
  // The file may have grown between the two looks.
  if (bytes.size() > kMaxStringListBytes) {
    app::ShowMessage(app::kButtonOk, kMsgTooBig, {path});
    return ListRead::kTooBig;
  }
  const unsigned code_page = app::Settings().CodePage;
  *list =
      StringListFromText(platform::DecodeTextFileBytes(bytes, code_page), app::Settings().MaxLine);
  return ListRead::kLoaded;
}

bool WriteStringListFile(std::string_view path, const StringList& list) {
  // A file that cannot be made in the folder at all is "cannot open"; a write that fails after
  // that is "cannot write". The probe name is removed again at once.
  std::string probe;
  if (!platform::TemporaryFileName(Directory(path), "qWin", &probe)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return false;
  }
  (void)platform::DeleteFile(probe);
  const std::string text = platform::CodePageToUtf8(StringListText(list), app::Settings().CodePage);
  if (!platform::WriteWholeFile(path, text)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotWrite, {path});
    return false;
  }
  return true;
}

}  // namespace startup
