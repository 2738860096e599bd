#include "state/checkout_cubit.h"

#include "common/logging.h"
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

QCoro::Task<> CheckoutCubit::createOrder(OrderType kind, OrderInputRef bill, QString invoiceNumber)
{
    const auto alive = liveness();
    publish(CheckoutLoading{});
    try {
        if (!bill->submission)
            bill->submission = OrderSubmission{.invoiceNumber = invoiceNumber};
        const QString sentNumber = bill->submission->invoiceNumber;
        const bool sale = kind == OrderType::sale;
        const api::json body = sale ? bill->toSaleOrderMap(sentNumber) : bill->toPurchaseOrderMap(sentNumber);
        const api::ActionKey key
            = bill->submission->key.keyFor(sale ? SalesService::path : PurchaseService::path, body);
        if (m_sending)
            m_sending();
        auto request = sale ? SalesService().createSalesOrder(*bill, sentNumber, key)
                            : PurchaseService().createPurchaseOrder(*bill, sentNumber, key);
        api::requireSuccess(co_await std::move(request));
    } catch (const std::exception& failure) {
        qCWarning(lcState) << "order not created:" << failure.what();
        api::showFailure(failure);
        if (!alive.expired())
            publish(CheckoutError{});
        co_return;
    }
    if (!alive.expired())
        publish(CheckoutSuccess{});
}
