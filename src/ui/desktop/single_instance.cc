#include "ui/desktop/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "platform/paths.h"

namespace desktop {
namespace {

constexpr int kWaitMs = 2000;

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
