/*
 * Sends party changes, searches and credit lists to the web service through a fresh ApiV1Service
 * for each call. The changes and the search return the raw reply, so their callers read it
 * themselves. The two credit lists differ only in path and share creditParties, which unwraps and
 * reads the parties.
 */
#include "services/party_service.h"

#include "services/api_v1/api_v1_service.h"

QCoro::Task<api::Reply> PartyService::createParty(PartyInput input, std::optional<api::ActionKey> key)
{
    co_return co_await ApiV1Service().postRequest(QStringLiteral("/party/new"), input.toMap(), std::nullopt,
                                                  std::move(key));
}

QCoro::Task<api::Reply> PartyService::updateParty(PartyInput input, std::optional<api::ActionKey> key)
{
    co_return co_await ApiV1Service().putRequest(QStringLiteral("/update/party/") + api::pathSegment(input.id),
                                                 input.toMap(), std::nullopt, std::move(key));
}

QCoro::Task<api::Reply> PartyService::deleteParty(Party party)
{
    // A party without an id is addressed as "null" instead of stopping the request here.
    const QString id = party.id.value_or(QStringLiteral("null"));
    co_return co_await ApiV1Service().deleteRequest(QStringLiteral("/del/party/") + api::pathSegment(id));
}

QCoro::Task<api::Reply> PartyService::getSearch(QString query, QString type)
{
    ApiV1Service::QueryParameters parameters{
        {QStringLiteral("searchQuery"), query},
        {QStringLiteral("limit"), QString::number(searchLimit)},
        {QStringLiteral("type"), type},
    };
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/party/search"), std::move(parameters));
}

QCoro::Task<std::vector<Party>> PartyService::getCreditSaleParties()
{
    co_return co_await creditParties(QStringLiteral("/party/sale/credit"));
}

QCoro::Task<std::vector<Party>> PartyService::getCreditPurchaseParties()
{
    co_return co_await creditParties(QStringLiteral("/party/purchase/credit"));
}

QCoro::Task<std::vector<Party>> PartyService::creditParties(QString path)
{
    const api::Reply reply = co_await ApiV1Service().getRequest(path);
    // The reply stays in a named local because `body` may refer into it until the list has been
    // read.
    const api::json& body = models::requireObject(reply.body, "the party list");
    // A reply without "data" passes JSON null to readPartyList, not an empty array.
    co_return readPartyList(body.value("data", api::json()));
}
