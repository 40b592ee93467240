/*
 * Works out where the program finds its files. SplitCommandLine breaks a command line into an
 * optional home directory, a database word and the search text. ChooseHomeDirectory turns the
 * chosen home into an absolute path ending in '/'. ExistingFileIn looks in one directory, first
 * for the exact name and then for a case-blind match. GlobalFilePath and FindProductFile use it to
 * try the current directory before the home directory.
 */
#include "app/startup/home_directory.h"

#include <vector>

#include "platform/paths.h"
#include "platform/system.h"
#include "values/case_table.h"

namespace startup {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first word of `text` (after blanks), quoted or not; *rest gets what follows it.
std::string FirstWord(std::string_view text, std::string_view* rest) {
  text = TrimBlanks(text);
  std::size_t end = 0;
  std::string word;
  // A quote with no closing quote takes the rest of the text as the word: `"my db` gives `my db`
  // and leaves nothing after it.
  if (!text.empty() && text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    word = std::string(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
    end = close == std::string_view::npos ? text.size() : close + 1;
  } else {
    while (end < text.size() && !IsBlank(text[end])) ++end;
    word = std::string(text.substr(0, end));
  }
  *rest = text.substr(end);
  return word;
}

std::string WithSlash(std::string_view directory) {
  std::string out(directory);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace

CommandLine SplitCommandLine(std::string_view text) {
  CommandLine line;
  std::string_view rest = text;
  // Only the first '@' counts, and any text before it is dropped: `x @home db find` gives Home
  // "home", Database "db" and SearchText "find".
  if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
    std::string home = FirstWord(text.substr(at + 1), &rest);
    // A bare "@" leaves Home unset, but the rest of the line still starts after the "@".
    if (!home.empty()) line.Home = std::move(home);
  }
  line.Database = FirstWord(rest, &rest);
  line.SearchText = std::string(TrimBlanks(rest));
  return line;
}

std::string ChooseHomeDirectory(const std::optional<std::string>& from_command_line) {
  std::string home;
  // An empty command-line value, or an empty variable, counts as absent.
  if (from_command_line && !from_command_line->empty()) {
    home = *from_command_line;
  } else if (auto variable = platform::GetEnvironment("qWin"); variable && !variable->empty()) {
    home = *variable;
  } else {
    home = platform::ProgramDirectory();
  }
  return WithSlash(platform::AbsolutePath(home));
}

std::string ExistingFileIn(std::string_view directory, std::string_view name) {
  const std::string exact = platform::JoinPath(directory, name);
  if (platform::FileExists(exact)) return exact;
  // Our names hold no wildcard characters, so the pattern matches the name alone.
  for (const std::string& found : platform::ListMatchingFiles(exact)) {
    // Only the part after the last '/' is compared, so a match in a subfolder path cannot count.
    const std::size_t slash = found.rfind('/');
    const std::string_view base = slash == std::string::npos
                                      ? std::string_view(found)
                                      : std::string_view(found).substr(slash + 1);
    if (values::EqualNoCase(base, name)) return found;
  }
  return {};
}

std::string GlobalFilePath(std::string_view name) {
  std::string here = ExistingFileIn(platform::CurrentDirectory(), name);
  if (!here.empty()) return here;
  std::string home = ExistingFileIn(HomeDirectory(), name);
  if (!home.empty()) return home;
  // The name is appended directly, which relies on the home directory ending in '/'.
  return HomeDirectory() + std::string(name);
}

std::string FindProductFile(std::string_view extension) {
  // "Orvalion" is tried in both directories before "qWin" is tried in either.
  for (std::string_view base : {std::string_view("Orvalion"), std::string_view("qWin")}) {
    const std::string name = std::string(base) + "." + std::string(extension);
    for (const std::string& directory : {platform::CurrentDirectory(), HomeDirectory()}) {
      std::string found = ExistingFileIn(directory, name);
      if (!found.empty()) return found;
    }
  }
  return {};
}

}  // namespace startup
