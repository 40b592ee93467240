// One desktop shell per user and settings directory: the first orvalion-desktop listens on a local
// socket; a later start hands it its database and search text and ends, and the running one
// opens the database in a window of its own and runs the search there. Until the data exchange
// service exists this socket is the only way in; nothing listens on a network.
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace desktop {

// What a later start hands over: the database as a full path ("" for none) and the search text,
// both UTF-8 as the command line gave them.
struct HandedStart {
  std::string Database;
  std::string SearchText;
};

// True when a running shell took `start`; the caller then ends.
[[nodiscard]] bool HandToRunningShell(const HandedStart& start);
// Listens for later starts while `owner` lives; `open` receives each one.
void ListenForLaterStarts(QObject* owner, std::function<void(const HandedStart&)> open);

}  // namespace desktop
