/*
 * Picks the path for a new order and posts a stored entry to the web service.
 */
#include "services/new_order_service.h"

#include "common/locator.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/http_client.h"

QString NewOrderService::pathOf(OrderType kind)
{
    // Every kind other than sale takes the purchase path.
    return kind == OrderType::sale ? QStringLiteral("/salesOrder/new") : QStringLiteral("/purchaseOrder/new");
}

QCoro::Task<api::Reply> NewOrderService::send(OutboxEntry order)
{
    // The entry's own key is restored, not replaced, so a repeated send is recognisable as the
    // same order.
    co_return co_await locator.get<api::HttpClient>().send("POST", ApiV1Service::requestUrl(order.path),
                                                      std::move(order.body), api::ActionKey::restored(order.key), true);
}
