/*
 * Decides at startup whether this copy may run, using a lock file, and lets a later copy wake the
 * first over a local socket. refusal() takes the lock through countOwnCopies(), and winning the
 * lock is what starts the socket server. A copy that lost calls activateOtherCopy(), whose message
 * arrives in acceptConnections() and ends as activationRequested(). The lock must be tried before
 * activateOtherCopy(), which judges by it whether this copy is the first.
 */
#include "SystemLayer/InstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtDebug>

#include <sys/socket.h>
#include <unistd.h>

namespace {

QString runtimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

// Whether the process at the other end of the connection runs as this user.
bool peerIsThisUser(const QLocalSocket& connection)
{
    // The kernel supplies these credentials for the connected peer, so they do not depend on
    // anything the peer sends. A failed query counts as a foreign user.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(connection.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) !=
        0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

InstanceGuard::InstanceGuard(QObject* parent) : InstanceGuard(runtimeFolder(), parent) {}

InstanceGuard::InstanceGuard(const QString& folder, QObject* parent)
    : QObject(parent), folder(folder), lock(QDir(folder).filePath(lockFileName))
{
    // Only a lock whose process is gone is stale, however old it is.
    lock.setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard()
{
    if (server)
        server->close();
}

QString InstanceGuard::lockFilePath() const { return QDir(folder).filePath(lockFileName); }

QString InstanceGuard::socketPath() const { return QDir(folder).filePath(socketFileName); }

int InstanceGuard::countOwnCopies()
{
    // Returning early keeps repeated calls from reaching listen() again, which would create a
    // second server.
    if (lock.isLocked())
        return 1;
    if (lock.tryLock(0)) {
        listen();
        return 1;
    }
    // LockFailedError means that another process holds the lock. Other errors, such as a folder
    // without write permission, let the program start, but with neither lock nor server.
    if (lock.error() == QLockFile::LockFailedError)
        return 2;
    qWarning().noquote() << "No single-instance lock can be made in" << folder << "- starting without one";
    return 1;
}

int InstanceGuard::countUpdaterCopies() const { return updaterCounter ? updaterCounter() : 0; }

void InstanceGuard::setUpdaterCounter(std::function<int()> counter) { updaterCounter = std::move(counter); }

InstanceGuard::Refusal InstanceGuard::refusal()
{
    if (countOwnCopies() > 1)
        return Refusal::anotherInstanceIsRunning;
    // Compared with exactly 1, so a counter that returns 0 or 2 does not refuse the start.
    if (countUpdaterCopies() == 1)
        return Refusal::updaterIsRunning;
    return Refusal::none;
}

bool InstanceGuard::activateOtherCopy(int timeoutMs)
{
    if (lock.isLocked())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // The limit applies to each wait separately, so with the default of 3000 ms the three waits
    // can add up to about 9 seconds.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(activateMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The receiver acts on the message only once the connection ends, so disconnecting is part of
    // sending. True means that the bytes were written, not that the other window came forward.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void InstanceGuard::listen()
{
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
    // This copy holds the lock: a socket file left here is from a copy that is gone.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath()))
        qWarning().noquote() << "Other copies cannot reach this one:" << server->errorString();
}

void InstanceGuard::acceptConnections()
{
    while (QLocalSocket* connection = server->nextPendingConnection()) {
        if (!peerIsThisUser(*connection)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        handleConnection(connection);
    }
}

// A connection carries one message, ended by the sender's disconnect. Anything
// that is not "activate" ends the connection as soon as it shows.
void InstanceGuard::handleConnection(QLocalSocket* connection)
{
    struct Message {
        QByteArray received;
        bool finished = false;
    };
    // Shared by both handlers, so it lives as long as either connection to the socket's signals
    // does.
    auto message = std::make_shared<Message>();
    const auto read = [connection, message] {
        if (message->finished)
            return;
        message->received.append(connection->readAll());
        // Tests whether the bytes so far are a beginning of the message: "act" may still grow into
        // "activate", while "acx" or "activate!" is dropped at once. `finished` is set before
        // abort(), because abort() can emit disconnected and run `end`, which must then not emit
        // activationRequested().
        if (!activateMessage.startsWith(message->received)) {
            message->finished = true;
            connection->abort();
            connection->deleteLater();
        }
    };
    const auto end = [this, connection, message, read] {
        // Collects bytes that arrived together with the disconnect. If they spoil the message,
        // read() sets `finished` and no activation follows.
        read();
        if (!message->finished) {
            message->finished = true;
            if (message->received == activateMessage)
                Q_EMIT activationRequested();
        }
        connection->deleteLater();
    };
    connect(connection, &QLocalSocket::readyRead, this, read);
    connect(connection, &QLocalSocket::disconnected, this, end);
    // What came, or ended, before the connection was taken.
    if (connection->state() == QLocalSocket::UnconnectedState)
        end();
    else if (connection->bytesAvailable() > 0)
        read();
}
