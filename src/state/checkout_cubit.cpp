#include "state/checkout_cubit.h"

#include "common/logging.h"
#include "models/bill_totals.h"
#include "models/party.h"
#include "services/api_v1/custom_interceptor.h"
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

OutboxEntry unsentOrder(OrderType kind, const OrderInput& bill, const QString& path, const api::json& body,
                        const api::ActionKey& key)
{
    static const std::vector<OrderItemInput> noLines;
    const BillTotals totals = billTotals(bill.orderItems ? *bill.orderItems : noLines, kind);
    const QString party = bill.party && bill.party->name ? *bill.party->name : bill.modeOfPayment.value_or(QString());
    return {.kind = kind,
            .path = path,
            .invoiceNumber = bill.submission->invoiceNumber,
            .key = key.text(),
            .body = body,
            .party = party,
            .total = totals.grandTotalText()};
}

} // namespace

QCoro::Task<> CheckoutCubit::createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber)
{
    const auto alive = liveness();
    publish(CheckoutLoading{});
    std::optional<OutboxEntry> attempt;
    try {
        if (!bill->submission)
            bill->submission = OrderSubmission{.invoiceNumber = invoiceNumber};
        const QString sentNumber = bill->submission->invoiceNumber;
        const bool sale = kind == OrderType::sale;
        const api::json body = bill->toOrderMap(kind, sentNumber);
        const QString path = sale ? SalesService::path : PurchaseService::path;
        const api::ActionKey key = bill->submission->key.keyFor(path, body);
        attempt = unsentOrder(kind, *bill, path, body, key);
        if (m_sending)
            m_sending();
        auto request = sale ? SalesService().createSalesOrder(*bill, sentNumber, key)
                            : PurchaseService().createPurchaseOrder(*bill, sentNumber, key);
        api::requireSuccess(co_await std::move(request));
    } catch (const std::exception& failure) {
        qCWarning(lcState) << "order not created:" << failure.what();
        api::showFailure(failure);
        if (!offeredForOutbox(failure))
            attempt.reset();
        if (!alive.expired())
            publish(CheckoutError{std::move(attempt)});
        co_return;
    }
    if (!alive.expired())
        publish(CheckoutSuccess{});
}
