// The data exchange service served from the desktop's own event loop: Qt watches the bus
// connection's descriptor and sd-bus's next time-out, each turn handles what is ready, and the
// command lines that clients queued run between the user's acts, never inside another command
// or a dialog. Everything runs on the one user-interface thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace desktop {

// Starts the service for the desktop, before start-up opens a database. Without a session bus
// the shell runs on and says nothing; when the bus refuses (another program owns the names) a
// line on standard error says so. True when the service runs.
[[nodiscard]] bool StartDesktopDataExchange();

// Serves the started service while it lives, and stops it when destroyed.
class BusService : public QObject {
 public:
  // `changed` runs after transactions or queued command lines that may have changed what the
  // frame shows.
  BusService(std::function<void()> changed, QObject* parent);
  ~BusService() override;
  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  // Watches what the connection waits for now: after a command sent notices, or a turn.
  void Rearm();

 private:
  void Turn();
  void RunQueued();

  std::function<void()> changed_;
  QSocketNotifier* read_ = nullptr;
  QSocketNotifier* write_ = nullptr;
  QTimer* timeout_ = nullptr;
  QTimer* queued_ = nullptr;
};

// The live service, or nullptr: the hooks that run after a command line re-arm it.
[[nodiscard]] BusService* RunningBusService();

}  // namespace desktop
