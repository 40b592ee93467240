#include "ui/desktop/bus_service.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "commands/data_exchange.h"
#include "commands/dispatcher.h"
#include "platform/bus.h"

namespace desktop {
namespace {

// While a dialog is up the queued lines wait; this is how often they look again.
constexpr int kQueuedRetryMs = 50;

BusService* g_service = nullptr;

}  // namespace

bool StartDesktopDataExchange() {
  if (!platform::SessionBusAvailable()) return false;
  std::string error;
  if (!commands::StartDataExchange(&error, platform::BusLoop::kProgramLoop)) {
    std::fprintf(stderr, "orvalion-desktop: %s; other programs cannot reach this shell\n",
                 error.c_str());
    return false;
  }
  return true;
}

BusService::BusService(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
  g_service = this;
  timeout_ = new QTimer(this);
  timeout_->setSingleShot(true);
  connect(timeout_, &QTimer::timeout, this, [this] { Turn(); });
  queued_ = new QTimer(this);
  queued_->setSingleShot(true);
  connect(queued_, &QTimer::timeout, this, [this] { RunQueued(); });
  const platform::BusWatchState watch = platform::BusWatchNow();
  if (watch.Fd >= 0) {
    read_ = new QSocketNotifier(watch.Fd, QSocketNotifier::Read, this);
    connect(read_, &QSocketNotifier::activated, this, [this] { Turn(); });
    write_ = new QSocketNotifier(watch.Fd, QSocketNotifier::Write, this);
    write_->setEnabled(false);
    connect(write_, &QSocketNotifier::activated, this, [this] { Turn(); });
  }
  // Calls that came while start-up ran are waiting already.
  QTimer::singleShot(0, this, [this] { Turn(); });
}

BusService::~BusService() {
  if (g_service == this) g_service = nullptr;
  // The notifiers go before the descriptor they watch is closed.
  delete read_;
  delete write_;
  read_ = nullptr;
  write_ = nullptr;
  commands::StopDataExchange();
}

BusService* RunningBusService() { return g_service; }

void BusService::Rearm() {
  const platform::BusWatchState watch = platform::BusWatchNow();
  if (watch.Fd < 0) {
    if (read_ != nullptr) read_->setEnabled(false);
    if (write_ != nullptr) write_->setEnabled(false);
    timeout_->stop();
    return;
  }
  if (read_ != nullptr) read_->setEnabled(watch.Read);
  if (write_ != nullptr) write_->setEnabled(watch.Write);
  if (watch.TimeoutMs < 0) {
    timeout_->stop();
  } else {
    const auto ms =
        static_cast<int>(std::min<std::int64_t>(watch.TimeoutMs, std::numeric_limits<int>::max()));
    timeout_->start(ms);
  }
}

void BusService::Turn() {
  // Inside a transaction (a command it ran dispatches messages) the turn waits for its end.
  const bool handled = platform::ProcessReadyBusCalls();
  Rearm();
  if (commands::CommandsPending()) queued_->start(0);
  if (handled && commands::CommandDepth() == 0 && changed_) changed_();
}

void BusService::RunQueued() {
  if (!commands::CommandsPending()) return;
  // A dialog is open (a command's, or the user's own): the lines run once it is closed.
  if (commands::CommandDepth() > 0 || QApplication::activeModalWidget() != nullptr) {
    queued_->start(kQueuedRetryMs);
    return;
  }
  commands::ClearCommandFailures();
  (void)commands::RunPostedCommands();
  Rearm();
  if (changed_) changed_();
}

}  // namespace desktop
