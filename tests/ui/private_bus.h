// A private session bus (dbus-daemon --session) for one test, ended with the test: the data
// exchange tests serve and call on it, never on the user's own bus.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace ui_testing {

// The object path of a database topic, as the interface documents it: every byte that is not
// a letter or digit becomes "_" and two lower-case hex digits.
inline std::string DatabasePath(std::string_view tex_path) {
  std::string path = "/org/orvalion/database/";
  for (unsigned char c : tex_path) {
    if (std::isalnum(c) != 0) {
      path += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02x", c);
      path += escaped;
    }
  }
  return path;
}

// A private session bus for one test, ended with the test.
class PrivateBus {
 public:
  PrivateBus() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      freopen("/dev/null", "w", stderr);  // its complaints about resource limits
      const std::string print = "--print-address=" + std::to_string(fds[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", print.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
      address_.append(buffer, static_cast<std::size_t>(n));
      if (address_.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    if (const std::size_t end = address_.find('\n'); end != std::string::npos) {
      address_.resize(end);
    } else {
      address_.clear();  // the daemon did not start
    }
  }
  ~PrivateBus() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace ui_testing
