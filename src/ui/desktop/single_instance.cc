#include "ui/desktop/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "platform/bus.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "ui/desktop/command_text.h"

namespace desktop {
namespace {

constexpr int kWaitMs = 2000;
// The settings that give the data exchange time-out are not read before the hand-over.
constexpr std::uint32_t kBusWaitMs = 10000;

// One socket name per settings directory: a test or a second user with their own settings runs
// a shell of its own.
QString SocketName() {
  const QByteArray directory = QByteArray::fromStdString(platform::ConfigDirectory());
  return QStringLiteral("orvalion-desktop-%1").arg(qHash(directory), 0, 16);
}

// The message: the database line and the search line, each ended by a line feed.
QByteArray Encode(const HandedStart& start) {
  return QByteArray::fromStdString(start.Database) + '\n' +
         QByteArray::fromStdString(start.SearchText) + '\n';
}

bool Decode(const QByteArray& bytes, HandedStart* start) {
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.size() < 2) return false;
  start->Database = lines[0].toStdString();
  start->SearchText = lines[1].toStdString();
  return true;
}

}  // namespace

std::string HandedCommandLine(const HandedStart& start) {
  std::string line;
  if (!start.Database.empty()) line = QuotedCommand("FileOpen", start.Database);
  if (!start.SearchText.empty()) {
    if (!line.empty()) line += ' ';
    line += QuotedCommand("Find", start.SearchText);
  }
  return line;
}

HandOver HandOverStart(const HandedStart& start) {
  if (!platform::SessionBusAvailable()) {
    return HandToRunningShell(start) ? HandOver::kHanded : HandOver::kNoShell;
  }
  // The client side carries code page text, as a command would give it.
  const std::string line =
      platform::Utf8ToCodePage(HandedCommandLine(start), platform::SystemCodePage());
  switch (platform::CallBusService("Orvalion", "System", platform::BusMethod::kExecute, line, "",
                                   kBusWaitMs, nullptr)) {
    case platform::BusClientResult::kOk:
      return HandOver::kHanded;
    case platform::BusClientResult::kNoServer:
      return HandOver::kNoShell;
    default:
      return HandOver::kRefused;
  }
}

bool HandToRunningShell(const HandedStart& start) {
  QLocalSocket socket;
  socket.connectToServer(SocketName());
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(Encode(start));
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  socket.disconnectFromServer();
  return true;
}

void ListenForLaterStarts(QObject* owner, std::function<void(const HandedStart&)> open) {
  auto* server = new QLocalServer(owner);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A shell that ended without closing leaves its socket file behind.
  QLocalServer::removeServer(SocketName());
  if (!server->listen(SocketName())) return;
  QObject::connect(server, &QLocalServer::newConnection, server, [server, open] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, open] {
        HandedStart start;
        if (Decode(socket->readAll(), &start)) open(start);
        socket->deleteLater();
      });
    }
  });
}

}  // namespace desktop
