#pragma once
#include "stores/outbox_store.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// The signed-in shop's waiting orders: what the screens show and the sender sends. Every change is
// on disk before changed() is emitted; a failure to keep one is shown as one notice. A file that
// another program holds is left as it is and opened again at the next write.
class Outbox : public QObject {
    Q_OBJECT
public:
    explicit Outbox(QString folder, std::chrono::milliseconds busyWait = OutboxStore::defaultBusyWait);

    // Switches to `email`'s waiting orders (nothing happens when they are open already).
    void openShop(const QString& email);
    void closeShop();
    const QString& shop() const { return m_shop; }

    // Keeps a new order; false (with its notice shown) when it could not be kept on disk.
    bool keep(OutboxEntry entry);
    void markSent(qint64 seq);
    void markRefused(qint64 seq, const QString& message);
    // The order's invoice number was another till's: it waits again under `fresh`, in its body too,
    // with a new key (the old ones stay its own). The renumbered order, or none when it is gone.
    std::optional<OutboxEntry> renumber(qint64 seq, const QString& fresh);
    // A refused order waits again, as it was.
    void sendAgain(qint64 seq);
    // The owner takes a refused order off the till: it is never sent. False when it could not be written.
    bool remove(qint64 seq);

    // Oldest first.
    const std::vector<OutboxEntry>& entries() const { return m_entries; }
    int waitingCount() const;
    // The oldest waiting order after `seq`.
    std::optional<OutboxEntry> nextWaiting(qint64 afterSeq) const;

Q_SIGNALS:
    void changed();
    // An order has just begun to wait (kept, or sent again): the sender should try it.
    void orderWaiting();

private:
    // Opens the shop's file and reads its orders; throws PrivateFileError.
    void load();
    // Runs a write on disk and in the list; false after showing why it failed.
    template <typename Write>
    bool write(Write write);
    OutboxEntry* find(qint64 seq);

    OutboxStore m_store;
    QString m_shop;
    std::vector<OutboxEntry> m_entries;
};
