#pragma once
#include "stores/outbox_rules.h"

#include <QString>
#include <vector>

// The waiting orders of one shop on disk: an SQLite file per shop in the till folder (owner-only),
// one row per order, every write committed with synchronous=FULL before it returns. Throws
// PrivateFileError when the file cannot be used.
class OutboxStore {
public:
    explicit OutboxStore(QString folder);
    ~OutboxStore();
    OutboxStore(const OutboxStore&) = delete;
    OutboxStore& operator=(const OutboxStore&) = delete;

    // Opens `shopEmail`'s file (closing any other); a damaged file is set aside and an empty one
    // started: the answer is then true.
    bool open(const QString& shopEmail);
    void close();
    bool isOpen() const;

    // Keeps `entry` as the newest order; returns its seq.
    qint64 add(const OutboxEntry& entry);
    // Every kept order, oldest first.
    std::vector<OutboxEntry> entries() const;
    void remove(qint64 seq);
    void markRefused(qint64 seq, const QString& message);

private:
    void openFile(const QString& path);

    QString m_folder;
    QString m_connection; // this store's own Qt SQL connection name
};
