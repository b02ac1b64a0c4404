/*
 * Decides by a lock file which instance of an application id came first, and carries one-line
 * messages from later instances to it over a local socket. The first isRunning() call tries the
 * lock and keeps the answer; the winner then starts listening. sendMessage() goes through
 * isRunning() too, so calling it first can make this instance the running one. Lock file and
 * socket share a folder and a key, so both sides must use the same id, user and folder to meet.
 */
#include "QtSingleApplication/QtInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace SharedTools {

namespace {

// A name safe for files and sockets, unique per application id and user.
QString instanceKey(const QString& appId)
{
    // Hashing turns an id with spaces or slashes into 16 hex digits, so user 1000 gets
    // qtsingleapp-, those digits, then -1000.
    const QByteArray hash = QCryptographicHash::hash(appId.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("qtsingleapp-%1-%2").arg(QString::fromLatin1(hash)).arg(::getuid());
}

QString lockFolder(const QString& folder)
{
    if (!folder.isEmpty())
        return folder;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

struct QtInstanceLock::SPrivate
{
    QString appId;
    QString key;
    QString folder;
    // Declared after key and folder because its path is built from them and members are
    // initialised in declaration order.
    QLockFile lockFile;
    int lockWaitMs = 0;
    bool decided = false;
    bool running = false;
    QLocalServer* server = nullptr;

    SPrivate(const QString& id, const QString& folder)
        : appId(id), key(instanceKey(id)), folder(lockFolder(folder)),
          lockFile(QDir(this->folder).filePath(key + QStringLiteral(".lock")))
    {
        // Never stale by age: only a lock whose process is gone is taken over.
        lockFile.setStaleLockTime(0);
    }

    // The socket lies beside the lock file, so each lock folder has its own.
    QString socketName() const { return QDir(folder).filePath(key + QStringLiteral(".socket")); }
};

QtInstanceLock::QtInstanceLock(const QString& appId, const QString& folder, QObject* parent)
    : QObject(parent), m_pPrivate(std::make_unique<SPrivate>(appId, folder))
{
}

QtInstanceLock::~QtInstanceLock()
{
    // The server closes while the lock is still held; the lock goes when m_pPrivate is destroyed,
    // so no successor is listening on this socket name yet.
    if (m_pPrivate->server)
        m_pPrivate->server->close();
}

QString QtInstanceLock::id() const
{
    return m_pPrivate->appId;
}

void QtInstanceLock::setLockWaitMs(int waitMs)
{
    // QLockFile waits without limit on a negative time, so -1 becomes 0, a single try.
    m_pPrivate->lockWaitMs = qMax(0, waitMs);
}

bool QtInstanceLock::isRunning()
{
    SPrivate& d = *m_pPrivate;
    if (d.decided)
        return d.running;
    d.decided = true;
    d.running = !d.lockFile.tryLock(d.lockWaitMs);
    if (d.running)
        return true;

    // This instance owns the id now; a socket left by a crashed one goes.
    QLocalServer::removeServer(d.socketName());
    d.server = new QLocalServer(this);
    d.server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!d.server->listen(d.socketName())) {
        qWarning("Single instance %s cannot listen for messages: %s", qPrintable(d.appId),
                 qPrintable(d.server->errorString()));
        return false;
    }
    connect(d.server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_pPrivate->server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A message may arrive in pieces; without its newline it stays buffered until the
                // next readyRead.
                if (!socket->canReadLine())
                    return;
                const QString message = QString::fromUtf8(socket->readLine()).trimmed();
                // Acknowledged before the signal, so a slow receiver slot does not use up the
                // sender's timeout.
                socket->write("ACK\n");
                socket->flush();
                emit messageReceived(message);
            });
        }
    });
    return false;
}

bool QtInstanceLock::sendMessage(const QString& message, int timeoutMs)
{
    if (!isRunning())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_pPrivate->socketName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line = message.toUtf8();
    // The receiver reads up to the first newline, so inner ones become spaces and a two-line text
    // arrives whole as one line.
    line.replace('\n', ' ');
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    return socket.waitForReadyRead(timeoutMs) && socket.readLine().startsWith("ACK");
}

} // namespace SharedTools
