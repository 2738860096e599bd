#pragma once
#include "stores/outbox_rules.h"

#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

class Outbox;

// Sends the waiting orders of the signed-in shop, oldest first and one at a time, each with its
// invoice number, body and "Idempotency-Key": at sign-in, as soon as an order begins to wait, after
// each back-off pause while orders wait (at most 20 s, so a server that answers again gets them
// soon, idle or not) and whenever any other request succeeds. An invoice number that another
// order holds under one of the order's own keys means it is stored: it leaves the list. Held under
// another key, the number was another till's: the order takes a fresh number and key and goes
// again. Its requests are quiet; it shows one notice per refused, renumbered or stored-as-first-sent
// order and one when every waiting order has gone.
class OutboxSender : public QObject {
    Q_OBJECT
public:
    explicit OutboxSender(Outbox& outbox, Backoff backoff = Backoff());
    ~OutboxSender() override;

    // The outbox's shop is signed in: sending may start.
    void resume();
    // Signed out, or the session refused: nothing is sent until the next resume().
    void pause();
    // Starts a round now unless sending is paused; during a round, another follows it.
    void wake();

    bool isSending() const { return m_sending; }

private:
    QCoro::Task<> sendRound();
    void scheduleRetry();

    Outbox& m_outbox;
    Backoff m_backoff;
    QTimer m_retry;
    bool m_allowed = false;
    bool m_sending = false;
    bool m_wakeAgain = false; // woken during a round: an order sent again may be behind it
};
