/*
 * Sends a bill as an order, and sends it again under a fresh invoice number when another order
 * holds the first. createOrder prepares the submission, then _send works in rounds: orderOf builds
 * the request, and the answer ends the Save or changes the submission for the next round. A
 * failure leaves _send as an exception, which guarded hands to _failed together with what the
 * rounds left in m_attempt and m_renumbered.
 */
#include "state/checkout_cubit.h"

#include "common/global_services.h"
#include "common/locator.h"
#include "conventions/date_text.h"
#include "models/bill_totals.h"
#include "models/party.h"
#include "platform/network_time.h"
#include "services/invoice_clash.h"
#include "services/new_order_service.h"
#include "services/outbox_reply_rules.h"

QCoro::Task<> CheckoutCubit::createSalesOrder(OrderInputRef bill, QString invoiceNumber)
{
    return createOrder(OrderType::sale, std::move(bill), std::move(invoiceNumber));
}

QCoro::Task<> CheckoutCubit::createPurchaseOrder(OrderInputRef bill, QString invoiceNumber)
{
    return createOrder(OrderType::purchase, std::move(bill), std::move(invoiceNumber));
}

namespace {

// Fresh numbers one Save may take before the refusal is shown.
constexpr int renumberingsPerSave = 3;

// The order of the bill as it goes now, under the key of its body (remembered among the bill's own).
OutboxEntry orderOf(OrderType kind, OrderInput& bill)
{
    static const std::vector<OrderItemInput> noLines;
    const QString path = NewOrderService::pathOf(kind);
    const api::json body = bill.toOrderMap(kind, bill.submission->invoiceNumber);
    // Must come before sentKeys is copied below, so that ownKeys includes the key of this very
    // send.
    const api::ActionKey key = bill.submission->keyFor(path, body);
    const BillTotals totals = billTotals(bill.orderItems ? *bill.orderItems : noLines, kind);
    const QString party = bill.party && bill.party->name ? *bill.party->name : bill.modeOfPayment.value_or(QString());
    return {.kind = kind,
            .path = path,
            .invoiceNumber = bill.submission->invoiceNumber,
            .key = key.text(),
            .ownKeys = bill.submission->sentKeys,
            .body = body,
            .party = party,
            .total = totals.grandTotalText()};
}

} // namespace

QCoro::Task<> CheckoutCubit::createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber)
{
    // The number passed in counts only for a first send; on a later Save the argument is ignored.
    if (!bill->submission)
        bill->submission = OrderSubmission{.invoiceNumber = invoiceNumber};
    // Cleared before _send is called, since it starts at once; otherwise _failed could offer the
    // order or the notice of an earlier Save.
    m_attempt.reset();
    m_renumbered.reset();
    return guarded("order", _send(kind, std::move(bill)),
                   [this](const std::exception& failure) { return _failed(failure); });
}

QCoro::Task<> CheckoutCubit::_send(OrderType kind, OrderInputRef bill)
{
    for (int renumberings = 0;; ++renumberings) {
        m_attempt = orderOf(kind, *bill);
        publish(CheckoutLoading{*m_attempt});
        if (m_sending)
            m_sending();
        // attempt instead of whileAlive: the failure is needed as a value here, to tell a number
        // clash from other errors.
        const Outcome<api::Reply> sent = co_await attempt(NewOrderService().send(*m_attempt));
        if (isClosed())
            co_return; // the screen has let the bill go: it is still parked, or kept for later
        if (sent) {
            publish(CheckoutSuccess{m_renumbered});
            co_return;
        }
        const InvoiceClash clash = invoiceClashOf(*sent.error, bill->submission->sentKeys);
        if (clash == InvoiceClash::storedAsFirstSent) {
            publish(CheckoutSuccess{storedAsFirstSentNotice(kind)});
            co_return;
        }
        // With a limit of 3, clashes at counts 0, 1 and 2 each lead to a fresh number; a clash at
        // 3, the fourth send, is rethrown and shown.
        if (clash != InvoiceClash::takenByAnother || renumberings >= renumberingsPerSave)
            std::rethrow_exception(sent.failure);
        const QString taken = bill->submission->invoiceNumber;
        const QString fresh = co_await whileAlive(freshInvoiceNumber(taken));
        if (isClosed())
            co_return;
        // The next round's orderOf reads the number from the submission, so this has to happen
        // before the loop turns.
        bill->submission->renumber(fresh);
        m_renumbered = renumberedNotice(kind, taken, fresh);
    }
}

std::optional<CheckoutState> CheckoutCubit::_failed(const std::exception& failure)
{
    // The bill keeps its fresh number although the Save failed, so the change is told here; on
    // success CheckoutSuccess carries the notice.
    if (m_renumbered)
        if (GlobalServices* notices = locator.find<GlobalServices>())
            notices->infoSnackBar(*m_renumbered);
    return CheckoutError{offeredForOutbox(failure) ? m_attempt : std::nullopt};
}

QString CheckoutCubit::invoiceNumber(const OrderInput& bill) const
{
    return bill.submission ? bill.submission->invoiceNumber : m_invoiceNumber;
}

void CheckoutCubit::makeInvoiceNumber(const OrderInput& bill)
{
    if (bill.submission || m_askingTime)
        return;
    // Set before _askTime is called: that task may run at once, and setting the flag afterwards
    // could undo its reset.
    m_askingTime = true;
    guarded("invoice number", _askTime());
}

QCoro::Task<> CheckoutCubit::_askTime()
{
    const QDateTime now = co_await whileAlive(locator.get<NetworkTime>().now());
    m_askingTime = false;
    m_invoiceNumber = conventions::invoiceNumber(now);
}

CheckoutCubit::Later CheckoutCubit::orderForLater(const OrderInput& bill) const
{
    if (const auto* loading = std::get_if<CheckoutLoading>(&state()))
        return loading->attempt; // still on its way under the same key: whichever lands first counts
    const auto* error = std::get_if<CheckoutError>(&state());
    if (!error || !error->unsent)
        return NothingToKeep{};
    // Rebuilt with the kind and number of the unsent order, so that a difference comes from the
    // bill's contents alone.
    if (bill.toOrderMap(error->unsent->kind, error->unsent->invoiceNumber) != error->unsent->body)
        return BillChanged{};
    return *error->unsent;
}
