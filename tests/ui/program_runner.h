// Runs the orvalion program as a user would: in a directory of its own, with a fresh settings and
// state directory, a chosen environment, and its standard output and error caught in files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ui_testing {

struct RunResult {
  int Status = -1;  // the exit status; -1 when the program did not exit normally
  std::string Out;
  std::string Err;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A temporary home for one test: the program runs in Work, with XDG_CONFIG_HOME and
// XDG_STATE_HOME inside the temporary directory and no qWin variable unless QWin is set.
struct ProgramHome {
  testing_support::TempDir Dir;
  std::filesystem::path Work = Dir.Path / "work";
  std::optional<std::string> QWin;
  // When set, no file of the run may grow past this many bytes: a full disk, for real. The
  // program sees the write fail (SIGXFSZ is ignored), as it would on a full disk.
  std::optional<rlim_t> FileSizeLimit;
  // NAME=VALUE entries added to the environment; one whose name is set above replaces it.
  std::vector<std::string> ExtraEnv;

  ProgramHome() { std::filesystem::create_directories(Work); }

  std::filesystem::path ConfigDir() const { return Dir.Path / "config" / "orvalion"; }
  std::filesystem::path SettingsFile() const { return ConfigDir() / "orvalion.ini"; }

  // Starts the program without waiting for it; Wait collects it.
  pid_t Start(const std::vector<std::string>& args) const {
    std::vector<std::string> env = {
        "HOME=" + Dir.Path.string(),
        "XDG_CONFIG_HOME=" + (Dir.Path / "config").string(),
        "XDG_STATE_HOME=" + (Dir.Path / "state").string(),
        "TMPDIR=" + Dir.Path.string(),
        "PATH=/usr/bin:/bin",
    };
    if (QWin) env.push_back("qWin=" + *QWin);
    for (const std::string& extra : ExtraEnv) {
      const std::string name = extra.substr(0, extra.find('=') + 1);
      std::erase_if(env, [&name](const std::string& e) { return e.starts_with(name); });
      env.push_back(extra);
    }
    std::vector<std::string> argv_text = {ORVALION_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || chdir(Work.c_str()) != 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      if (FileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *FileSizeLimit;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    return pid;
  }

  RunResult Wait(pid_t pid) const {
    RunResult result;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    result.Out = ReadText(OutPath());
    result.Err = ReadText(ErrPath());
    return result;
  }

  RunResult Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }

 private:
  std::filesystem::path OutPath() const { return Dir.Path / "stdout.txt"; }
  std::filesystem::path ErrPath() const { return Dir.Path / "stderr.txt"; }
};

}  // namespace ui_testing
