/*
 * Turns argv into ProgramOptions in two passes. The first takes options until the first plain word
 * or "--" and collects every other argument as a word; the second reads the words as an optional
 * @home, then the database, then the search text. Everything is filled into a local copy, so on
 * any error *options keeps its old value.
 */
#include "ui/program_options.h"

#include <string_view>

namespace ui {

bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions* options,
                         std::string* error) {
  ProgramOptions parsed;
  std::vector<std::string> words;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" counts as a word, and once a word has been seen any later "-x" is a word too, so
    // a search text may hold such words.
    if (!options_ended && words.empty() && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_ended = true;
      } else if (arg == "--batch") {
        parsed.Batch = true;
      } else if (arg == "--serve") {
        parsed.Serve = true;
      } else if (arg == "--create") {
        parsed.Create = true;
      } else if (arg == "--trust") {
        parsed.Trust = true;
      } else if (arg == "--info") {
        parsed.Info = true;
      } else if (arg == "-h" || arg == "--help") {
        parsed.Help = true;
      } else if (arg == "-e" || arg == "-f") {
        if (i + 1 >= argc) {
          *error = std::string(arg) + " needs an argument";
          return false;
        }
        // The next argument is taken whatever it looks like; IsFile is true only for -f, so "-f a
        // -e b" keeps both steps in that order.
        parsed.Steps.push_back({arg == "-f", argv[++i]});
      } else {
        *error = "unknown option " + std::string(arg);
        return false;
      }
      continue;
    }
    words.emplace_back(arg);
  }
  std::size_t next = 0;
  // A first word that starts with '@' is always the home, never the database: "@dir db" and "@ dir
  // db" both give Home "dir" and Database "db", while a lone "@" with nothing after it leaves Home
  // empty and fails.
  if (next < words.size() && !words[next].empty() && words[next][0] == '@') {
    parsed.HasHome = true;
    if (words[next].size() > 1) {
      parsed.Home = words[next++].substr(1);
    } else if (++next < words.size()) {
      parsed.Home = words[next++];  // "@ DIR": the word that follows the at sign
    }
    if (parsed.Home.empty()) {
      *error = "@ needs a directory";
      return false;
    }
  }
  if (next < words.size()) parsed.Database = words[next++];
  // For example "db find this" gives Database "db" and SearchText "find this"; blanks inside a
  // single argument are kept as given.
  for (; next < words.size(); ++next) {
    if (!parsed.SearchText.empty()) parsed.SearchText += ' ';
    parsed.SearchText += words[next];
  }
  *options = std::move(parsed);
  return true;
}

const char* UsageText() {
  return "usage: orvalion [OPTIONS] [@HOME] [DATABASE [SEARCH TEXT...]]\n"
         "  -e LINE    run LINE as a command line after start-up (repeatable)\n"
         "  -f FILE    run FILE as a command file (repeatable, in order with -e)\n"
         "  --batch    no interactive session: run, report and exit\n"
         "  --serve    answer data exchange on the session bus until told to exit\n"
         "  --create   create DATABASE when it does not exist\n"
         "  --info     print the database information\n"
         "  --trust    run the command files of databases not yet trusted, and trust them\n"
         "  -h, --help print this text\n";
}

}  // namespace ui
