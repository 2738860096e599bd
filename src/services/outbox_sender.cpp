#include "services/outbox_sender.h"

#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "common/request_owner.h"
#include "services/api_v1/http_client.h"
#include "services/invoice_clash.h"
#include "services/new_order_service.h"
#include "services/outbox_reply_rules.h"
#include "stores/outbox.h"

#include <QPointer>

namespace {

// Fresh numbers one order may take in a round before its refusal is left to the owner.
constexpr int renumberingsPerRound = 3;

void showNotice(NoticeKind kind, const QString& message)
{
    if (GlobalServices* shown = locator.find<GlobalServices>())
        kind == NoticeKind::error ? shown->errorSnackBar(message) : shown->infoSnackBar(message);
}

} // namespace

OutboxSender::OutboxSender(Outbox& outbox, Backoff backoff) : m_outbox(outbox), m_backoff(backoff)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &OutboxSender::wake);
    connect(&m_outbox, &Outbox::orderWaiting, this, &OutboxSender::wake, Qt::QueuedConnection);
    const auto wakeOnNews = [self = QPointer<OutboxSender>(this)] { // not the task guard: a callback, no task
        if (self && !self->m_sending) // a reply of our own round is not news
            QMetaObject::invokeMethod(self, &OutboxSender::wake, Qt::QueuedConnection);
    };
    locator.get<api::HttpClient>().setSuccessListener(wakeOnNews);
}

OutboxSender::~OutboxSender()
{
    locator.get<api::HttpClient>().setSuccessListener({});
}

void OutboxSender::resume()
{
    m_allowed = true;
    m_backoff.reset();
    wake();
}

void OutboxSender::pause()
{
    m_allowed = false;
    m_retry.stop();
}

void OutboxSender::wake()
{
    if (!m_allowed || m_outbox.waitingCount() == 0)
        return;
    if (m_sending) {
        m_wakeAgain = true;
        return;
    }
    m_retry.stop();
    const api::RequestOwnerScope ownRequests(this); // not the screen or holder whose flow woke it
    sendRound();
}

void OutboxSender::scheduleRetry()
{
    if (m_allowed && m_outbox.waitingCount() > 0)
        m_retry.start(m_backoff.next());
}

QCoro::Task<> OutboxSender::sendRound()
{
    QPointer<OutboxSender> self(this); // not the task guard, which lives above services: checked after each await
    m_sending = true;
    m_wakeAgain = false;
    const QString shop = m_outbox.shop();
    qint64 after = 0;
    qint64 current = 0; // the order first in line
    int renumberings = 0; // of that order
    bool sentAny = false;
    bool stopped = false;
    while (!stopped) {
        const std::optional<OutboxEntry> next = m_outbox.nextWaiting(after);
        if (!next)
            break;
        if (next->seq != current) {
            current = next->seq;
            renumberings = 0;
        }
        after = next->seq;
        SendOutcome outcome = SendOutcome::sent;
        InvoiceClash clash = InvoiceClash::none;
        QString message;
        try {
            co_await NewOrderService().send(*next);
        } catch (const std::exception& failure) {
            outcome = sendOutcomeOf(failure);
            clash = invoiceClashOf(failure, next->ownKeys);
            message = api::messageOf(failure);
            qCInfo(lcNet) << "waiting order" << next->invoiceNumber << "not sent:" << failure.what();
        }
        if (!self)
            co_return;
        if (!m_allowed || m_outbox.shop() != shop)
            break; // signed out or another shop meanwhile: its answer is not this shop's to record
        if (clash == InvoiceClash::storedAsFirstSent) {
            m_outbox.markSent(next->seq);
            showNotice(NoticeKind::info, storedAsFirstSentNotice(next->kind));
            sentAny = true;
            continue;
        }
        if (clash == InvoiceClash::takenByAnother && renumberings < renumberingsPerRound) {
            const QString fresh = co_await freshInvoiceNumber(next->invoiceNumber);
            if (!self)
                co_return;
            if (!m_allowed || m_outbox.shop() != shop)
                break;
            if (!m_outbox.renumber(next->seq, fresh)) {
                stopped = true; // not kept on disk (its notice is shown): it waits as it was
                continue;
            }
            showNotice(NoticeKind::info, renumberedNotice(next->kind, next->invoiceNumber, fresh));
            ++renumberings;
            after = next->seq - 1; // the same order again, under its new number
            continue;
        }
        switch (outcome) {
        case SendOutcome::sent:
            m_outbox.markSent(next->seq);
            m_backoff.reset();
            sentAny = true;
            break;
        case SendOutcome::refused:
            m_outbox.markRefused(next->seq, message);
            showNotice(NoticeKind::error,
                       QStringLiteral("The waiting %1 %2 was refused: %3")
                           .arg(orderTypeName(next->kind), next->invoiceNumber, message));
            break;
        case SendOutcome::sessionRefused:
            pause();
            stopped = true;
            break;
        case SendOutcome::tryLater:
            stopped = true;
            break;
        }
    }
    m_sending = false;
    if (m_outbox.shop() != shop) {
        wake(); // another shop signed in meanwhile: its own orders now
        co_return;
    }
    if (stopped) {
        scheduleRetry();
        co_return;
    }
    if (sentAny && m_outbox.waitingCount() == 0)
        if (GlobalServices* shown = locator.find<GlobalServices>())
            shown->successSnackBar(QStringLiteral("The waiting sales have all been sent"));
    if (m_wakeAgain)
        wake();
}
