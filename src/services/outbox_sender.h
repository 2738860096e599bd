#pragma once
#include "stores/outbox_rules.h"

#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

class Outbox;

// Sends the waiting orders of the signed-in shop, oldest first and one at a time, each with the
// invoice number, body and "Idempotency-Key" of its first attempt: at sign-in, after each back-off
// pause and whenever any other request succeeds. Its requests are quiet; it shows one notice per
// refused order and one when every waiting order has gone.
class OutboxSender : public QObject {
    Q_OBJECT
public:
    explicit OutboxSender(Outbox& outbox);
    ~OutboxSender() override;

    // The outbox's shop is signed in: sending may start.
    void resume();
    // Signed out, or the session refused: nothing is sent until the next resume().
    void pause();
    // Starts a round now unless one is under way or sending is paused.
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
};
