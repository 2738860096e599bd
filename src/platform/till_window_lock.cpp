#include "platform/till_window_lock.h"

#include "common/logging.h"
#include "common/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

constexpr int kAnswerWaitMs = 1000;
const QByteArray kComeForward = "front\n";

// The listening name of the till window of `folder`: one per user and folder, short enough for a socket path.
QString serverName(const QString& folder)
{
    const QByteArray digest
        = QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kestrova-till-") + QString::fromLatin1(digest.left(24));
}

} // namespace

std::unique_ptr<TillWindowLock> TillWindowLock::claim(const QString& folder)
{
    try {
        preparePrivateFolder(folder);
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "the till folder cannot be prepared:" << failure.what();
    }
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("window.lock")));
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale, however old
    if (!lock->tryLock())
        return nullptr;
    return std::unique_ptr<TillWindowLock>(new TillWindowLock(folder, std::move(lock)));
}

TillWindowLock::TillWindowLock(const QString& folder, std::unique_ptr<QLockFile> lock) : m_lock(std::move(lock))
{
    const QString name = serverName(folder);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name); // a socket left by a run that died; the lock says none runs now
    if (!m_server.listen(name))
        qCWarning(lcStore) << "later starts cannot reach this window:" << m_server.errorString();
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kComeForward))
                    Q_EMIT comeForwardAsked();
                socket->disconnectFromServer();
            });
        }
    });
}

bool TillWindowLock::askToComeForward(const QString& folder)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(folder));
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    socket.write(kComeForward);
    return socket.waitForBytesWritten(kAnswerWaitMs);
}
