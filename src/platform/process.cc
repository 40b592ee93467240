/*
 * Starts other programs with posix_spawnp, which searches PATH. Each call converts the program
 * name and arguments to system text and passes on the current environment. StartProgram returns
 * once the child exists, while RunProgram waits and succeeds only on exit status 0. Documents,
 * links and the editor choice are layered on these two.
 */
#include "platform/process.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/system.h"

extern char** environ;

namespace platform {

bool StartProgram(std::string_view program, const std::vector<std::string>& args) {
  // argv points into these strings, so words must outlive the spawn; data() gives the mutable
  // char* that argv needs.
  std::vector<std::string> words;
  words.push_back(ToOsText(program));
  for (const std::string& arg : args) words.push_back(ToOsText(arg));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // A server holds its stop signals blocked for its event loop; a program it starts must not
  // inherit that.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The mask set above takes effect only with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  // The program runs on by itself; reap it if it has already failed to start.
  int status = 0;
  // One non-blocking look: a child already gone with status 127 counts as failed to start, and one
  // still running counts as started.
  if (waitpid(pid, &status, WNOHANG) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return false;
  return true;
}

bool RunProgram(std::string_view program, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  words.push_back(ToOsText(program));
  for (const std::string& arg : args) words.push_back(ToOsText(arg));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting resumes after a signal; any other wait error reports failure.
  while (waitpid(pid, &status, 0) != pid) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenDocument(std::string_view path) { return StartProgram("xdg-open", {std::string(path)}); }

// A link waits for xdg-open and reports its exit status, while a document is only started.
bool OpenLink(std::string_view link) { return RunProgram("xdg-open", {std::string(link)}); }

std::string TextEditor() {
  // VISUAL is preferred over EDITOR, and an empty value counts as unset.
  if (auto visual = GetEnvironment("VISUAL"); visual && !visual->empty()) return *visual;
  if (auto editor = GetEnvironment("EDITOR"); editor && !editor->empty()) return *editor;
  return "vi";
}

}  // namespace platform
