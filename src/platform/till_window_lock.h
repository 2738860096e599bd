#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// One till window per till folder: the first start holds a lock file in the folder and listens for
// later starts, which ask it to bring its window to the front instead of opening a second one that
// would write the same open tables.
class TillWindowLock : public QObject {
    Q_OBJECT
public:
    // Takes the folder's lock; nothing when another start holds it. A lock left by a run that died
    // is taken over.
    static std::unique_ptr<TillWindowLock> claim(const QString& folder);

    // Asks the window that holds `folder` to come to the front; false when it could not be reached.
    static bool askToComeForward(const QString& folder);

Q_SIGNALS:
    // A later start of the same till asked for the window.
    void comeForwardAsked();

private:
    TillWindowLock(const QString& folder, std::unique_ptr<QLockFile> lock);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
