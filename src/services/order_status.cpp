/*
 * Accepts or rejects an online order through one shared request whose path differs only in the
 * action word, then reads the updated orders from the reply.
 */
#include "services/order_status.h"

#include "services/api_v1/api_v1_service.h"

namespace {

QCoro::Task<std::vector<OnlineOrder>> changeWholeOrder(QString action, QString id)
{
    // Only the id needs encoding, as the action is a fixed word: id "a/1" gives
    // "/myorders/acceptall/a%2F1".
    const api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/myorders/") + action + QLatin1Char('/')
                                                                + api::pathSegment(id));
    co_return readOnlineOrders(reply.body);
}

} // namespace

QCoro::Task<std::vector<OnlineOrder>> OrderStatus::orderAcceptAll(QString id)
{
    co_return co_await changeWholeOrder(QStringLiteral("acceptall"), std::move(id));
}

QCoro::Task<std::vector<OnlineOrder>> OrderStatus::orderRejectAll(QString id)
{
    co_return co_await changeWholeOrder(QStringLiteral("rejectall"), std::move(id));
}
