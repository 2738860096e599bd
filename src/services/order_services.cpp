/*
 * Fetches the online orders and converts the reply body once it has arrived.
 */
#include "services/order_services.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<std::vector<OnlineOrder>> OrderServices::orderHistory()
{
    const api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/myorders"));
    co_return readOnlineOrders(reply.body);
}
