#include "state/checkout_cubit.h"

#include "common/global_services.h"
#include "common/logging.h"
#include "models/bill_totals.h"
#include "models/party.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/invoice_clash.h"
#include "services/outbox_reply_rules.h"
#include "services/purchase_service.h"
#include "services/sales_service.h"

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
    const QString path = kind == OrderType::sale ? SalesService::path : PurchaseService::path;
    const api::json body = bill.toOrderMap(kind, bill.submission->invoiceNumber);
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
    const auto alive = liveness();
    if (!bill->submission)
        bill->submission = OrderSubmission{.invoiceNumber = invoiceNumber};
    std::optional<QString> renumbered;
    for (int renumberings = 0;; ++renumberings) {
        const OutboxEntry attempt = orderOf(kind, *bill);
        publish(CheckoutLoading{attempt});
        if (m_sending)
            m_sending();
        std::exception_ptr failed;
        InvoiceClash clash = InvoiceClash::none;
        try {
            auto request = kind == OrderType::sale
                ? SalesService().createSalesOrder(*bill, attempt.invoiceNumber, api::ActionKey::restored(attempt.key))
                : PurchaseService().createPurchaseOrder(*bill, attempt.invoiceNumber,
                                                        api::ActionKey::restored(attempt.key));
            co_await std::move(request);
        } catch (const std::exception& failure) {
            failed = std::current_exception();
            clash = invoiceClashOf(failure, bill->submission->sentKeys);
        }
        if (alive.expired() || isClosed())
            co_return; // the screen has let the bill go: it is still parked, or kept for later
        if (!failed) {
            publish(CheckoutSuccess{renumbered});
            co_return;
        }
        if (clash == InvoiceClash::storedAsFirstSent) {
            publish(CheckoutSuccess{storedAsFirstSentNotice(kind)});
            co_return;
        }
        if (clash == InvoiceClash::takenByAnother && renumberings < renumberingsPerSave) {
            const QString taken = bill->submission->invoiceNumber;
            const QString fresh = co_await freshInvoiceNumber(taken);
            if (alive.expired() || isClosed())
                co_return;
            bill->submission->renumber(fresh);
            renumbered = renumberedNotice(kind, taken, fresh);
            continue;
        }
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception& failure) {
            qCWarning(lcState) << "order not created:" << failure.what();
            api::showFailure(failure);
            if (renumbered)
                if (GlobalServices* notices = locator.find<GlobalServices>())
                    notices->infoSnackBar(*renumbered);
            publish(CheckoutError{offeredForOutbox(failure) ? std::optional(attempt) : std::nullopt});
        }
        co_return;
    }
}
