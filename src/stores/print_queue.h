#pragma once
#include "stores/print_job.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// The signed-in shop's jobs that did not print, kept on disk beside its open tables, oldest first.
// Every change is on disk before changed() is emitted; a failure to keep one is shown as one notice
// and the job stays listed for this run. Jobs queued before any shop was known belong to the shop
// that signs in next.
class PrintQueue : public QObject {
    Q_OBJECT
public:
    explicit PrintQueue(QString folder);

    void openShop(const QString& email);
    void closeShop();

    // Keeps `job` under the next id; returns the id.
    qint64 add(PrintJob job);
    void remove(qint64 id);
    // The job's latest failure.
    void setReason(qint64 id, const QString& reason);
    // The bill's kitchen tickets queued before `printedId` go (every one when it is 0, a ticket not from
    // the queue): a later ticket holds every entry an earlier one did, and it has printed.
    void removeKitchenTicketsBefore(const QString& orderId, qint64 printedId);

    const std::vector<PrintJob>& jobs() const { return m_jobs; }
    std::optional<PrintJob> job(qint64 id) const;

Q_SIGNALS:
    void changed();

private:
    QString fileOf(const QString& email) const;
    void keep();

    QString m_folder;
    QString m_shop; // empty while no shop is signed in: nothing is written
    std::vector<PrintJob> m_jobs;
};
