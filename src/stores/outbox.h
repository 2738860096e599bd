#pragma once
#include "stores/outbox_store.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// The signed-in shop's waiting orders: what the screens show and the sender sends. Every change is
// on disk before changed() is emitted; a failure to keep one is shown as one notice.
class Outbox : public QObject {
    Q_OBJECT
public:
    explicit Outbox(QString folder);

    // Switches to `email`'s waiting orders (nothing happens when they are open already).
    void openShop(const QString& email);
    void closeShop();
    const QString& shop() const { return m_shop; }

    // Keeps a new order; false (with its notice shown) when it could not be kept on disk.
    bool keep(OutboxEntry entry);
    void markSent(qint64 seq);
    void markRefused(qint64 seq, const QString& message);

    // Oldest first.
    const std::vector<OutboxEntry>& entries() const { return m_entries; }
    int waitingCount() const;
    // The oldest waiting order after `seq`.
    std::optional<OutboxEntry> nextWaiting(qint64 afterSeq) const;

Q_SIGNALS:
    void changed();

private:
    // Runs a write on disk and in the list; false after showing why it failed.
    template <typename Write>
    bool write(Write write);

    OutboxStore m_store;
    QString m_shop;
    std::vector<OutboxEntry> m_entries;
};
