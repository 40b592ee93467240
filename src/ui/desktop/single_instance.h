// One desktop shell per user: a later start hands its database and search text to the running
// one and ends, and the running one opens the database in a window of its own and runs the
// search there. With a session bus the hand-over is an execute on the data exchange service's
// System topic (the running shell owns its names); without one the first shell listens on a
// local socket named after the settings directory. Nothing listens on a network.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

namespace desktop {

// What a later start hands over: the database as a full path ("" for none) and the search text,
// both UTF-8 as the command line gave them.
struct HandedStart {
  std::string Database;
  std::string SearchText;
};

enum class HandOver : std::uint8_t {
  kHanded,   // a running shell took the start: the caller ends
  kNoShell,  // none runs: the caller starts up
  kRefused,  // one runs but did not take it (busy, or no answer in time): the caller ends
};
// Hands `start` over through the session bus when there is one, else through the local socket.
[[nodiscard]] HandOver HandOverStart(const HandedStart& start);
// The command line that does a handed start in the running shell: FileOpen of the database,
// then Find of the search text (UTF-8, as the bus carries it).
[[nodiscard]] std::string HandedCommandLine(const HandedStart& start);

// The local socket, for a shell without a session bus.
// True when a running shell took `start`; the caller then ends.
[[nodiscard]] bool HandToRunningShell(const HandedStart& start);
// Listens for later starts while `owner` lives; `open` receives each one.
void ListenForLaterStarts(QObject* owner, std::function<void(const HandedStart&)> open);

}  // namespace desktop
