#pragma once
#include "common/private_files.h"
#include "stores/outbox_rules.h"

#include <QString>
#include <chrono>
#include <vector>

// The file is held by another program (locked or busy) after every try; it is left as it was.
class FileInUseError : public PrivateFileError {
public:
    using PrivateFileError::PrivateFileError;
};

// The waiting orders of one shop on disk: an SQLite file per shop in the till folder (owner-only),
// one row per order, every write committed with synchronous=FULL before it returns. Throws
// PrivateFileError when the file cannot be used.
class OutboxStore {
public:
    static constexpr std::chrono::milliseconds defaultBusyWait{1000};
    static constexpr int openTries = 3;

    // `busyWait`: how long each statement waits for a file another program holds.
    explicit OutboxStore(QString folder, std::chrono::milliseconds busyWait = defaultBusyWait);
    ~OutboxStore();
    OutboxStore(const OutboxStore&) = delete;
    OutboxStore& operator=(const OutboxStore&) = delete;

    // Opens `shopEmail`'s file (closing any other). A file another program holds is waited for and
    // tried again, never set aside: FileInUseError after the last try. A damaged file is set aside
    // with its -wal and -shm companions (every copy kept, numbered) and a new one started with the
    // orders that could still be read out of the copy: the answer is then true, and recovered()
    // counts them. Any other failure throws PrivateFileError and leaves the file as it is.
    bool open(const QString& shopEmail);
    void close();
    bool isOpen() const;
    // The orders carried over from a damaged file at the last open.
    int recovered() const { return m_recovered; }

    // Keeps `entry` as the newest order; returns its seq.
    qint64 add(const OutboxEntry& entry);
    // Every kept order, oldest first.
    std::vector<OutboxEntry> entries() const;
    void remove(qint64 seq);
    void markRefused(qint64 seq, const QString& message);
    // Writes everything of `entry` but its seq, kind and path over the order of its seq.
    void update(const OutboxEntry& entry);

private:
    // Checks an existing file on a read-only connection, which leaves its log as it is: throws
    // FileInUseError, or DamagedFileError (a PrivateFileError) when it fails its check.
    void checkFile(const QString& path) const;
    void openFile(const QString& path);
    // The orders readable in a set-aside copy (with its log), opened read-only.
    std::vector<OutboxEntry> readAside(const QString& aside) const;

    QString m_folder;
    std::chrono::milliseconds m_busyWait;
    QString m_connection; // this store's own Qt SQL connection name
    int m_recovered = 0;
};
