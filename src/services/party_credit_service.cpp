/*
 * Builds the request paths for a party's credit entries, picking the sale or the purchase variant
 * by order kind, and turns the replies into models. The two readers unwrap the reply's "data"
 * value through dataOf and hand it to the model readers; the three writers return the raw reply to
 * the caller. Nothing is kept between calls: each coroutine makes its own ApiV1Service.
 */
#include "services/party_credit_service.h"

#include "models/json_writer.h"
#include "services/api_v1/api_v1_service.h"

namespace {

QString idOf(const Party& record)
{
    // A record without an id goes out with the text "null" as its last path segment, so the
    // request is still sent.
    return api::pathSegment(record.id.value_or(QStringLiteral("null")));
}

api::json dataOf(const api::Reply& reply, const char* what)
{
    // An absent "data" becomes a JSON null, which leaves the model reader to decide what a missing
    // value means.
    return models::requireObject(reply.body, what).value("data", api::json());
}

bool isSale(OrderType kind)
{
    // Every kind that is not a sale takes the purchase paths.
    return kind == OrderType::sale;
}

} // namespace

QString PartyCreditService::entryPath(OrderType kind, const QString& partyId)
{
    return (isSale(kind) ? QStringLiteral("/sales/credit-history/") : QStringLiteral("/purchase/credit-history/"))
        + api::pathSegment(partyId);
}

QCoro::Task<std::vector<Order>> PartyCreditService::creditHistory(OrderType kind, QString partyId)
{
    const api::Reply reply = co_await ApiV1Service().getRequest(entryPath(kind, partyId));
    co_return readOrderList(dataOf(reply, "the credit history"));
}

QCoro::Task<Party> PartyCreditService::creditParty(OrderType kind, QString partyId)
{
    const QString path
        = isSale(kind) ? QStringLiteral("/party/sale/credit/") : QStringLiteral("/party/purchase/credit/");
    const api::Reply reply = co_await ApiV1Service().getRequest(path + api::pathSegment(partyId));
    co_return Party::fromMap(dataOf(reply, "the party"));
}

QCoro::Task<api::Reply> PartyCreditService::postEntry(OrderType kind, Party entry, std::optional<api::ActionKey> key)
{
    const QString path = entryPath(kind, entry.id.value_or(QStringLiteral("null")));
    co_return co_await ApiV1Service().postRequest(path, entry.toMap(), std::nullopt, std::move(key));
}

QCoro::Task<api::Reply> PartyCreditService::correctAmount(OrderType kind, Party record)
{
    const QString path = isSale(kind) ? QStringLiteral("/upd/salesOrder/") : QStringLiteral("/upd/purchaseOrder/");
    // Only the amount travels in the body; other changes made to the record are not sent.
    const api::json body{{"total", models::orNull(record.amount)}};
    co_return co_await ApiV1Service().putRequest(path + idOf(record), body);
}

QCoro::Task<api::Reply> PartyCreditService::deleteEntry(OrderType kind, QString orderId)
{
    const QString path = isSale(kind) ? QStringLiteral("/salesOrder/") : QStringLiteral("/purchaseOrder/");
    co_return co_await ApiV1Service().deleteRequest(path + api::pathSegment(orderId));
}
