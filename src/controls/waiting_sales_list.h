#pragma once
#include <QTableWidget>
#include <qcoro/qcorotask.h>

class Outbox;
class TextController;

// The orders this till keeps for sending, one row each (invoice number, party or mode of payment,
// total, state, the web service's words on a refusal), redrawn as the outbox changes. A refused
// order offers "Send again" (it waits again; the sender renumbers it when its number was another
// till's) and "Remove" (after "Are you sure?" and the PIN when the lock is on; one notice says so).
class WaitingSalesList : public QTableWidget {
    Q_OBJECT
public:
    explicit WaitingSalesList(Outbox& outbox, QWidget* parent = nullptr);

private:
    void refresh();
    QWidget* refusedActions(qint64 seq, const QString& invoiceNumber);
    QCoro::Task<> removeRefused(qint64 seq, QString invoiceNumber);

    Outbox& m_outbox;
    TextController* m_pinEntry;
};
