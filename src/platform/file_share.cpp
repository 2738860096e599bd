/*
 * Shows a saved file in the platform's file manager and falls back to opening the folder that
 * holds it. The build picks one of three routes: Explorer on Windows, a D-Bus call where that
 * support is compiled in, or the folder alone. The D-Bus route returns before the answer is known,
 * so its fallback runs later from the event loop.
 */
#include "platform/file_share.h"

#include "common/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef KESTROVA_HAS_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

void openFolderOf(const QString& path)
{
    // absolutePath() drops the file name: /tmp/a.pdf opens /tmp.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!QDesktopServices::openUrl(folder))
        qCWarning(lcStore) << "no file manager opened" << folder;
}

} // namespace

std::unique_ptr<FileShare> FileShare::createDefault()
{
    return std::make_unique<DesktopFileShare>();
}

void DesktopFileShare::shareFile(const QString& path, const QString& mimeType)
{
    qCDebug(lcStore) << "sharing" << QFileInfo(path).fileName() << mimeType;
#if defined(Q_OS_WIN)
    if (!QProcess::startDetached(QStringLiteral("explorer.exe"),
                                 {QStringLiteral("/select,") + QDir::toNativeSeparators(path)}))
        openFolderOf(path);
#elif defined(KESTROVA_HAS_DBUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The call does not block the caller. A missing service or 5 seconds without an answer arrives
    // as an error in the handler below.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
        if (done->isError()) {
            qCDebug(lcStore) << "no FileManager1 service:" << done->error().message();
            openFolderOf(path);
        }
        // The watcher has no parent, so it removes itself, deferred because its own signal is
        // still being delivered.
        done->deleteLater();
    });
#else
    openFolderOf(path);
#endif
}
