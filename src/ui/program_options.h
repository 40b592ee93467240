// The program's command line: orvalion [OPTIONS] [@HOME] [DATABASE [SEARCH TEXT...]].
// Options come before the first other word; "--" ends them. Every text is UTF-8, as the system
// hands arguments over; start-up converts them to the code page.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct ScriptStep {
  bool IsFile = false;  // -f FILE, else -e LINE
  std::string Text;
};

struct ProgramOptions {
  bool Batch = false;
  bool Create = false;   // create DATABASE when it does not exist
  bool Trust = false;    // run untrusted databases' command files without asking
  bool Info = false;     // print the database information
  bool Help = false;     // print the usage and exit
  bool Serve = false;    // answer data exchange on the session bus until told to exit
  bool HasHome = false;  // "@" was given
  std::string Home;      // after '@' ("@DIR" or "@ DIR")
  std::string Database;
  std::string SearchText;         // the words after the database, joined by blanks
  std::vector<ScriptStep> Steps;  // -e and -f in the order given
};

// Parses argv. False with *error set (and *options unchanged) on a usage error.
[[nodiscard]] bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions* options,
                                       std::string* error);

// The usage text printed for --help and after a usage error.
[[nodiscard]] const char* UsageText();

}  // namespace ui
